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
    // The digits end a little before the unit, whatever font is at hand.
    const QString number = QString::number(m_nValue);
    const QRect digitsBox(valueBox.topLeft(), QPoint(unitBox.left() - kUnitGap, valueBox.bottom()));
    painter.setFont(DigitsFont(29, number, digitsBox.width()));
    painter.drawText(digitsBox, Qt::AlignRight, number);
    painter.setFont(DigitsFont(12, QString(), 0));
    painter.drawText(unitBox.bottomLeft(), QStringLiteral("ug/m3"));
    // The caption in the read-outs' text colour: a dark one would vanish on the dark skin.
    pen.setColor(QColor(!m_bOnline ? "#B2B2B2" : (IsDarkSkin() ? "#ffffff" : "#272e36")));
    painter.setPen(pen);
    QFont caption(QStringLiteral("黑体"));
    caption.setBold(false);
    caption.setWordSpacing(0);
    caption.setPixelSize(15);
    painter.setFont(caption);
    // Whole also where the font at hand is wider than the box.
    painter.drawText(captionBox, Qt::TextDontClip, QStringLiteral("PM2.5"));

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
