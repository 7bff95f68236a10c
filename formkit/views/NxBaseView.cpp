/*
 * Builds a tree view that draws its own grid, keeps one column fitted to its contents and passes
 * viewport events on to its delegate. Changes of data, rows, size or expansion only restart a
 * shared timer; timerEvent does the fitting once they pause. viewportEvent lets QTreeView handle
 * an event first, then calls the delegate by slot name, and on a mouse release turns its answer
 * into the click signals. drawRow paints the grid over each finished row. The settings, the column
 * and the timer live in the private object that the view owns.
 */
#include "NxBaseView.h"

#include "NxViewPointer.h"

#include <formkit/views/NxBaseViewItemDelegate.h>
#include <formkit/views/NxHeaderView.h>
#include <formkit/views/NxScrollBar.h>

#include <QBasicTimer>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace NXGUI {

namespace {
constexpr int kFitDelayMs = 50;
}

class NxBaseViewPrivate {
public:
    // A burst of triggers ends in one fit, 50 ms after the last.
    void StartFitTimer()
    {
        // Starting a QBasicTimer that is already running restarts it, which is what merges a burst
        // into one fit. Until a column is chosen no timer runs at all.
        if (fitColumn != -1)
            fitTimer.start(kFitDelayMs, view);
    }

    NxBaseView* view = nullptr;
    bool horizontalGrid = true;
    bool verticalGrid = true;
    // The column to fit; -1 means none was chosen yet.
    int fitColumn = -1;
    QBasicTimer fitTimer;
};

NxBaseView::NxBaseView(QWidget* parent) : QTreeView(parent), d_ptr(new NxBaseViewPrivate)
{
    d_ptr->view = this;
    RegisterViewItemTypes();
    // The scroll area takes ownership of both bars.
    setHorizontalScrollBar(new NxHorScrollBar());
    setVerticalScrollBar(new NxVerScrollBar());
    horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    ensurePolished();

    auto* header = new NxHeaderView(Qt::Horizontal, this);
    setHeader(header);
    header->setSectionsClickable(true);
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);

    setItemDelegate(new NxBaseViewItemDelegate(this));
    // Hover events carry the pictures' hover forms and the hand cursor.
    viewport()->setAttribute(Qt::WA_Hover);
    connect(this, &QTreeView::expanded, this, &NxBaseView::OnExpanded);
}

NxBaseView::~NxBaseView()
{
    delete d_ptr;
}

NxBaseViewPrivate* NxBaseView::d_func()
{
    return d_ptr;
}

const NxBaseViewPrivate* NxBaseView::d_func() const
{
    return d_ptr;
}

void NxBaseView::SetHorizontalGridVisible(bool visible)
{
    d_func()->horizontalGrid = visible;
}

void NxBaseView::SetVerizontalGridVisible(bool visible)
{
    d_func()->verticalGrid = visible;
}

// Also starts a fit at once, so a view that is already filled does not wait for its next change.
void NxBaseView::SetColumnResizeToContents(int column)
{
    if (column == -1)
        return;
    d_func()->fitColumn = column;
    d_func()->StartFitTimer();
}

void NxBaseView::dataChanged(const QModelIndex& miTopLeft, const QModelIndex& miBottomRight, const QVector<int>& roles)
{
    QTreeView::dataChanged(miTopLeft, miBottomRight, roles);
    d_func()->StartFitTimer();
    update();
}

void NxBaseView::rowsInserted(const QModelIndex& miParent, int iStart, int iEnd)
{
    QTreeView::rowsInserted(miParent, iStart, iEnd);
    d_func()->StartFitTimer();
}

// The rows still exist at this point. The timer fires only after control is back in the event
// loop, when they are gone, so the fit measures just the rows that remain.
void NxBaseView::rowsAboutToBeRemoved(const QModelIndex& miParent, int iStart, int iEnd)
{
    QTreeView::rowsAboutToBeRemoved(miParent, iStart, iEnd);
    d_func()->StartFitTimer();
}

void NxBaseView::OnExpanded(const QModelIndex& index)
{
    if (index.isValid())
        d_func()->StartFitTimer();
}

void NxBaseView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    d_func()->StartFitTimer();
}

// QTreeView runs timers of its own through this handler, so every event is passed on to it as
// well.
void NxBaseView::timerEvent(QTimerEvent* event)
{
    NxBaseViewPrivate* d = d_func();
    if (event->timerId() == d->fitTimer.timerId()) {
        // With no rows the column keeps its width instead of shrinking to its header.
        if (model() && model()->rowCount(rootIndex()) != 0)
            resizeColumnToContents(d->fitColumn);
        // A QBasicTimer repeats; stopping it here makes each start give one fit.
        d->fitTimer.stop();
    }
    QTreeView::timerEvent(event);
}

