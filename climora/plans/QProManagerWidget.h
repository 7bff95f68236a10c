#pragma once

// The plan page of the configuration dialog: the controller's plans as tiles,
// three to a line. A tile deletes its plan at once; confirming the dialog on
// this page sends the names the operator changed.

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QString>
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

    // Rebuilds the tiles from the plans of the controller with this login
    // handle: the tiles go at once, the new ones come with the controller's
    // answer, read off the GUI thread. Only the last load's answer makes tiles.
    void loadPlans(SDKDeviceMgrSvr* pDeviceMgrSvr, long deviceId);
    // Where the page's and its tiles' calls to the controller run (the bus's
    // worker pool); without one they are made at once.
    void setTaskPool(Foundation::TaskPool* pool);
    // A load waits for the controller's answer.
    bool loading() const { return m_nLoad != 0; }
    void layoutRows();
    void clearRows();

    const std::vector<QProgramWidget*>& tiles() const { return m_vecRows; }

    // Names sent by sltUpdateKvmPlan still wait for the controller's answer.
    bool sending() const;

signals:
    void sgnDelProgram(QString ID);
    void sgnUpdateProgram(QString ID, QString name);
    // Every name sltUpdateKvmPlan sent has its answer (or its tile went).
    void sgnPlansSent();

public slots:
    void sltDelPlan(QProgramWidget* pWgt);
    void sltUpdateKvmPlan();

private:
    // GUI thread: the answer of the plan read `request`.
    // unanswered: the controller gave no answer in time.
    void onPlansRead(unsigned request, const tagAmbixSceneMode* mode, int result, bool unanswered);
    // What the page says in place of its tiles (empty: nothing).
    void showStatus(const QString& text);
    void onPlanModified(QProgramWidget* tile, bool sent, const QString& name);
    // Tells sgnPlansSent once the names asked for are all answered.
    void endSendingIfDone();

    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr;
    std::vector<QProgramWidget*> m_vecRows;
    std::shared_ptr<DeviceMgr::IDevice> m_pDevice;
    std::unique_ptr<SceneCalls> m_pCalls;
    unsigned m_nLoad = 0; // the read whose answer makes tiles (0: none)
    QLabel* m_pStatus;    // reading, or why the plans were not read
    bool m_bSending = false; // sltUpdateKvmPlan's names are out
};
