/*
 * Keeps the wall buttons sorted by their order and shows a window of them at a time. The list and
 * the layout run in step: a button has the same index in both, with a spacer after the last.
 * Visibility goes through ShowPage, which keeps m_iFirstIndex within range, so adding, removing
 * and paging end there. Which wall is current is stored in the buttons themselves, and the queries
 * walk the list to find it.
 */
#include "QTvWallNavWidget.h"

#include "QTvWallNav.h"

#include <foundation/Log.h>

#include <QHBoxLayout>
#include <QSpacerItem>

#include <algorithm>

QTvWallNavWidget::QTvWallNavWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(752, 26);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setObjectName("horizontalLayout");
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    // Stays the last item, because buttons are inserted by list index in front of it; it takes up
    // the spare width and holds them to the left.
    m_pLayout->addItem(new QSpacerItem(749, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLayout->setSpacing(13);
}

// Inserts before the first button of a greater order: with orders (1,0), (1,0), (2,0), a new (1,0)
// lands at index 2. A button placed before the end of the page shifts those after it, so the page
// is laid out again. One placed beyond it is hidden explicitly, or the layout would show it. No
// check for duplicates is made here; callers can ask IsTvWallExist first.
void QTvWallNavWidget::AddTvWall(const TvWallNavInfo_t& info)
{
    auto* pNav = new QTvWallNav();
    pNav->SetTvWallInfo(info);
    pNav->setFixedWidth(122);
    // In its place by its order, after the walls of an equal order.
    const auto later = std::find_if(m_listTvWallNav.begin(), m_listTvWallNav.end(),
                                    [&](QTvWallNav* other) { return info.Order() < other->Order(); });
    const int index = static_cast<int>(later - m_listTvWallNav.begin());
    m_pLayout->insertWidget(index, pNav);
    m_listTvWallNav.insert(index, pNav);
    connect(pNav, &QTvWallNav::sgnTVWallShow, this, &QTvWallNavWidget::sgnTVWallShow);
    // The page on show stays; the buttons on it follow the order.
    if (index < m_iFirstIndex + m_iPageSize)
        ShowPage(m_iFirstIndex);
    else
        pNav->hide();
    emit sgnTVWallExistStatus(true);
}

// Deletes the button at once, so pointers got from FindTvWallNav or Buttons() must not be used
// afterwards. The bar returns to its first page even when no wall matched: prePage asks for index
// -3, which ShowPage raises to 0.
void QTvWallNavWidget::RemoveTvWall(long devId, int layoutId)
{
    QTvWallNav* pNav = FindTvWallNav(devId, layoutId);
    if (pNav) {
        disconnect(pNav, nullptr, this, nullptr);
        m_pLayout->removeWidget(pNav);
        m_listTvWallNav.removeOne(pNav);
        delete pNav;
    }
    m_iFirstIndex = 0;
    prePage();
    if (m_listTvWallNav.isEmpty())
        emit sgnTVWallExistStatus(false);
}

bool QTvWallNavWidget::IsTvWallExist(long devId, int layoutId) const
{
    return FindTvWallNav(devId, layoutId) != nullptr;
}

QTvWallNav* QTvWallNavWidget::FindTvWallNav(long devId, int layoutId) const
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        if (pNav->GetDevID() == devId && pNav->GetLayoutID() == layoutId)
            return pNav;
    return nullptr;
}

// The out parameters are written only when true is returned.
bool QTvWallNavWidget::GetCurrentTvWall(long& devId, int& layoutId, QString& name) const
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        if (pNav->IsCurrent()) {
            devId = pNav->GetDevID();
            layoutId = pNav->GetLayoutID();
            name = pNav->GetTvWallName();
            return true;
        }
    return false;
}

bool QTvWallNavWidget::IsCurrentTvWall(long devId, int layoutId) const
{
    QTvWallNav* pNav = FindTvWallNav(devId, layoutId);
    return pNav && pNav->IsCurrent();
}

