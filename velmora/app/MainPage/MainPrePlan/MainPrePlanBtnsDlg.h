#pragma once
// The strip of chosen sub-plans in the edit dialog: one chip per choice, the
// newest leftmost, scrolling sideways when they do not fit. A stored choice
// whose device could not be read has a chip marked unavailable, one whose
// device is being read a chip marked so; choosing that choice in the lists
// makes its chip an ordinary one, and a failed read an unavailable one, where
// it stands.
#include "MainPlanRecords.h"
#include "MainPrePlanButton.h"

#include <QVector>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QScrollArea;

class CMainPrePlanBtnsDlg : public QWidget {
    Q_OBJECT
public:
    explicit CMainPrePlanBtnsDlg(QWidget* parent = nullptr);

    // The chips in the order they were added.
    const QVector<CMainPrePlanButton*>& planButtons() const { return m_buttons; }
    void clearPlanButtons();
    // A chip marked unavailable for a stored choice whose device could not be read.
    void addUnavailablePlan(const PlanSelectedBtnInfo& info);
    // A chip marked as being read for a stored choice whose device is being read.
    void addReadingPlan(const PlanSelectedBtnInfo& info);

signals:
    void sgDelOnePreplan(PlanSelectedBtnInfo info);

public slots:
    void sltAddOnePrePlan(PlanSelectedBtnInfo info);
    void sltDelOnePreplan(PlanSelectedBtnInfo info);

private:
    CMainPrePlanButton* addChip(const PlanSelectedBtnInfo& info);
    // The chip of a stored choice not chosen in the lists (unavailable or
    // being read), or null.
    CMainPrePlanButton* keptChip(const PlanSelectedBtnInfo& info) const;
    // That choice's kept chip in that state where it stands, or a new one.
    void keepPlan(const PlanSelectedBtnInfo& info, CMainPrePlanButton::State state);

    QHBoxLayout* m_pLayout;
    QBoxLayout* m_pChipLayout;
    QScrollArea* m_pScrollArea;
    QWidget* m_pScrollWidget;
    QVector<CMainPrePlanButton*> m_buttons;
};
