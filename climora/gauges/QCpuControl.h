#pragma once

// The PM2.5 gauge of the environment monitor: the value in digits and a
// pointer over a scale of 0 to 300 that sweeps `span` degrees.

#include <QWidget>

class QCpuControl : public QWidget {
    Q_OBJECT
public:
    explicit QCpuControl(QWidget* parent = nullptr);

    void setValue(int value);
    // Stored without a repaint.
    void setOnline(bool online) { m_bOnline = online; }
    void setAngleOffset(int degrees) { m_nAngleOffset = degrees; }
    void setRadius(int radius) { m_nRadius = radius; }
    void setPointerInset(int inset) { m_nPointerInset = inset; }
    // At most 360.
    void setSpanAngle(int degrees);

    int value() const { return m_nValue; }
    bool isOnline() const { return m_bOnline; }
    int spanAngle() const { return m_nSpan; }
    // The pointer's rotation in Qt's degrees (clockwise on screen) from the
    // positive x axis, before it is reduced to 0..360.
    qreal pointerRotation() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nValue = 0;
    int m_nAngleOffset = 0;
    int m_nRadius = 0;
    int m_nPointerInset = 0;
    int m_nSpan = 0;
    bool m_bOnline = false;
};
