/*
 * Fills a pop-up with one button per wall and reports the one clicked. SetTvWallList rebuilds the
 * rows from nothing and fits the height to their number. A click finds its row through sender(),
 * reads the ids stored there, emits them and hides the pop-up.
 */
#include "TvWallListWidget.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowHeight = 35;
constexpr int kRowsShown = 5;

} // namespace

ListWidgetItem::ListWidgetItem(QWidget* parent) : QPushButton(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void ListWidgetItem::SetItemInfo(long devId, int layoutId, const QString& name)
{
    m_devId = devId;
    m_layoutId = layoutId;
    m_strName = name;
    setText(name);
}

void ListWidgetItem::GetItemInfo(long& devId, int& layoutId, QString& name) const
{
    devId = m_devId;
    layoutId = m_layoutId;
    name = m_strName;
}

TvWallListWidget::TvWallListWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::Popup);
    resize(193, 338);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contents = new QWidget();
    contents->setObjectName("scrollAreaWidgetContents");
    m_pLayout = new QVBoxLayout(contents);
    m_pLayout->setObjectName("verticalLayout");
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addItem(new QSpacerItem(20, 312, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The scroll area takes ownership of the contents here; their layout is already in place, as
    // QScrollArea requires.
    scrollArea->setWidget(contents);
    grid->addWidget(scrollArea, 0, 0);
}

// Rows follow the key order of the two maps, by device and then by layout. Each goes in at count()
// - 1, just before the spacer: the first at 0, the next at 1.
void TvWallListWidget::SetTvWallList(const QMap<long, QMap<int, QString>>& walls)
{
    ClearItems();
    for (auto device = walls.cbegin(); device != walls.cend(); ++device)
        for (auto wall = device.value().cbegin(); wall != device.value().cend(); ++wall) {
            auto* pItem = new ListWidgetItem();
            pItem->SetItemInfo(device.key(), wall.key(), wall.value());
            connect(pItem, &QPushButton::clicked, this, &TvWallListWidget::sltDealWithListWidgetClicked);
            m_pLayout->insertWidget(m_pLayout->count() - 1, pItem);
            m_listItems.append(pItem);
        }
    // Two rows give 70 pixels; seven are capped at five, giving 175, and the rest are reached by
    // scrolling. An empty map gives 0.
    setFixedHeight(std::min(static_cast<int>(m_listItems.size()), kRowsShown) * kRowHeight);
    update();
}

// Leaves the spacer in the layout, so count() stays at least 1 and the insert index in
// SetTvWallList cannot turn negative.
void TvWallListWidget::ClearItems()
{
    while (!m_listItems.isEmpty()) {
        ListWidgetItem* pItem = m_listItems.takeLast();
        m_pLayout->removeWidget(pItem);
        delete pItem;
    }
}

// The values are copied into locals before the signal goes out. Directly connected receivers run
// before the pop-up hides.
void TvWallListWidget::sltDealWithListWidgetClicked()
{
    if (auto* pItem = qobject_cast<ListWidgetItem*>(sender())) {
        long devId = 0;
        int layoutId = 0;
        QString name;
        pItem->GetItemInfo(devId, layoutId, name);
        emit sgnItemClicked(devId, layoutId, name);
    }
    hide();
}
