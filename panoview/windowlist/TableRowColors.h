#pragma once

// The row colours of the page's table panels, chosen by the skin's name
// ("SkinStyle"/"SkinFolder"): the light skin alternates its rows, the dark one
// hides the grid. One place for every table panel of the page.

#include <QColor>

class QTableWidget;

namespace Panoview {

struct TableRowColors {
    QColor normal;
    QColor hover;
    bool alternating = false;
    bool gridHidden = false;
};

TableRowColors RowColorsOfSkin();
// Applies the alternation and grid of the colours to a table.
void ApplyRowColors(QTableWidget* table, const TableRowColors& colors);

} // namespace Panoview
