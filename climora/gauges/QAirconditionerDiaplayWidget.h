#pragma once

// The set temperature of the air-conditioner control, in large digits over
// its picture.

#include <QPixmap>
#include <QWidget>

class QAirconditionerDiaplayWidget : public QWidget {
    Q_OBJECT
public:
    explicit QAirconditionerDiaplayWidget(QWidget* parent = nullptr);

    void setTemperature(int temperature);
    int temperature() const { return m_nTemperature; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixNormal;
    QPixmap m_pixDisabled;
    int m_nTemperature = 22;
};
