/*
 * Connects a two-level list pop-up to a combo box that displays the latest choice. InitDate builds
 * and fills the pop-up and listens to its signals. A click comes back as a key and a text, from
 * which the box records the chosen keys, replaces its single entry and closes. When the sub list
 * comes or goes, the box switches the pop-up between double and single width.
 */
#include "NxCascadingListComBox.h"

#include "NxCascadingListWidget.h"

namespace NXGUI {

NxCascadingListComBox::NxCascadingListComBox(QWidget* parent) : NxCustomComboBox(parent) {}

NxCascadingListComBox::~NxCascadingListComBox() = default;

void NxCascadingListComBox::InitDate(QMap<int, QString> mainItems, QMap<int, QMap<int, QString>> subItems)
{
    if (m_pCascadingList)
        return;
    m_pCascadingList = new NxCascadingListWidget(this);
    m_pCascadingList->InitDate(std::move(mainItems), std::move(subItems));
    m_pCascadingList->AdjustListSize();
    SetPopupContainer(m_pCascadingList);
    connect(m_pCascadingList, &NxCascadingListWidget::SignalMainListItemClicked, this,
            &NxCascadingListComBox::OnMainListItemClicked);
    connect(m_pCascadingList, &NxCascadingListWidget::SignalCascadingListItemClicked, this,
            &NxCascadingListComBox::OnCascadingListItemClicked);
    connect(m_pCascadingList, &NxCascadingListWidget::SignalCascadingListVisibleChange, this,
            &NxCascadingListComBox::OnCascadingListVisibleChange);
}

void NxCascadingListComBox::GetCurrentChosenItem(QVector<int>& out)
{
    out = m_vecChosen;
}

void NxCascadingListComBox::showPopup()
{
    // Nothing to open before the first InitDate.
    if (!m_pCascadingList)
        return;
    // Besides hiding a sub list left from last time, this emits the visibility signal, whose
    // handler sets the pop-up to the box's present width.
    m_pCascadingList->SetCascadingListVisible(false);
    m_pCascadingList->AdjustListSize();
    NxCustomComboBox::showPopup();
}

void NxCascadingListComBox::OnCascadingListVisibleChange(bool bVisible)
{
    if (bVisible) {
        m_pCascadingList->setFixedWidth(2 * width());
        m_pCascadingList->AdjustListSize();
        m_pCascadingList->setFixedHeight(m_pCascadingList->sizeHint().height());
    } else {
        m_pCascadingList->setFixedWidth(width());
        m_pCascadingList->AdjustListSize();
    }
}

void NxCascadingListComBox::OnMainListItemClicked(int nItemValue, QString strItemName)
{
    m_vecChosen.clear();
    // A group with members 11 and 12 yields {11, 12}. A group without a member map leaves the
    // choice empty; its own key is not stored.
    if (const QMap<int, QString>* sub = m_pCascadingList->GetCascadingMapByMainListItem(nItemValue))
        m_vecChosen = sub->keys().toVector();
    // With the old entry gone, the added one becomes current and its text is shown.
    clear();
    addItem(strItemName);
    hidePopup();
}

void NxCascadingListComBox::OnCascadingListItemClicked(int nItemValue, QString strItemName)
{
    m_vecChosen = {nItemValue};
    clear();
    addItem(strItemName);
    hidePopup();
}

} // namespace NXGUI
