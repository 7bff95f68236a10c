#include "QCpuControl.h"

#include "GaugePictures.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kScaleEnd = 300;

} // namespace

QCpuControl::QCpuControl(QWidget* parent) : QWidget(parent) {}

void QCpuControl::setValue(int value)
{
    m_nValue = value;
    update();
}

void QCpuControl::setSpanAngle(int degrees)
{
    m_nSpan = std::min(degrees, 360);
}

qreal QCpuControl::pointerRotation() const
{
    return (360 - m_nSpan) + static_cast<qreal>(m_nSpan) * std::min(m_nValue, kScaleEnd) / kScaleEnd - m_nAngleOffset;
}

void QCpuControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Loaded at every paint: the background follows the state it is drawn in.
    painter.drawPixmap(0, 0, SkinPicture(m_bOnline ? "/AMBIX/pm_pic_bg_n.png" : "/AMBIX/pm_pic_bg_d.png"));
    QPen pen(QColor(m_bOnline ? "#1fb04a" : "#B2B2B2"));
    pen.setWidth(3);
    painter.setPen(pen);
    const QRect valueBox(m_bOnline ? 55 : 54, 105, 35, 30);
    const QRect unitBox(89, 120, 10, 17);
    const QRect captionBox(67, 138, 40, 15);
    QFont digits(QStringLiteral("Agency FB"));
    digits.setBold(true);
    digits.setWordSpacing(0);
    digits.setPixelSize(29);
    painter.setFont(digits);
    painter.drawText(valueBox, Qt::AlignRight, QString::number(m_nValue));
    digits.setPixelSize(12);
    painter.setFont(digits);
    painter.drawText(unitBox.bottomLeft(), QStringLiteral("ug/m3"));
    pen.setColor(QColor(m_bOnline ? "#272e36" : "#B2B2B2"));
    painter.setPen(pen);
    QFont caption(QStringLiteral("黑体"));
    caption.setBold(false);
    caption.setWordSpacing(0);
    caption.setPixelSize(15);
    painter.setFont(caption);
    painter.drawText(captionBox, 0, QStringLiteral("PM2.5"));

    painter.translate(width() / 2, height() / 2);
    painter.rotate(360 - m_nSpan);
    painter.rotate(static_cast<qreal>(m_nSpan) * std::min(m_nValue, kScaleEnd) / kScaleEnd - m_nAngleOffset);
    const int length = m_nRadius - m_nPointerInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_bOnline ? QColor(255, 7, 5, 255) : QColor("#B2B2B2"));
    const QPoint pointer[3] = {QPoint(0, -length / 15), QPoint(length, 0), QPoint(0, length / 15)};
    painter.drawPolygon(pointer, 3);
    painter.setBrush(QColor(234, 234, 234, 255));
    painter.drawEllipse(QRect(-length / 6, -length / 6, length / 3, length / 3));
}
