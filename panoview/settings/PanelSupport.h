#pragma once

// What the wall settings panels share: the service modules asked for at each
// request, the look of their tables (row colours from TableRowColors), and the hover
// colouring of a table's rows (cells and the cell widgets that cover them).

#include "windowlist/TableRowColors.h"

#include <QColor>
#include <QObject>
#include <QStringList>

class QTableWidget;
class QWidget;
class TipWidget;
namespace Panolink {
class ITVWall;
class IRealPlay;
class SDKTvWallSvr;
} // namespace Panolink

namespace WallSettings {

// The function module, asked for now and not kept; null without a service.
Panolink::ITVWall* TvWallModule(Panolink::SDKTvWallSvr* pSvr);
Panolink::IRealPlay* RealPlayModule(Panolink::SDKTvWallSvr* pSvr);

// The panels' tables: the header texts, sections interactive and not
// clickable with the last stretched, header 40 high and left-aligned, whole
// rows selected, no vertical header, no editing, no focus, mouse tracking.
void SetUpTable(QTableWidget* table, const QStringList& headers);

// Where the check boxes of the table's first column stand from its left edge:
// a header check box above them stands there too.
int RowCheckLeft(QTableWidget* table);

// The dark skin's balloon is dark grey, on which only a light text reads: there
// its text is white; on the light skin it keeps the colour its panel gave it.
void LightTextOnDarkBalloon(TipWidget* balloon);

// Paints the unselected cells of table rows under the mouse. The panel calls
// Entered from its cellEntered slot and Watch for every cell widget; Leave
// of the table or of a cell widget paints the hovered row normal again.
// While it paints, *guard (when given) is true.
class TableRowHover : public QObject {
    Q_OBJECT
public:
    TableRowHover(QTableWidget* table, int widgetColumn, const Panoview::TableRowColors& colours, bool* guard = nullptr);

    void Entered(int row);
    void Watch(QWidget* cellWidget);
    int HoveredRow() const { return m_iHovered; }
    // Rows were removed: nothing is hovered.
    void Reset() { m_iHovered = -1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint(int row, const QColor& colour);
    int RowOf(QObject* cellWidget) const;

    QTableWidget* m_pTable;
    int m_iColumn;
    Panoview::TableRowColors m_colours;
    bool* m_pGuard;
    int m_iHovered = -1;
};

} // namespace WallSettings
