#pragma once
// The paged grid of the home-page pre-plan area: six cards to a page in two
// rows of three, the add tile after the last card, arrows at the sides while
// the pointer is near them, and the add, edit and delete flows. The file is
// read once, when the grid is built; afterwards the grid changes its plans
// itself after each add, edit and delete. Cards are made only for the page
// shown (six at most, each with its shadow) and show the plans of whichever
// page that is, however many plans the file holds.
#include "MainPlanRecords.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class AddBtn;
class CMainPrePlan;
class CMainPrePlanConfg;
class MainPrePlanItem;
class QPushButton;
class ShadowEffect;

class MainPrePlanPage : public QWidget {
    Q_OBJECT
public:
    MainPrePlanPage(CMainPrePlan* engine, QWidget* parent);
    ~MainPrePlanPage() override;

    static constexpr int rowCount() { return 2; }
    static constexpr int columnCount() { return 3; }
    static constexpr int maxPageCount() { return 3; }

    int pageCount() const { return m_nPageCount; }
    int currentPageIndex() const { return m_nCurrentPage; }
    bool isEditMode() const { return m_bEditMode; }
    // Every plan, in the order of the cards.
    const QVector<MainPlanInfo>& plans() const { return m_plans; }
    // The cards of the page shown, in plan order.
    QVector<MainPrePlanItem*> items() const;
    // The card of the selected plan while its page shows; null otherwise.
    MainPrePlanItem* selectedItem() const;
    // The selected plan; an empty record when none is selected.
    MainPlanInfo selectedPlan() const;
    void clearSelectedItem();
    // While a plan runs, a double click on a card runs nothing.
    void setRunning(bool running) { m_bRunning = running; }
    AddBtn* addButton() const { return m_pAddBtn; }
    QPushButton* leftButton() const { return m_pLeftBtn; }
    QPushButton* rightButton() const { return m_pRightBtn; }
    CMainPrePlanConfg* store() const { return m_pConfg; }
    // Why the plan file cannot be read; empty while it can.
    QString fileProblem() const { return m_strFileProblem; }

signals:
    void pageCountChanged(int count);
    void currentPageIndexChanged(int index);
    void itemSelected();
    // The plan file could not be read (problem set) or can be again (empty).
    void fileProblemChanged(const QString& problem);

public slots:
    void gotoPage(int index);
    void enterEditMode(bool on);

private slots:
    void sltAddPrePlanBtnClicked();
    void sltItemEdit();
    void sltItemDelete();
    void sltItemSelect();
    void sltLeftBtnClicked();
    void sltRightBtnClicked();
    void sltOnDialogOKBtnClicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadMainPlans();
    MainPrePlanItem* makeCard();
    // The plan the sending card shows; -1 when the sender is no shown card.
    int senderPlan() const;
    int firstShownPlan() const;
    void removePlan(int index);
    void updatePageCount();
    void updateItemsLayout();
    // The add dialog (edited -1) or the edit dialog of that plan.
    void runPlanDialog(int edited);
    void reportFileProblem();

    QVector<MainPlanInfo> m_plans;
    bool m_bPlansRead = false; // m_plans are what the file held at the last load
    QVector<MainPrePlanItem*> m_cards; // made for the cells of a page, reused by every page
    int m_nShownCards = 0;
    int m_nSelected = -1; // the selected plan
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    AddBtn* m_pAddBtn;
    QPushButton* m_pLeftBtn;
    QPushButton* m_pRightBtn;
    CMainPrePlanConfg* m_pConfg;
    CMainPrePlan* m_pEngine;
    QPointer<ShadowEffect> m_pAddShadow;
    bool m_bEditMode = false;
    bool m_bRunning = false;
    MainPlanInfo m_dialogResult;
    QString m_strFileProblem;
};
