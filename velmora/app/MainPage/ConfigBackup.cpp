#include "ConfigBackup.h"

#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/RegularFile.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>
#include <QDomDocument>

#include <sys/stat.h>
#include <vector>

namespace ConfigBackup {

const char kDeviceEntry[] = "OrganizationDevice.xml";
const char kComponentEntry[] = "AmbixComponent.xml";
const char kSettingsEntry[] = "SystemConfigEx.ini";
const char kPrePlanEntry[] = "MainPagePrePlan.xml";

namespace {

const char kLayoutKey[] = "NormalConfig/AmbixConfigPath";
const char kRestoreFile[] = "restore.ini";
const char kRestoreKey[] = "Restore/AmbixConfigPath";

// The files of the data directory an archive carries, in archive order, beside
// their names in the archive (the room-layout file comes on top).
struct Carried {
    const char* entry;
    const char* path; // relative to the data directory
};
const Carried kCarried[] = {{kDeviceEntry, "Organization/OrganizationDevice.xml"},
                            {kComponentEntry, "AmbixComponent.xml"},
                            {kSettingsEntry, "SystemConfig.ini"},
                            {kPrePlanEntry, "MainPagePrePlan.xml"}};

// The settings entry is not copied over the live settings: only its room-layout
// key is taken over at the next start.
bool IsCopiedInPlace(const Carried& c)
{
    return QLatin1String(c.entry) != QLatin1String(kSettingsEntry);
}

bool IsFixedEntry(const QString& name)
{
    for (const Carried& c : kCarried)
        if (name == QLatin1String(c.entry))
            return true;
    return false;
}

// A name that stays one file at the root of a folder.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QChar(0)) && name.size() <= 255;
}

// The plain file name of the room-layout path a settings file names; empty when it names none.
QString LayoutNameOf(const QString& settingsPath)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    const QString path = settings.value(kLayoutKey).toString();
    if (!path.contains('/'))
        return QString();
    return path.mid(path.lastIndexOf('/') + 1);
}

// Reads a whole file of the data directory (each is far below an entry's limit).
bool ReadWhole(const QString& source, QByteArray* bytes, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QString("%1 cannot be read: %2").arg(source, in.errorString());
        return false;
    }
    *bytes = in.read(kMaxEntryBytes + 1);
    if (in.error() != QFileDevice::NoError || bytes->size() > kMaxEntryBytes) {
        *error = QString("%1 cannot be read: %2").arg(source, in.errorString());
        return false;
    }
    return true;
}

// Adds one file's bytes to the archive being written.
bool AddEntry(QuaZip& zip, const QString& name, const QString& source, const QByteArray& bytes, QString* error)
{
    QuaZipFile out(&zip);
    QuaZipNewInfo info(name, source);
    info.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!out.open(QIODevice::WriteOnly, info) || out.write(bytes) != bytes.size()) {
        *error = QString("%1 cannot be added to the archive").arg(name);
        return false;
    }
    out.close();
    if (out.getZipError() != 0) {
        *error = QString("%1 cannot be added to the archive").arg(name);
        return false;
    }
    return true;
}

// Extracts the current entry into a file, refusing more than it declared
// (itself within the limit) as actually inflated.
bool ExtractEntry(QuaZip& zip, const QString& name, qint64 declared, const QString& target, QString* error)
{
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QString("entry %1 cannot be read").arg(name);
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QString("entry %1 cannot be staged: %2").arg(name, out.errorString());
        return false;
    }
    qint64 total = 0;
    char buffer[64 * 1024];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;) {
        total += n;
        if (total > declared) {
            *error = QString("entry %1 is damaged").arg(name);
            return false;
        }
        if (out.write(buffer, n) != n) {
            *error = QString("entry %1 cannot be staged: %2").arg(name, out.errorString());
            return false;
        }
    }
    in.close();
    // The check sum is tested when the entry is closed.
    if (in.getZipError() != UNZ_OK || total != declared) {
        *error = QString("entry %1 is damaged").arg(name);
        return false;
    }
    // Bytes still in the buffer meet a full disk here, not at the write above.
    if (!out.flush()) {
        *error = QString("entry %1 cannot be staged: %2").arg(name, out.errorString());
        return false;
    }
    return true;
}

