#pragma once

// The bar the TV-wall page lays over its canvas while a plan tour runs on the
// shown wall: "当前轮巡：" and the plan on show (a fixed text on platform walls,
// which report no plan), and Stop. It keeps no tour state; the page shows,
// places and hides it.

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

private:
    void showName(const QString& text);

    QWidget* m_pBar = nullptr;
    QLabel* m_pLabel = nullptr;
    QLabel* m_pPrePlanName = nullptr;
    QPushButton* m_pPushButton = nullptr;
};
