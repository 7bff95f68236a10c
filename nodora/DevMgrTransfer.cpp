// Export and import of the device list. Both work in memory: the export
// encrypts the organisation device file and replaces the chosen file only
// once the whole result is there; the import decrypts and parses the chosen
// file without writing anything beside it.
#include "DevMgrWidget.h"

#include "DeviceListFile.h"
#include "DeviceNames.h"
#include "OperatorLog.h"
#include "QListSortFilterProxyModel.h"

#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxFileDialog.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <toolgrain/RegularFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTimer>


namespace {

// The start folder of the export and import questions.
const QString kDeviceListFolder = QStringLiteral("DeviceList");

// The whole regular file, or false when it cannot be read or is larger than
// `limit`. Nothing but a regular file is opened: a FIFO chosen in the dialog
// would block the page.
bool ReadWhole(const QString& path, qint64 limit, QByteArray* bytes, bool* tooLarge, QString* reason = nullptr)
{
    std::string content;
    const UTIL::RegularFileResult r =
        UTIL::ReadRegularFile(QFile::encodeName(path).toStdString(), static_cast<std::size_t>(limit), &content);
    *tooLarge = r.status == UTIL::FileRead::TooLarge;
    if (r.status != UTIL::FileRead::Ok) {
        if (reason)
            *reason = path + ": " + QString::fromStdString(r.reason);
        return false;
    }
    *bytes = QByteArray(content.data(), static_cast<int>(content.size()));
    return true;
}

} // namespace

void CDevMgrWidget::OnBtnExportClicked()
{
    // The list is encrypted: its name and filter say so, not XML.
    const QString path = NXGUI::NxFileDialog::GetSaveFileName(this, tr("Export the device list"),
                                                              NXGUI::NxFileDialog::StartFolder(kDeviceListFolder) +
                                                                  "/device.velmoradevices",
                                                              tr("Encrypted device list (*.velmoradevices)"));
    if (path.isEmpty())
        return;
    // Changes waiting for their file write belong in the export too.
    WriteFileChanges();
    QByteArray plain;
    bool tooLarge = false;
    bool read = ReadWhole(COrganizationDeviceStore::DefaultFilePath(), kMaxPlainDeviceList, &plain, &tooLarge);
    if (!read && !tooLarge)
        read = ReadWhole(NXGUI::NxDir::GetCurrentPath() + "/Organization/OrganizationDevice.xml", kMaxPlainDeviceList,
                         &plain, &tooLarge);
    if (tooLarge) {
        Foundation::Log(Foundation::LogLevel::Warning, "加密文件%s失败\n", path.toLocal8Bit().constData());
        Notice(tr("Encrypt file fail"));
        return;
    }
    if (!read) {
        Foundation::Log(Foundation::LogLevel::Warning, "copy encryptfile fail:%d\n", 0);
        Notice(tr("save file fail"));
        return;
    }
    QByteArray encrypted;
    const DeviceListError error = EncryptDeviceList(CipherKey::FromSettings(), plain, &encrypted);
    if (error != DeviceListError::None) {
        Foundation::Log(Foundation::LogLevel::Warning, "加密文件%s失败\n", path.toLocal8Bit().constData());
        Notice(tr("Encrypt file fail"));
        return;
    }
    // The list holds the devices' passwords: only its owner may read it, like
    // the backup.
    QString reason;
    if (!NXGUI::WriteWholeFile(path, encrypted, &reason, true)) {
        NoticeNotSaved(tr("The exported device list"), reason);
        return;
    }
    Foundation::Console("加密文件%s成功\n", path.toLocal8Bit().constData());
    NXGUI::NxFileDialog::RememberFolder(kDeviceListFolder, path);
    // Named, so the operator knows where the list went.
    NoticeDone(tr("export file success") + "\n" + QDir::toNativeSeparators(path));
    WriteOperatorLog(tr("export device config[%1]").arg(path));
}

