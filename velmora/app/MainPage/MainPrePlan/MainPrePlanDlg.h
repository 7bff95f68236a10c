#pragma once
// The home-page pre-plan area, the lower half of the home page: a titled panel
// with the edit-mode toggle, the paged grid of cards and the page-index radio
// buttons. A double click on a card runs that plan through the engine.
#include <QPointer>
#include <QWidget>

#include <foundation/SvrBusContext.h>
class CMainPrePlan;
class MainPrePlanPage;
class MainPrePlanPageRadio;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace NXGUI {
class NxMessageBox;
}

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
    // Runs the selected plan; the error text of the step that stopped it.
    bool runSelectedPlan(QString& error);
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
};