// A regular file: a link, a folder or a device entry is refused. Archives made
// elsewhere may carry no mode at all (DOS attributes only).
bool IsRegularEntry(const QuaZipFileInfo64& info)
{
    if (info.isSymbolicLink())
        return false;
    const quint32 mode = info.externalAttr >> 16;
    const bool unixHost = (info.versionCreated >> 8) == 3;
    if (unixHost && mode != 0 && (mode & S_IFMT) != S_IFREG)
        return false;
    return !(info.externalAttr & 0x10); // the DOS folder bit
}

struct PlannedEntry {
    QString name;
    qint64 size = 0; // uncompressed, as the central directory declares it
};

bool ExtractPlanned(QuaZip& zip, const PlannedEntry& entry, const QString& target, QString* error)
{
    if (!zip.setCurrentFile(entry.name, QuaZip::csSensitive)) {
        *error = QString("entry %1 cannot be read").arg(entry.name);
        return false;
    }
    return ExtractEntry(zip, entry.name, entry.size, target, error);
}

// Reads the whole central directory before a byte is extracted: the entry
// count as the archive's 64-bit field says it (QuaZip's own count is an int,
// and a zip64 end record claiming 2^32 + 1 entries reads there as 1), then
// every entry's name, type and declared size, and their total.
bool PlanEntries(QuaZip& zip, const QString& archiveName, std::vector<PlannedEntry>* planned, QString* error)
{
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(zip.getUnzFile(), &global) != UNZ_OK) {
        *error = QString("%1 is not a zip archive").arg(archiveName);
        return false;
    }
    if (global.number_entry == 0) {
        *error = QString("%1 holds no entry").arg(archiveName);
        return false;
    }
    if (global.number_entry > static_cast<ZPOS64_T>(kMaxEntries)) {
        *error = QString("%1 holds %2 entries, more than %3")
                     .arg(archiveName)
                     .arg(static_cast<qulonglong>(global.number_entry))
                     .arg(kMaxEntries);
        return false;
    }
    qint64 total = 0;
    int nonFixed = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (planned->size() >= static_cast<std::size_t>(kMaxEntries) || !zip.getCurrentFileInfo(&info)) {
            *error = QString("%1 is damaged").arg(archiveName);
            return false;
        }
        const QString& name = info.name;
        if (!IsPlainName(name)) {
            *error = QString("entry %1 is not a file at the archive's root").arg(name);
            return false;
        }
        if (!IsRegularEntry(info)) {
            *error = QString("entry %1 is not a regular file").arg(name);
            return false;
        }
        for (const PlannedEntry& seen : *planned) {
            if (seen.name == name) {
                *error = QString("entry %1 appears twice").arg(name);
                return false;
            }
        }
        // Besides the fixed names only the one room-layout file may come.
        if (!IsFixedEntry(name) && ++nonFixed > 1) {
            *error = QString("entry %1 is not part of a configuration backup").arg(name);
            return false;
        }
        if (info.uncompressedSize > static_cast<quint64>(kMaxEntryBytes)) {
            *error = QString("entry %1 is larger than %2 bytes").arg(name).arg(kMaxEntryBytes);
            return false;
        }
        total += static_cast<qint64>(info.uncompressedSize);
        if (total > kMaxTotalBytes) {
            *error = QString("%1 holds more than %2 bytes").arg(archiveName).arg(kMaxTotalBytes);
            return false;
        }
        planned->push_back({name, static_cast<qint64>(info.uncompressedSize)});
    }
    if (zip.getZipError() != UNZ_OK || planned->size() != global.number_entry) {
        *error = QString("%1 is damaged").arg(archiveName);
        return false;
    }
    return true;
}

