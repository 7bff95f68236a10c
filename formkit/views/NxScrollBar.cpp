/*
 * Only forwards orientation and parent to QScrollBar; the derived classes fix the orientation, and
 * painting, sliding and event handling stay those of QScrollBar.
 */
#include "NxScrollBar.h"

namespace NXGUI {

NxScrollBar::NxScrollBar(QWidget* parent) : QScrollBar(parent) {}
NxScrollBar::NxScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}
NxScrollBar::~NxScrollBar() = default;

NxHorScrollBar::NxHorScrollBar(QWidget* parent) : NxScrollBar(Qt::Horizontal, parent) {}
NxHorScrollBar::~NxHorScrollBar() = default;

NxVerScrollBar::NxVerScrollBar(QWidget* parent) : NxScrollBar(Qt::Vertical, parent) {}
NxVerScrollBar::~NxVerScrollBar() = default;

} // namespace NXGUI