void CDevMgrWidget::OnBtnImportClicked()
{
    // Lists exported under the former name (.xml) read as well.
    const QString path = NXGUI::NxFileDialog::GetOpenFileName(this, tr("Open File"),
                                                              NXGUI::NxFileDialog::StartFolder(kDeviceListFolder),
                                                              tr("Encrypted device list (*.velmoradevices *.xml)"));
    if (path.isEmpty())
        return;
    if (!ImportDevices(path)) {
        Notice(tr("Decrypt file fail"));
        return;
    }
    NXGUI::NxFileDialog::RememberFolder(kDeviceListFolder, path);
    WriteOperatorLog(tr("import device config[%1]").arg(path));
    if (m_pDeviceModel->rowCount() >= kMaxDevices) {
        Notice(tr("Device count is more than %1!").arg(kMaxDevices));
        return;
    }
    // The waiting dialog opens first; the adds run inside its event loop.
    m_pTimerWaiting->start(10);
    m_pTimerAdd->start(100);
}

bool CDevMgrWidget::ImportDevices(const QString& path)
{
    QByteArray encrypted;
    bool tooLarge = false;
    QString reason;
    if (!ReadWhole(path, kMaxEncryptedDeviceList, &encrypted, &tooLarge, &reason)) {
        Foundation::Log(Foundation::LogLevel::Warning, "读取文件%s失败\n", path.toLocal8Bit().constData());
        Foundation::Log(Foundation::LogLevel::Warning, "[CDevMgrWidget] import refused: %s", reason.toUtf8().constData());
        return false;
    }
    const CipherKey key = CipherKey::FromSettings();
    QByteArray plain;
    const DeviceListError error = DecryptDeviceList(key, encrypted, &plain);
    std::vector<TabDevice_t> devices;
    if (error != DeviceListError::None)
        reason = path + ": " + DeviceListErrorText(error);
    if (error != DeviceListError::None || !COrganizationDeviceStore::ParseDevices(plain, path, key, &devices, &reason)) {
        Foundation::Log(Foundation::LogLevel::Warning, "解密文件%s失败\n", path.toLocal8Bit().constData());
        Foundation::Log(Foundation::LogLevel::Warning, "[CDevMgrWidget] import refused: %s", reason.toUtf8().constData());
        return false;
    }
    Foundation::Console("解密文件%s成功\n", path.toLocal8Bit().constData());
    m_vecImportDevice = std::move(devices);
    return true;
}

void CDevMgrWidget::OnTimeOutAdd()
{
    m_pTimerAdd->stop();
    int count = 0;
    QStringList unstorable;
    // A copy: the events processed between two adds may start another import.
    const std::vector<TabDevice_t> devices = m_vecImportDevice;
    for (const TabDevice_t& device : devices) {
        if (m_pDeviceModel->rowCount() >= kMaxDevices)
            break;
        // The device file could not keep it: it would never be saved.
        if (!COrganizationDeviceStore::UnstorableReason(device).isEmpty()) {
            unstorable << COrganizationDeviceStore::Printable(device.name);
            continue;
        }
        bool known = false;
        for (int row = 0; row < m_pDeviceModel->rowCount() && !known; ++row) {
            known = m_pDeviceModel->item(row, 2)->text() == device.domain &&
                    m_pDeviceModel->item(row, 5)->data(Qt::DisplayRole).toInt() == device.port;
        }
        if (known) {
            Foundation::Console("存在相同的Ip：%s,端口:%d\n", device.domain.toLocal8Bit().constData(), device.port);
            continue;
        }
        // Only devices the service accepted are logged and counted.
        m_nAddAnswerId = -1;
        if (AddToService(device)) {
            // Its answer came inside the call: the row keeps a password the
            // list could not give, for the file.
            if (!device.unreadPassword.isEmpty())
                KeepUnreadPassword(m_nAddAnswerId, device);
            WriteOperatorLog(tr("add device%1[adds]").arg(device.domain));
            ++count;
        }
        QCoreApplication::processEvents();
    }
    EndWaiting();
    if (!unstorable.isEmpty())
        Notice(tr("Not imported: the names of these devices hold a character the device file cannot keep: %1")
                   .arg(unstorable.join(", ")));
    if (count > 0)
        NoticeDone(tr("import file success, devices added: %1").arg(count));
}
