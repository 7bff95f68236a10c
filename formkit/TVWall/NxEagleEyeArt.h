#pragma once

// The pictures and shapes that both walls' eagle eyes share: the expanded
// overview, its collapse corner and the collapsed expand button.
#include <QPixmap>
#include <QPolygonF>
#include <QString>

namespace NXGUI {

struct EagleEyeArt {
    QPixmap area;         // background of the expanded overview
    QPixmap shrink;       // collapse button in its bottom-right corner
    QPixmap expand;       // the whole collapsed eagle eye
    QPolygonF polyArea;   // the expanded overview
    QPolygonF polyExpand; // the collapsed triangle; a click inside expands
    QPolygonF polyShrink; // the expanded overview's corner; a click inside collapses
};

// Reads "TVWallOperateWnd/EagleEyeArea.png", "ShrinkEagleEye.png" and
// "ExpandEagleEye.png" of the skin's module folder and builds the shapes from
// their sizes.
EagleEyeArt LoadEagleEyeArt(const QString& module);

} // namespace NXGUI
