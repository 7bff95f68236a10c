#pragma once
// One chip of the edit dialog's strip: a chosen sub-plan with a close button
// that shows while the pointer is over the chip. A chip marked unavailable
// holds a stored choice whose device could not be read: it stays in the plan
// as it was until the operator closes it. One marked as being read holds a
// stored choice whose device is being read, kept the same way meanwhile.
#include "MainPlanRecords.h"

#include <QWidget>

class PicButton;
class QHBoxLayout;
class QLabel;

class CMainPrePlanButton : public QWidget {
    Q_OBJECT
public:
    explicit CMainPrePlanButton(QWidget* parent = nullptr);

    void setPlanButtonInfo(const PlanSelectedBtnInfo& info, const QString& closePicture);
    PlanSelectedBtnInfo planButtonInfo() const { return m_info; }
    // Chosen in the lists, or a stored choice kept as it was.
    enum State { Chosen, Unavailable, Reading };
    void setState(State state);
    State state() const { return m_state; }
    void setUnavailable(bool unavailable) { setState(unavailable ? Unavailable : Chosen); }
    bool isUnavailable() const { return m_state == Unavailable; }
    bool isReading() const { return m_state == Reading; }
    QLabel* label() const { return m_pLabel; }
    PicButton* closeButton() const { return m_pCloseBtn; }

signals:
    void sgDelOnePrePlan(PlanSelectedBtnInfo info);

public slots:
    void sltClose();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);
    void showInfo();

    QHBoxLayout* m_pLayout;
    QLabel* m_pLabel;
    PicButton* m_pCloseBtn;
    PlanSelectedBtnInfo m_info;
    State m_state = Chosen;
    bool m_bHovered = false;
};
