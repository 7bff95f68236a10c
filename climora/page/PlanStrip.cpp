/*
 * Shows the plan buttons through a clipping view and scrolls by shifting their widget left by
 * m_offset pixels. The arrows and the wheel both go through step, which picks a button and leaves
 * the scrolling to showWhole. Changes of size, content or offset end in lay, which alone limits
 * the offset and sets the geometry and the arrows' state. Until setButtons is called, the strip
 * has no content and these steps do nothing.
 */
#include "PlanStrip.h"

#include <QEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace {

constexpr int kArrowWidth = 18;
constexpr int kArrowGap = 4;
constexpr int kRowHeight = 26;

QToolButton* Arrow(QWidget* parent, const char* name, Qt::ArrowType type, const QString& tip)
{
    auto* arrow = new QToolButton(parent);
    arrow->setObjectName(name);
    arrow->setArrowType(type);
    arrow->setToolTip(tip);
    arrow->setAutoRaise(true);
    // An arrow held down keeps stepping.
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->hide();
    return arrow;
}

} // namespace

PlanStrip::PlanStrip(QWidget* parent)
    : QWidget(parent), m_view(new QWidget(this)),
      m_back(Arrow(this, "btnPlansBack", Qt::LeftArrow, tr("Earlier plans"))),
      m_forward(Arrow(this, "btnPlansForward", Qt::RightArrow, tr("Later plans")))
{
    m_view->setObjectName("planView");
    setMinimumHeight(kRowHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(m_back, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_forward, &QToolButton::clicked, this, [this] { step(1); });
}

void PlanStrip::setButtons(QWidget* buttons)
{
    m_buttons = buttons;
    // Changing the parent hides a widget, so it is shown again below.
    buttons->setParent(m_view);
    buttons->installEventFilter(this);
    buttons->show();
    updateGeometry();
    lay();
}

int PlanStrip::contentWidth() const
{
    return m_buttons ? m_buttons->sizeHint().width() : 0;
}

QSize PlanStrip::sizeHint() const
{
    return QSize(contentWidth(), kRowHeight);
}

QSize PlanStrip::minimumSizeHint() const
{
    // The widest button whole between the two arrows, never more than all of them.
    int widest = 0;
    // isHidden() is asked, not isVisible(), which would be false for every button while the window
    // itself is not shown. The maximum width caps the hint because the layout does not go beyond
    // it.
    if (m_buttons)
        for (const QWidget* child : m_buttons->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                widest = std::max(widest, std::min(child->sizeHint().width(), child->maximumWidth()));
    // With a widest button of 100 pixels this gives 100 + 2 * 22 = 144, or the content's width if
    // that is smaller.
    return QSize(std::min(contentWidth(), widest + 2 * (kArrowWidth + kArrowGap)), kRowHeight);
}

bool PlanStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The buttons' layout has changed (a button came, went or was renamed):
    // the row gives the strip its new width.
    if (watched == m_buttons && event->type() == QEvent::LayoutRequest) {
        // Tells the row's layout of the new width. The strip is laid out at once as well, since no
        // resize event comes when its own width stays the same.
        updateGeometry();
        lay();
    }
    return QWidget::eventFilter(watched, event);
}

void PlanStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    lay();
}

void PlanStrip::wheelEvent(QWheelEvent* event)
{
    // A purely sideways wheel movement counts too. Each event moves by one button, whatever the
    // size of its delta.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // The back arrow is visible only on overflow; otherwise the event goes on to the default
    // handling.
    if (delta != 0 && m_back->isVisible()) {
        step(delta > 0 ? -1 : 1);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void PlanStrip::lay()
{
    if (!m_buttons)
        return;
    const int content = contentWidth();
    const bool overflow = content > width();
    // A strip 300 wide with 500 of content gets a view from 22 on, 256 wide, and offsets from 0 to
    // 244.
    const int viewLeft = overflow ? kArrowWidth + kArrowGap : 0;
    const int viewWidth = std::max(0, overflow ? width() - 2 * (kArrowWidth + kArrowGap) : width());
    m_back->setVisible(overflow);
    m_forward->setVisible(overflow);
    m_back->setGeometry(0, 0, kArrowWidth, height());
    m_forward->setGeometry(width() - kArrowWidth, 0, kArrowWidth, height());
    m_view->setGeometry(viewLeft, 0, viewWidth, height());
    // Pulls the offset back when the strip grew or buttons went. The inner max keeps the upper
    // limit from falling below 0, which std::clamp does not allow.
    m_offset = std::clamp(m_offset, 0, std::max(0, content - viewWidth));
    m_buttons->setGeometry(-m_offset, 0, std::max(content, viewWidth),
                           std::max(height(), m_buttons->sizeHint().height()));
    m_back->setEnabled(m_offset > 0);
    m_forward->setEnabled(m_offset < content - viewWidth);
}

void PlanStrip::step(int direction)
{
    if (!m_buttons)
        return;
    std::vector<const QWidget*> buttons;
    for (const QWidget* child : m_buttons->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            buttons.push_back(child);
    // Children come in the order they were added to their parent, which need not be their order in
    // the row, so they are sorted by position.
    std::sort(buttons.begin(), buttons.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    const QRect shown = shownPart();
    if (direction < 0) {
        // Searched from the right, so the nearest button cut off on the left is found, not the
        // first of the row. The other branch searches from the left for the same reason.
        const auto before = std::find_if(buttons.rbegin(), buttons.rend(),
                                         [&shown](const QWidget* b) { return b->x() < shown.left(); });
        if (before != buttons.rend())
            showWhole(*before);
    } else {
        const auto after = std::find_if(buttons.begin(), buttons.end(), [&shown](const QWidget* b) {
            return b->geometry().right() > shown.right();
        });
        if (after != buttons.end())
            showWhole(*after);
    }
}

void PlanStrip::showWhole(const QWidget* button)
{
    // A button's position means something here only within the buttons' widget, so others are
    // ignored.
    if (!m_buttons || !button || button->parentWidget() != m_buttons)
        return;
    // In a view 256 wide at offset 0, a button covering 300 to 399 gives the offset 399 + 1 - 256
    // = 144. The 1 is needed because right() is the last pixel inside. A button already whole
    // leaves the offset alone.
    const QRect shown = shownPart();
    if (button->x() < shown.left())
        m_offset = button->x();
    else if (button->geometry().right() > shown.right())
        m_offset = button->geometry().right() + 1 - shown.width();
    lay();
}

QRect PlanStrip::shownPart() const
{
    return QRect(m_offset, 0, m_view->width(), m_view->height());
}