// Visits the whole list so that old marks are cleared as well; ids that match no button leave no
// wall current.
void QTvWallNavWidget::SetCurrentTvWall(long devId, int layoutId)
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        pNav->SetCurrent(pNav->GetDevID() == devId && pNav->GetLayoutID() == layoutId);
}

void QTvWallNavWidget::ClearCurrentTvWall()
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        if (pNav->IsCurrent()) {
            pNav->SetCurrent(false);
            return;
        }
}

// False means either that the current wall is disabled or that there is no current wall.
bool QTvWallNavWidget::IsCurrentTvWallEnabled() const
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        if (pNav->IsCurrent())
            return pNav->IsEnabled();
    return false;
}

// Sets the mark only: no signal is sent, and marks on other buttons stay.
bool QTvWallNavWidget::SelectFirstTvWall()
{
    if (m_listTvWallNav.isEmpty())
        return false;
    m_listTvWallNav.first()->SetCurrent(true);
    return true;
}

// The list is sorted, so this finds the enabled wall of the lowest order.
bool QTvWallNavWidget::GetFirstEnabledTvWall(long& devId, int& layoutId, QString& name) const
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        if (pNav->IsEnabled()) {
            devId = pNav->GetDevID();
            layoutId = pNav->GetLayoutID();
            name = pNav->GetTvWallName();
            return true;
        }
    return false;
}

void QTvWallNavWidget::GetLayoutIDs(long devId, QList<int>& out) const
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        if (pNav->GetDevID() == devId)
            out.append(pNav->GetLayoutID());
}

// Adds to what the map already holds. The result is sorted by device id and layout id, not in the
// order of the bar.
void QTvWallNavWidget::GetAllTvWalls(QMap<long, QMap<int, QString>>& out) const
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        out[pNav->GetDevID()][pNav->GetLayoutID()] = pNav->GetTvWallName();
}

// The button keeps its place, since its order was fixed by SetTvWallInfo.
void QTvWallNavWidget::RenameTvWall(long devId, int layoutId, const QString& name)
{
    for (QTvWallNav* pNav : m_listTvWallNav)
        if (pNav->GetDevID() == devId && pNav->GetLayoutID() == layoutId)
            pNav->SetTvWallName(name);
}

void QTvWallNavWidget::SetSelectedStatus(QTvWallNav* pNav, bool checked, bool shadowVisible)
{
    Foundation::Console("SetSelectedStatus, m_listTvWallNav.size(): %d\n", static_cast<int>(m_listTvWallNav.size()));
    if (pNav)
        pNav->SetSelectedState(checked, shadowVisible);
}

void QTvWallNavWidget::ShowPage(int first)
{
    const int n = m_listTvWallNav.size();
    for (QTvWallNav* pNav : m_listTvWallNav)
        pNav->hide();
    // Pulls the start back so that the last page is full: with 7 walls a request for 6 becomes 4
    // and shows 4, 5 and 6. With 2 walls the inner result is -1, raised to 0. Going back from 4
    // therefore starts at 1, then at 0.
    first = std::max(0, std::min(n - m_iPageSize, first));
    m_iFirstIndex = first;
    for (int i = first; i < first + m_iPageSize && i < n; ++i)
        m_listTvWallNav[i]->show();
}

void QTvWallNavWidget::nextPage()
{
    if (m_iFirstIndex < 0)
        return;
    Foundation::Console("nextPage, m_listTvWallNav.size(): %d\n", static_cast<int>(m_listTvWallNav.size()));
    ShowPage(m_iFirstIndex + m_iPageSize);
}

void QTvWallNavWidget::prePage()
{
    if (m_iFirstIndex < 0)
        return;
    Foundation::Console("prePage, m_listTvWallNav.size(): %d\n", static_cast<int>(m_listTvWallNav.size()));
    ShowPage(m_iFirstIndex - m_iPageSize);
}
