#include "NxListView.h"

#include "NxScrollBar.h"

namespace NXGUI {

NxListView::NxListView(QWidget* parent) : QListView(parent)
{
    // The scroll area takes ownership of both bars.
    setHorizontalScrollBar(new NxHorScrollBar());
    setVerticalScrollBar(new NxVerScrollBar());
    // The sheet applies before the first layout.
    ensurePolished();
}

NxListView::~NxListView() = default;

} // namespace NXGUI
