/*
 * Shows one shared bubble beside an anchor widget. ShowTip measures the text, sizes the box and
 * label, shapes the window to its outline, places it and starts both the fade-in and the display
 * timer; when that timer fires, a fade-out runs and its end hides the bubble. The sizing, placing
 * and outline helpers are static and work from their arguments alone, but they share the 5-pixel
 * arrow and must agree on its side. The bubble is hidden, not deleted, so the next tip reuses it.
 */
#include "NxTipLabel.h"

#include <formkit/base/Compositing.h>

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTextEdit>
#include <QTimerEvent>

namespace NXGUI {

namespace {
NxTipLabel* g_tipLabel = nullptr;

const int kArrow = 5;
const int kMinWidth = 200;
const int kMaxWidth = 300;
const int kFadeMs = 1000;

// Releases the bubble when the library goes away.
struct TipLabelGuard {
    ~TipLabelGuard() { NxTipLabel::Release(); }
} g_tipLabelGuard;
} // namespace

NxTipLabel* NxTipLabel::Instance()
{
    if (!g_tipLabel)
        g_tipLabel = new NxTipLabel();
    return g_tipLabel;
}

void NxTipLabel::Release()
{
    if (g_tipLabel) {
        // Deletion waits for the event loop, while the pointer is cleared at once, so a later
        // Instance() builds a new bubble instead of returning the dying one.
        g_tipLabel->deleteLater();
        g_tipLabel = nullptr;
    }
}

NxTipLabel::NxTipLabel()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    m_textBox = new QTextEdit(this);
    // The style sheet below selects by this object name, so the two must change together.
    m_textBox->setObjectName("m_tipLabel");
    m_textBox->setStyleSheet(QString("QTextEdit#m_tipLabel{border-radius:%1px;}").arg(4));
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBox->setReadOnly(true);
    m_textBox->setContextMenuPolicy(Qt::NoContextMenu);
    m_textBox->setWordWrapMode(QTextOption::WordWrap);

    m_fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    m_fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
    connect(m_fadeOut, &QPropertyAnimation::finished, this, &NxTipLabel::OnFadeOutFinished);
}

NxTipLabel::~NxTipLabel()
{
    m_displayTimer.stop();
    // After Release the pointer may already belong to a newer bubble, which must not be forgotten
    // here.
    if (g_tipLabel == this)
        g_tipLabel = nullptr;
}

// Widths below 200 keep the text's own width and one line: 150 gives 168 by 28. From 300 on, lines
// are counted by rounding up: 650 makes 3 lines, and with a line spacing of 16 and no leading the
// box is 318 by 66. A text of 310 counts as 2 lines but fits the widened 318, so its height drops
// to 26.
QSize NxTipLabel::BoxSize(int textWidth, int lineSpacing, int leading)
{
    int w = qBound(kMinWidth, textWidth, kMaxWidth);
    int h;
    int lines = 0;
    if (w == kMaxWidth) {
        lines = textWidth / kMaxWidth + (textWidth % kMaxWidth ? 1 : 0);
        h = lines * (lineSpacing + 2 * leading) + 16;
    } else if (w == kMinWidth) {
        h = 26;
        w = textWidth;
    } else {
        h = 26;
    }
    w += 18;
    h += 2;
    // Just over 300 pixels still fits on one line of the widened box.
    if (w > textWidth && lines == 2)
        h = 26;
    return QSize(w, h);
}

// The label size passed in already includes the arrow; left and right add a further 5-pixel
// offset. QRect::right() is the last pixel inside: an anchor 80 wide at x 100 has right() 179, so
// a bubble on its right starts at 184.
QPoint NxTipLabel::PlaceNextTo(const QRect& g, const QSize& labelSize, int direction)
{
    switch (direction) {
    case ShowLeft:
        return QPoint(g.left() - labelSize.width() - kArrow, g.top());
    case ShowAbove:
        return QPoint(g.left(), g.top() - labelSize.height());
    case ShowBelow:
        return QPoint(g.left(), g.bottom());
    default:
        return QPoint(g.right() + kArrow, g.top());
    }
}

