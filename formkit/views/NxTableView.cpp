#include "NxTableView.h"

#include <formkit/views/NxTableViewItemDelegate.h>
#include <formkit/views/NxTableViewItemDelegateSvg.h>

#include <QMouseEvent>

namespace NXGUI {

NxTableView::NxTableView(QWidget* parent) : NxTableView(NormalDelegateKind, parent) {}

NxTableView::NxTableView(ItemDelegateEnum kind, QWidget* parent) : NxBaseView(parent)
{
    // The base view's delegate stays a child until the view goes.
    if (kind == SvgDelegateKind)
        setItemDelegate(new NxTableViewItemDelegateSvg(this));
    else
        setItemDelegate(new NxTableViewItemDelegate(this));
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setRootIsDecorated(false);
    // A table's rows share one height (the first row's size hint). Per-row
    // heights would make every change of a row far below the visible ones
    // cost a walk over all rows above it.
    setUniformRowHeights(true);
}

NxTableView::~NxTableView() = default;

bool NxTableView::edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event)
{
    if (!event || event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QAbstractItemView::edit(index, trigger, event);
    // QStandardItemModel keeps an item's flags under Qt::UserRole - 1.
    if (trigger == QAbstractItemView::NoEditTriggers && (index.data(Qt::UserRole - 1).toInt() & Qt::ItemIsEditable))
        trigger = QAbstractItemView::DoubleClicked;
    return QAbstractItemView::edit(index, trigger, event);
}

NxTableViewSvg::NxTableViewSvg(QWidget* parent) : NxTableView(SvgDelegateKind, parent) {}

NxTableViewSvg::~NxTableViewSvg() = default;

} // namespace NXGUI
