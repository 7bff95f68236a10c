// The "Backup" page of the system settings dialog: export and import of the
// operator's configuration (ConfigBackup.h does the work).
#include "ConfigBackup.h"
#include "MainDlg.h"
#include "SystemConfig.h"

#include "../StartupSteps.h"

#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/dialogs/NxFileDialog.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/WPushButton.h>
#include <foundation/Log.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QDir>
#include <QPixmap>

#include <algorithm>
#include <vector>

namespace {
// The start folder of the backup's export and import questions.
const QString kBackupFolder = QStringLiteral("Backup");

// The main window: the title bar's parent.
CMainDlg* MainWindowOf(QWidget* titleBar)
{
    // The cast gives null without a title bar, without a parent or when the parent is of another
    // class. Callers take null as "no main window".
    return qobject_cast<CMainDlg*>(titleBar ? titleBar->parentWidget() : nullptr);
}

// The records the program does not list (the device service did not take
// them, or there is none): nothing but the device file shows them.
QList<ConfigBackup::DeviceRecord> NotListed(const QList<ConfigBackup::DeviceRecord>& records, CMainDlg* window)
{
    // Stays empty if the window, its service manager, the bus or the device service is missing.
    // Every record then counts as not listed, so the operator is asked about all of them.
    std::vector<DeviceMgr::tagOrgDevice> listed;
    if (window && window->SvrMgr() && window->SvrMgr()->HasSvrBus()) {
        DeviceMgr::SDKDeviceMgrSvr service(window->SvrMgr()->GetSvrBus()->GetContext());
        if (service.IsAvailable())
            service.GetSignalSource(&listed);
    }
    QList<ConfigBackup::DeviceRecord> out;
    for (const ConfigBackup::DeviceRecord& r : records) {
        // Id, address and port must all agree. A record whose id is listed with another port is
        // still reported, since the entry shown to the operator is not the same.
        const bool shown = std::any_of(listed.begin(), listed.end(), [&r](const DeviceMgr::tagOrgDevice& d) {
            return d.uniqueId == r.id && QString::fromLocal8Bit(d.ip.c_str()) == r.address && d.port == r.port;
        });
        if (!shown)
            out.append(r);
    }
    return out;
}

// The top-left 22 x 22 pixels of a skin picture.
QIcon SkinIcon(const QString& file)
{
    // If the picture cannot be loaded, the copy is a null pixmap and the icon is empty.
    return QIcon(QPixmap(NXGUI::CommonFun::GetSkinFolderPath() + file).copy(0, 0, 22, 22));
}
} // namespace

// Creates m_pImport and m_pExport, so it has to run before the constructor connects their clicks.
void QSystemConfig::buildBackupPage(QWidget* page)
{
    auto* backup = new QWidget(page);
    backup->setObjectName("wgtBackup");
    backup->setGeometry(0, 0, 731, 514);
    backup->setStyleSheet(QString());
    m_pImport = new NXGUI::WPushButton(backup);
    m_pImport->setObjectName("btnImport");
    m_pImport->setGeometry(20, 20, 94, 26);
    m_pImport->setText(tr("ImportConfig"));
    m_pExport = new NXGUI::WPushButton(backup);
    m_pExport->setObjectName("btnExport");
    m_pExport->setGeometry(140, 20, 94, 26);
    m_pExport->setText(tr("ExportConfig"));
    const struct {
        NXGUI::WPushButton* button;
        const char* normal;
        const char* select;
    } icons[] = {{m_pImport, "/DeviceManage/import_normal.png", "/DeviceManage/import_select.png"},
                 {m_pExport, "/DeviceManage/export_normal.png", "/DeviceManage/export_select.png"}};
    for (const auto& icon : icons) {
        // The normal picture comes first and the select picture second; the normal one is also set
        // as the plain Qt icon.
        QIcon pair[2] = {SkinIcon(icon.normal), SkinIcon(icon.select)};
        icon.button->setIcon(pair[0]);
        icon.button->SetIcon(pair, 2);
    }
}

// Export reads from this folder and import stages into it, so both work on the same configuration.
QString QSystemConfig::userDir() const
{
    return GetUserDataPath();
}

// The folder is remembered and the operator log written only after a successful export; a
// cancelled file dialog leaves no trace, and a failure goes to the program log and a message.
void QSystemConfig::sltExport()
{
    const QString target = NXGUI::NxFileDialog::GetSaveFileName(
        this, tr("Save the configuration backup"),
        NXGUI::NxFileDialog::StartFolder(kBackupFolder) + "/device.velmoradata", tr("data File(*.velmoradata)"));
    if (target.isEmpty())
        return;
    QString error;
    if (!ConfigBackup::Export(userDir(), target, &error)) {
        Foundation::Log(Foundation::LogLevel::Error, "[QSystemConfig] export to %s failed: %s",
                        target.toLocal8Bit().constData(), error.toLocal8Bit().constData());
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("Export failed") + "\n" + error,
                                             NXGUI::NxMessageBox::Yes);
        return;
    }
    NXGUI::NxFileDialog::RememberFolder(kBackupFolder, target);
    NXGUI::NxMessageBox::ShowInformation(this, NXGUI::NxMessageBox::Prompt, tr("Prompt"), tr("Export success"),
                                         NXGUI::NxMessageBox::Ok, QString(), QString());
    // Logged with the operator type, so the search on the "Log" page can ask for it by that type.
    QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR,
                                            tr("Backup ExportConfig[Export%1]").arg(target).toLocal8Bit().constData());
}

