#pragma once

// The control panel of the room-equipment page: one device control per
// component of the imported layout, each at the component's rectangle. It
// binds the controls to controller devices (from the binding file, the
// configuration dialog or a controller's device list), relays the
// controllers' status notifications from the bus to the matching control on
// the GUI thread, and takes every control offline when the controller goes.
// Notifications reach the GUI thread through a StatusRelay: a device that
// changes faster than the controls can show it is shown at its latest state,
// in slices that leave the event loop its turn.

#include "StatusReads.h"
#include "StatusRelay.h"
#include "store/AmbixRecords.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QList>
#include <QStringList>
#include <QWidget>

#include <vector>

class QControlComWidget;

class QAmbixOperator : public QWidget {
    Q_OBJECT
public:
    explicit QAmbixOperator(QWidget* parent = nullptr);
    // Unsubscribes first, so no notification reaches a panel on its way out.
    ~QAmbixOperator() override;

    // Subscribes to the controllers' notifications (once), keeps the proxy
    // and, for a non-empty list, rebuilds the controls in list order.
    void init(SvrBusContext* pContext, SDKDeviceMgrSvr* pDeviceMgrSvr, const QList<ComponentConfig>& components);
    // Bindings of the binding file, by position: record i goes to control i.
    void applyBindings(const std::vector<AmbixDeviceInfo>& records);
    // A controller's devices: every control bound to one of them takes the
    // entry (address, login handle), shows itself bound with the entry's name
    // and reads the device's state once. The reads are made off the GUI
    // thread; until its read ends, a control shows that it waits.
    void updateDeviceList(const std::vector<AmbixDeviceInfo>& devices);
    // Bindings of an older file name no controller: each takes the first of
    // these controllers (the device list's, in its order; null for one that
    // has not listed its devices yet, which keeps the choice open) whose list
    // holds its device, and the file names it from then on (written once).
    // True when one was named.
    bool nameOlderBindings(const std::vector<const AmbixDeviceList*>& inListOrder);
    // The controller at `from` is now at `to` (its device-list record was
    // edited): every binding naming it names `to`, in the controls and the file.
    void followController(const AmbixDeviceInfo& from, const AmbixDeviceInfo& to);
    // Every control whose binding names a controller that none of
    // `controllers` (the device list's, by address and port) is shows that
    // it has none: offline, absent, its title says so; the binding stays.
    // The names of those not told so before (ControlWithoutController).
    QStringList markLostControllers(const std::vector<AmbixDeviceInfo>& controllers);
    // Appends the address of each control's binding record, in control order.
    void getControlInfos(std::vector<AmbixDeviceInfo*>& infos);

