/*
 * Paints the set temperature as digits and a unit over a picture chosen by the enabled state.
 * setTemperature stores the number and asks for a repaint; paintEvent then places everything from
 * the widget's centre, filling the background first because it would cover whatever was drawn
 * before it.
 */
#include "QAirconditionerDiaplayWidget.h"

#include "GaugePictures.h"

#include <QPainter>

QAirconditionerDiaplayWidget::QAirconditionerDiaplayWidget(QWidget* parent)
    : QWidget(parent), m_pixNormal(SkinPicture("/AMBIX/air_pic_n.png")),
      m_pixDisabled(SkinPicture("/AMBIX/air_pic_d.png"))
{
}

void QAirconditionerDiaplayWidget::setTemperature(int temperature)
{
    m_nTemperature = temperature;
    update();
}

void QAirconditionerDiaplayWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPoint c = rect().center();
    // Runs from 30 pixels left of the centre to 11 right of it; the digits get 39 of its 42
    // pixels.
    const QRect valueBox(c - QPoint(30, 44), QSize(42, 49));
    // Sized by the normal picture; the disabled one is scaled into the same box.
    const QRect pictureBox(c - QPoint(m_pixNormal.width() / 2, m_pixNormal.height() / 2), m_pixNormal.size());
    // The digits end a little before the unit, whatever font is at hand.
    const QString number = QString::number(m_nTemperature);
    const QRect digitsBox = valueBox.adjusted(0, 0, -kUnitGap, 0);
    painter.setFont(DigitsFont(39, number, digitsBox.width()));
    const bool dark = IsDarkSkin();
    painter.fillRect(rect(), QColor(dark ? "#303030" : "#ffffff"));
    if (isEnabled()) {
        painter.drawPixmap(pictureBox, m_pixNormal);
        painter.setPen(QColor(dark ? "#ffffff" : "#272e36"));
    } else {
        painter.drawPixmap(pictureBox, m_pixDisabled);
        painter.setPen(QColor(dark ? "#ffffff" : "#B4B4B4"));
    }
    painter.drawText(digitsBox, Qt::AlignRight | Qt::AlignVCenter, number);
    QFont unitFont(QStringLiteral("黑体"));
    unitFont.setPointSize(11);
    painter.setFont(unitFont);
    // bottomRight() is the box's last pixel, (11, 4) from the centre, so the unit's box starts at
    // (11, -23).
    const QRect unitBox(valueBox.bottomRight() + QPoint(0, -27), QSize(20, 27));
    painter.drawText(unitBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("℃"));
}
