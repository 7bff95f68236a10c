#include "ConfigBackup.h"

#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>
#include <foundation/Log.h>
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/RegularFile.h>
#include <toolgrain/WholeFile.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QBuffer>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QDomDocument>
#include <QUuid>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
// Set when the restored device list brings the device key it was written
// with: each setting below is taken over from the archived settings, and one
// they lack is removed (the built-in value then holds, as it did for them).
const char kRestoreDeviceKeys[] = "Restore/DeviceKeys";
struct DeviceKeySetting {
    const char* setting;
    const char* manifest;
};
const DeviceKeySetting kDeviceKeySettings[] = {{"DeviceManage/CipherKey", "Restore/CipherKey"},
                                               {"DeviceManage/CipherIV", "Restore/CipherIV"}};
// Written before the first file of the data directory is replaced: what each
// one was, so a restore that fails (or a start cut short) puts them back.
const char kJournalFile[] = "restore-journal";
const char kJournalHead[] = "velmora-restore 1";
const char kOldFolder[] = "old"; // the replaced files' bytes, in the data directory's layout
// A restore folder that is done with is renamed to this and a unique tail,
// then removed: its rename is the moment the restore is over.
const char kDiscardedHead[] = ".restore-done-";
// An archive is read whole, before anything in it is looked at.
constexpr qint64 kMaxArchiveBytes = kMaxTotalBytes + 4 * 1024 * 1024;
// The largest file of the data directory a restore keeps a copy of.
constexpr std::size_t kMaxKeptBytes = 256u * 1024 * 1024;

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

