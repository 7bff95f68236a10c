/*
 * Picks row colours by the skin name in the settings, and switches a table's alternation and grid
 * to match. The normal and hover colours are left to the caller.
 */
#include "TableRowColors.h"

#include <formkit/base/NxSetting.h>

#include <QTableWidget>

namespace Panoview {

TableRowColors RowColorsOfSkin()
{
    TableRowColors colors;
    const QString skin = NXGUI::NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder", QString()).toString();
    if (skin == QLatin1String("DustyBlue")) {
        colors.alternating = true;
        colors.normal = QColor(0, 0, 0, 0);
        colors.hover = QColor(238, 238, 238, 255);
    } else if (skin == QLatin1String("Dark")) {
        colors.gridHidden = true;
        colors.normal = QColor(81, 81, 81, 255);
        colors.hover = QColor(24, 144, 255, 51);
    }
    // Other skin names give invalid QColors and both flags false.
    return colors;
}

void ApplyRowColors(QTableWidget* table, const TableRowColors& colors)
{
    // A false flag leaves the table's own setting untouched.
    if (colors.alternating)
        table->setAlternatingRowColors(true);
    if (colors.gridHidden)
        table->setShowGrid(false);
}

} // namespace Panoview
