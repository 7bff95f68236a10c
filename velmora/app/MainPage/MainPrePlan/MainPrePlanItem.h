#pragma once
// One card of the home-page pre-plan area: the plan's name, one icon per
// TV-wall pre-plan ("tvwall") and per scene mode ("kvm") and a last "switch"
// icon, as many of them as the icon row shows, and in edit mode an edit and a
// delete button. A double click outside edit mode asks for the plan to run.
#include "MainPlanRecords.h"

#include <QFrame>
#include <QPointer>
#include <QVector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class ShadowEffect;

// The shadow under a card and under the add tile, in the skin's colour.
ShadowEffect* MakePrePlanShadow();

class MainPrePlanItem : public QFrame {
    Q_OBJECT
public:
    explicit MainPrePlanItem(QWidget* parent = nullptr);
    ~MainPrePlanItem() override;

    void setPlanInfo(const MainPlanInfo& info);
    MainPlanInfo planInfo() const { return m_planInfo; }
    void setEditMode(bool edit);
    bool isEditMode() const;
    void setSelected(bool selected);
    bool isSelected() const;
    void updateChildrenGeometry();
    void removeShadow();

    QLabel* nameLabel() const { return m_pNameLabel; }
    const QVector<QWidget*>& iconWidgets() const { return m_icons; }
    QPushButton* editButton() const { return m_pEditBtn; }
    QPushButton* deleteButton() const { return m_pDeleteBtn; }

signals:
    void sgEdit();
    void sgDelete();
    void sgSelect();

private slots:
    void sltOnEditBtnClicked();
    void sltOnDeleteBtnClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addIcon(const char* id);

    QLabel* m_pNameLabel;
    QWidget* m_pIconRow;
    QHBoxLayout* m_pIconLayout;
    QVector<QWidget*> m_icons;
    QWidget* m_pBtnBar;
    QPushButton* m_pEditBtn;
    QPushButton* m_pDeleteBtn;
    QPointer<ShadowEffect> m_pShadow;
    MainPlanInfo m_planInfo;
};