// Inflates the current entry, refusing more than it declared (itself within
// the limit) as actually inflated.
bool ExtractEntry(QuaZip& zip, const QString& name, qint64 declared, QByteArray* out, QString* error)
{
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QString("entry %1 cannot be read").arg(name);
        return false;
    }
    out->clear();
    out->reserve(static_cast<int>(declared));
    char buffer[64 * 1024];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;) {
        if (out->size() + n > declared) {
            *error = QString("entry %1 is damaged").arg(name);
            return false;
        }
        out->append(buffer, static_cast<int>(n));
    }
    in.close();
    // The check sum is tested when the entry is closed.
    if (in.getZipError() != UNZ_OK || out->size() != declared) {
        *error = QString("entry %1 is damaged").arg(name);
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

bool ExtractPlanned(QuaZip& zip, const PlannedEntry& entry, QByteArray* out, QString* error)
{
    if (!zip.setCurrentFile(entry.name, QuaZip::csSensitive)) {
        *error = QString("entry %1 cannot be read").arg(entry.name);
        return false;
    }
    return ExtractEntry(zip, entry.name, entry.size, out, error);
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
bool IsWellFormedXml(const QByteArray& text, const char* root, QString* error, const QString& name)
{
    UTIL::XmlLimits limits;
    limits.maxBytes = static_cast<std::size_t>(kMaxEntryBytes);
    QDomDocument doc;
    const UTIL::XmlCheckResult r = UTIL::ParseBoundedXml(text, name, &doc, limits);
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

// The records of a device file read into `doc`.
QList<DeviceRecord> DeviceRecordsOf(const QDomDocument& doc)
{
    QList<DeviceRecord> records;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        records.append({e.attribute("idUnique").toLongLong(), e.attribute("name"), e.attribute("domain"),
                        e.attribute("port").toInt(), e.attribute("username"), e.attribute("type").toInt()});
    return records;
}

// The records of the device file at `path` that `backup` (an archived device
// file) does not hold; none when the file cannot be read.
QList<DeviceRecord> DroppedRecords(const QString& path, const QByteArray& backup)
{
    UTIL::XmlLimits limits;
    limits.maxBytes = static_cast<std::size_t>(kMaxEntryBytes);
    QDomDocument here;
    QDomDocument archived;
    if (!UTIL::ReadBoundedXml(path, &here, limits).ok() ||
        !UTIL::ParseBoundedXml(backup, kDeviceEntry, &archived, limits).ok())
        return {};
    const QList<DeviceRecord> held = DeviceRecordsOf(archived);
    QList<DeviceRecord> dropped;
    for (const DeviceRecord& r : DeviceRecordsOf(here)) {
        const bool kept = std::any_of(held.begin(), held.end(), [&r](const DeviceRecord& h) {
            return h.name == r.name && h.address == r.address && h.port == r.port && h.user == r.user &&
                   h.type == r.type;
        });
        if (!kept)
            dropped.append(r);
    }
    return dropped;
}

// The binding file names the room layout it was made for by its path (the
// root's "layout"): moved with the layout file, it names the new place, or it
// would take its own layout for another one.
QByteArray WithLayoutMoved(const QByteArray& bindings, const QString& from, const QString& to)
{
    QDomDocument doc;
    if (from.isEmpty() || !UTIL::ParseBoundedXml(bindings, kComponentEntry, &doc).ok() ||
        doc.documentElement().attribute("layout") != from)
        return bindings;
    doc.documentElement().setAttribute("layout", to);
    return doc.toByteArray(4);
}

// Writes bytes over target through the checked write, making its folder first.
bool PutWhole(const QString& target, const QByteArray& bytes, QString* error)
{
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

enum class Current { Absent, Read, Failed };

// A file of the data directory as it is now: a read that fails is never taken
// for a file that is not there.
Current ReadCurrent(const QString& path, QByteArray* bytes, QString* error)
{
    std::string text;
    const UTIL::RegularFileResult r =
        UTIL::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxKeptBytes, &text);
    if (r.status == UTIL::FileRead::Missing)
        return Current::Absent;
    if (r.status != UTIL::FileRead::Ok) {
        *error = QString("%1 cannot be read: %2").arg(path, QString::fromStdString(r.reason));
        return Current::Failed;
    }
    *bytes = QByteArray::fromStdString(text);
    return Current::Read;
}

bool SyncFolder(const QString& folder, QString* error)
{
    std::string reason;
    if (UTIL::SyncFolder(QFile::encodeName(folder).toStdString(), &reason))
        return true;
    *error = QString("the folder %1 cannot be synced: %2").arg(folder, QString::fromStdString(reason));
    return false;
}

// Keeps the file as it is now at copy: a second name for the same bytes
// (every write replaces a file, none changes it in place), so a full disk
// needs no room for it; a copy where the file system has no such names.
bool KeepOld(const QString& file, const QByteArray& bytes, const QString& copy, QString* error)
{
    const QString folder = QFileInfo(copy).absolutePath();
    if (QDir().mkpath(folder) &&
        ::linkat(AT_FDCWD, QFile::encodeName(file).constData(), AT_FDCWD, QFile::encodeName(copy).constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return SyncFolder(folder, error);
    QString why;
    if (PutWhole(copy, bytes, &why))
        return true;
    *error = QString("a copy of %1 cannot be kept: %2").arg(file, why);
    return false;
}

// Ends a restore folder: renamed away (the moment it is over), then removed.
bool Discard(const QString& userDir, const QString& folder, QString* error)
{
    const QString gone = userDir + "/" + kDiscardedHead + QUuid::createUuid().toString(QUuid::Id128);
    if (!QDir().rename(folder, gone)) {
        *error = QString("%1 cannot be removed").arg(folder);
        return false;
    }
    QString unsynced;
    if (!SyncFolder(userDir, &unsynced))
        Foundation::Log(Foundation::LogLevel::Warning, "[ConfigBackup] %s", unsynced.toUtf8().constData());
    QDir(gone).removeRecursively();
    return true;
}

// What a removal cut short left.
void RemoveDiscarded(const QString& userDir)
{
    const QDir dir(userDir);
    for (const QString& name :
         dir.entryList({QString(kDiscardedHead) + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dir.filePath(name)).removeRecursively();
}

// A setting as text (a list joined with ","), and whether it is there.
struct SettingState {
    bool present = false;
    QString text;
    bool operator==(const SettingState& o) const { return present == o.present && (!present || text == o.text); }
};

SettingState StateOf(const QVariant& value)
{
    if (!value.isValid())
        return SettingState{};
    return SettingState{true, value.type() == QVariant::StringList ? value.toStringList().join(',') : value.toString()};
}

SettingState CurrentSetting(const QSettings& settings, const QString& key)
{
    return StateOf(settings.contains(key) ? settings.value(key) : QVariant());
}

// A setting the restore takes over: its key and the value it gets (invalid: removed).
struct TakenSetting {
    QString key;
    QVariant value;
};

// The restore's own description: the room-layout file and the settings it takes over.
struct Manifest {
    QString layout;
    QList<TakenSetting> settings;
};

// The files a restore replaces, and the settings it takes over as they were.
struct Journal {
    struct File {
        QString path; // relative to the data directory
        bool existed = false;
    };
    struct Setting {
        QString key;
        SettingState old;
    };
    QList<File> files;
    QStringList madeFolders; // folders the restore makes for its files
    QList<Setting> settings; // the room-layout key always first
};

QByteArray JournalText(const Journal& journal)
{
    QByteArray text = QByteArray(kJournalHead) + "\n";
    for (const Journal::File& f : journal.files)
        text += QByteArray("file ") + (f.existed ? "1 " : "0 ") + f.path.toUtf8().toPercentEncoding() + "\n";
    for (const QString& folder : journal.madeFolders)
        text += "folder 0 " + folder.toUtf8().toPercentEncoding() + "\n";
    for (const Journal::Setting& setting : journal.settings) {
        const QByteArray head = setting.key == QLatin1String(kLayoutKey) ? "key " : "setting ";
        const QString value =
            setting.key == QLatin1String(kLayoutKey) ? setting.old.text : setting.key + "=" + setting.old.text;
        text += head + (setting.old.present ? "1 " : "0 ") + value.toUtf8().toPercentEncoding() + "\n";
    }
    return text;
}

bool ParseJournal(const QByteArray& text, Journal* journal)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != kJournalHead || !text.endsWith('\n'))
        return false;
    bool key = false;
    for (int i = 1; i < lines.size() - 1; ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() != 3 || (parts[1] != "0" && parts[1] != "1"))
            return false;
        const bool existed = parts[1] == "1";
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2]));
        const bool inside = !value.isEmpty() && !value.startsWith('/') && !value.contains("..");
        if (parts[0] == "file" && inside)
            journal->files.append({value, existed});
        else if (parts[0] == "folder" && inside)
            journal->madeFolders.append(value);
        else if (parts[0] == "key" && !key) {
            key = true;
            journal->settings.prepend({kLayoutKey, SettingState{existed, value}});
        } else if (parts[0] == "setting" && value.indexOf('=') > 0) {
            const int eq = value.indexOf('=');
            journal->settings.append({value.left(eq), SettingState{existed, value.mid(eq + 1)}});
        } else {
            return false;
        }
    }
    return key;
}

// Puts back what the journal says each file and the key were. A file that
// holds neither the restored bytes nor the old ones was changed since and is
// left as it is. False, with every file that could not be put back.
bool RollBack(const QString& userDir, const QDir& pending, const Journal& journal, const Manifest& manifest,
              QString* error)
{
    QStringList failed;
    for (const Journal::File& f : journal.files) {
        const QString target = userDir + "/" + f.path;
        // What a write killed with the start left beside the file.
        UTIL::RemoveLeftoverTemporaries(QFile::encodeName(target).toStdString());
        QString why;
        QByteArray now, restored, old;
        const Current state = ReadCurrent(target, &now, &why);
        if (state == Current::Failed) {
            failed << why;
            continue;
        }
        const bool known = ReadCurrent(pending.filePath(f.path), &restored, &why) == Current::Read;
        const bool isRestored = state == Current::Read && (!known || now == restored);
        if (f.existed) {
            if (ReadCurrent(pending.filePath(QString(kOldFolder) + "/" + f.path), &old, &why) != Current::Read) {
                failed << why;
                continue;
            }
            if ((state == Current::Read && now == old) || !isRestored)
                continue;
            if (!PutWhole(target, old, &why))
                failed << why;
        } else if (isRestored) {
            if (!QFile::remove(target))
                failed << QString("%1 cannot be removed").arg(target);
            else if (!SyncFolder(QFileInfo(target).absolutePath(), &why))
                failed << why;
        }
    }
    // Only when empty: nothing of the operator's goes with them.
    for (const QString& folder : journal.madeFolders)
        QDir(userDir).rmdir(folder);
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    settings->sync();
    // A setting that holds what the restore gave it gets its old value back.
    for (const TakenSetting& taken : manifest.settings) {
        const auto old = std::find_if(journal.settings.begin(), journal.settings.end(),
                                      [&](const Journal::Setting& s) { return s.key == taken.key; });
        const SettingState now = CurrentSetting(*settings, taken.key);
        if (old == journal.settings.end() || !(now == StateOf(taken.value)) || now == old->old)
            continue;
        QString reason;
        if (!NXGUI::SaveSettingsValue(*settings, taken.key, old->old.present ? QVariant(old->old.text) : QVariant(),
                                      &reason))
            failed << NXGUI::NotSavedText(settings->fileName(), reason);
    }
    *error = failed.join('\n');
    return failed.isEmpty();
}

enum class ManifestRead {
    Read,
    Unread,
    Damaged
};

// Reads the restore's description (none: nothing beside the files). Qt does
// not tell a read that failed from an empty file, so the file is read first
// by a checked read, and every value line of it must give Qt a key.
ManifestRead ReadManifest(const QString& path, Manifest* manifest, QString* error)
{
    QByteArray text;
    const Current state = ReadCurrent(path, &text, error);
    if (state == Current::Absent)
        return ManifestRead::Read;
    if (state == Current::Failed)
        return ManifestRead::Unread;
    int values = 0;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.contains('=') && !trimmed.startsWith('[') && !trimmed.startsWith(';'))
            ++values;
    }
    const QSettings read(path, QSettings::IniFormat);
    if (read.status() == QSettings::FormatError) {
        *error = QString("%1 is damaged").arg(path);
        return ManifestRead::Damaged;
    }
    if (read.status() != QSettings::NoError || read.allKeys().size() != values) {
        *error = QString("%1 cannot be read").arg(path);
        return ManifestRead::Unread;
    }
    manifest->layout = read.value(kRestoreKey).toString();
    if (!manifest->layout.isEmpty())
        manifest->settings.append({kLayoutKey, manifest->layout});
    if (read.value(kRestoreDeviceKeys).toBool())
        for (const DeviceKeySetting& key : kDeviceKeySettings)
            manifest->settings.append({key.setting, read.value(key.manifest)});
    return ManifestRead::Read;
}

