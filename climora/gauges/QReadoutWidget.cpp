/*
 * Draws a rounded frame, a number, its unit and a caption at fixed places in the widget.
 * Subclasses supply the texts and the light-skin colour through the constructor and pass new
 * numbers to setValue, which repaints; the skin is asked again at each paint.
 */
#include "QReadoutWidget.h"

#include "GaugePictures.h"

#include <QPainter>

namespace {

// The ring's line and a little air inside it.
constexpr int kRingMargin = 5;

} // namespace

QReadoutWidget::QReadoutWidget(const QString& unit, const QString& caption, const QColor& lightColour,
                               QWidget* parent)
    : QWidget(parent), m_strUnit(unit), m_strCaption(caption), m_colLight(lightColour)
{
    // Lets what lies behind show through the corners outside the rounded frame.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void QReadoutWidget::setValue(int value)
{
    m_nValue = value;
    update();
}

void QReadoutWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor frame("#B4B4B4");
    QColor text("#B4B4B4");
    // Offline keeps the grey on both skins, and the last value is still drawn.
    if (m_bOnline) {
        const bool dark = IsDarkSkin();
        frame = dark ? QColor("#424242") : m_colLight;
        text = dark ? QColor("#ffffff") : m_colLight;
    }
    QPen pen(frame);
    pen.setWidth(3);
    painter.setPen(pen);
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 20, 20, Qt::AbsoluteSize);
    pen.setColor(text);
    painter.setPen(pen);
    // The unit moves with the number's length: 7 puts it at 39, 25 at 44 and 100 at 49, leaving
    // the digits 31, 36 and 41 pixels.
    const int shift = m_nValue < 10 ? -5 : (m_nValue >= 100 ? 5 : 0);
    const QRect unitBox(shift + 44, 23, 10, 17);
    const QRect captionBox(19, 44, 40, 15);
    // The digits end a little before the unit and stay inside the ring.
    const QString number = QString::number(m_nValue);
    const int room = unitBox.left() - kUnitGap - kRingMargin;
    painter.setFont(DigitsFont(29, number, room));
    painter.drawText(QRect(kRingMargin, 10, room, 30), Qt::AlignRight, number);
    QFont plain(QStringLiteral("黑体"));
    plain.setBold(false);
    plain.setWordSpacing(0);
    plain.setPixelSize(12);
    painter.setFont(plain);
    // Drawing at a point takes it as the left end of the baseline, so the unit stands on the box's
    // bottom.
    painter.drawText(unitBox.bottomLeft(), m_strUnit);
    plain.setPixelSize(15);
    painter.setFont(plain);
    painter.drawText(captionBox, 0, m_strCaption);
}
