#pragma once
// The paged grid of the home-page pre-plan area: six cards to a page in two
// rows of three, the add tile after the last card, arrows at the sides while
// the pointer is near them, and the add, edit and delete flows. The file is
// read once, when the grid is built; afterwards the grid changes its cards
// itself after each add, edit and delete.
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
    const QVector<MainPrePlanItem*>& items() const { return m_items; }
    MainPrePlanItem* selectedItem() const { return m_pSelectedItem; }
    void clearSelectedItem();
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
    void addPlanItem(const MainPlanInfo& info);
    void removePlanItem(MainPrePlanItem* item);
    void updatePageCount();
    void updateItemsLayout();
    // The add dialog (no card) or the edit dialog of a card.
    void runPlanDialog(MainPrePlanItem* edited);
    void reportFileProblem();

    QVector<MainPrePlanItem*> m_items;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    AddBtn* m_pAddBtn;
    QPushButton* m_pLeftBtn;
    QPushButton* m_pRightBtn;
    CMainPrePlanConfg* m_pConfg;
    CMainPrePlan* m_pEngine;
    MainPrePlanItem* m_pSelectedItem = nullptr;
    QPointer<ShadowEffect> m_pAddShadow;
    bool m_bEditMode = false;
    MainPlanInfo m_dialogResult;
    QString m_strFileProblem;
};
