/*
 * Turns source folders into a list of tr() texts and a .ts file into a set of finished keys, both
 * through one streaming XML reader. ScanTexts lets lupdate write a .ts into a temporary folder and
 * parses that; ReadTsFile parses an existing one. Each hands ReadMessages a callback that decides
 * what to keep. The two results can be compared because both are built from the same SourceText,
 * whose Key() joins context, source and comment.
 */
#include "LupdateTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

struct Message {
    SourceText text;
    QString type;                 // unfinished, vanished, obsolete or empty
    QStringList translations;     // one, or one per plural form
};

// Calls back once per <message> of a .ts document.
template <typename F>
bool ReadMessages(const QString& path, QString* language, QString* error, F&& onMessage)
{
    // Locations are written relative to the .ts file.
    const QDir base = QFileInfo(path).absoluteDir();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": " + file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    // Stands outside the message because a context names itself once, ahead of all its messages;
    // each new message copies it.
    QString context;
    Message message;
    bool inMessage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("TS")) {
                if (language)
                    *language = xml.attributes().value("language").toString();
            } else if (name == QLatin1String("name") && !inMessage) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                inMessage = true;
                message = Message();
                message.text.context = context;
            } else if (inMessage && name == QLatin1String("source")) {
                message.text.source = xml.readElementText();
            } else if (inMessage && name == QLatin1String("comment")) {
                message.text.comment = xml.readElementText();
            } else if (inMessage && name == QLatin1String("location")) {
                const QXmlStreamAttributes a = xml.attributes();
                message.text.locations << QDir::cleanPath(base.absoluteFilePath(a.value("filename").toString())) +
                                              ":" + a.value("line").toString();
            } else if (inMessage && name == QLatin1String("translation")) {
                message.type = xml.attributes().value("type").toString();
                bool plural = false;
                QString plain;
                // Walked by hand because readElementText() raises an error on child elements, and
                // a plural translation holds numerusform children. The white space between those
                // children lands in `plain` and is dropped below.
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isCharacters())
                        plain += xml.text();
                    else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                        plural = true;
                        message.translations << xml.readElementText();
                    } else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                        break;
                }
                // An empty translation element still adds one empty string, which ReadTsFile then
                // sees as blank.
                if (!plural)
                    message.translations << plain;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            inMessage = false;
            onMessage(message);
        }
    }
    // atEnd() is also true after a parse error, so a broken file leaves the loop like a complete
    // one. Messages read before the error have already gone to the callback.
    if (xml.hasError()) {
        *error = QString("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

} // namespace

bool ScanTexts(const QStringList& paths, const QStringList& includeDirs, QVector<SourceText>* texts,
               QString* error)
{
    // Deletes the folder when the function returns, so the .ts has to be read before that.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = "no temporary folder";
        return false;
    }
    const QString ts = dir.filePath("texts_zh.ts");
    // Absolute locations give plain line numbers; the relative form writes offsets such as +3,
    // which ReadMessages does not add up.
    QStringList args{"-silent", "-locations", "absolute"};
    for (const QString& include : includeDirs)
        args << "-I" << include;
    args << paths << "-ts" << ts;
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(LUPDATE_PROGRAM, args);
    // waitForFinished() is false both after two minutes and when the program never started.
    if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0) {
        *error = QString("lupdate failed (%1): %2").arg(lupdate.errorString(), QString::fromUtf8(lupdate.readAll()));
        return false;
    }
    if (!QFileInfo::exists(ts)) // nothing to translate: lupdate writes no file
        return true;
    return ReadMessages(ts, nullptr, error, [&](const Message& m) { texts->push_back(m.text); });
}

bool ReadTsFile(const QString& path, TsFile* file, QString* error)
{
    return ReadMessages(path, &file->language, error, [&](const Message& m) {
        if (!m.type.isEmpty())
            return; // unfinished, or kept for a text no source has any more
        // One blank plural form is enough to leave the whole message out of the finished set.
        for (const QString& t : m.translations)
            if (t.trimmed().isEmpty())
                return;
        file->finished.insert(m.text.Key());
    });
}
