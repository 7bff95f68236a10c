#pragma once

// What every device control of the panel shares: the component it shows, the
// controller device it is bound to (AmbixDeviceInfo: device id, name, type
// text, controller address and login handle, online and bind bytes), the
// device-manager proxy and the "exists" flag that commands test first.
//
// Each control class derives first from QFrame and second from this class;
// the panel holds and calls controls only through this interface. Not a
// QObject. GUI thread only.

#include "store/AmbixRecords.h"

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QCoreApplication>
#include <QString>

#include "AmbixStatusRecord.h"
#include "CommandCalls.h"
#include "page/AnswerTime.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

class QControlComWidget {
    Q_DECLARE_TR_FUNCTIONS(QControlComWidget)

public:
    QControlComWidget();
    virtual ~QControlComWidget();
    QControlComWidget(const QControlComWidget&) = delete;
    QControlComWidget& operator=(const QControlComWidget&) = delete;

    virtual void Show() = 0;
    // Places the control at the component's rectangle.
    virtual void SetGeometry() = 0;
    virtual void setTitle(const QString& title);
    virtual void setBindStatus(bool bound);
    virtual void setOnlineStatus(bool online);
    virtual void setDeviceExist(bool exist);
    virtual void setDeviceMgrSvr(SDKDeviceMgrSvr* proxy);
    // Shows a status record of the bound device: its notification, or what a
    // status read returned. A control reads only a record of its own device
    // type (ownRecord) and ignores any other.
    virtual void initControl(tagAmbixBaseControl* record) = 0;
    // The device type code (AMBIX_COMM_LIGHT ..) of the devices this control shows.
    virtual int ownDeviceType() const = 0;

    // Takes a copy of the component, clears the binding and places the control.
    void setComponentInfo(const ComponentConfig& component);
    // Binds the control to a device of a controller: true when the device's
    // state is to be read, *read then prepared for it (the panel reads it off
    // the GUI thread and shows it with showReadState, or calls
    // bindingReadFailed). The binding record (getDeviceInfo) then holds what
    // the binding file keeps for this control; the panel writes all
    // controls' records at once. A device of a type the control cannot show
    // is kept unbound.
    bool bindDevice(const AmbixDeviceInfo& info, AmbixStatusRecord* read);
    // The status read of a new binding failed: the program log says so. The
    // binding stays (a slow or absent controller changes no binding).
    void bindingReadFailed() const;
    // Reads the bound device's state from its controller and shows it
    // (initControl, exists, online byte); false when the controller is not
    // found, the type text is none of the six or the controller refuses.
    // Blocks while the controller answers (up to its answer time).
    bool readDeviceState();

    // A status read made on another thread, in three steps. Prepares *record for a read of the bound device; false when
    // its type text names none of the six or another control's type (nothing to read).
    bool prepareStatusRead(AmbixStatusRecord* record) const;
    // The read itself, on any thread: 0 when the controller answered.
    static int ReadStatus(DeviceMgr::IDevice& device, AmbixStatusRecord* record);
    // Shows what a read returned (initControl, exists, online byte); false,
    // showing nothing, when the answer names another device than the bound one.
    bool showReadState(const AmbixStatusRecord& record);
    // A read of this control's state is on its way (or is to be made again,
    // the last one having got no answer in time): the control shows that it
    // waits, and its state is not known yet. Cleared by the read's end.
    void setStatusWaiting(bool waiting);
    // A command of this control waits for the controller's answer (and the
    // read made after it): the control shows that it waits.
    virtual void setCommandWaiting(bool waiting);
    // The bound device's controller; false (and a console line) when the
    // device-manager service does not know it.
    bool getDevice(std::shared_ptr<DeviceMgr::IDevice>& device);
    AmbixDeviceInfo* getDeviceInfo() { return &m_stDeviceInfo; }
    void setDeviceInfo(const AmbixDeviceInfo& info);

    const ComponentConfig& componentInfo() const { return m_stComponent; }
    // A command got no answer and the state read after it did not show it
    // done: the device's state is in doubt until a read shows it again.
    bool stateUnknown() const { return m_bStateUnknown; }
    bool deviceExist() const { return m_bDeviceExist; }

    // Where the commands are made: the bus's worker pool (without one, on
    // the GUI thread).
    void setCommandPool(Foundation::TaskPool* pool);
    // True while a command to the bound device waits for its answer: the
    // control takes no other press until it comes.
    bool commandOut() const;

protected:
    SDKDeviceMgrSvr* deviceMgrSvr() const { return m_pDeviceMgrSvr; }

