#pragma once

// The plan page of the configuration dialog: the plans of every controller
// on the page as tiles, three to a line, in device-list order. A tile belongs
// to its own controller: it deletes its plan there at once, and confirming the
// dialog on this page sends the names the operator changed, each to its
// plan's controller. A controller that is away has its plans shown once it
// is back, as the page says.

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QProgramWidget;
class SceneCalls;
struct tagAmbixSceneMode;
namespace Foundation {
class TaskPool;
}

class QProManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit QProManagerWidget(QWidget* parent = nullptr);
    ~QProManagerWidget() override;

    // A controller whose plans the page shows: its login handle, how the
    // page labels its tiles ("" where it is the only one), and how the
    // page's messages name it ("": by its record in the device list).
    struct Source {
        long controller = 0;
        QString label;
        QString name;
    };
    // Rebuilds the tiles from the plans of the controllers with these login
    // handles, in this order: the tiles go at once, the new ones come with
    // each controller's answer, read off the GUI thread. Only the last
    // load's answers make tiles. `away`: how the page names the controllers
    // that are away, whose plans show once they are back.
    void loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, const std::vector<Source>& sources,
                   const QStringList& away = QStringList());
    // The plans of the one controller with this login handle.
    void loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, long deviceId);
    // Where the page's and its tiles' calls to the controller run (the bus's
    // worker pool); without one they are made at once.
    void setTaskPool(Foundation::TaskPool* pool);
    // A load waits for the controller's answer.
    bool loading() const;
    void layoutRows();
    void clearRows();

    const std::vector<QProgramWidget*>& tiles() const { return m_vecRows; }

    // Names sent by sltUpdateKvmPlan still wait for the controller's answer.
    bool sending() const;

signals:
    // The plan `ID` of the controller with this login handle was deleted / renamed.
    void sgnDelProgram(QString ID, long controller);
    void sgnUpdateProgram(QString ID, QString name, long controller);
    // Every name sltUpdateKvmPlan sent has its answer (or its tile went).
    void sgnPlansSent();

public slots:
    void sltDelPlan(QProgramWidget* pWgt);
    void sltUpdateKvmPlan();

private:
    // GUI thread: the answer of the plan read `request`.
    // unanswered: the controller gave no answer in time.
    void onPlansRead(unsigned request, const tagAmbixSceneMode* mode, int result, bool unanswered);
    // What the page says: each controller's reading or failure, then the
    // controllers away (empty: nothing); below the tiles.
    void showStatus();
    // The login handle of the controller a tile's plan belongs to.
    long controllerOf(const QProgramWidget* tile) const;
    void onPlanModified(QProgramWidget* tile, bool sent, const QString& name);
    // Tells sgnPlansSent once the names asked for are all answered.
    void endSendingIfDone();

    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr;
    // A controller of the last load, in device-list order, with its tiles.
    struct Slot {
        Source source;
        std::shared_ptr<DeviceMgr::IDevice> device;
        unsigned load = 0; // the read whose answer makes its tiles (0: none)
        QString status;    // reading, or why its plans were not read
        std::vector<QProgramWidget*> tiles;
    };
    // How the page's messages name the controller of `slot`.
    static QString nameOf(const Slot& slot);
    std::vector<Slot> m_slots;
    QStringList m_away;
    std::vector<QProgramWidget*> m_vecRows; // every slot's tiles, in slot order
    std::unique_ptr<SceneCalls> m_pCalls;
    QLabel* m_pStatus;
    bool m_bSending = false; // sltUpdateKvmPlan's names are out
};
