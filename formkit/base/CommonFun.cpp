/*
 * Builds skin paths from the settings, the current path and the stored skin version, and applies
 * the style sheets found there. The texts set at start-up live in file-level variables without a
 * lock, so they must be set before the paths that use them are built. The configuration helpers
 * work as a pair: BackupConfigFile keeps a copy while the file holds data, and
 * GetHasBackupConfigFileName brings it back once the file holds none. Both byte-limit functions
 * share one cutting routine and differ only in the codec they pass.
 */
#include "CommonFun.h"

#include "NxSavedFile.h"
#include "NxSetting.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <QWidget>

#include <cstring>

namespace NXGUI {

namespace {
QString g_skinVersion;
QString g_language;
QString g_httpsText;

const char* const kBackupSuffix = ".usertmp";

// Style-sheet bytes become text up to the first zero byte.
QString Utf8UntilZero(const QByteArray& bytes)
{
    // The length is bounded by the array's size, so bytes without a zero are taken whole.
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

void ApplySheet(QWidget* widget, const QByteArray& bytes)
{
    // An empty result, as from a file of zeros, leaves the widget's present style sheet in place.
    const QString text = Utf8UntilZero(bytes);
    if (!text.isEmpty())
        widget->setStyleSheet(text);
}

// Whole-file judgement used before a file is replaced: a file counts as
// holding data when any byte besides zeros, 0x01 fill and white space exists.
// An interrupted write leaves a file of zeros; anything else is kept.
bool FileHoldsData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(64 * 1024);
        // An empty read before the end means a read error; without this stop the loop could spin
        // forever.
        if (chunk.isEmpty())
            break;
        for (char c : chunk) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b > 1 && b != ' ' && b != '\t' && b != '\r' && b != '\n')
                return true;
        }
    }
    return false;
}

// Writes the bytes of source over target through the checked write, so
// target is either the old file or the complete new one.
bool CopyAtomically(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // A failed read must end here, or the part read so far would replace a complete target.
    if (in.error() != QFile::NoError)
        return false;
    return WriteWholeFile(target, bytes);
}

// Cuts on character boundaries: a surrogate pair is kept or dropped whole.
QString CutToByteLength(const QString& text, int maxBytes, QTextCodec* codec)
{
    if (maxBytes <= 0)
        return QString();
    // No codec means UTF-8, and 106 is the registered MIB number of UTF-8. Lengths can then be
    // counted per character without encoding anything.
    const bool utf8 = !codec || codec->mibEnum() == 106;
    if (utf8) {
        int bytes = 0;
        int i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            int units = 1;
            int len;
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                units = 2;
                len = 4;
            } else {
                const ushort u = c.unicode();
                len = u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
            }
            // For a text of characters taking 1, 2 and 3 bytes and a limit of 5, the third would
            // make 6, so the first two are kept.
            if (bytes + len > maxBytes)
                break;
            bytes += len;
            i += units;
        }
        return text.left(i);
    }
    // Other code pages: longest prefix by bisection over character boundaries.
    QVector<int> bounds;
    // Holds each index where a cut is allowed, from 0 to the full length; the search runs over
    // these entries, so it cannot land inside a surrogate pair.
    bounds.reserve(text.size() + 1);
    bounds.append(0);
    for (int i = 0; i < text.size();) {
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        bounds.append(i);
    }
    int lo = 0, hi = bounds.size() - 1;
    while (lo < hi) {
        // Rounding up makes mid greater than lo, so lo = mid always advances; rounding down would
        // loop forever once hi is lo + 1. Entry 0, the empty prefix, is the answer when nothing
        // longer fits. The search relies on a longer prefix never encoding to fewer bytes.
        const int mid = (lo + hi + 1) / 2;
        if (codec->fromUnicode(text.left(bounds[mid])).size() <= maxBytes)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(bounds[lo]);
}
} // namespace

void SetSkinVersion(const QString& version)
{
    g_skinVersion = version;
}
QString GetSkinVersion()
{
    return g_skinVersion;
}
void SetLanguage(const QString& language)
{
    g_language = language;
}
QString GetLanguage()
{
    return g_language;
}
void SetHttpsEnable(const QString& text)
{
    g_httpsText = text;
}

bool GetHttpsEnable()
{
    // Unset counts as enabled. Otherwise only a non-zero decimal number does: "1" gives true,
    // while "0" and text that is not a number give false.
    if (g_httpsText.isEmpty())
        return true;
    return g_httpsText.toInt(nullptr, 10) != 0;
}

