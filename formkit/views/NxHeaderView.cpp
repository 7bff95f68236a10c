/*
 * Puts a check box into a header and keeps it in step with the check states in column 0 of the
 * rows. Model signals lead to UpdateCheckState, which counts the rows, stores the result as the
 * check state of section 0 and reports a change. A click on the box goes the other way:
 * mouseReleaseEvent writes the new state into the rows, then has the box recounted from them.
 * SectionOption supplies the geometry for both painting and hit testing. The box exists only if
 * the model gives section 0 a check state.
 */
#include "NxHeaderView.h"

#include <formkit/views/NxViewItemData.h>

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>

#include <vector>

namespace NXGUI {

namespace {

// A row's check state as an unsigned integer. Item models store it as an int;
// reading that directly spares QVariant's conversion, which was half the cost
// of the walk over all rows that follows every reset. Other types convert.
uint CheckStateOf(const QVariant& value)
{
    if (value.userType() == QMetaType::Int)
        return uint(*static_cast<const int*>(value.constData()));
    // A row without a check state gives an invalid variant, which converts to 0, the value of
    // Qt::Unchecked.
    return value.toUInt();
}

} // namespace

class NxHeaderViewPrivate {
public:
    explicit NxHeaderViewPrivate(NxHeaderView* q) : q_ptr(q) {}

    // Section 0's header check state and the rows' states, in step.
    void UpdateCheckState();
    QVariant SectionZero(int role) const;
    // The item option that paints and hit-tests a section's box and title.
    QStyleOptionViewItem SectionOption(int section) const;
    // True when the header's sections are clickable and the model marks the box of section 0 as
    // checkable.
    bool BoxReactsToClicks() const;
    void ConnectDataChanged(QAbstractItemModel* model);

