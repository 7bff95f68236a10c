/*
 * Shows a main list and, beside it, a sub list refilled for the main row under the mouse. Each row
 * carries its key as item data, so a click can report key and text without searching the maps.
 * Whenever the sub list is to show or hide, a signal tells the owner, which sets the width and
 * calls AdjustListSize. InitDate has to fill the maps first, since heights are computed from the
 * number of main entries.
 */
#include "NxCascadingListWidget.h"

#include <formkit/views/NxListWidget.h>

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace NXGUI {

namespace {

QVBoxLayout* Column(QWidget* list)
{
    auto* column = new QVBoxLayout;
    column->addWidget(list, 0);
    // The stretch takes spare height, so a list shorter than the pop-up stays at the top.
    column->addStretch(0);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

} // namespace

NxCascadingListWidget::NxCascadingListWidget(QWidget* parent) : NxComboBoxPopupContainer(parent)
{
    // Only the lists paint.
    setAttribute(Qt::WA_TranslucentBackground);

    m_pMainList = new NxListWidget();
    // Without mouse tracking itemEntered would come only while a button is held, and hovering
    // would not open the sub list.
    m_pMainList->setMouseTracking(true);
    m_pMainList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_pMainList, &QListWidget::itemEntered, this, &NxCascadingListWidget::OnMainListItemEnter);
    connect(m_pMainList, &QListWidget::itemClicked, this, &NxCascadingListWidget::OnMainListItemClicked);

    m_pSubList = new NxListWidget(this);
    connect(m_pSubList, &QListWidget::itemClicked, this, &NxCascadingListWidget::OnCascadingListItemClicked);
    m_pSubList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QHBoxLayout;
    layout->addLayout(Column(m_pMainList), 0);
    layout->addLayout(Column(m_pSubList), 0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    m_pSubList->hide();
}

NxCascadingListWidget::~NxCascadingListWidget() = default;

void NxCascadingListWidget::InitDate(QMap<int, QString> mainItems, QMap<int, QMap<int, QString>> subItems)
{
    m_mapMain = std::move(mainItems);
    m_mapSub = std::move(subItems);
    // Rows appear in ascending key order. They are added without clearing the list, so a second
    // call would leave the earlier rows in place.
    for (auto it = m_mapMain.cbegin(); it != m_mapMain.cend(); ++it) {
        auto* item = new QListWidgetItem(it.value());
        item->setData(MainKeyRole, it.key());
        m_pMainList->addItem(item);
    }
}

const QMap<int, QString>* NxCascadingListWidget::GetCascadingMapByMainListItem(int nMainKey) const
{
    const auto it = m_mapSub.constFind(nMainKey);
    // The pointer leads into m_mapSub and holds only as long as that map is unchanged; null means
    // the group has no member map.
    return it == m_mapSub.cend() ? nullptr : &it.value();
}

void NxCascadingListWidget::SetCascadingListVisible(bool bVisible)
{
    // Visibility changes before the signal, so a listener that calls AdjustListSize measures the
    // new arrangement.
    m_pSubList->setVisible(bVisible);
    emit SignalCascadingListVisibleChange(bVisible);
}

void NxCascadingListWidget::AdjustListSize()
{
    const int mainCount = m_mapMain.size();
    // Without entries there is no first row to measure.
    if (mainCount <= 0) {
        m_pMainList->setFixedHeight(0);
        setFixedHeight(0);
        return;
    }
    // Every row is taken to be as tall as the first.
    const int rowHeight = m_pMainList->visualItemRect(m_pMainList->item(0)).height();
    const int mainHeight = mainCount * rowHeight;
    // isHidden tells whether the list itself was hidden; isVisible would also be false while the
    // pop-up is still closed.
    if (m_pSubList->isHidden()) {
        m_pMainList->setFixedHeight(mainHeight);
        setFixedHeight(mainHeight);
        return;
    }
    // With 20 pixel rows, 3 groups and 5 members give max(100, 60) = 100 for both lists; with 2
    // members the groups decide, at 60.
    const int height = qMax(m_pSubList->count() * rowHeight, mainHeight);
    m_pMainList->setFixedHeight(height);
    m_pSubList->setFixedHeight(height);
    setFixedHeight(height);
}

void NxCascadingListWidget::OnMainListItemEnter(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    // Selecting the hovered row keeps the group marked while the mouse moves over to its members.
    pItem->setSelected(true);
    const int key = pItem->data(MainKeyRole).toInt();
    const auto sub = m_mapSub.constFind(key);
    // Only a missing entry closes the sub list; a group with an empty map still opens one without
    // rows.
    if (sub == m_mapSub.cend()) {
        m_pSubList->hide();
        emit SignalCascadingListVisibleChange(false);
        return;
    }
    m_pSubList->clear();
    for (auto it = sub->cbegin(); it != sub->cend(); ++it) {
        auto* item = new QListWidgetItem(it.value());
        item->setData(SubKeyRole, it.key());
        m_pSubList->addItem(item);
    }
    // Heard while the sub list still has its old visibility: the box measures
    // the heights before the sub list shows.
    emit SignalCascadingListVisibleChange(true);
    // The list may still be scrolled from the previous group.
    m_pSubList->scrollToTop();
    m_pSubList->show();
}

void NxCascadingListWidget::OnMainListItemClicked(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    // The choice is reported first; the signal after hiding then lets the owner return to single
    // width.
    emit SignalMainListItemClicked(pItem->data(MainKeyRole).toInt(), pItem->text());
    m_pSubList->hide();
    emit SignalCascadingListVisibleChange(false);
}

void NxCascadingListWidget::OnCascadingListItemClicked(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    // The group's key is not sent along, so listeners cannot tell by key between equal member keys
    // in two groups.
    emit SignalCascadingListItemClicked(pItem->data(SubKeyRole).toInt(), pItem->text());
    m_pSubList->hide();
    emit SignalCascadingListVisibleChange(false);
}

} // namespace NXGUI