QString CommonFun::GetSkinFolderPath()
{
    const QString skin = NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder", QString()).toString();
    if (!skin.isEmpty())
        return QString("./Skin/") + skin;
    return QString("./Skin/DustyBlue");
}

E_SKIN_TYPE CommonFun::GetSkinType()
{
    // Looks for "Dark" anywhere in the path, with that capital, so a folder named "DarkBlue"
    // counts as dark too. The setting is read again on each call.
    return GetSkinFolderPath().contains("Dark") ? SKIN_TYPE_DARK : SKIN_TYPE_DEFAULT;
}

QString CommonFun::GetSkinPath(const QString& module, const QString& file)
{
    // One multi-argument call: a "%" inside a name is never expanded again.
    return QString("%1/Skin/%2/%3/%4").arg(NxDir::GetCurrentPath(), GetSkinVersion(), module, file);
}

QString CommonFun::GetSkinPathEx(const QString& subPath)
{
    return QString("%1/Skin/%2").arg(NxDir::GetCurrentPath(), subPath);
}

void CommonFun::SetStyleSheet(QWidget* widget, const QString& folder, const QString& file, const QString& module)
{
    if (!widget)
        return;
    QString directory;
    if (module.isEmpty())
        directory = QString("%1/Skin/%2/UICommonModule/%3").arg(NxDir::GetCurrentPath(), GetSkinVersion(), folder);
    else
        directory = QString("%1/Skin/%2/%3/%4").arg(NxDir::GetCurrentPath(), GetSkinVersion(), module, folder);
    QString name = file;
    if (name.isEmpty()) {
        // The meta-object names the nearest class that declares Q_OBJECT, so a subclass without
        // the macro gets its base's sheet. "NXGUI::QOSDShowLabel" becomes "QOSDShowLabel.css".
        name = QString::fromLatin1(widget->metaObject()->className());
        const int pos = name.lastIndexOf("::");
        if (pos >= 0)
            name = name.mid(pos + 2);
        if (!name.isEmpty())
            name += ".css";
    }
    ApplySheet(widget, NxFile::ReadAll(name, directory));
}

void CommonFun::SetStyleSheetEx(QWidget* widget, const QString& file, const QString& subPath)
{
    if (!widget)
        return;
    ApplySheet(widget, NxFile::ReadAll(file, QString("%1/Skin/%2").arg(NxDir::GetCurrentPath(), subPath)));
}

bool CommonFun::GetHttpsEnableStatus()
{
    return GetHttpsEnable();
}

bool CommonFun::IsQStrEmpty(const QString& text)
{
    // Tabs and line breaks are not in the set, so a text holding just a tab is not empty.
    static const QRegularExpression blanks(QStringLiteral("[ \u3000]"));
    QString copy = text;
    copy.remove(blanks);
    return copy.isEmpty();
}

bool CommonFun::CheckFileHasData(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    // Looser and narrower than FileHoldsData: a space counts as data here, but nothing after the
    // first line is looked at.
    QByteArray line = file.readLine();
    // The line feed that ends an empty first line is not data.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const int n = qMin(10, line.size());
    for (int i = 0; i < n; ++i) {
        // Bytes of multi-byte UTF-8 characters are data too.
        if (static_cast<unsigned char>(line.at(i)) > 1)
            return true;
    }
    return false;
}

void CommonFun::BackupConfigFile(const QString& path)
{
    // Without this check, a file zeroed by an interrupted write would replace the last good copy.
    if (!FileHoldsData(path))
        return;
    CopyAtomically(path, path + kBackupSuffix);
}

QString CommonFun::GetHasBackupConfigFileName(const QString& path)
{
    const QString backup = path + kBackupSuffix;
    // Both sides are checked: a file that still holds data is never overwritten by its older copy,
    // and a copy without data is never restored. The path is returned even when nothing could be
    // restored, so the caller may still meet an empty or absent file.
    if (!FileHoldsData(path) && FileHoldsData(backup))
        CopyAtomically(backup, path);
    return path;
}

QString CommonFun::GetUtf8ValidByteLenString(const QString& text, int maxBytes)
{
    return CutToByteLength(text, maxBytes, nullptr);
}

QString CommonFun::GetLocal8BitValidByteLenString(const QString& text, int maxBytes)
{
    // The limit counts bytes in the locale's encoding, so the same text may be cut at another
    // place on another system.
    return CutToByteLength(text, maxBytes, QTextCodec::codecForLocale());
}

} // namespace NXGUI