    NxHeaderView* q_ptr;
    // Whether a click on the box writes the rows itself or only emits SignalHeadClicked.
    bool autoChange = true;
    std::vector<QMetaObject::Connection> modelConnections;
    // Kept apart from the other connections so that it can be cut alone while a click writes all
    // rows.
    QMetaObject::Connection dataChangedConnection;
};

// Needs a model: callers test for one first or run from a signal of the model.
QVariant NxHeaderViewPrivate::SectionZero(int role) const
{
    return q_ptr->model()->headerData(0, Qt::Horizontal, role);
}

// Derives the box from the rows alone. With 3 of 5 rows checked it is partially checked, unless
// the model's HeaderCheckedCountRole gives 3, which makes it checked. No checked row, as in an
// empty model, makes it unchecked.
void NxHeaderViewPrivate::UpdateCheckState()
{
    NxHeaderView* q = q_ptr;
    QAbstractItemModel* model = q->model();
    if (!model || !SectionZero(Qt::CheckStateRole).isValid())
        return;
    const QModelIndex root = q->rootIndex();
    const int rows = model->rowCount(root);
    // Without a count that makes all, the first mix of checked and unchecked
    // rows settles the box: partially checked.
    const QVariant enough = SectionZero(struTreeViewData::HeaderCheckedCountRole);
    bool someUnchecked = false;
    int checked = 0;
    for (int row = 0; row < rows; ++row) {
        const uint state = CheckStateOf(model->data(model->index(row, 0, root), Qt::CheckStateRole));
        if (state == Qt::Unchecked || state == Qt::PartiallyChecked)
            someUnchecked = true;
        else if (state == Qt::Checked)
            ++checked;
        if (someUnchecked && checked != 0 && !enough.isValid())
            break;
    }
    Qt::CheckState next = Qt::PartiallyChecked;
    if (checked == 0)
        next = Qt::Unchecked;
    else if (!someUnchecked)
        next = Qt::Checked;
    else if (enough.isValid() && enough.toInt() == checked)
        next = Qt::Checked;
    // An unchanged state ends here, so SignalCheckStateChanged fires only on real changes.
    if (SectionZero(Qt::CheckStateRole).toInt() == next)
        return;
    {
        // Other views of the model hear nothing of the box.
        const QSignalBlocker blocker(model);
        model->setHeaderData(0, Qt::Horizontal, int(next), Qt::CheckStateRole);
    }
    // The blocked model could not announce the change to this header either, so the repaint is
    // requested directly. The blocker is gone by now, and receivers of the signal below find the
    // model signalling as usual.
    q->headerDataChanged(Qt::Horizontal, 0, 0);
    emit q->SignalCheckStateChanged(next);
}

// Painting and hit testing both use this option, so a change to the rectangle, font or features
// moves the drawn box and its clickable area together.
QStyleOptionViewItem NxHeaderViewPrivate::SectionOption(int section) const
{
    const NxHeaderView* q = q_ptr;
    QStyleOptionViewItem option;
    option.initFrom(q);
    if (QAbstractItemModel* model = q->model()) {
        const Qt::Orientation orientation = q->orientation();
        const QVariant check = model->headerData(section, orientation, Qt::CheckStateRole);
        if (check.isValid()) {
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            option.checkState = Qt::CheckState(check.toInt());
        }
        const QVariant title = model->headerData(section, orientation, Qt::DisplayRole);
        if (title.isValid() && !title.isNull()) {
            option.features |= QStyleOptionViewItem::HasDisplay;
            option.text = title.toString();
        }
        const QVariant alignment = model->headerData(section, orientation, Qt::TextAlignmentRole);
        option.displayAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : q->defaultAlignment();
        QFont font(QString::fromUtf8("微软雅黑"), 9, QFont::Bold, false);
        option.font = font;
        // The metrics do not follow the font by themselves; initFrom filled them from the widget's
        // font, and the text would be laid out with the wrong sizes.
        option.fontMetrics = QFontMetrics(font);
    }
    option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    // Box and title start 12 pixels inside a horizontal section: one at position 100 gets a
    // rectangle starting at x = 112.
    if (q->orientation() == Qt::Horizontal)
        option.rect =
            QRect(q->sectionViewportPosition(section) + 12, 0, q->sectionSize(section), q->viewport()->height());
    else
        option.rect = QRect(0, q->sectionViewportPosition(section), q->viewport()->width(), q->sectionSize(section));
    return option;
}

bool NxHeaderViewPrivate::BoxReactsToClicks() const
{
    const NxHeaderView* q = q_ptr;
    return q->model() && q->sectionsClickable() && SectionZero(Qt::CheckStateRole).isValid() &&
           SectionZero(struTreeViewData::HeaderCheckableRole).toBool();
}

void NxHeaderViewPrivate::ConnectDataChanged(QAbstractItemModel* model)
{
    dataChangedConnection =
        QObject::connect(model, &QAbstractItemModel::dataChanged, q_ptr, &NxHeaderView::OnDataChanged);
}

NxHeaderView::NxHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), d_ptr(new NxHeaderViewPrivate(this))
{
    RegisterViewItemTypes();
}

NxHeaderView::~NxHeaderView()
{
    delete d_ptr;
}

NxHeaderViewPrivate* NxHeaderView::d_func()
{
    return d_ptr;
}

const NxHeaderViewPrivate* NxHeaderView::d_func() const
{
    return d_ptr;
}

void NxHeaderView::SetAutoChangeCheckbox(bool autoChange)
{
    d_func()->autoChange = autoChange;
}

// Setting the same model again does nothing, so connections are not doubled and column widths are
// not reset. The old model's connections are cut before the switch, otherwise its changes would go
// on triggering recounts.
void NxHeaderView::setModel(QAbstractItemModel* newModel)
{
    NxHeaderViewPrivate* d = d_func();
    if (newModel == model())
        return;
    if (model()) {
        QObject::disconnect(d->dataChangedConnection);
        for (const QMetaObject::Connection& c : d->modelConnections)
            QObject::disconnect(c);
        d->modelConnections.clear();
    }
    QHeaderView::setModel(newModel);
    if (!newModel)
        return;
    d->ConnectDataChanged(newModel);
    d->modelConnections.push_back(
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, &NxHeaderView::OnUpdateCheckState));
    d->modelConnections.push_back(
        connect(newModel, &QAbstractItemModel::rowsInserted, this, &NxHeaderView::OnRowsInserted));
    // A reset replaces every row: the box follows the new ones.
    d->modelConnections.push_back(
        connect(newModel, &QAbstractItemModel::modelReset, this, &NxHeaderView::OnUpdateCheckState));
    // The model may suggest a starting width for each column; those without one keep the width
    // they have.
    const int columns = newModel->columnCount(rootIndex());
    for (int column = 0; column < columns; ++column) {
        const QVariant width = newModel->headerData(column, Qt::Horizontal, struTreeViewData::SectionWidthRole);
        if (width.isValid())
            resizeSection(column, int(width.toUInt()));
    }
}

