#pragma once

// The room-equipment page of the main window. A menu row offers "新建预案"
// (new plan), the controller's scene-mode plans as buttons, "导入" (import a
// room layout) and "管理" (the configuration dialog); below it the blank page
// invites an import, and after one the control panel shows a control per
// component. The row shows the plans of every controller, in device-list
// order, each loaded when its controller arrives. A plan button belongs to
// the controller whose plan it shows and runs there or nowhere: while that
// controller is away its plans stay, waiting for it; a controller away whose
// plans the page never read is named by a word saying they show once it is
// back. A controller's loss or deletion touches only what belongs to it.

#include "AmbixMainWidgetForm.h"
#include "controls/AmbixStatusRecord.h"
#include "plans/QProManagerWidget.h"
#include "store/AmbixRecords.h"
#include "store/CAmbixComponentStore.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class SceneCalls;
struct SceneCall;

class QAmbixMainWidget : public QWidget {
    Q_OBJECT
public:
    QAmbixMainWidget(SvrBusContext* pContext, QWidget* parent = nullptr);
    // Unsubscribes first, then tells the module object it is going.
    ~QAmbixMainWidget() override;

    // A controller logged in or reconnected (any thread): load its plans.
    void SetAmbixDevice(long deviceId);
    // Number of plan buttons.
    int GetPlanButtonCount() const { return static_cast<int>(m_vecPlanButton.size()); }
    // Number of plan buttons of the controller with this login handle (the
    // new-plan dialog allows 16 plans a controller).
    int GetPlanButtonCount(long controller) const;
    // Whether the row shows the plan `modeId` of the controller `controller`.
    // How the page names the controller with this login handle (ControllerNames::Label).
    QString ControllerLabel(long controller) const;
    bool HasPlanButton(const QString& modeId, long controller) const
    {
        return FindPlanButton(modeId, controller) != nullptr;
    }

