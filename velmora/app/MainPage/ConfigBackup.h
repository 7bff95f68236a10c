#pragma once
// Backup and restore of the operator's configuration as one zip archive
// (".velmoradata"): the device file, the room-equipment component file, the
// settings file (as "SystemConfigEx.ini"), the home-page pre-plan file and the
// room-layout file that the settings name, all at the root of the archive.
//
// Export makes the archive in memory and writes it over the chosen file through the
// checked write only once it is whole. Import reads the chosen file in place, read-only, checks every
// entry and stages what it restores in the data directory, synced; the next start puts
// the staged files in place, all or none, before the modules load. Nothing of an
// archive that fails a check is kept.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ConfigBackup {

// Names inside the archive.
extern const char kDeviceEntry[];    // "OrganizationDevice.xml"
extern const char kComponentEntry[]; // "AmbixComponent.xml"
extern const char kSettingsEntry[];  // "SystemConfigEx.ini"
extern const char kPrePlanEntry[];   // "MainPagePrePlan.xml"
// Limits of an archive that is read.
constexpr int kMaxEntries = 32;
constexpr qint64 kMaxEntryBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxTotalBytes = 32 * 1024 * 1024;

// Where the restored room-layout file lies: this folder of the data directory,
// under the file's own name; the settings key NormalConfig/AmbixConfigPath names it.
QString RoomLayoutFolder(const QString& userDir);
// The folder of a restore that waits for the next start.
QString PendingFolder(const QString& userDir);

// Writes the archive of userDir's configuration to target. False with the reason
// in error; the target is then as it was.
bool Export(const QString& userDir, const QString& target, QString* error);

// A record of a device file, as a restore names it to the operator.
struct DeviceRecord {
    qint64 id = 0; // "idUnique"
    QString name;
    QString address;
    int port = 0;
    QString user; // "username": two accounts on one device are two records
    int type = 0;
};

// What a restore changes beyond putting the files back, for the operator.
struct ImportEffects {
    // The records of the device file here that the backup's device list does
    // not hold (by name, address, port, account and kind): the restore drops
    // them.
    QList<DeviceRecord> droppedRecords;
    // The key and vector of the device passwords (DeviceManage/CipherKey and
    // CipherIV) come with the device list and differ from those in force: the
    // passwords are read with the backup's key from the next start on.
    bool deviceKeyReplaced = false;
    // The confirmation declined the import.
    bool cancelled = false;
};
// Asked once the archive has passed every check, before it is staged in
// place of an earlier staged restore; false cancels the import.
using ConfirmImport = std::function<bool(const ImportEffects&)>;

// Checks the archive and stages its files for the next start. False with what was
// refused in error, or cancelled (effects says so); nothing is then staged
// or changed. effects, when given, tells what the restore changes.
bool StageImport(const QString& userDir, const QString& archive, QString* error,
                 const ConfirmImport& confirm = ConfirmImport(), ImportEffects* effects = nullptr);

// At start-up: puts a staged restore in place, all or nothing (files, then the
// room-layout key), and removes the staging. Before the first file is replaced
// the files it replaces are kept beside the staging with a journal; when any
// step fails every replaced file is put back, error says what failed and in
// what state the files are, and the staging is dropped: a later start never
// applies it over later changes. A start cut short while it replaced files is
// undone by the next one, which then returns false too. Returns true when
// there was nothing to apply or all of it is in place.
bool ApplyPending(const QString& userDir, QString* error);

} // namespace ConfigBackup
