#include "NxListWidget.h"

#include "NxScrollBar.h"

namespace NXGUI {

NxListWidget::NxListWidget(QWidget* parent) : QListWidget(parent)
{
    // The scroll area takes ownership of both bars.
    setHorizontalScrollBar(new NxHorScrollBar());
    setVerticalScrollBar(new NxVerScrollBar());
    // The sheet applies before the first layout.
    ensurePolished();
}

NxListWidget::~NxListWidget() = default;

} // namespace NXGUI
