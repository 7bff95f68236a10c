/*
 * Places headers and section widgets by hand, with no layout object, and slides them when the open
 * section changes. A header's id in the button group equals its section's index in m_vecItems, and
 * that match carries a click to the right widget. onButtonClicked picks the section to open and
 * starts one move per section in between. While m_nSlidesRunning is above zero no widget is
 * hidden; the last slide to end hides the closed ones.
 */
#include <formkit/inputs/FolderBar.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>

#include <foundation/Log.h>

FolderBar::FolderBar(QWidget* parent) : QWidget(parent)
{
    m_pButtonGroup = new QButtonGroup(this);
    connect(m_pButtonGroup, &QButtonGroup::idClicked, this, &FolderBar::onButtonClicked);
}

FolderBar::~FolderBar()
{
    Foundation::Console("~~~~~fold bar~~~~~~\n");
    // A slide still running ends here, while the sections are still known.
    qDeleteAll(findChildren<QPropertyAnimation*>());
    m_vecItems.clear();
}

// With three sections in a bar 300 high this is 300 - 90 = 210.
int FolderBar::contentHeight() const
{
    return height() - m_vecItems.size() * kHeaderHeight;
}

void FolderBar::addItem(QWidget* widget, const QString& title)
{
    if (!widget)
        return;
    // Appended before anything else: the size test for the first section and updateLayout both
    // count the new entry.
    m_vecItems.append(FolderBarItem{title, widget});
    auto* header = new QPushButton(title, this);
    header->setProperty("hasBottomBorder", false);
    header->setCheckable(true);
    widget->setParent(this);
    // The button count before the insertion is the new section's index; button(i) finds the header
    // of section i only while the two agree.
    m_pButtonGroup->addButton(header, m_pButtonGroup->buttons().size());
    if (m_vecItems.size() == 1) {
        header->setProperty("hasBottomBorder", true);
        header->setChecked(true);
        m_pCurrentWidget = widget;
        m_nCurrentIndex = 0;
    }
    header->raise();
    widget->raise();
    widget->setVisible(widget == m_pCurrentWidget);
    updateLayout();
}

void FolderBar::resizeEvent(QResizeEvent*)
{
    updateLayout();
}

// With three sections, a height of 300 and the second open, the headers go to 0, 30 and 270.
// Closed widgets also get the full content height, so a slide has to change only their position.
void FolderBar::updateLayout()
{
    const int w = width();
    const int content = contentHeight();
    int y = 0;
    for (int i = 0; i < m_vecItems.size(); ++i) {
        if (QAbstractButton* header = m_pButtonGroup->button(i))
            header->setGeometry(0, y, w, kHeaderHeight);
        y += kHeaderHeight;
        QWidget* widget = m_vecItems[i].widget;
        widget->setGeometry(0, y, w, content);
        if (widget == m_pCurrentWidget)
            y += content;
    }
    if (m_nSlidesRunning == 0)
        showOnlyOpenSection();
}

void FolderBar::showOnlyOpenSection()
{
    for (const FolderBarItem& item : m_vecItems)
        item.widget->setVisible(item.widget == m_pCurrentWidget);
}

void FolderBar::onButtonClicked(int index)
{
    const int n = m_vecItems.size();
    if (index < 0 || index >= n)
        return;
    const int cur = m_nCurrentIndex;
    // A click on the open header goes back to the previous section, or to the next one if there is
    // none yet. With section 0 open from the start, clicking it opens section 1.
    int target = -1;
    if (index == cur) {
        if (m_nPreviousIndex >= 0 && m_nPreviousIndex < n && m_nPreviousIndex != index)
            target = m_nPreviousIndex;
        else if (cur + 1 < n)
            target = cur + 1;
        else {
            // A single open section stays open; keep its header checked.
            if (QAbstractButton* header = m_pButtonGroup->button(cur))
                header->setChecked(true);
            return;
        }
    } else {
        target = index;
    }
    // Every section that slides, and the one it uncovers, shows while it moves.
    for (int i = qMin(cur, target); i <= qMax(cur, target); ++i) {
        if (i >= 0)
            m_vecItems[i].widget->show();
    }
    // Opening a later section moves those after the current one up, through the target; opening an
    // earlier one moves those after the target down, through the current. From 0 to 2, sections 1
    // and 2 rise; from 2 to 0, the same two sink.
    if (cur < target) {
        for (int i = cur + 1; i <= target; ++i)
            move_item_index(i, false);
    } else if (cur > target) {
        for (int i = target + 1; i <= cur; ++i)
            move_item_index(i, true);
    }
    const QList<QAbstractButton*> buttons = m_pButtonGroup->buttons();
    for (int k = 0; k < buttons.size(); ++k) {
        QAbstractButton* header = m_pButtonGroup->button(k);
        if (!header)
            continue;
        // Sheet rules on a property are not re-evaluated when it changes, hence the polish after
        // it.
        header->setProperty("hasBottomBorder", k == buttons.size() - 1 || k == target);
        style()->polish(header);
    }
    // The target need not be the header that was clicked. setChecked does not emit idClicked, so
    // this does not come back here.
    if (QAbstractButton* header = m_pButtonGroup->button(target))
        header->setChecked(true);
    m_pCurrentWidget = m_vecItems[target].widget;
    m_nPreviousIndex = cur;
    m_nCurrentIndex = target;
}

void FolderBar::move_item_index(int index, bool down)
{
    // These end positions must equal those of updateLayout: for index 2 of three at height 300,
    // the header ends at 60 going up and at 60 + 210 = 270 going down.
    int top = index * kHeaderHeight;
    if (down)
        top += contentHeight();
    QWidget* widget = m_vecItems[index].widget;
    auto* widgetAnim = new QPropertyAnimation(widget, "geometry");
    widgetAnim->setDuration(kAnimationMs);
    // Starting from the present geometry lets a click during a slide carry on without a jump.
    widgetAnim->setStartValue(widget->geometry());
    widgetAnim->setEndValue(QRect(0, top + kHeaderHeight, widget->width(), widget->height()));
    ++m_nSlidesRunning;
    // DeleteWhenStopped makes the end of the slide destroy the animation, which lowers the count.
    // Only widget animations are counted; a header's runs equally long beside it.
    connect(widgetAnim, &QObject::destroyed, this, [this] {
        if (--m_nSlidesRunning == 0)
            showOnlyOpenSection();
    });
    QAbstractButton* header = m_pButtonGroup->button(index);
    widgetAnim->start(QAbstractAnimation::DeleteWhenStopped);
    if (!header)
        return;
    auto* headerAnim = new QPropertyAnimation(header, "geometry");
    headerAnim->setDuration(kAnimationMs);
    headerAnim->setStartValue(header->geometry());
    headerAnim->setEndValue(QRect(header->x(), top, header->width(), header->height()));
    headerAnim->start(QAbstractAnimation::DeleteWhenStopped);
}
