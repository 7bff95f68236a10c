// The card view: cards made from the table's rows, laid out in rows of the
// page's width, and removed with their devices.
#include "DevMgrWidget.h"

#include "DeviceNames.h"
#include "DeviceWidget.h"
#include "QListSortFilterProxyModel.h"

#include <formkit/base/CommonFun.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QPointer>
#include <QPushButton>
#include <QRegExp>
#include <QStandardItemModel>

#include <algorithm>
#include <limits>

namespace {

// Neighbouring cards share their edges: every card draws its right and bottom line, the first row
// adds the top and the first column the left. So the lines between cards stay one pixel wide;
// LayoutDeviceCards picks the sheet by position.
const char kFirstCard[] = "QWidget#CDeviceWidget{border:none;border-top:1px solid #3a3a3a;border-left:1px solid "
                          "#3a3a3a;border-right:1px solid #3a3a3a;border-bottom:1px solid #3a3a3a;}";
const char kFirstRow[] = "QWidget#CDeviceWidget{border:none;border-top:1px solid #3a3a3a;border-right:1px solid "
                         "#3a3a3a;border-bottom:1px solid #3a3a3a;}";
const char kFirstColumn[] = "QWidget#CDeviceWidget{border:none;border-left:1px solid #3a3a3a;border-right:1px "
                            "solid #3a3a3a;border-bottom:1px solid #3a3a3a;}";
const char kOtherCard[] =
    "QWidget#CDeviceWidget{border:none;border-right:1px solid #3a3a3a;border-bottom:1px solid #3a3a3a;}";

} // namespace

// Null for an id without a card, which is the case for each id until BuildCards has run.
CDeviceWidget* CDevMgrWidget::CardOf(qint64 uniqueId) const
{
    return m_cardById.value(uniqueId, nullptr);
}

// Enters the card both in the set of all cards and in the index by id. The two must stay in step;
// EraseCard is what undoes both.
CDeviceWidget* CDevMgrWidget::MakeCard(TabDevice_t device)
{
    auto* card = new CDeviceWidget(&device, m_pDeviceMgrSvr, this, ui.wgtChart);
    m_setDeviceCard.insert(card);
    m_cardById.insert(device.idUnique, card);
    return card;
}

// Cards are made the first time the card view is shown: the list view shows
// first, and a page of thousands of devices need not carry thousands of card
// widgets nobody looked at. From then on every answer keeps them in step.
void CDevMgrWidget::BuildCards()
{
    if (m_bCardsBuilt)
        return;
    m_bCardsBuilt = true;
    // The category whose button is checked, 5 meaning all devices; with no button checked it falls
    // back to 5.
    const int checked = [this] {
        for (auto it = m_mapCategoryBtn.constBegin(); it != m_mapCategoryBtn.constEnd(); ++it) {
            if (it.value()->isChecked())
                return it.key();
        }
        return 5;
    }();
    for (int row = 0; row < m_pDeviceModel->rowCount(); ++row) {
        QStandardItem* first = m_pDeviceModel->item(row, 0);
        TabDevice_t device = first->data(DevMgrRole::Record).value<TabDevice_t>();
        // The status cell is the fresher source: SetRowOnlineState changes the cell after a logout
        // but leaves the stored record as it was.
        device.online = m_pDeviceModel->item(row, 6)->data(Qt::UserRole).toBool();
        CDeviceWidget* card = MakeCard(device);
        card->SetOnlineState(device.online);
        if (first->checkState() == Qt::Checked)
            card->SetCheckState(Qt::Checked);
        if (checked == 5 || CardMatchesFilter(card, checked)) {
            m_setShownCard.insert(card);
        } else {
            card->hide();
        }
    }
}

bool CDevMgrWidget::CardMatchesFilter(CDeviceWidget* card, int category) const
{
    if (category == 5)
        return true;
    // The type's name is searched, not matched whole: a pattern part "NVR" also accepts "PC-NVR".
    // A device without a type name belongs to no category but 5.
    const QString typeName = GetDeviceTypeName(card->GetTabDevice()->deviceType);
    if (typeName.isEmpty() || typeName == tr("N/A"))
        return false;
    return QRegExp(m_mapCategoryFilter.value(category), Qt::CaseSensitive, QRegExp::RegExp).indexIn(typeName) >= 0;
}