// Judged by the top-left cell only: a change that starts in a column without check states costs no
// walk over the rows.
void NxHeaderView::OnDataChanged(const QModelIndex& topLeft)
{
    if (topLeft.data(Qt::CheckStateRole).isValid())
        d_func()->UpdateCheckState();
}

void NxHeaderView::OnUpdateCheckState()
{
    d_func()->UpdateCheckState();
}

void NxHeaderView::OnRowsInserted(const QModelIndex& parent, int first, int last)
{
    // Rows that are not checked, added under an unchecked box, leave it
    // unchecked: a model filled row by row then costs no count of all rows
    // per row.
    NxHeaderViewPrivate* d = d_func();
    // Filling 1000 unchecked rows one by one reads 1000 states this way, where a full count each
    // time would read 1 + 2 + ... + 1000 = 500500. The shortcut holds only for an unchecked box; a
    // checked one may have to become partial.
    if (parent == rootIndex() && d->SectionZero(Qt::CheckStateRole).toInt() == Qt::Unchecked) {
        bool anyChecked = false;
        for (int row = first; row <= last && !anyChecked; ++row)
            anyChecked = CheckStateOf(model()->index(row, 0, parent).data(Qt::CheckStateRole)) == Qt::Checked;
        if (!anyChecked)
            return;
    }
    d->UpdateCheckState();
}

// Handles a release on the box itself; all others go to QHeaderView, which needs them for section
// clicks, sorting and resizing.
void NxHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    NxHeaderViewPrivate* d = d_func();
    if (!d->BoxReactsToClicks()) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    const QStyleOptionViewItem option = d->SectionOption(logicalIndexAt(event->pos()));
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    if (!box.contains(event->pos())) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    // A partially checked box counts as not checked, so clicking it checks every row.
    const Qt::CheckState requested =
        d->SectionZero(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    // Emitted before any row changes. With autoChange off, nothing more happens here: the box
    // moves only once the receiver changes rows and the model reports it.
    emit SignalHeadClicked(requested);
    if (d->autoChange) {
        // One update at the end instead of one per row.
        QAbstractItemModel* m = model();
        // Left connected, each row written could start a walk over all rows. Only this header's
        // connection is cut; other views still see each change.
        QObject::disconnect(d->dataChangedConnection);
        const QModelIndex root = rootIndex();
        const int rows = m->rowCount(root);
        for (int row = 0; row < rows; ++row)
            m->setData(m->index(row, 0, root), int(requested), Qt::CheckStateRole);
        d->ConnectDataChanged(m);
        // The box is counted from the rows, not set to the requested state, so it stays true to
        // them if the model refuses some of the writes.
        d->UpdateCheckState();
    }
    // The click was the box's: no section click, no change of sort order.
}

// Paints a section with a box in two layers: the style's header background with the sort arrow,
// then box and title as a view item on top. The header option carries no text, so the title is not
// drawn twice.
void NxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionViewItem item = d_func()->SectionOption(logicalIndex);
    if (!(item.features & QStyleOptionViewItem::HasCheckIndicator)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Otherwise the item layer could paint a cell's hover highlight over the header background.
    item.state &= ~QStyle::State_MouseOver;
    QStyleOptionHeader header;
    initStyleOption(&header);
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        header.sortIndicator =
            sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    header.rect = rect;
    header.section = logicalIndex;
    style()->drawControl(QStyle::CE_Header, &header, painter, this);
    style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, this);
}

QSize NxHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (size.width() >= 0 || !model())
        return size;
    // Only for a size hint with a negative width from the model.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    const QVariant fontData = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    QFont font = fontData.isValid() && fontData.canConvert<QFont>() ? qvariant_cast<QFont>(fontData) : this->font();
    font.setBold(true);
    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // A title 60 pixels wide with a style margin of 4 gives 60 + 4 + 4 = 68, and 86 with a check
    // box. The title is measured in bold, and the height stays as the base class returned it.
    int width =
        QFontMetrics(font).horizontalAdvance(title) + 4 + style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    if (model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole).isValid())
        width += 18;
    size.setWidth(width);
    return size;
}

} // namespace NXGUI
