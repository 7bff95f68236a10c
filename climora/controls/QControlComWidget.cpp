#include "QControlComWidget.h"

#include "AmbixStatusRecord.h"
#include "page/ControllerNames.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <foundation/Log.h>
#include <toolgrain/Util.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstring>
#include <utility>

namespace {

QString Local8Bit(const char (&text)[32])
{
    return QString::fromLocal8Bit(text, static_cast<int>(strnlen(text, sizeof text)));
}

} // namespace

QControlComWidget::QControlComWidget()
    : m_pCommands(std::make_unique<CommandCalls>(
          [this](const std::pair<unsigned, int>& end) { commandEnded(end.first, end.second); }))
{
    std::memset(&m_stDeviceInfo, 0, sizeof m_stDeviceInfo);
}

QControlComWidget::~QControlComWidget() = default;

void QControlComWidget::setTitle(const QString&) {}

void QControlComWidget::setBindStatus(bool) {}

void QControlComWidget::setOnlineStatus(bool) {}

void QControlComWidget::setDeviceExist(bool exist)
{
    m_bDeviceExist = exist;
}

void QControlComWidget::setDeviceMgrSvr(SDKDeviceMgrSvr* proxy)
{
    m_pDeviceMgrSvr = proxy;
}

void QControlComWidget::setComponentInfo(const ComponentConfig& component)
{
    m_stComponent = component;
    std::memset(&m_stDeviceInfo, 0, sizeof m_stDeviceInfo);
    SetGeometry();
}

void QControlComWidget::setDeviceInfo(const AmbixDeviceInfo& info)
{
    if (!SameDevice(info, m_stDeviceInfo))
        m_bStateUnknown = false;
    m_stDeviceInfo = info;
}

bool QControlComWidget::getDevice(std::shared_ptr<DeviceMgr::IDevice>& device)
{
    device = m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(m_stDeviceInfo.deviceId).lock() : nullptr;
    if (!device) {
        Foundation::Console("%s\n",
                            QCoreApplication::translate("QObject", "device is offline").toLocal8Bit().constData());
        return false;
    }
    return true;
}

bool QControlComWidget::readDeviceState()
{
    std::shared_ptr<DeviceMgr::IDevice> device;
    if (!getDevice(device))
        return false;
    AmbixStatusRecord record;
    return prepareStatusRead(&record) && ReadStatus(*device, &record) == 0 && showReadState(record);
}

bool QControlComWidget::prepareStatusRead(AmbixStatusRecord* record) const
{
    // A type text of none of the six, or of another control's type, leaves
    // no record this control can show: a failed read.
    const int code = DeviceTypeCode(m_stDeviceInfo.type);
    if (code < 0 || code != ownDeviceType())
        return false;
    std::memset(record, 0, sizeof *record);
    // The answer fills the state; the record names its device as a notification does.
    UTIL::CUtil::memcpy_x(record->head.DeviceID, m_stDeviceInfo.ID);
    UTIL::CUtil::memcpy_x(record->head.DeviceType, m_stDeviceInfo.type);
    return true;
}

int QControlComWidget::ReadStatus(DeviceMgr::IDevice& device, AmbixStatusRecord* record)
{
    tagAMBIX_DEVICE_ID key = {record->head.DeviceID, record->head.DeviceType};
    return device.GetDeviceStatusByID(&key, &record->head);
}

bool QControlComWidget::showReadState(const AmbixStatusRecord& record)
{
    // The answer keeps the asked ID unless it names one of its own.
    const char* named = record.head.DeviceID;
    if (named[0] != '\0' && std::strncmp(named, m_stDeviceInfo.ID, sizeof record.head.DeviceID) != 0)
        return false;
    AmbixStatusRecord shown = record;
    m_bStateUnknown = false;
    m_stDeviceInfo.bOnline = DeviceRecordOnline(ownDeviceType(), shown) ? 1 : 0;
    setDeviceExist(true);
    initControl(&shown.head);
    return true;
}

void QControlComWidget::setStatusWaiting(bool waiting)
{
    m_bStatusWaiting = waiting;
    showStatusWaiting(waiting);
}

void QControlComWidget::showStatusWaiting(bool) {}

void QControlComWidget::setCommandWaiting(bool) {}

bool QControlComWidget::bindDevice(const AmbixDeviceInfo& info, AmbixStatusRecord* read)
{
    // Another device: what the control shows is the last one's state, not
    // this one's, until this one's is read (its controller may be slow).
    const bool another = !SameDevice(info, m_stDeviceInfo);
    m_stDeviceInfo = info;
    // Kept as bound until a read says otherwise: the binding holds once the
    // controller is back.
    m_stDeviceInfo.bBind = 1;
    std::shared_ptr<DeviceMgr::IDevice> device;
    if (!getDevice(device)) {
        setBindStatus(false);
        setOnlineStatus(false);
        return false;
    }
    if (another)
        setOnlineStatus(false);
    setBindStatus(true);
    setTitle(ControllerNames::Page().DeviceName(m_stDeviceInfo));
    if (!prepareStatusRead(read)) {
        m_stDeviceInfo.bBind = 0;
        bindingReadFailed();
        return false;
    }
    return true;
}

void QControlComWidget::bindingReadFailed() const
{
    Foundation::Log(Foundation::LogLevel::Warning, "%s\n",
                    QCoreApplication::translate("QObject", "get bind info [ID=%1]failed")
                        .arg(Local8Bit(m_stDeviceInfo.ID))
                        .toLocal8Bit()
                        .constData());
}