// Through the bounded XML reader: an archive may plant a file that the next
// start reads, so it gets the same check as that start.
bool IsWellFormedXml(const QString& path, const char* root, QString* error, const QString& name)
{
    std::string text;
    UTIL::XmlLimits limits;
    limits.maxBytes = static_cast<std::size_t>(kMaxEntryBytes);
    if (UTIL::ReadRegularFile(QFile::encodeName(path).toStdString(), limits.maxBytes, &text).status !=
        UTIL::FileRead::Ok) {
        *error = QString("entry %1 cannot be read").arg(name);
        return false;
    }
    QDomDocument doc;
    const UTIL::XmlCheckResult r =
        UTIL::ParseBoundedXml(QByteArray::fromRawData(text.data(), static_cast<int>(text.size())), name, &doc, limits);
    if (!r.ok()) {
        *error = QString("entry %1 is not a well-formed XML document: %2").arg(name, QString::fromStdString(r.reason));
        return false;
    }
    const QString rootName = doc.documentElement().tagName();
    if (root && rootName != QLatin1String(root)) {
        *error = QString("entry %1 has the root element %2, not %3").arg(name, rootName, root);
        return false;
    }
    return true;
}

// Writes a whole copy of source over target through the checked write, or
// leaves target as it was.
bool ReplaceWhole(const QString& source, const QString& target, QString* error)
{
    QByteArray bytes;
    if (!ReadWhole(source, &bytes, error))
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *error = QString("the folder of %1 cannot be created").arg(target);
        return false;
    }
    QString reason;
    if (!NXGUI::WriteWholeFile(target, bytes, &reason)) {
        *error = NXGUI::NotSavedText(target, reason);
        return false;
    }
    return true;
}

} // namespace

QString RoomLayoutFolder(const QString& userDir)
{
    return userDir + "/RoomLayout";
}

QString PendingFolder(const QString& userDir)
{
    return userDir + "/RestorePending";
}

bool Export(const QString& userDir, const QString& target, QString* error)
{
    // (entry name, file) in archive order; absent files are left out.
    QList<QPair<QString, QString>> entries;
    for (const Carried& c : kCarried) {
        const QString source = userDir + "/" + c.path;
        if (!QFileInfo::exists(source))
            continue;
        entries.append({c.entry, source});
    }
    // The room-layout file named by the settings, under its own name.
    const QString settings = userDir + "/SystemConfig.ini";
    if (QFileInfo::exists(settings)) {
        const QString layoutPath = QSettings(settings, QSettings::IniFormat).value(kLayoutKey).toString();
        const QString name = LayoutNameOf(settings);
        if (!name.isEmpty() && QFileInfo::exists(layoutPath)) {
            if (!IsPlainName(name) || IsFixedEntry(name)) {
                *error = QString("the room-layout file name %1 cannot be archived").arg(name);
                return false;
            }
            entries.append({name, layoutPath});
        }
    }

    // The archive is made in memory, each file read once whole, and written
    // over the target through the checked write only when whole.
    QBuffer archive;
    archive.open(QIODevice::ReadWrite);
    {
        QuaZip zip(&archive);
        if (!zip.open(QuaZip::mdCreate)) {
            *error = QString("%1 cannot be written").arg(target);
            return false;
        }
        for (const auto& entry : entries) {
            QByteArray bytes;
            if (!ReadWhole(entry.second, &bytes, error) || !AddEntry(zip, entry.first, entry.second, bytes, error))
                return false;
        }
        zip.close();
        if (zip.getZipError() != 0) {
            *error = QString("%1 cannot be written").arg(target);
            return false;
        }
    }
    QString reason;
    if (!NXGUI::WriteWholeFile(target, archive.data(), &reason)) {
        *error = NXGUI::NotSavedText(target, reason);
        return false;
    }
    return true;
}