void NxTipLabel::ShowTip(QWidget* anchor, const QString& text, int direction)
{
    m_direction = direction;
    const QFontMetrics fm = m_textBox->fontMetrics();
    const QRect r = fm.boundingRect(text);
    const QSize box = BoxSize(r.width(), fm.lineSpacing(), fm.leading());
    const int w = box.width(), h = box.height();

    // The text box keeps 1 pixel free for the border, and on the arrow's side 5 more, hence the
    // offsets of 6. An unknown direction is stored as ShowRight, so that the later outline and
    // placement match this layout.
    switch (m_direction) {
    case ShowLeft:
        m_textBox->setGeometry(1, 1, w - 2, h - 2);
        setFixedSize(w + kArrow, h);
        break;
    case ShowAbove:
        m_textBox->setGeometry(1, 1, w - 2, h - 2);
        setFixedSize(w, h + kArrow);
        break;
    case ShowBelow:
        m_textBox->setGeometry(1, 6, w - 2, h - 2);
        setFixedSize(w, h + kArrow);
        break;
    default:
        m_direction = ShowRight;
        m_textBox->setGeometry(6, 1, w - 2, h - 2);
        setFixedSize(w + kArrow, h);
        break;
    }
    m_textBox->setText(text);
    // Translucent only where a compositing manager composes it; else opaque and
    // shaped to its outline, where clear pixels would show black.
    if (!isVisible() && TakeSeeThroughLook(this))
        destroy();
    // The outline is built from size(), so this has to follow setFixedSize.
    ShapeToOutline(this, Outline(size(), m_direction));

    // PlaceNextTo answers in the coordinates of the anchor's parent, while the bubble is a
    // top-level window and needs global ones. Without an anchor or parent it isn't moved.
    if (anchor && anchor->parentWidget()) {
        const QPoint p = PlaceNextTo(anchor->geometry(), size(), m_direction);
        move(anchor->parentWidget()->mapToGlobal(p));
    }

    show();
    // The show time includes the fade-in: by default the fade-out begins after 3000 ms and ends
    // about 1000 ms later.
    m_displayTimer.start(m_showTime, this);
    m_fadeIn->stop();
    // A fade-out stopped midway doesn't emit finished(), so an earlier tip's ending can't hide
    // this one.
    m_fadeOut->stop();
    m_fadeIn->setDuration(kFadeMs);
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->start();
}

void NxTipLabel::SetShowTime(int ms)
{
    if (ms > 300)
        m_showTime = ms;
}

void NxTipLabel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_displayTimer.timerId())
        return;
    m_displayTimer.stop();
    // Both animations write windowOpacity, and a show time of, say, 500 ms ends before the 1000 ms
    // fade-in does, so that one must stop first.
    m_fadeIn->stop();
    m_fadeOut->setDuration(kFadeMs);
    m_fadeOut->setStartValue(1.0);
    m_fadeOut->setEndValue(0.0);
    m_fadeOut->start();
}

void NxTipLabel::OnFadeOutFinished()
{
    hide();
}

QPainterPath NxTipLabel::Outline(const QSize& size, int direction)
{
    const int W = size.width(), H = size.height();
    const int R = W - 1, B = H - 1;
    // Left end of the arrow's 10-pixel base, centred: a width of 210 gives 100, with the tip at
    // 105.
    const int m = (W - 10) / 2;
    QPainterPath p;
    switch (direction) {
    case ShowLeft: // arrow on the right
        // The body ends 5 pixels short of the right edge; the arrow sits at a fixed height, y 9 to
        // 19 with its tip at 14, whatever the label's height.
        p.moveTo(R - 9, 0);
        p.lineTo(4, 0);
        p.quadTo(0, 0, 0, 4);
        p.lineTo(0, B - 4);
        p.quadTo(0, B, 4, B);
        p.lineTo(R - 9, B);
        p.quadTo(R - 5, B, R - 5, B - 4);
        p.lineTo(W - 5, 19);
        p.lineTo(W, 14);
        p.lineTo(W - 5, 9);
        p.lineTo(R - 5, 4);
        p.quadTo(R - 5, 0, R - 9, 0);
        break;
    case ShowAbove: // arrow at the bottom
        p.moveTo(R - 4, 0);
        p.lineTo(4, 0);
        p.quadTo(0, 0, 0, 4);
        p.lineTo(0, B - 9);
        p.quadTo(0, B - 5, 4, B - 5);
        p.lineTo(m, H - 5);
        p.lineTo(m + 5, H - 1);
        p.lineTo(m + 10, H - 5);
        p.lineTo(R - 4, B - 5);
        p.quadTo(R, B - 5, R, B - 9);
        p.lineTo(R, 4);
        p.quadTo(R, 0, R - 4, 0);
        break;
    case ShowBelow: // arrow at the top
        p.moveTo(R - 4, 5);
        p.lineTo(m + 10, 5);
        p.lineTo(m + 5, 1);
        p.lineTo(m, 5);
        p.lineTo(4, 5);
        p.quadTo(0, 5, 0, 9);
        p.lineTo(0, B - 4);
        p.quadTo(0, B, 4, B);
        p.lineTo(R - 4, B);
        p.quadTo(R, B, R, B - 4);
        p.lineTo(R, 9);
        p.quadTo(R, 5, R - 4, 5);
        break;
    default: // arrow on the left
        p.moveTo(R - 4, 0);
        p.lineTo(9, 0);
        p.quadTo(5, 0, 5, 4);
        p.lineTo(5, 9);
        p.lineTo(0, 14);
        p.lineTo(5, 19);
        p.lineTo(5, B - 4);
        p.quadTo(5, B, 9, B);
        p.lineTo(R - 4, B);
        p.quadTo(R, B, R, B - 4);
        p.lineTo(R, 4);
        p.quadTo(R, 0, R - 4, 0);
        break;
    }
    p.closeSubpath();
    return p;
}

void NxTipLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_borderColor);
    QLinearGradient fill(rect().topLeft(), rect().bottomLeft());
    fill.setColorAt(0, m_bgColor);
    fill.setColorAt(0.5, m_bgColor);
    fill.setColorAt(1, m_bgColor);
    painter.setBrush(fill);
    PaintOutline(painter, this, Outline(size(), m_direction));
}

} // namespace NXGUI
