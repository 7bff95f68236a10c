#pragma once

// The bar over the page while a plan tour runs on the shown wall. Least
// stand-in: the plan name and a Stop button.

#include <QWidget>

class QLabel;
class QPushButton;

class QPrePlanTourWidget : public QWidget {
    Q_OBJECT
public:
    explicit QPrePlanTourWidget(QWidget* parent = nullptr);
    void setTourInfo(const QString& planName, bool flag);

signals:
    void stopPrePlan();

private:
    QLabel* m_pLabel;
    QPushButton* m_pStopBtn;
};