// The table's order (its sort column), so both views list the devices alike;
// a card the table does not show follows, by name.
std::vector<QPointer<CDeviceWidget>> CDevMgrWidget::InTableOrder(const std::set<CDeviceWidget*>& cards) const
{
    struct Placed {
        int row;
        QString name;
        CDeviceWidget* card;
    };
    std::vector<Placed> placed;
    placed.reserve(cards.size());
    for (CDeviceWidget* card : cards) {
        const TabDevice_t* device = card->GetTabDevice();
        const int row = ViewRowOf(device->idUnique);
        // ViewRowOf gives -1 for a card whose row is filtered out; the largest int sends it behind
        // the listed ones, where names decide.
        placed.push_back({row < 0 ? std::numeric_limits<int>::max() : row, device->name, card});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.row != b.row)
            return a.row < b.row;
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    std::vector<QPointer<CDeviceWidget>> ordered;
    ordered.reserve(placed.size());
    for (const Placed& p : placed)
        ordered.emplace_back(p.card);
    return ordered;
}

void CDevMgrWidget::LayoutDeviceCards(std::set<CDeviceWidget*> cards)
{
    if (cards.empty()) {
        ui.wgtChart->setFixedSize(0, 0);
        return;
    }
    const int cardWidth = CDeviceWidget::kWidth;
    const int cardHeight = CDeviceWidget::kHeight;
    // A page too narrow for one card beside its 36 pixels keeps the layout it has. Otherwise a row
    // holds at least five cards, so 3 becomes 5 and the area may grow wider than the page.
    int perRow = (width() - 36) / cardWidth;
    if (perRow <= 0)
        return;
    if (perRow < 5)
        perRow = 5;
    const bool dark = NXGUI::CommonFun::GetSkinType() == 1;
    bool anyChecked = false;
    int k = 0;
    // A card may go while the layout runs (a delete answered in between):
    // such a card is skipped, never touched.
    std::vector<QPointer<CDeviceWidget>> guarded = InTableOrder(cards);
    for (const QPointer<CDeviceWidget>& card : guarded) {
        if (!card)
            continue;
        // With 5 cards to a row, k = 7 lands in column 2 of row 1, counted from 0. k grows for
        // living cards alone, so a deleted one leaves no gap.
        const int x = (k % perRow) * cardWidth;
        const int y = (k / perRow) * cardHeight;
        if (dark)
            card->setStyleSheet(x == 0 && y == 0 ? kFirstCard
                                : y == 0         ? kFirstRow
                                : x == 0         ? kFirstColumn
                                                 : kOtherCard);
        card->move(x, y);
        card->show();
        anyChecked = anyChecked || card->GetCheckState() == Qt::Checked;
        ++k;
    }
    // One checked card brings out the check boxes of all cards in this layout.
    if (anyChecked) {
        for (const QPointer<CDeviceWidget>& card : guarded) {
            if (card)
                card->SetCheckVisible(true);
        }
    }
    const int count = static_cast<int>(cards.size());
    ui.wgtChart->setFixedSize(cardWidth * qMin(count, perRow), cardHeight * (count / perRow + 1));
}

bool CDevMgrWidget::RemoveDeviceCard(CDeviceWidget* card)
{
    if (!card)
        return false;
    // The shown set and the index let go of the card before the delete, and the id is read while
    // the card still exists. m_setDeviceCard is not touched here; EraseCard handles it.
    m_setShownCard.erase(card);
    m_cardById.remove(card->GetTabDevice()->idUnique);
    delete card;
    return true;
}

void CDevMgrWidget::EraseCard(CDeviceWidget* card)
{
    m_setDeviceCard.erase(card);
    RemoveDeviceCard(card);
}

void CDevMgrWidget::LayoutShownOrAllCards()
{
    if (!m_bCardsBuilt)
        return;
    // An empty shown set stands for no selection: all cards are laid out.
    LayoutDeviceCards(m_setShownCard.empty() ? m_setDeviceCard : m_setShownCard);
}

void CDevMgrWidget::OnCardModifyDevice(qint64 iUniqueID, CDeviceWidget* pWidget)
{
    DeviceMgr::tagOrgDevice record;
    if (m_pDeviceMgrSvr->GetDevice(iUniqueID, &record))
        OpenModifyDialog(iUniqueID, record, pWidget);
}