QString KeptText()
{
    return QCoreApplication::translate(
        "ConfigBackup", "Nothing of it is in place: the import is kept and put in place at the next start.");
}

QString UndoneText()
{
    return QCoreApplication::translate(
        "ConfigBackup", "Every file is as it was before the import. Import the archive again to try once more.");
}

QString NotUndoneText()
{
    return QCoreApplication::translate("ConfigBackup",
                                       "Not every file could be put back as it was; the next start tries again.");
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
    // The archive carries the devices' passwords: only its owner may read it.
    if (!NXGUI::WriteWholeFile(target, archive.data(), &reason, true)) {
        *error = NXGUI::NotSavedText(target, reason);
        return false;
    }
    return true;
}

bool StageImport(const QString& userDir, const QString& archive, QString* error, const ConfirmImport& confirm,
                 ImportEffects* effects)
{
    if (effects)
        *effects = ImportEffects();
    const QString archiveName = QFileInfo(archive).fileName();
    // Read whole first: a read that fails is said as such, never taken for a
    // damaged archive.
    std::string content;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(archive).toStdString(), kMaxArchiveBytes, &content);
    if (read.status != UTIL::FileRead::Ok) {
        *error = QString("%1 cannot be read: %2").arg(archive, QString::fromStdString(read.reason));
        return false;
    }
    QByteArray bytes = QByteArray::fromStdString(content);
    content = std::string();
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QuaZip zip(&file);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QString("%1 is not a zip archive").arg(archiveName);
        return false;
    }
    std::vector<PlannedEntry> planned;
    if (!PlanEntries(zip, archiveName, &planned, error))
        return false;

    QTemporaryDir stage(userDir + "/.restore-XXXXXX");
    if (!stage.isValid()) {
        *error = QString("Create dir[%1] failed").arg(stage.path());
        return false;
    }
    // Only the settings entry comes out before every name is checked: it
    // names the one room-layout entry the archive may carry beside the fixed
    // ones.
    QString layoutName;
    QString layoutPath; // where the archived settings name it
    // What the next start takes over into the settings, beside the files.
    QList<TakenSetting> manifest;
    // The archived device key settings (an absent one: invalid).
    QList<QVariant> archivedKeys;
    for (const PlannedEntry& entry : planned) {
        if (entry.name != QLatin1String(kSettingsEntry))
            continue;
        const QString path = stage.filePath(kSettingsEntry);
        QByteArray text;
        if (!ExtractPlanned(zip, entry, &text, error) || !PutWhole(path, text, error))
            return false;
        if (QSettings(path, QSettings::IniFormat).status() != QSettings::NoError) {
            *error = QString("entry %1 is not a readable settings file").arg(kSettingsEntry);
            return false;
        }
        layoutName = LayoutNameOf(path);
        layoutPath = QSettings(path, QSettings::IniFormat).value(kLayoutKey).toString();
        if (IsFixedEntry(layoutName))
            layoutName.clear(); // never one file under two names
        // The archived device list was written with these settings' device key.
        const QSettings archived(path, QSettings::IniFormat);
        manifest.append({kRestoreDeviceKeys, true});
        for (const DeviceKeySetting& key : kDeviceKeySettings) {
            const QVariant value = archived.contains(key.setting) ? archived.value(key.setting) : QVariant();
            archivedKeys.append(value);
            if (value.isValid())
                manifest.append({key.manifest, value});
        }
    }
    QStringList names;
    for (const PlannedEntry& entry : planned) {
        if (!IsFixedEntry(entry.name) && entry.name != layoutName) {
            *error = QString("entry %1 is not part of a configuration backup").arg(entry.name);
            return false;
        }
        names << entry.name;
    }
    QMap<QString, QByteArray> extracted;
    for (const PlannedEntry& entry : planned)
        if (entry.name != QLatin1String(kSettingsEntry) && !ExtractPlanned(zip, entry, &extracted[entry.name], error))
            return false;

    const struct {
        const char* entry;
        const char* root; // required root element, or null
    } xmlEntries[] = {{kDeviceEntry, "OrganizationDevice"}, {kComponentEntry, nullptr}, {kPrePlanEntry, nullptr}};
    for (const auto& xml : xmlEntries) {
        if (names.contains(xml.entry) && !IsWellFormedXml(extracted.value(xml.entry), xml.root, error, xml.entry))
            return false;
    }

    const bool layoutMoves = !layoutName.isEmpty() && names.contains(layoutName);
    if (layoutMoves && names.contains(kComponentEntry))
        extracted[kComponentEntry] =
            WithLayoutMoved(extracted.value(kComponentEntry), layoutPath, RoomLayoutFolder(userDir) + "/" + layoutName);

    // Staged in the layout of the data directory, every file and folder on
    // the disk before the staging takes its name.
    const QString pending = stage.filePath("pending");
    for (const Carried& c : kCarried)
        if (IsCopiedInPlace(c) && names.contains(c.entry) &&
            !PutWhole(pending + "/" + c.path, extracted.value(c.entry), error))
            return false;
    if (!names.contains(kDeviceEntry))
        manifest.clear(); // the device key goes only with the device list
    if (layoutMoves) {
        if (!PutWhole(pending + "/RoomLayout/" + layoutName, extracted.value(layoutName), error))
            return false;
        manifest.append({kRestoreKey, RoomLayoutFolder(userDir) + "/" + layoutName});
    }
    QSettings restore(pending + "/" + kRestoreFile, QSettings::IniFormat);
    for (const TakenSetting& value : manifest) {
        QString reason;
        if (!NXGUI::SaveSettingsValue(restore, value.key, value.value, &reason)) {
            *error = NXGUI::NotSavedText(restore.fileName(), reason);
            return false;
        }
    }
    if (!QDir().mkpath(pending) || !SyncFolder(pending, error) || !SyncFolder(stage.path(), error))
        return false;

    ImportEffects found;
    if (names.contains(kDeviceEntry))
        found.droppedRecords = DroppedRecords(userDir + "/" + kCarried[0].path, extracted.value(kDeviceEntry));
    if (names.contains(kDeviceEntry) && !archivedKeys.isEmpty()) {
        // The device passwords are read with the backup's key from the next start on.
        const QSettings current(userDir + "/SystemConfig.ini", QSettings::IniFormat);
        for (int i = 0; i < archivedKeys.size(); ++i) {
            const char* setting = kDeviceKeySettings[i].setting;
            const QVariant now = current.contains(setting) ? current.value(setting) : QVariant();
            if (now.isValid() != archivedKeys[i].isValid() || now.toString() != archivedKeys[i].toString())
                found.deviceKeyReplaced = true;
        }
    }
    found.cancelled = confirm && !confirm(found);
    if (effects)
        *effects = found;
    if (found.cancelled)
        return false;

    // A restore staged earlier and not yet applied gives way to this one;
    // one the last start could not undo is undone first.
    const QString target = PendingFolder(userDir);
    if (QFileInfo::exists(target + "/" + kJournalFile)) {
        *error = QString("the restore of the last start is not undone yet; start the program again first");
        return false;
    }
    const QString earlier = stage.filePath("earlier");
    if (QFileInfo::exists(target) && !QDir().rename(target, earlier)) {
        *error = QString("Create dir[%1] failed").arg(target);
        return false;
    }
    if (!QDir().rename(pending, target)) {
        if (QFileInfo::exists(earlier))
            QDir().rename(earlier, target);
        *error = QString("Create dir[%1] failed").arg(target);
        return false;
    }
    return SyncFolder(userDir, error);
}

