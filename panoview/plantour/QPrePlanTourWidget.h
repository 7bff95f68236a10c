#pragma once

// The bar the TV-wall page lays over its canvas while a plan tour runs on the
// shown wall: "当前轮巡：" and the plan on show (a fixed text on platform walls,
// which report no plan), and Stop. It keeps no tour state; the page shows,
// places and hides it.
//
// The page places it over everything below its top row, which the tour keeps
// from the operator's pointer: only the bar takes input there. It is a native
// window (it must stand above the windows' video, which the decoder draws
// into native windows of their own), so it is cut to the bar: a window of
// the whole size would hide every window's picture behind it. The pointer
// events of the covered widgets are held back instead.

#include <QWidget>

class QLabel;
class QPushButton;

class QPrePlanTourWidget : public QWidget {
    Q_OBJECT
public:
    explicit QPrePlanTourWidget(QWidget* parent = nullptr);

    // platformWall: the fixed text in place of the caption and name. A null
    // name keeps the name shown, an empty one blanks it.
    void setTourInfo(QString planName, bool platformWall);

    QLabel* captionLabel() const { return m_pLabel; }
    QLabel* planNameLabel() const { return m_pPrePlanName; }
    QPushButton* stopButton() const { return m_pPushButton; }

signals:
    void stopPrePlan();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showName(const QString& text);
    // Whether a pointer event for that object lands on what the bar covers.
    bool Covers(QObject* watched, QEvent* event) const;

    QWidget* m_pBar = nullptr;
    QLabel* m_pLabel = nullptr;
    QLabel* m_pPrePlanName = nullptr;
    QPushButton* m_pPushButton = nullptr;
};
