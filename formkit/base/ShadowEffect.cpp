/*
 * Draws a shadow as rings of lines that fade outwards, on a widget kept larger by the shadow's
 * width on each side than the area it serves. attachWidget makes the shadow an event filter of the
 * other widget, whose move, resize, show, hide and activation events then drive its place and
 * visibility. It also filters its own events and paints its rings from there. For a window,
 * CompositingActive decides between the shadow and a one-pixel edge, a child of that window.
 * m_startHidden holds both back when the window is shown or activated.
 */
#include <formkit/base/ShadowEffect.h>

#include <formkit/base/Compositing.h>

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {

// One pixel on the window's shadowed sides, over whatever its children draw
// there; it takes no mouse event.
class WindowEdge : public QWidget {
public:
    WindowEdge(QWidget* window, ShadowEffect::Frame frame) : QWidget(window), m_frame(frame)
    {
        // The style sheet selects the edge by this name; the colour it gives is read back from the
        // palette in paintEvent.
        setObjectName(QStringLiteral("pWindowEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Nothing is filled behind the lines, so the window's children stay visible in the rest of
        // the edge's area, which covers the whole window.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect r = rect();
        if (m_frame & ShadowEffect::Left)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (m_frame & ShadowEffect::Right)
            painter.drawLine(r.topRight(), r.bottomRight());
        if (m_frame & ShadowEffect::Top)
            painter.drawLine(r.topLeft(), r.topRight());
        if (m_frame & ShadowEffect::Bottom)
            painter.drawLine(r.bottomLeft(), r.bottomRight());
    }

private:
    ShadowEffect::Frame m_frame;
};

} // namespace

ShadowEffect::ShadowEffect(const QColor& color, int width, ShadowEffect::Frame frame, bool hidden, int strength)
    : QWidget(nullptr), m_color(color), m_width(width), m_frame(frame), m_startHidden(hidden), m_strength(strength)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The rings are painted from eventFilter when this widget's own Paint event passes through it;
    // there is no paintEvent override.
    installEventFilter(this);
}

ShadowEffect::~ShadowEffect() = default;

// A widget without a parent counts as a window whatever its flags. Otherwise one of the two lowest
// window type bits is enough, so Qt::SubWindow, which has only the second of them, counts too.
bool ShadowEffect::isWindow(QWidget* widget) const
{
    if (!widget)
        return false;
    if (!widget->parent())
        return true;
    const int flags = int(widget->windowFlags());
    return (flags & 0x1) || (flags & 0x2);
}

void ShadowEffect::updatePos()
{
    if (!m_widget)
        return;
    QRect r = m_widget->geometry();
    if (m_validRectSet)
        r = QRect(r.left() + m_validRect.left(), r.top() + m_validRect.top(), m_validRect.width(),
                  m_validRect.height());
    // Grown on all four sides, whichever sides m_frame names, as paintRings takes m_width off each
    // side again. A widget of 100 x 50 at (20, 30) with width 10 gives a shadow of 120 x 70 at
    // (10, 20).
    r.adjust(-m_width, -m_width, m_width, m_width);
    setGeometry(r);
}

void ShadowEffect::attachWidget(QWidget* widget)
{
    if (!widget)
        return;
    // A widget served earlier must no longer move, show or hide this shadow.
    if (m_widget && m_widget != widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    widget->installEventFilter(this);
    if (isWindow(widget)) {
        // setParent resets the window flags, so they are set after it.
        setParent(widget->parentWidget());
        setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        updatePos();
    } else {
        // stackUnder works among siblings only, so the shadow first gets the widget's own parent.
        setParent(widget->parentWidget());
        stackUnder(widget);
        updatePos();
    }
    if (m_startHidden || !widget->isVisible())
        hide();
}

void ShadowEffect::dettachWidget()
{
    hide();
}

void ShadowEffect::setDefaultVisible(bool visible)
{
    // Also read by later Show and WindowActivate events, so the choice outlasts this call.
    m_startHidden = !visible;
    if (visible && isWindow(m_widget) && !NXGUI::CompositingActive()) {
        hide();
        showEdge(true);
        return;
    }
    showEdge(false);
    setVisible(visible);
}

void ShadowEffect::showUnderWindow()
{
    // A shadow beside a window is a translucent window of its own: with no
    // compositing manager its clear pixels show black, a frame round the window
    // instead of a shadow. The X server is asked each time, as a compositing
    // manager can start or stop while the program runs.
    if (NXGUI::CompositingActive()) {
        raise();
        show();
        showEdge(false);
    } else {
        hide();
        showEdge(true);
    }
    // Above its shadow, and raised with or without one: a window manager answers
    // the raise with the window's place on the screen, which Qt can otherwise
    // miss for a window it placed itself (openbox), and pop-ups then open astray.
    m_widget->raise();
}

void ShadowEffect::showEdge(bool visible)
{
    if (!m_widget || m_width <= 0 || m_frame == 0)
        return;
    if (!visible) {
        if (m_edge)
            m_edge->hide();
        return;
    }
    // Made on first need and owned by the window; the QPointer turns null when the window deletes
    // it.
    if (!m_edge)
        m_edge = new WindowEdge(m_widget, m_frame);
    m_edge->setGeometry(m_widget->rect());
    m_edge->raise();
    m_edge->show();
}

// The rectangle is in the attached widget's own coordinates. It is only stored here and takes
// effect at the next updatePos, on attaching, moving or resizing.
void ShadowEffect::setValidRect(const QRect& rect)
{
    m_validRect = rect;
    m_validRectSet = true;
}

bool ShadowEffect::eventFilter(QObject* watched, QEvent* event)
{
    if (m_widget && watched == m_widget) {
        switch (event->type()) {
        case QEvent::Move:
            updatePos();
            break;
        case QEvent::Resize:
            updatePos();
            if (m_edge)
                m_edge->setGeometry(m_widget->rect());
            break;
        case QEvent::ChildAdded:
            // Children added later would stack above it.
            if (m_edge && m_edge->isVisible())
                m_edge->raise();
            break;
        case QEvent::Close:
            close();
            break;
        case QEvent::Hide:
            hide();
            break;
        case QEvent::Show:
            if (!m_startHidden) {
                if (isWindow(m_widget))
                    showUnderWindow();
                else
                    show();
            }
            break;
        case QEvent::WindowActivate:
            // A hidden window can still be activated on its way out: its shadow stays hidden.
            if (!m_startHidden && isWindow(m_widget) && m_widget->isVisible()) {
                // A shadow already showing is raised first and the window after it, which leaves
                // the window on top. A hidden one goes through showUnderWindow, so a compositing
                // manager started since then replaces the edge with the shadow at this activation.
                if (isVisible()) {
                    raise();
                    m_widget->raise();
                } else {
                    showUnderWindow();
                }
            }
            break;
        default:
            break;
        }
    } else if (watched == this && event->type() == QEvent::Paint) {
        paintRings();
    }
    // Events are only observed, never consumed: the attached widget still handles each of them
    // itself.
    return false;
}

// Falls with the square root of the ring, steeply near the widget and slowly further out. With
// width 9 and strength 90, rings 0, 1, 4 and 8 get 90, 60, 30 and 5. The width must be above 0, as
// it is divided by.
int ShadowEffect::RingAlpha(int ring, int width, int strength)
{
    return int(strength - std::sqrt(double(ring)) * strength / std::sqrt(double(width)));
}

// Inner rings reach as far as their own number; outer ones follow a circle of radius width, less 3
// pixels, which rounds the corner. With width 10, rings 0 to 5 reach 0 to 5, then rings 6 to 9
// reach 4, 3, 1 and -3. The ring must stay below the width, or the root is taken of a negative
// number.
int ShadowEffect::RingCornerReach(int ring, int width)
{
    if ((ring + 2) > width / std::sqrt(2.0))
        return int(std::sqrt(double(width * width - (ring + 1) * (ring + 1))) - 3.0);
    return ring;
}

void ShadowEffect::paintRings()
{
    if (m_width <= 0 || m_frame == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The extra 1 makes up for QRect's right() and bottom() naming the last pixel inside. With a
    // shadow 120 wide and width 10, L is 10 and R is 110, so the outermost right ring falls on
    // column 119, the last one.
    const QRect inner = QRect(0, 0, width() + 1, height() + 1).adjusted(m_width, m_width, -m_width, -m_width);
    const int L = inner.left(), T = inner.top(), R = inner.right(), B = inner.bottom();
    QColor color = m_color;
    for (int i = 0; i < m_width; ++i) {
        // A strength above 255 would give inner rings an alpha QColor does not accept.
        color.setAlpha(qBound(0, RingAlpha(i, m_width, m_strength), 255));
        painter.setPen(color);
        const int c = RingCornerReach(i, m_width);
        // At a corner whose other side is shadowed too, the line runs c past it; at one without,
        // it stops i short, so the rings end there in a slant.
        const int a = (m_frame & Top) ? -c : i;
        const int b = (m_frame & Bottom) ? c : -i;
        const int p = (m_frame & Left) ? -c : i;
        const int q = (m_frame & Right) ? c : -i;
        if (m_frame & Left)
            painter.drawLine(L - i, T + a, L - i, B + b);
        if (m_frame & Right)
            painter.drawLine(R + i, T + a, R + i, B + b);
        if (m_frame & Top)
            painter.drawLine(L + p, T - i, R + q, T - i);
        if (m_frame & Bottom)
            painter.drawLine(L + p, B + i, R + q, B + i);
    }
}