// Only stages the backup. The running program keeps its configuration until the restart this slot
// requests at its end.
void QSystemConfig::sltImport()
{
    const QString dir = userDir();
    // mkpath also succeeds if the folder is already there. A failure is logged and the import
    // still goes on.
    if (!QDir().mkpath(dir))
        Foundation::Log(Foundation::LogLevel::Warning, "Create dir[%s] failed\n", dir.toLocal8Bit().constData());
    const QString archive = NXGUI::NxFileDialog::GetOpenFileName(
        this, tr("Open File"), NXGUI::NxFileDialog::StartFolder(kBackupFolder), tr("data File (*.velmoradata)"));
    if (archive.isEmpty())
        return;
    QString error;
    // Filled in by StageImport and read again afterwards, to tell a cancel from a failure and to
    // word the closing message.
    ConfigBackup::ImportEffects effects;
    // A backup of another site brings the key its device passwords were
    // written with, and a backup's device list replaces this one, records
    // the program does not list included: the operator learns both before
    // anything is staged.
    const auto confirm = [this](const ConfigBackup::ImportEffects& found) {
        // First of up to two questions, asked only if the key changes. Any answer but Ok ends the
        // import here, and the second question is not asked.
        if (found.deviceKeyReplaced &&
            NXGUI::NxMessageBox::ShowInformation(
                this, tr("Prompt"),
                tr("This backup was made with another key for the device passwords (DeviceManage/CipherKey and "
                   "CipherIV). The restore makes the backup's key the one in force, with the backup's device "
                   "list: device passwords typed here since that backup are not kept. Restore it?"),
                NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel) != NXGUI::NxMessageBox::Ok)
            return false;
        // Dropped records that the program does list raise no question; only those the operator
        // could not have seen in it are named.
        const QList<ConfigBackup::DeviceRecord> dropped = NotListed(found.droppedRecords, MainWindowOf(parentWidget()));
        if (dropped.isEmpty())
            return true;
        // One line for each record, with its name, address and port, so the operator can note them
        // before they go.
        QStringList lines;
        for (const ConfigBackup::DeviceRecord& r : dropped)
            lines << tr("%1 (%2:%3)").arg(r.name, r.address).arg(r.port);
        return NXGUI::NxMessageBox::ShowInformation(
                   this, tr("Prompt"),
                   tr("These records of the device file are not loaded (the device service does not take them) and "
                      "the backup does not hold them. The restore drops them:\n%1\nRestore it?")
                       .arg(lines.join("\n")),
                   NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel) == NXGUI::NxMessageBox::Ok;
    };
    // False stands for two outcomes: the operator said no, or the import failed. effects.cancelled
    // separates them, and a cancel gets an info line in the log but no message box.
    if (!ConfigBackup::StageImport(dir, archive, &error, confirm, &effects)) {
        if (effects.cancelled) {
            Foundation::Log(Foundation::LogLevel::Info, "[QSystemConfig] import of %s cancelled",
                            archive.toLocal8Bit().constData());
            return;
        }
        Foundation::Log(Foundation::LogLevel::Error, "[QSystemConfig] import of %s refused: %s",
                        archive.toLocal8Bit().constData(), error.toLocal8Bit().constData());
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("Import failed") + "\n" + error,
                                             NXGUI::NxMessageBox::Yes);
        return;
    }
    // From here on the backup is staged, so its folder is worth offering next time.
    NXGUI::NxFileDialog::RememberFolder(kBackupFolder, archive);
    QString done = tr("Import success,reboot effect");
    if (effects.deviceKeyReplaced)
        done += "\n" + tr("From the restart on, the key of the device passwords (DeviceManage/CipherKey and CipherIV) "
                          "is the backup's, with the backup's device list.");
    NXGUI::NxMessageBox::ShowInformation(this, NXGUI::NxMessageBox::Prompt, tr("Prompt"), done, NXGUI::NxMessageBox::Ok,
                                         QString(), QString());
    // Written before the windows close, while the program is still fully running.
    QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR,
                                            tr("Backup ImportConfig[Import%1]").arg(archive).toLocal8Bit().constData());
    // The restore takes effect at the next start, before the modules load.
    close();
    // The dialog is closed before its main window. Without a main window no restart is requested,
    // and the staged backup waits for the next start.
    if (CMainDlg* window = MainWindowOf(parentWidget())) {
        // The request is set first, so that it already stands when the window closes.
        window->SetRestartRequested(true);
        window->close();
    }
}
