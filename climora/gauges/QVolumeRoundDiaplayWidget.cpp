/*
 * Draws a volume dial and turns left clicks inside its circle into mute changes. setVolume and
 * setMute store the state and repaint; a click flips the same mute flag and also emits volumeMute.
 * paintEvent layers the hover picture, the state's picture, the digits and the ring, leaving early
 * for states that show less.
 */
#include "QVolumeRoundDiaplayWidget.h"

#include "GaugePictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

QVolumeRoundDiaplayWidget::QVolumeRoundDiaplayWidget(QWidget* parent)
    : QWidget(parent), m_pixNormal(SkinPicture("/AMBIX/volume_pic_nor.png")),
      m_pixDisabled(SkinPicture("/AMBIX/volume_pic_dis.png")),
      m_pixMute(SkinPicture("/AMBIX/volume_pic_nor_mute.png")), m_pixHover(SkinPicture("/AMBIX/volume_pic_hover.png"))
{
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    setMouseTracking(true);
}

void QVolumeRoundDiaplayWidget::setVolume(int volume)
{
    m_nVolume = volume;
    update();
}

void QVolumeRoundDiaplayWidget::setMute(bool mute)
{
    m_bMute = mute;
    update();
}

int QVolumeRoundDiaplayWidget::Percent(int volume)
{
    // Multiplies before the integer division to keep the precision: -22 gives 34 * 100 / 68 = 50,
    // and 0 gives 82 (82.35 cut).
    return (volume + 56) * 100 / 68;
}

bool QVolumeRoundDiaplayWidget::inCircle(const QPoint& point) const
{
    const QPointF delta = QPointF(point) - QPointF(rect().center());
    return std::hypot(delta.x(), delta.y()) < m_nRadius;
}

void QVolumeRoundDiaplayWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_bHovered = inCircle(event->pos());
    update();
}

void QVolumeRoundDiaplayWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !inCircle(event->pos()))
        return;
    // The flag is flipped before the signal, so a slot asking isMute() sees the new state. setMute
    // emits nothing, so setting the state from code does not look like a click.
    m_bMute = !m_bMute;
    update();
    emit volumeMute(m_bMute);
}

void QVolumeRoundDiaplayWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPoint c = rect().center();
    QFont font(QStringLiteral("Agency FB"));
    font.setBold(true);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor pen("#1890ff");
    const QRect pictureBox = rect().adjusted(-2, -2, 0, 0);
    if (m_bHovered)
        painter.drawPixmap(pictureBox, m_pixHover);
    if (isEnabled()) {
        // Muted shows the picture alone, without digits or ring. A disabled dial skips this test
        // and keeps its digits even when muted.
        if (m_bMute) {
            painter.drawPixmap(pictureBox, m_pixMute);
            return;
        }
        painter.drawPixmap(pictureBox, m_pixNormal);
    } else {
        painter.drawPixmap(pictureBox, m_pixDisabled);
        pen = QColor("#B4B4B4");
    }
    painter.setPen(pen);
    const int p = Percent(m_nVolume);
    const int digits = p < 10 ? 1 : (p >= 100 ? 3 : 2);
    font.setPixelSize(45);
    painter.setFont(font);
    // Each digit gets 25 pixels of width, and the box is moved 5 more to the left per digit to
    // leave room for the percent sign: two digits run from 35 left of the centre to 14 right.
    const QRect valueBox(c - QPoint(25 * digits / 2 + 5 * digits, 18), QSize(25 * digits, 40));
    painter.drawText(valueBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(p));
    font.setPointSize(12);
    painter.setFont(font);
    const QRect percentBox(valueBox.bottomRight() + QPoint(1, -20), QSize(20, 20));
    painter.drawText(percentBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%"));
    if (!isEnabled())
        return;
    // drawArc builds its circle around the origin, so the origin must be at the centre first.
    painter.translate(c);
    // Qt counts angles counter-clockwise from three o'clock, so 90 is the top. The integer
    // division gives 0 up to 82 percent and -1 from 83 to 100, where the start becomes 86. 50
    // percent sweeps 180 degrees.
    const int start = static_cast<int>(90 + 3.6 * static_cast<int>(-p / 83));
    drawArc(&painter, m_nRadius - 0.5, start, static_cast<int>(3.6 * p), 4.5);
}

void QVolumeRoundDiaplayWidget::drawArc(QPainter* painter, double outerRadius, int startAngle, int sweepAngle,
                                        double thickness)
{
    // A flat-capped pen along the ring's middle: the same band as the pie
    // less its hole, without clipping one path by another at every paint.
    const double middle = outerRadius - thickness / 2;
    const QRectF circle(-middle, -middle, 2 * middle, 2 * middle);
    painter->setPen(QPen(QColor("#2080d8"), thickness, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree.
    painter->drawArc(circle, startAngle * 16, sweepAngle * 16);
}