bool QControlComWidget::IsRecordOfType(const tagAmbixBaseControl* record, int typeCode)
{
    const char* text = DeviceTypeText(typeCode);
    return record && text && std::strncmp(record->DeviceType, text, sizeof record->DeviceType) == 0;
}

void QControlComWidget::FillRecordHead(tagAmbixBaseControl* head) const
{
    UTIL::CUtil::memcpy_x(head->DeviceID, m_stDeviceInfo.ID);
    UTIL::CUtil::memcpy_x(head->DeviceType, m_stDeviceInfo.type);
}

bool QControlComWidget::commandAllowed(bool online) const
{
    if (!m_bDeviceExist) {
        ShowBox(tr("Prompt"), tr("device is not exist"));
        return false;
    }
    if (!online) {
        // A read that got no answer in time leaves the state unknown, not offline.
        ShowBox(tr("Prompt"), m_bStatusWaiting ? tr("The device's state is not known yet: its controller has not "
                                                    "answered the read, which is made again")
                                               : tr("device is offline"));
        return false;
    }
    return true;
}

void QControlComWidget::ShowCommandFailure(const char* text) const
{
    ShowBox(QStringLiteral("提示"), QString::fromUtf8(text));
}

void QControlComWidget::ShowBox(const QString& title, const QString& text) const
{
    const std::shared_ptr<bool> shown = m_pBoxShown;
    if (*shown)
        return;
    *shown = true;
    // Over the window the control is on, whichever window is active (maybe
    // none, or a notice at the screen's corner).
    auto* widget = dynamic_cast<const QWidget*>(this);
    NXGUI::NxMessageBox::ShowInformation(widget ? widget->window() : nullptr, title, text, NXGUI::NxMessageBox::Yes);
    *shown = false;
}

void QControlComWidget::setCommandPool(Foundation::TaskPool* pool)
{
    m_pCommands->setPool(pool);
}

bool QControlComWidget::commandOut() const
{
    // A command to the device bound before waits for nothing the control shows.
    return m_command.request != 0 && SameDevice(m_command.device, m_stDeviceInfo);
}

void QControlComWidget::startCommand(std::function<int()> call, const AmbixStatusRecord& sent, const char* failureText,
                                     Answered answered)
{
    Command command;
    command.device = m_stDeviceInfo;
    command.sent = sent;
    command.failureText = failureText;
    command.answered = std::move(answered);
    m_command = std::move(command);
    // Its end comes through the event loop, so the number is known by then.
    m_command.request = m_pCommands->start(std::move(call));
    setCommandWaiting(true);
}

void QControlComWidget::commandEnded(unsigned request, int result)
{
    if (m_command.request == 0 || request != m_command.request)
        return; // an earlier command's late answer
    Command command = std::exchange(m_command, Command());
    setCommandWaiting(false);
    // Rebound or gone since: the answer says nothing of what the control shows now.
    if (!SameDevice(command.device, m_stDeviceInfo) || !m_bDeviceExist)
        return;
    if (command.state) {
        stateReadEnded(command, result == 0);
        return;
    }
    // No answer in time: the device's state is unknown until read.
    if (result == kNoAnswer && command.failureText && readStateAgain(command))
        return;
    m_bStateUnknown = result == kNoAnswer;
    if (result != 0 && result != kNoController && command.failureText) {
        // The box waits for the operator; the control may go meanwhile.
        // Only an answer that refused is told as a refusal.
        QPointer<CommandCalls> alive(m_pCommands.get());
        if (result == kNoAnswer)
            ShowBox(tr("Prompt"), NoAnswerText());
        else
            ShowCommandFailure(command.failureText);
        if (!alive)
            return;
    }
    if (command.answered)
        command.answered(result == 0);
}

bool QControlComWidget::readStateAgain(Command& command)
{
    std::shared_ptr<DeviceMgr::IDevice> device =
        m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(m_stDeviceInfo.deviceId).lock() : nullptr;
    auto state = std::make_shared<AmbixStatusRecord>();
    if (!device || !prepareStatusRead(state.get()))
        return false;
    std::weak_ptr<DeviceMgr::IDevice> weak = device;
    command.state = state;
    m_command = std::move(command);
    // Written on the worker before its end is handed over; read after.
    m_command.request = m_pCommands->start([weak, state]() {
        std::shared_ptr<DeviceMgr::IDevice> found = weak.lock();
        return found ? ReadStatus(*found, state.get()) : kNoController;
    });
    setCommandWaiting(true);
    return true;
}

void QControlComWidget::stateReadEnded(const Command& command, bool read)
{
    const bool shown = read && showReadState(*command.state);
    const bool done = shown && StateShowsCommand(ownDeviceType(), command.sent, *command.state);
    // Not seen done: the controller never answered the command, which it
    // may still carry out. That is no refusal: the state stays in doubt
    // until the controller answers again (the panel then reads it).
    m_bStateUnknown = !done;
    // The box waits for the operator; the control may go meanwhile.
    QPointer<CommandCalls> alive(m_pCommands.get());
    if (done)
        ShowBox(tr("Prompt"),
                tr("The controller's answer did not come in time; its state, read again, shows the command done"));
    else
        ShowBox(tr("Prompt"), NoAnswerText());
    if (alive && command.answered)
        command.answered(done);
}
