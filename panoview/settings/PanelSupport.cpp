/*
 * Looks up service modules, gives tables a common look and colours the row under the mouse. A
 * TableRowHover learns of mouse movement in two ways: the panel reports cells through Entered,
 * while the event filter catches Enter and Leave on widgets that cover cells. Both end in Paint
 * and share m_iHovered, the row to paint normal again later.
 */
#include "PanelSupport.h"

#include <formkit/base/CommonFun.h>
#include <formkit/feedback/TipWidget.h>
#include <formkit/views/NxScrollBar.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace WallSettings {

int RowCheckLeft(QTableWidget* table)
{
    // The style must be applied first, or the indicator would be measured with the wrong metrics.
    table->ensurePolished();
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.rect = QRect(table->columnViewportPosition(0), 0, table->columnWidth(0),
                        table->verticalHeader()->defaultSectionSize());
    const QRect indicator = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    // The rectangle is in viewport coordinates, which begin inside the frame, so the frame's width
    // is added.
    return table->frameWidth() + indicator.x();
}

Panolink::ITVWall* TvWallModule(Panolink::SDKTvWallSvr* pSvr)
{
    return pSvr ? dynamic_cast<Panolink::ITVWall*>(pSvr->getFuncMdl(Panolink::SDK_FUNC_TVWALL)) : nullptr;
}

Panolink::IRealPlay* RealPlayModule(Panolink::SDKTvWallSvr* pSvr)
{
    return pSvr ? dynamic_cast<Panolink::IRealPlay*>(pSvr->getFuncMdl(Panolink::SDK_FUNC_REALPLAY)) : nullptr;
}

void SetUpTable(QTableWidget* table, const QStringList& headers)
{
    // The columns must exist first: labels for columns beyond the count are dropped.
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(40);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, cellEntered would come only while a mouse button is held.
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setVerticalScrollBar(new NXGUI::NxScrollBar(Qt::Vertical, table));
    table->setHorizontalScrollBar(new NXGUI::NxScrollBar(Qt::Horizontal, table));
}

TableRowHover::TableRowHover(QTableWidget* table, int widgetColumn, const Panoview::TableRowColors& colours, bool* guard)
    : QObject(table), m_pTable(table), m_iColumn(widgetColumn), m_colours(colours), m_pGuard(guard)
{
    table->installEventFilter(this);
}

void TableRowHover::Paint(int row, const QColor& colour)
{
    // Row -1 (nothing hovered) and a row since removed both end here.
    if (row < 0 || row >= m_pTable->rowCount() || !colour.isValid())
        return;
    // setBackground makes the table emit itemChanged, which the guard lets a panel tell from a
    // user's edit. The earlier value is put back, so painting inside an already guarded section
    // leaves it guarded.
    const bool previous = m_pGuard ? *m_pGuard : false;
    if (m_pGuard)
        *m_pGuard = true;
    for (int column = 0; column < m_pTable->columnCount(); ++column) {
        QTableWidgetItem* item = m_pTable->item(row, column);
        if (item && !item->isSelected())
            item->setBackground(colour);
    }
    if (m_pGuard)
        *m_pGuard = previous;
}

void TableRowHover::Entered(int row)
{
    // Every row is repainted, not just the last hovered one: a row selected when the mouse left it
    // was skipped by Paint and may still hold the hover colour.
    for (int r = 0; r < m_pTable->rowCount(); ++r)
        Paint(r, r == row ? m_colours.hover : m_colours.normal);
    m_iHovered = row;
}

void TableRowHover::Watch(QWidget* cellWidget)
{
    cellWidget->installEventFilter(this);
}

int TableRowHover::RowOf(QObject* cellWidget) const
{
    // Searched afresh each time, so the answer stays right after rows are inserted or removed.
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (m_pTable->cellWidget(row, m_iColumn) == cellWidget)
            return row;
    return -1;
}

bool TableRowHover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        // m_iHovered is kept, so HoveredRow still names this row after the mouse has left.
        if (watched == m_pTable || RowOf(watched) >= 0)
            Paint(m_iHovered, m_colours.normal);
    } else if (event->type() == QEvent::Enter && watched != m_pTable) {
        const int row = RowOf(watched);
        if (row >= 0) {
            Paint(m_iHovered, m_colours.normal);
            m_iHovered = row;
            Paint(row, m_colours.hover);
        }
    }
    return QObject::eventFilter(watched, event);
}

void LightTextOnDarkBalloon(TipWidget* balloon)
{
    if (NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK)
        balloon->setTipTextColor(QColor(255, 255, 255));
}

} // namespace WallSettings