bool NxBaseView::viewportEvent(QEvent* event)
{
    if (event && event->type() == QEvent::Paint) {
        // Must be a named object: it then lives until the return and so spans the whole base
        // paint, drawRow included.
        const PaintingViewportScope painting(viewport());
        return QTreeView::viewportEvent(event);
    }
    // The base goes first, so selection and current cell are up to date before the delegate is
    // called. The index is looked up afterwards because handlers run by the base may have changed
    // the rows.
    const bool result = QTreeView::viewportEvent(event);
    if (!event)
        return result;
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: {
        auto* hover = static_cast<QHoverEvent*>(event);
        const QModelIndex index = indexAt(hover->pos());
        QStyleOptionViewItem option = viewOptions();
        option.rect = visualRect(index);
        // The slot is not virtual. The lookup by name starts at the delegate's most derived class,
        // so a subclass that declares a slot with the same signature is the one called. The type
        // names here must match that declaration, or the call finds nothing. Delegate and view
        // share the GUI thread, so the call is direct and the event pointer stays valid.
        if (auto* delegate = qobject_cast<NxBaseViewItemDelegate*>(itemDelegate(index)))
            QMetaObject::invokeMethod(delegate, "hoverEvent", Qt::AutoConnection, Q_ARG(QHoverEvent*, hover),
                                      Q_ARG(QAbstractItemView*, this), Q_ARG(QStyleOptionViewItem, option),
                                      Q_ARG(QModelIndex, index));
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        struTreeViewData::NxItemDataRole role = struTreeViewData::NoPixmapRole;
        const QModelIndex index = indexAt(mouse->pos());
        QStyleOptionViewItem option = viewOptions();
        option.rect = visualRect(index);
        if (auto* delegate = qobject_cast<NxBaseViewItemDelegate*>(itemDelegate(index))) {
            if (!QMetaObject::invokeMethod(delegate, "mouseEvent", Qt::AutoConnection,
                                           Q_RETURN_ARG(struTreeViewData::NxItemDataRole, role),
                                           Q_ARG(QMouseEvent*, mouse), Q_ARG(QAbstractItemView*, this),
                                           Q_ARG(QStyleOptionViewItem, option), Q_ARG(QModelIndex, index)))
                role = struTreeViewData::NoPixmapRole;
        }
        // Presses and double clicks reach the delegate too, but only a release emits signals, and
        // it does so for any mouse button. The picture signal comes last.
        if (isEnabled() && event->type() == QEvent::MouseButtonRelease) {
            emit SignalClicked(index);
            emit SignalClicked(index, int(mouse->button()));
            if (role != struTreeViewData::NoPixmapRole)
                emit SignalPixmapClicked(index, role);
        }
        break;
    }
    default:
        break;
    }
    return result;
}

void NxBaseView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cells are painted first; the other way round their backgrounds would cover the grid.
    QTreeView::drawRow(painter, option, index);
    const NxBaseViewPrivate* d = d_func();
    if ((!d->horizontalGrid && !d->verticalGrid) || !model())
        return;
    // The style hint returns the colour packed into an int; fromRgb ignores its alpha, so the grid
    // is opaque.
    const QColor grid = QColor::fromRgb(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QRect& r = option.rect;
    const int columns = d->verticalGrid ? model()->columnCount(rootIndex()) : 0;
    // At one device pixel per pixel a one-pixel rectangle covers what the
    // cosmetic line covers, and the raster engine fills it as one span where
    // the line costs a span per pixel: most of a scroll's painting went there.
    // Scaled (a world transform, or more device pixels per pixel) the line is
    // drawn as ever.
    if (painter->combinedTransform().type() <= QTransform::TxTranslate &&
        painter->deviceTransform().type() <= QTransform::TxTranslate) {
        if (d->horizontalGrid)
            painter->fillRect(QRect(r.x(), r.bottom(), r.width(), 1), grid);
        // Each line lies on the pixel just left of its column. Columns 100 and 60 wide, not
        // scrolled, give x = -1, which is out of sight, and x = 99; the right edge of the last
        // column gets no line.
        for (int column = 0; column < columns; ++column)
            painter->fillRect(QRect(columnViewportPosition(column) - 1, r.top(), 1, r.height()), grid);
        return;
    }
    // The same painter goes on to the next rows, so the changed pen must not outlive this one.
    painter->save();
    painter->setPen(QPen(grid));
    if (d->horizontalGrid)
        painter->drawLine(r.x(), r.bottom(), r.right(), r.bottom());
    for (int column = 0; column < columns; ++column) {
        const int x = columnViewportPosition(column) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}

} // namespace NXGUI
