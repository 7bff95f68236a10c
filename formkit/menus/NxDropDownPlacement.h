#pragma once

// Kit-internal: where a custom combo box opens its pop-up. Below the box at
// the box's width (never wider than the screen's available area, moved back
// inside it), or above the box when the pop-up does not fit below and there
// is more room above; cut to the larger room when it fits nowhere.
#include <QPoint>

class QWidget;

namespace NXGUI {

struct DropDownPlace {
    QPoint anchor; // the point under the box's bottom-left corner, or above the box
    int width = 0;
    int height = 0;
};

DropDownPlace PlaceDropDown(const QWidget* box, int popupHeight);

} // namespace NXGUI
