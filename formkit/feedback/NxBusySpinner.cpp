/*
 * Paints twelve spokes around the centre and, while started, moves the darkest one on by a step
 * every 80 ms, a full turn in 960 ms. The timer id doubles as the running flag, so repeated starts
 * or stops do nothing.
 */
#include <formkit/feedback/NxBusySpinner.h>

#include <QPainter>
#include <QTimerEvent>

namespace NXGUI {

NxBusySpinner::NxBusySpinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TranslucentBackground);
}

void NxBusySpinner::start()
{
    if (m_timerId == -1)
        m_timerId = startTimer(80);
}

void NxBusySpinner::stop()
{
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
}

void NxBusySpinner::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    m_step = (m_step + 1) % kSpokes;
    update();
}

void NxBusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(width() / 2.0, height() / 2.0);
    // With a size of 48 the spokes run from 10.5 to 21; the 3 pixels left outside hold the round
    // cap of the 4-pixel pen.
    const double outer = kSize / 2.0 - 3.0;
    const double inner = outer * 0.5;
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor color(24, 144, 255);
        // Integer division gives 16 per step: alpha is 255 at age 0 and 79 at age 11.
        color.setAlpha(255 - age * (200 / kSpokes));
        painter.setPen(QPen(color, 4.0, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0.0, -inner), QPointF(0.0, -outer));
        painter.restore();
    }
}

} // namespace NXGUI