bool ApplyPending(const QString& userDir, QString* error)
{
    RemoveDiscarded(userDir);
    const QString pendingPath = PendingFolder(userDir);
    if (!QFileInfo(pendingPath).isDir())
        return true;
    const QDir pending(pendingPath);
    const QString journalPath = pending.filePath(kJournalFile);
    // Without its description a restore would be applied in part: it waits.
    Manifest manifest;
    QString unread;
    const ManifestRead manifestRead = ReadManifest(pending.filePath(kRestoreFile), &manifest, &unread);
    if (manifestRead == ManifestRead::Unread) {
        *error = unread + "\n" + (QFileInfo::exists(journalPath) ? NotUndoneText() : KeptText());
        return false;
    }
    const QString& layout = manifest.layout;

    if (QFileInfo::exists(journalPath)) {
        // An earlier start was cut short while it replaced the files, or
        // could not put them back: they are put back now, never restored again.
        QByteArray text;
        QString why;
        Journal journal;
        if (ReadCurrent(journalPath, &text, &why) != Current::Read || !ParseJournal(text, &journal)) {
            *error = (why.isEmpty() ? QString("%1 is damaged").arg(journalPath) : why) + "\n" + NotUndoneText();
            return false;
        }
        if (!RollBack(userDir, pending, journal, manifest, &why)) {
            *error = why + "\n" + NotUndoneText();
            return false;
        }
        Discard(userDir, pendingPath, &why);
        *error = QCoreApplication::translate("ConfigBackup", "The last start was cut short while it put it in place.") +
                 "\n" + UndoneText();
        return false;
    }

    // A restore that fails before a file is replaced is dropped all the same:
    // the next start does not try it again over later changes.
    auto refuse = [&](const QString& why) {
        QString unused;
        Discard(userDir, pendingPath, &unused);
        *error = why + "\n" + UndoneText();
        return false;
    };
    if (manifestRead == ManifestRead::Damaged)
        return refuse(unread);
    QStringList files;
    for (const Carried& c : kCarried)
        if (IsCopiedInPlace(c) && QFileInfo::exists(pending.filePath(c.path)))
            files << c.path;
    const QString layoutFile = "RoomLayout/" + QFileInfo(layout).fileName();
    if (!layout.isEmpty() && QFileInfo::exists(pending.filePath(layoutFile)))
        files << layoutFile;

    // What every file and the key are now, on the disk before the first is replaced.
    Journal journal;
    for (const QString& file : files) {
        QByteArray now;
        QString why;
        const QString target = userDir + "/" + file;
        const Current state = ReadCurrent(target, &now, &why);
        const QString copy = pending.filePath(QString(kOldFolder) + "/" + file);
        if (state == Current::Failed || (state == Current::Read && !KeepOld(target, now, copy, &why)))
            return refuse(why);
        journal.files.append({file, state == Current::Read});
        const QString folder = QFileInfo(file).path();
        if (folder != "." && !QFileInfo::exists(userDir + "/" + folder) && !journal.madeFolders.contains(folder))
            journal.madeFolders.append(folder);
    }
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    settings->sync();
    journal.settings.append({kLayoutKey, CurrentSetting(*settings, kLayoutKey)});
    for (const TakenSetting& taken : manifest.settings)
        if (taken.key != QLatin1String(kLayoutKey))
            journal.settings.append({taken.key, CurrentSetting(*settings, taken.key)});
    QString why;
    if (!PutWhole(journalPath, JournalText(journal), &why))
        return refuse(why);

    // Every file, then the key; the first failure puts back what was replaced.
    QString failure;
    for (const QString& file : files) {
        QByteArray bytes;
        if (!ReadWhole(pending.filePath(file), &bytes, &failure) || !PutWhole(userDir + "/" + file, bytes, &failure))
            break;
    }
    for (const TakenSetting& taken : manifest.settings) {
        QString reason;
        if (!failure.isEmpty())
            break;
        if (!NXGUI::SaveSettingsValue(*settings, taken.key, taken.value, &reason))
            failure = NXGUI::NotSavedText(settings->fileName(), reason);
    }
    if (failure.isEmpty() && Discard(userDir, pendingPath, &failure))
        return true;
    if (!RollBack(userDir, pending, journal, manifest, &why)) {
        *error = failure + "\n" + why + "\n" + NotUndoneText();
        return false;
    }
    Discard(userDir, pendingPath, &why);
    *error = failure + "\n" + UndoneText();
    return false;
}

} // namespace ConfigBackup