    int controlCount() const { return static_cast<int>(m_vecControls.size()); }
    QControlComWidget* control(int index) const { return m_vecControls.at(static_cast<std::size_t>(index)); }

signals:
    void sgnGetKvmControl(std::vector<AmbixDeviceInfo*> vecKvmInfo);
    // A notice of the controller with this login handle was handed on (it answers again).
    void sgnControllerNotice(long controller);
    // The state that notice reported of one of its devices (emitted just before it).
    void sgnControllerRecord(long controller, int type, const AmbixStatusRecord& record);
    void sgnEventData(ControlOrdinaryLamp record);
    void sgnEventData(ControlDimmingLamp record);
    void sgnEventData(ControlCurtains record);
    void sgnEventData(ControlAirConditioning record);
    void sgnEventData(EnvironmentMonitor record);
    void sgnEventData(ControlBGM record);

public slots:
    // The operator confirmed the component page: binds control i to entry i
    // when the entry names another device than the control's (a control left
    // on its device keeps its binding, whatever its controller does), and
    // writes all bindings to the binding file in one write.
    void sltUpdateKvmControl(std::vector<AmbixDeviceInfo*> vecKvmInfo);
    // The controller with this login handle disconnected: every control bound
    // to one of its devices goes offline.
    void sltEnableCompontent(long controller);
    // That controller was deleted: its controls go offline and lose their device.
    void sltExistBindDevice(long controller);
    void sltEventData(ControlOrdinaryLamp record);
    void sltEventData(ControlDimmingLamp record);
    void sltEventData(ControlCurtains record);
    void sltEventData(ControlAirConditioning record);
    void sltEventData(EnvironmentMonitor record);
    void sltEventData(ControlBGM record);

private:
    // Bus callback, on the publishing thread: hands a copy of the record to
    // the relay.
    void onEventData(const DeviceMgr::tagEventData& event);
    // GUI thread: the relay's record goes out as the signal of its type.
    void emitEventData(long controller, int type, const AmbixStatusRecord& record);
    // Every control bound to the record's device of the controller that
    // sent it (m_lNoticeController) gets the record.
    void dispatchEventData(int type, tagAmbixBaseControl* record);
    void clearControls();
    // The controller with this login handle answers again: each control of
    // it whose state a command left in doubt has its device read.
    void readDoubtfulStates(long controller);
    // GUI thread: the end of a status read that updateDeviceList or a
    // confirmed binding asked for.
    void onStatusRead(const StatusReads::Read& read, bool answered);
    // Control `index` waits for no read (its read's end counts for nothing).
    void releaseRead(std::size_t index);
    // Once no read of `controller` is out, the controls of it whose read got
    // no answer in time are read again, in one line.
    void readAgainWhenFree(long controller);
    // Control `index` waits for `read` (its record prepared), made with the
    // others in startStatusReads; `binding`: the read of a binding just confirmed.
    void addStatusRead(std::size_t index, StatusReads::Read read, bool binding, std::vector<StatusReads::Read>& reads);
    void startStatusReads(std::vector<StatusReads::Read> reads);
    // The row confirmed for a control bound to `bound` chose that same device.
    static bool SameBinding(const AmbixDeviceInfo& bound, const AmbixDeviceInfo& chosen);
    // The binding records of the controls bound last, in one write of the
    // binding file; false (the operator told why) when refused.
    bool writeBindings();
    // A binding of an older file that names no controller takes the one of
    // `entry` in the file's records; false when the file has no record there.
    bool nameControllerInFile(std::size_t index, const AmbixDeviceInfo& entry);
    // Writes the file's records; false (the operator told why) when refused.
    bool storeFileRecords();

    std::vector<QControlComWidget*> m_vecControls; // children of the panel, in component order
    // What the binding file holds (as read at the start, or last written).
    std::vector<AmbixDeviceInfo> m_vecFileRecords;
    // Per control: the operator was told that its controller's record went.
    std::vector<bool> m_lostTold;
    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr; // not owned
    SvrBusContext* m_pContext = nullptr;
    int m_nEventSubscription = 0; // 0: not subscribed
    StatusRelay m_relay;          // records on their way to the GUI thread
    long m_lNoticeController = 0; // login handle of the controller whose record goes out now
    // Per control, in control order: the read it waits for (each read has a
    // number of its own: the end of an earlier read of the control is not
    // taken for it), the device that read asks about (the answer is shown
    // only while the control is still bound to it), and whether a
    // notification has shown its state since the read was asked for (the
    // read's answer may be older than the notification, and is then not shown).
    struct ReadWait {
        unsigned request = 0; // 0: none
        AmbixDeviceInfo device = {};
        bool notified = false;
        bool binding = false; // the read of a binding the operator just confirmed
        int tries = 1;        // reads of this device made for this wait so far
        bool again = false;   // got no answer in time: to be read again (request 0 meanwhile)
    };
    // A device's state read that failed otherwise than by a time-out (a time-out
    // is read again for as long as the control shows the device) is asked again,
    // up to this many reads in all.
    static constexpr int kReadTries = 3;
    std::vector<ReadWait> m_readWaits;
    unsigned m_nLastRequest = 0;
    std::size_t m_nBindingCount = 0; // controls the last confirmed bindings cover
    StatusReads m_reads;
};