bool StageImport(const QString& userDir, const QString& archive, QString* error)
{
    const QString archiveName = QFileInfo(archive).fileName();
    QFile file(archive);
    if (!QFileInfo(archive).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QString("%1 cannot be read").arg(archive);
        return false;
    }
    QuaZip zip(&file);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QString("%1 is not a zip archive").arg(archiveName);
        return false;
    }
    std::vector<PlannedEntry> planned;
    if (!PlanEntries(zip, archiveName, &planned, error))
        return false;

    QTemporaryDir stage(userDir + "/.restore-XXXXXX");
    if (!stage.isValid() || !QDir(stage.path()).mkpath("entries")) {
        *error = QString("Create dir[%1] failed").arg(stage.path());
        return false;
    }
    const QString entries = stage.filePath("entries");
    // Only the settings entry comes out before every name is checked: it
    // names the one room-layout entry the archive may carry beside the fixed
    // ones.
    QString layoutName;
    for (const PlannedEntry& entry : planned) {
        if (entry.name != QLatin1String(kSettingsEntry))
            continue;
        const QString path = entries + "/" + kSettingsEntry;
        if (!ExtractPlanned(zip, entry, path, error))
            return false;
        if (QSettings(path, QSettings::IniFormat).status() != QSettings::NoError) {
            *error = QString("entry %1 is not a readable settings file").arg(kSettingsEntry);
            return false;
        }
        layoutName = LayoutNameOf(path);
        if (IsFixedEntry(layoutName))
            layoutName.clear(); // never one file under two names
    }
    QStringList names;
    for (const PlannedEntry& entry : planned) {
        if (!IsFixedEntry(entry.name) && entry.name != layoutName) {
            *error = QString("entry %1 is not part of a configuration backup").arg(entry.name);
            return false;
        }
        names << entry.name;
    }
    for (const PlannedEntry& entry : planned)
        if (entry.name != QLatin1String(kSettingsEntry) && !ExtractPlanned(zip, entry, entries + "/" + entry.name, error))
            return false;

    const struct {
        const char* entry;
        const char* root; // required root element, or null
    } xmlEntries[] = {{kDeviceEntry, "OrganizationDevice"}, {kComponentEntry, nullptr}, {kPrePlanEntry, nullptr}};
    for (const auto& xml : xmlEntries) {
        if (names.contains(xml.entry) && !IsWellFormedXml(entries + "/" + xml.entry, xml.root, error, xml.entry))
            return false;
    }

    // Stage in the layout of the data directory.
    const QDir pending(stage.filePath("pending"));
    bool ok = pending.mkpath("Organization") && pending.mkpath("RoomLayout");
    for (const Carried& c : kCarried)
        if (IsCopiedInPlace(c) && names.contains(c.entry))
            ok = ok && QFile::rename(entries + "/" + c.entry, pending.filePath(c.path));
    if (!layoutName.isEmpty() && names.contains(layoutName)) {
        ok = ok && QFile::rename(entries + "/" + layoutName, pending.filePath("RoomLayout/" + layoutName));
        QSettings restore(pending.filePath(kRestoreFile), QSettings::IniFormat);
        restore.setValue(kRestoreKey, RoomLayoutFolder(userDir) + "/" + layoutName);
        restore.sync();
        ok = ok && restore.status() == QSettings::NoError;
    }
    // A restore staged earlier and not yet applied gives way to this one.
    const QString target = PendingFolder(userDir);
    if (ok && QFileInfo::exists(target))
        ok = QDir(target).removeRecursively();
    if (!ok || !QDir().rename(pending.path(), target)) {
        *error = QString("Create dir[%1] failed").arg(target);
        return false;
    }
    return true;
}

bool ApplyPending(const QString& userDir, QString* error)
{
    const QString pendingPath = PendingFolder(userDir);
    if (!QFileInfo(pendingPath).isDir())
        return true;
    const QDir pending(pendingPath);
    QStringList failed;
    QStringList files;
    for (const Carried& c : kCarried)
        if (IsCopiedInPlace(c))
            files << c.path;
    for (const QString& name : QDir(pending.filePath("RoomLayout")).entryList(QDir::Files | QDir::Hidden))
        files << "RoomLayout/" + name;
    for (const QString& file : files) {
        if (!QFileInfo::exists(pending.filePath(file)))
            continue;
        QString reason;
        if (!ReplaceWhole(pending.filePath(file), userDir + "/" + file, &reason))
            failed << reason;
    }
    if (!failed.isEmpty()) {
        *error = failed.join('\n');
        return false;
    }
    const QString layout =
        QSettings(pending.filePath(kRestoreFile), QSettings::IniFormat).value(kRestoreKey).toString();
    QString reason;
    if (!layout.isEmpty() && !NXGUI::SaveSettingsValue(*NXGUI::NxSetting::GetInstance(), kLayoutKey, layout, &reason)) {
        *error = NXGUI::NotSavedText(NXGUI::NxSetting::GetInstance()->fileName(), reason);
        return false;
    }
    QDir(pendingPath).removeRecursively();
    return true;
}

} // namespace ConfigBackup