    // The record as the control's own type `Record`, or null when its
    // DeviceType text names another type (it would be read past its end).
    template <class Record>
    const Record* ownRecord(const tagAmbixBaseControl* record) const
    {
        return IsRecordOfType(record, ownDeviceType()) ? reinterpret_cast<const Record*>(record) : nullptr;
    }

    // How the control shows that it waits for its state.
    virtual void showStatusWaiting(bool waiting);

    // The first steps of every command: false, after telling the operator in
    // a box, when the device was never seen on its controller, is offline,
    // or its state is not known yet (its reads got no answer in time).
    bool commandAllowed(bool online) const;
    // A zero-filled command record naming the bound device.
    template <class Record>
    Record commandRecord() const
    {
        Record record;
        std::memset(&record, 0, sizeof record);
        FillRecordHead(reinterpret_cast<tagAmbixBaseControl*>(&record));
        return record;
    }
    // What a command's answer makes: true when the controller answered success.
    using Answered = std::function<void(bool success)>;
    // Sends a command record to the bound device's controller off the GUI
    // thread. `answered` (may be empty) gets false at once when the
    // controller is not found (no box); else, once the controller answered,
    // false after a box with `failureText` (a text of the operator's
    // language; none when null) or true. A command that got no answer within
    // the client's time-out left the state unknown: the device's state is
    // read again and shown first, and `answered` then gets true after a box
    // saying the answer did not come in time when that state shows the
    // command done, else false after the failure box; the control takes no
    // press until then. Only the control's latest command's answer acts, and
    // only while the control is still bound to the device.
    template <class Record>
    void sendCommand(const Record& record, int (DeviceMgr::IDevice::*operation)(Record*), const char* failureText,
                     Answered answered)
    {
        std::shared_ptr<DeviceMgr::IDevice> device;
        if (!getDevice(device)) {
            if (answered)
                answered(false);
            return;
        }
        std::weak_ptr<DeviceMgr::IDevice> weak = device;
        static_assert(sizeof(Record) <= sizeof(AmbixStatusRecord), "a device record");
        AmbixStatusRecord sent;
        std::memset(&sent, 0, sizeof sent);
        std::memcpy(&sent, &record, sizeof record);
        startCommand(
            [weak, copy = record, operation]() mutable {
                std::shared_ptr<DeviceMgr::IDevice> found = weak.lock();
                if (!found)
                    return kNoController;
                const auto start = std::chrono::steady_clock::now();
                const int result = ((*found).*operation)(&copy);
                return result != 0 && FailedWithoutAnswer(start) ? kNoAnswer : result;
            },
            sent, failureText, std::move(answered));
    }

private:
    static bool IsRecordOfType(const tagAmbixBaseControl* record, int typeCode);
    void FillRecordHead(tagAmbixBaseControl* head) const;
    void ShowCommandFailure(const char* text) const;
    // The control's boxes, one at a time: a box asked for while another of
    // this control shows is not shown (the operator answers one at a time).
    void ShowBox(const QString& title, const QString& text) const;
    // The controller went between the command's start and its call.
    static constexpr int kNoController = -0x7fff;
    // The call failed without an answer in time (FailedWithoutAnswer).
    static constexpr int kNoAnswer = -0x7ffe;
    void startCommand(std::function<int()> call, const AmbixStatusRecord& sent, const char* failureText,
                      Answered answered);
    // GUI thread: a command's end.
    void commandEnded(unsigned request, int result);

    // The command the control waits for (request 0: none), the device it
    // went to, and once it failed the read of that device's state made after it.
    struct Command {
        unsigned request = 0;
        AmbixDeviceInfo device = {};
        AmbixStatusRecord sent;
        const char* failureText = nullptr;
        Answered answered;
        std::shared_ptr<AmbixStatusRecord> state; // set: the read is out
    };
    // After a failed command: reads the device's state, the control waiting
    // for it as for the command. False when it cannot be read.
    bool readStateAgain(Command& command);
    // GUI thread: the read's end; tells the command's outcome.
    void stateReadEnded(const Command& command, bool read);

    ComponentConfig m_stComponent;
    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr; // not owned
    AmbixDeviceInfo m_stDeviceInfo;
    bool m_bDeviceExist = false;
    bool m_bStateUnknown = false;
    bool m_bStatusWaiting = false;
    // Shared with the box's caller: the control may go while its box shows.
    std::shared_ptr<bool> m_pBoxShown = std::make_shared<bool>(false);
    Command m_command;
    std::unique_ptr<CommandCalls> m_pCommands;
};
