#pragma once
// The home-page pre-plan area, the lower half of the home page: a titled panel
// with the edit-mode toggle, the paged grid of cards and the page-index radio
// buttons. A double click on a card runs that plan through the engine, on the
// bus's pool: a busy sign shows meanwhile, and a press on a card then runs
// nothing; the success or error box comes once the run ends.
#include <QPointer>
#include <QWidget>

#include <foundation/SvrBusContext.h>
class CMainPrePlan;
class MainPlanRuns;
class MainPrePlanPage;
class MainPrePlanPageRadio;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

struct MainPlanRunEnd;

namespace NXGUI {
class NxBusySpinner;
class NxMessageBox;
} // namespace NXGUI

class CMainPrePlanDlg : public QWidget {
    Q_OBJECT
public:
    CMainPrePlanDlg(SvrBusContext* pContext, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CMainPrePlanDlg() override;

    MainPrePlanPage* page() const { return m_pPage; }
    MainPrePlanPageRadio* pageRadio() const { return m_pRadio; }
    QPushButton* editToggle() const { return m_pEditBtn; }
    QLabel* notice() const { return m_pNotice; }
    NXGUI::NxMessageBox* successBox() const { return m_pSuccessBox; }
    CMainPrePlan* engine() const { return m_pEngine; }
    // A plan is being run.
    bool isRunning() const { return m_nRun != 0; }
    NXGUI::NxBusySpinner* busySign() const { return m_pBusy; }

signals:
    void sgEditBtnClicked(bool edit);

public slots:
    void sltGetSubModuleSDK();
    void sltOnItemSelected();
    void sltClosePlanSuccessDlg();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeRunEnd(const MainPlanRunEnd& end);
    // The success box, or the error box with the text of the step that stopped the run.
    void showRunEnd(bool ok, const QString& error);
    // The busy sign while a run is out, over the middle of the panel.
    void showRunWait();
    void showFileProblem(const QString& problem);
    // Centres the grid in the panel, below the notice while it shows.
    void placeGrid();

    QVBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pTitleLayout = nullptr;
    QLabel* m_pTitle = nullptr;
    QPushButton* m_pEditBtn = nullptr;
    QLabel* m_pNotice = nullptr;
    MainPrePlanPage* m_pPage = nullptr;
    QHBoxLayout* m_pRadioLayout = nullptr;
    MainPrePlanPageRadio* m_pRadio = nullptr;
    CMainPrePlan* m_pEngine = nullptr;
    NXGUI::NxMessageBox* m_pSuccessBox = nullptr;
    QTimer* m_pSuccessTimer = nullptr; // closes the success box; restarted by every run
    MainPlanRuns* m_pRuns = nullptr;
    unsigned m_nRun = 0; // the run out; 0 for none
    NXGUI::NxBusySpinner* m_pBusy = nullptr;
};