    // Reading the page's state (tests, the next dialogs).
    QAmbixOperator* controlPanel() const { return ui.wgtOperator; }
    const QList<ComponentConfig>& components() const { return m_listComponent; }
    const std::vector<QPushButton*>& planButtons() const { return m_vecPlanButton; }
    long ambixDeviceId() const { return m_lAmbixDeviceId.load(); }
    bool deviceExist() const { return m_bDeviceExist.load(); }
    bool deviceOnline() const { return m_bDeviceOnline.load(); }

signals:
    void sgnDeviceMgrSvr(SDKDeviceMgrSvr* pDeviceMgrSvr);
    void sgnAutoImport(QString strPath);
    void SignalAutoNewPlan(long controller);
    // The controller with this login handle disconnected / was deleted.
    void sgnEnableComponent(long controller);
    void sgnExistBindDevice(long controller);
    void sgnUpdateAmbixList(AmbixDeviceList list);
    void sgnDeleteAmbixPlan(AmbixDeviceClearPlanEvent event);
    // The controller with this login handle was deleted from the device list.
    void sgnControllerDeleted(long controller);
    // The device list is whole: every record of the device file reached the service.
    void sgnDeviceListLoaded();
    // A controller's device-list record (unique id) is at this address and port.
    void sgnControllerRecord(qlonglong uniqueId, AmbixDeviceInfo at);
    // Emitted first in the destructor (GUI thread).
    void sgnPageDestroying();

public slots:
    void sltImport();
    void sltManager();
    void sltNewPlan();
    // Subscribes the page's bus events; reached once, from the event loop.
    void OnSlotEventListen();
    void sltNewButton(QString strPlanName, QString strModeID);
    void sltControlPlan();
    void sltAutoImport(QString strPath);
    void sltSlotAutoNewPlan(long controller);
    void sltDelProgram(QString ID);
    void sltUpdateProgram(QString ID, QString name);
    void sltUpdateAmbixList(AmbixDeviceList list);
    void sltDeleteAmbixPlan(AmbixDeviceClearPlanEvent event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitButtonIcons();
    // Imports the layout at `path`; an empty path asks the operator.
    void ImportConfig(const QString& path);
    // The components of a layout's page that take a control, in the panel's
    // order, which the binding rows and the binding file follow.
    static QList<ComponentConfig> PanelControls(const QList<ComponentConfig>& components);
    // Stores file as the layout choice and unbinds every control; false, the
    // old choice and bindings kept and the operator told, when either cannot
    // be saved.
    bool StoreLayoutChoice(const QString& file, const CAmbixComponentStore::Layout& layout,
                           CAmbixComponentStore* store);
    // Every device list kept, in one, handed to the panel (an older file's
    // bindings named first).
    void ApplyDeviceLists();
    // The panel's bindings of an older file take their controller where the
    // device list's order decides it; true when one did.
    bool NameOlderBindings();
    // A record of the device list at this address and port.
    static AmbixDeviceInfo ControllerAt(const std::string& ip, int port);
    // The controllers of the device list, in its order, each learnt by OnControllerRecord.
    std::vector<AmbixDeviceInfo> ControllerRecords();
    // The device-list record `uniqueId` of a controller is at `at`: one known
    // at another address moved there, and the bindings naming the old one follow it.
    void OnControllerRecord(qlonglong uniqueId, const AmbixDeviceInfo& at);
    // Asks the controller for its plans off the GUI thread (`tries` tries,
    // one right after the other); the answer makes its plan buttons (OnPlansLoaded).
    void AutoLoadPlans(long controller, int tries = kPlanLoadTries);
    // The plans of a controller here that gave none are asked for again
    // (one try), later each time (up to kPlanLoadLongestWait), until it gives them.
    void LoadPlansLater(long controller);
    // The controller answers again (its device list came): plans it was
    // asked for and did not give are asked for now.
    void LoadPlansIfUnread(long controller);
    // GUI thread: the end of a plan load. Acted on only while the page
    // still has the controller it was made for.
    void OnPlansLoaded(unsigned request, const std::shared_ptr<tagAmbixSceneMode>& mode, int result);
    // The plan buttons lie in the device list's order of their controllers
    // (each controller's in its own order), then the word on controllers away.
    void OrderPlanButtons();
    // The word naming the controllers of the device list that are away and
    // whose plans the row does not show.
    void ShowPlansAway();
    // The controllers whose plans the configuration dialog's plan page shows
    // (device-list order), and how it names those away.
    void PlanSources(std::vector<QProManagerWidget::Source>& sources, QStringList& away);
    // The controller's plan buttons wait for it: shown, not run.
    void MarkPlansWaiting(long controller);
    // The address and port of the controller with this login handle (empty when unknown).
    AmbixDeviceInfo ControllerAddress(long controller) const;
    // A run that got no answer in time is judged by what the controller's
    // devices hold then (SceneCalls::readRun).
    void OnPlanRun(const SceneCall& call);
    // A notice of `controller`: a run of it in doubt is read again
    // (kLateRunReads reads at most, answered or not).
    void OnControllerNotice(long controller);
    // A state a notice of `controller` reported, kept while a run of it is
    // out or in doubt.
    void OnNoticeRecord(long controller, int type, const AmbixStatusRecord& record);
    // Whether the states the controller's devices reported since `sent` show
    // its plan `sceneId` (as last read) run.
    bool RunShownInNotices(long controller, const QByteArray& sceneId,
                           std::chrono::steady_clock::time_point sent) const;
    // A run in doubt ends: it ran (told and marked), or it is given up.
    void EndDoubtfulRun(long controller, bool ran, bool byNotices);
    // The end of that read: a plan found run, by the read or by the states
    // its devices reported since, is told and marked.
    void OnLateRunRead(long controller, const SceneCall& call);
    QString PlanName(const QString& modeId, long controller) const;
    // Marks the plan's button as the one that ran last.
    void MarkPlanRun(const QByteArray& sceneId, long controller);
    // The controller with this login handle is here (logged in, not away).
    bool ControllerHere(long controller) const;
    // The controller went: the answers of its calls still out make nothing.
    void ForgetSceneCalls(long controller);
    // Its device list goes from the lists kept.
    void ForgetDeviceList(long controller);
    void OnDeviceDeleted(long controller);
    // From now on a controller missing from the device list is missing, not
    // still to come: the controls bound to one are told.
    void OnDeviceListLoaded();
    // Controls bound to a controller whose record is no longer in the device
    // list show it, and the log says which (each once); `inBox`: the operator
    // is told in a box too (a deletion while the page runs, not the start).
    // Nothing while the list may still be arriving.
    void ReportLostControllers(bool inBox);
    bool FindController(long controller, std::shared_ptr<DeviceMgr::IDevice>& device) const;
    // A plan button for the plan `modeId` of the controller `controller`.
    void AddPlanButton(const QString& name, const QString& modeId, long controller);
    // The address and port of a plan button's controller.
    static AmbixDeviceInfo PlanControllerAt(const QPushButton* button);
    QPushButton* FindPlanButton(const QString& modeId, long controller) const;
    // A device list entry of the controller with this login handle; null when none is kept.
    const AmbixDeviceInfo* ControllerEntry(long controller) const;
    // The plan's name on its button (with its controller's where several
    // are on the page or in the device list), cut to the button's width,
    // whole in its tool tip.
    void ShowPlanName(QPushButton* button, const QString& name, Qt::TextElideMode mode);
    // Every plan button's name shown again (its controller named or not).
    void ShowPlanNames();
    void RenamePlanButton(const QString& modeId, const QString& name, long controller);
    void RemovePlanButton(const QString& modeId, long controller);
    // The plan buttons of `controller` (0: of every controller) go.
    void RemovePlanButtons(long controller);
    // The plan buttons of the controller at this address and port go.
    void RemovePlanButtonsAt(const AmbixDeviceInfo& at);

    Ui::QAmbixMainWidget ui;
    QList<ComponentConfig> m_listComponent;
    std::vector<AmbixDeviceList> m_vecAmbixDeviceList;
    SvrBusContext* m_pContext;
    std::unique_ptr<SDKDeviceMgrSvr> m_pDeviceMgrSvr;
    std::atomic<long> m_lAmbixDeviceId{0};
    std::atomic<bool> m_bDeviceExist{false};
    std::atomic<bool> m_bDeviceOnline{false};
    std::vector<QPushButton*> m_vecPlanButton;
    QButtonGroup* m_pPlanButtonGroup = nullptr;
    // Scene-mode calls out: the plan load waited for (0: none; a new load
    // drops the tries of the last) and each plan run, with the controller asked.
    std::unique_ptr<SceneCalls> m_pPlanLoads;
    std::unique_ptr<SceneCalls> m_pSceneCalls;
    static constexpr int kPlanLoadTries = 5; // a controller's arrival reads its plans this many times at most
    std::map<long, unsigned> m_mapPlanLoads; // by controller: the load waited for
    // By controller here whose plans are to be read again: the wait before the next load (ms).
    std::map<long, int> m_mapPlanLoadWaits;
    // The controllers here (logged in, not away), by login handle, with
    // their address and port.
    std::map<long, AmbixDeviceInfo> m_mapControllersHere;
    QLabel* m_pPlansAway = nullptr; // the word on controllers away
    struct PlanRun {
        long controller = 0;
        bool readAgain = false; // the call is the read made after a run got no answer in time
        bool late = false;      // the read made once a run in doubt's controller spoke again
    };
    std::map<unsigned, PlanRun> m_mapPlanRuns;
    // A run whose answer and read both got no answer in time, by controller:
    // it may still run when the controller answers again.
    struct DoubtfulRun {
        QByteArray sceneId;
        std::chrono::steady_clock::time_point sent;
        int readsLeft = 0; // reads made without showing it, answered or not, before it is given up
        bool readOut = false;
    };
    static constexpr int kLateRunReads = 3;
    std::map<long, DoubtfulRun> m_mapDoubtfulRuns;
    // By controller: its plans as last read (their steps judge a run).
    std::map<long, std::shared_ptr<const tagAmbixSceneMode>> m_mapPlansRead;
    // By controller with a run out or in doubt: the last state each device
    // reported (by type text and ID), and when.
    struct Notified {
        AmbixStatusRecord record;
        std::chrono::steady_clock::time_point at;
    };
    std::map<long, std::map<QByteArray, Notified>> m_mapNotified;
    // Bus subscriptions (0: none), dropped first in the destructor.
    int m_nListSubscription = 0;
    int m_nClearPlanSubscription = 0;
    int m_nDeletedSubscription = 0;
    int m_nRecordSubscription = 0;
    int m_nListLoadedSubscription = 0;
    // The device list is whole (OnDeviceListLoaded): only then is a
    // controller missing from it judged to have gone.
    bool m_bDeviceListWhole = false;
    // Where each controller's device-list record was last seen, by its unique id.
    std::map<long long, AmbixDeviceInfo> m_mapControllerRecords;
    // The controllers of the device list, here or not (ControllerRecords).
    std::size_t m_nControllersConfigured = 0;
};
