/*
 * Draws, hit-tests and edits table cells from the roles of the model. Painting, hit test, hover
 * and tool tips each compute the picture rectangles anew through GetItemPixmapRect with the
 * alignment from GetMousePixmapAlignment, so what is drawn and what the mouse hits agree. Between
 * calls the delegate keeps only the two distances and the pressed flag, which mouseEvent sets and
 * PictureState reads at the next paint. An edit runs through createEditor, setEditorData and
 * setModelData, and each of them tests the combo-box role before the date-time role.
 */
#include "NxTableViewItemDelegate.h"

#include "NxPictureLayout.h"
#include "NxViewPointer.h"

#include <formkit/calendars/NxDateTimeEdit.h>
#include <formkit/inputs/NxLineEdit.h>
#include <formkit/menus/NxComboBox.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>

namespace NXGUI {

namespace {

using Role = struTreeViewData::NxItemDataRole;

// Presence alone counts: a role that holds false, 0 or an empty text is set as well.
bool IsSet(const QModelIndex& index, int role)
{
    return index.data(role).isValid();
}

// The normal form fixes the size for all states. A role whose value has a null normal pixmap is
// set but not present, so it takes no room in the right and centred layouts.
PictureLayout::Pictures ReadPixmapPictures(const QModelIndex& index)
{
    PictureLayout::Pictures pictures;
    for (int n = 1; n <= PictureLayout::kCount; ++n) {
        const QVariant data = index.data(struTreeViewData::PixmapRole(n));
        if (!data.isValid())
            continue;
        const QPixmap normal = qvariant_cast<ItemPixmapValue>(data).Pixmap(ItemPixmapValue::PixmapNormal);
        pictures.set[n - 1] = true;
        pictures.present[n - 1] = !normal.isNull();
        pictures.size[n - 1] = normal.size();
    }
    return pictures;
}

// Turns a picture role into its number 1 to 5, and any other role, NoPixmapRole included, into 0.
// This relies on the picture roles being consecutive: PixmapRole1 + 2 gives 3.
int PictureIndex(Role role)
{
    const int n = role - struTreeViewData::PixmapRole1 + 1;
    return n >= 1 && n <= PictureLayout::kCount ? n : 0;
}

} // namespace

NxTableViewItemDelegate::NxTableViewItemDelegate(QObject* parent) : NxBaseViewItemDelegate(parent) {}

NxTableViewItemDelegate::~NxTableViewItemDelegate() = default;

void NxTableViewItemDelegate::SetPixmapMargin(int margin)
{
    m_nMargin = margin;
}

void NxTableViewItemDelegate::SetPixmapSpace(int space)
{
    m_nSpace = space;
}

QFlags<Qt::AlignmentFlag> NxTableViewItemDelegate::GetMousePixmapAlignment(const QStyleOptionViewItem&,
                                                                           const QModelIndex& index) const
{
    const QVariant data = index.data(struTreeViewData::PixmapAlignmentRole);
    if (!data.isValid())
        return Qt::AlignLeft;
    // A value that does not convert to a number becomes 0, which has neither the left nor the
    // right flag and so selects the centred layout.
    return QFlags<Qt::AlignmentFlag>(int(data.toUInt()));
}

QRect NxTableViewItemDelegate::GetItemPixmapRect(Role role, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index, QFlags<Qt::AlignmentFlag> alignment) const
{
    const int n = PictureIndex(role);
    if (n == 0)
        return QRect();
    // One picture's place depends on those laid out with it, so all five roles are read even for a
    // single rectangle. PaintCellAndPictures, CheckMouse and helpEvent call this per picture,
    // which makes role reads in the model worth keeping cheap.
    const auto rects = PictureLayout::Place(ReadPixmapPictures(index), PictureLayout::CellRect(option), alignment,
                                            m_nSpace, m_nMargin);
    return rects[n - 1];
}

QRect NxTableViewItemDelegate::GetAllItemPixmapRect(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                    QFlags<Qt::AlignmentFlag> alignment) const
{
    return PictureLayout::Strip(ReadPixmapPictures(index), PictureLayout::CellRect(option), alignment, m_nSpace);
}

// Where rectangles overlap, the lowest picture number wins. The enabled roles play no part here: a
// disabled picture is reported too, and hoverEvent tests its role separately.
Role NxTableViewItemDelegate::CheckMouse(const QPoint& point, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const Qt::Alignment alignment = GetMousePixmapAlignment(option, index);
    for (int n = 1; n <= PictureLayout::kCount; ++n) {
        const Role role = struTreeViewData::PixmapRole(n);
        if (GetItemPixmapRect(role, option, index, alignment).contains(point))
            return role;
    }
    return struTreeViewData::NoPixmapRole;
}

void NxTableViewItemDelegate::PaintStandardCell(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index, Qt::Alignment alignment) const
{
    // An exact comparison, not a flag test: right alignment combined with a vertical flag also
    // takes this branch, and the text then runs under the pictures.
    if (alignment != Qt::AlignRight) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int strip = GetAllItemPixmapRect(option, index, alignment).width();
    QStyleOptionViewItem text(option);
    text.rect.adjust(0, 0, -strip, 0);
    QStyledItemDelegate::paint(painter, text, index);
    // The panel only (background, selection, hover) continues the row under the pictures.
    QStyleOptionViewItem panel(option);
    // The two parts meet without overlap: in a cell 200 wide with a strip of 41, the text gets
    // columns 0 to 158 and the panel 159 to 199. initStyleOption is not called for this option, so
    // the cell's text and icon are not drawn a second time.
    panel.rect.adjust(panel.rect.width() - strip, 0, 0, 0);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, option.widget);
}

int NxTableViewItemDelegate::PictureState(const ItemPixmapValue& value, int n, const QRect& r,
                                          const QStyleOptionViewItem& option, const QModelIndex& index,
                                          bool honourEnabledRole) const
{
    auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // This test comes first, so a picture without a hover form stays normal even when it or the
    // view is disabled. Without an item view there is no viewport to compare the pointer with.
    if (!value.contains(ItemPixmapValue::PixmapHover) || !view)
        return ItemPixmapValue::PixmapNormal;
    bool active = view->isEnabled();
    if (honourEnabledRole) {
        const QVariant enabled = index.data(struTreeViewData::EnabledRoleOf(n));
        // The role wins in both directions: true keeps a picture active in a disabled view, false
        // disables it in an enabled one.
        if (enabled.isValid())
            active = enabled.toBool();
    }
    if (!active)
        return ItemPixmapValue::PixmapDisabled;
    // The pointer is read at paint time, not taken from an event, so the state changes on screen
    // only when the cell is repainted; mouseEvent and hoverEvent call update for that reason.
    if (!r.contains(PointerInViewport(view)))
        return ItemPixmapValue::PixmapNormal;
    // The pressed flag belongs to the delegate, not to a cell, so while a button is down whichever
    // picture lies under the pointer takes its pressed form.
    return m_bPressed && value.contains(ItemPixmapValue::PixmapPressed) ? ItemPixmapValue::PixmapPressed
                                                                        : ItemPixmapValue::PixmapHover;
}

void NxTableViewItemDelegate::PaintCellAndPictures(QPainter* painter, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index, bool honourEnabledRole,
                                                   const DrawPicture& draw) const
{
    const Qt::Alignment alignment = GetMousePixmapAlignment(option, index);
    // The cell goes first, because its background would otherwise cover the pictures.
    PaintStandardCell(painter, option, index, alignment);
    for (int n = 1; n <= PictureLayout::kCount; ++n) {
        const QVariant data = index.data(struTreeViewData::PixmapRole(n));
        if (!data.isValid())
            continue;
        const ItemPixmapValue value = qvariant_cast<ItemPixmapValue>(data);
        const QRect r = GetItemPixmapRect(struTreeViewData::PixmapRole(n), option, index, alignment);
        // PictureState can answer PixmapDisabled without checking that the value holds that form,
        // so draw has to cope with a missing picture.
        draw(value, PictureState(value, n, r, option, index, honourEnabledRole), r);
    }
}

void NxTableViewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    PaintCellAndPictures(painter, option, index, true,
                         [painter](const ItemPixmapValue& value, int state, const QRect& r) {
                             const QPixmap picture = value.Pixmap(state);
                             // The pixmap is scaled into r, which has the normal form's size; a
                             // hover or pressed form of another size is stretched or shrunk to it.
                             if (!picture.isNull())
                                 painter->drawPixmap(r, picture);
                         });
}

Role NxTableViewItemDelegate::mouseEvent(QMouseEvent* pMouseEvent, QAbstractItemView* pView,
                                         const QStyleOptionViewItem& optionItem, const QModelIndex& miItem)
{
    if (!pMouseEvent || !pView)
        return struTreeViewData::NoPixmapRole;
    // Any release ends the press, also one over empty viewport space; otherwise
    // pictures would keep showing their pressed form under a hovering mouse.
    if (pMouseEvent->type() == QEvent::MouseButtonRelease)
        m_bPressed = false;
    if (!miItem.isValid())
        return struTreeViewData::NoPixmapRole;
    switch (pMouseEvent->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case the second click
    // of a pair would not show the pressed form.
    case QEvent::MouseButtonDblClick:
        m_bPressed = true;
        pView->update(miItem);
        break;
    case QEvent::MouseButtonRelease:
        pView->update(miItem);
        break;
    default:
        break;
    }
    // The picture under the mouse is returned for moves, presses and releases alike; the caller
    // has to look at the event type to tell a click.
    return CheckMouse(pMouseEvent->pos(), optionItem, miItem);
}

void NxTableViewItemDelegate::hoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView,
                                         const QStyleOptionViewItem& optionItem, const QModelIndex& miItem)
{
    if (!pHoverEvent || !pView)
        return;
    switch (pHoverEvent->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        pView->setCursor(Qt::ArrowCursor);
        break;
    case QEvent::HoverMove: {
        bool hand = false;
        if (miItem.isValid()) {
            const Role role = CheckMouse(pHoverEvent->pos(), optionItem, miItem);
            if (const int n = PictureIndex(role)) {
                const QVariant enabled = miItem.data(struTreeViewData::EnabledRoleOf(n));
                // A picture without an enabled role counts as enabled. The view's own enabled
                // state is not consulted for the cursor.
                hand = !enabled.isValid() || enabled.toBool();
            }
            // The hand role covers the whole cell, so it gives a hand even over a picture whose
            // enabled role is false.
            hand = hand || IsSet(miItem, struTreeViewData::HandCursorRole);
        }
        pView->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    }
    default:
        break;
    }
    // Repaints the cell so that PictureState compares the pointer again; for an invalid index,
    // QAbstractItemView::update does nothing.
    pView->update(miItem);
}

bool NxTableViewItemDelegate::helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView,
                                        const QStyleOptionViewItem& optionItem, const QModelIndex& miItem)
{
    if (!pEvent || !pView)
        return false;
    if (pEvent->type() == QEvent::ToolTip) {
        const Qt::Alignment alignment = GetMousePixmapAlignment(optionItem, miItem);
        const int x = pEvent->pos().x();
        for (int n = 1; n <= PictureLayout::kCount; ++n) {
            const Role role = struTreeViewData::PixmapRole(n);
            if (!IsSet(miItem, role))
                continue;
            const QRect r = GetItemPixmapRect(role, optionItem, miItem, alignment);
            const QVariant tip = miItem.data(struTreeViewData::ToolTipRoleOf(n));
            // Only x is compared, so the tip also shows above and below the picture within the
            // cell: a picture at 15, 16 wide, answers for x from 15 to 30. An unset tip role
            // cannot convert to a string, so the search goes on and may end in the base class.
            if (x < r.x() || x > r.right() || !tip.canConvert<QString>())
                continue;
            const QRect& cell = optionItem.rect;
            // Qt hides the tip once the mouse leaves this rectangle, which reaches from the
            // picture's left edge to the cell's right edge over the full cell height.
            QToolTip::showText(pEvent->globalPos(), tip.toString(), pView,
                               QRect(r.x(), cell.top(), cell.right() - r.x(), cell.height()));
            return true;
        }
    }
    return NxBaseViewItemDelegate::helpEvent(pEvent, pView, optionItem, miItem);
}

QSize NxTableViewItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A missing role converts to 0, so unset, zero and negative heights all keep the standard
    // height.
    const int height = index.data(struTreeViewData::RowHeightRole).toInt();
    if (height > 0)
        size.setHeight(height);
    return size;
}

QWidget* NxTableViewItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (IsSet(index, struTreeViewData::ComboBoxEditorRole)) {
        auto* combo = new NxComboBox(parent);
        QAbstractItemModel* entries = combo->model();
        // Each map describes one entry, its keys being the roles to fill. Going through the model
        // lets an entry carry text, icon and user data alike.
        const auto maps = qvariant_cast<QList<NxVariantMap>>(index.data(struTreeViewData::ComboBoxItemsRole));
        for (int row = 0; row < maps.size(); ++row) {
            entries->insertRow(row);
            for (auto it = maps[row].cbegin(); it != maps[row].cend(); ++it)
                entries->setData(entries->index(row, 0), it.value(), it.key());
        }
        const QVariant current = index.data(struTreeViewData::ComboBoxCurrentIndexRole);
        // Has to follow the filling: an empty QComboBox selects its first row by itself when rows
        // arrive, and -1 is needed to show that nothing is chosen.
        combo->setCurrentIndex(current.isValid() ? current.toInt() : -1);
        combo->setFixedSize(option.rect.width(), option.rect.height());
        return combo;
    }
    if (IsSet(index, struTreeViewData::DateTimeEditorRole)) {
        auto* edit = new NxDateTimeEdit(parent);
        edit->setDisplayFormat(index.data(struTreeViewData::DateTimeFormatRole).toString());
        edit->setDateTime(index.data(struTreeViewData::DateTimeEditorRole).toDateTime());
        return edit;
    }
    auto* line = new NxLineEdit(parent);
    // The view calls setEditorData next, where the QStyledItemDelegate version replaces this text
    // with the cell's Qt::EditRole value.
    line->setText(index.data(Qt::DisplayRole).toString());
    return line;
}

void NxTableViewItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (IsSet(index, struTreeViewData::ComboBoxEditorRole)) {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return;
        const QVariant current = index.data(struTreeViewData::ComboBoxCurrentIndexRole);
        int row = current.isValid() ? current.toInt() : -1;
        // Without a stored index the entry is found by the cell's text, matched exactly and with
        // case: a cell showing B among A, B, C selects row 1. Without a match the row stays -1 and
        // the combo shows no choice.
        if (row == -1)
            row = combo->findText(index.model()->data(index, Qt::DisplayRole).toString());
        combo->setCurrentIndex(row);
        return;
    }
    if (IsSet(index, struTreeViewData::DateTimeEditorRole)) {
        // The one role both marks the cell as a date-time cell and holds its value. QDateTimeEdit
        // ignores an invalid date-time, so a value that does not convert leaves the editor as it
        // was.
        if (auto* edit = qobject_cast<QDateTimeEdit*>(editor))
            edit->setDateTime(index.data(struTreeViewData::DateTimeEditorRole).toDateTime());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void NxTableViewItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    auto* edit = qobject_cast<QDateTimeEdit*>(editor);
    if (IsSet(index, struTreeViewData::ComboBoxEditorRole) && combo) {
        // With no entry chosen the cell keeps what it has: writing -1, a null
        // icon and an empty text would erase it.
        const int row = combo->currentIndex();
        if (row >= 0) {
            // The index goes first. A view reacts to a change of the cell by calling setEditorData
            // on the open editor, and with the old index still stored that would select the old
            // row before currentText is read below.
            model->setData(index, row, struTreeViewData::ComboBoxCurrentIndexRole);
            model->setData(index, QVariant(combo->itemIcon(row)), Qt::DecorationRole);
            model->setData(index, combo->currentText(), Qt::EditRole);
            const QVariant user = combo->itemData(row, Qt::UserRole);
            // An entry without user data leaves the cell's earlier Qt::UserRole value in place.
            if (user.isValid())
                model->setData(index, user, Qt::UserRole);
        }
    } else if (IsSet(index, struTreeViewData::DateTimeEditorRole) && edit) {
        const QDateTime value = edit->dateTime();
        model->setData(index, value, struTreeViewData::DateTimeEditorRole);
        // The text uses the editor's own display format, so the cell shows what the user saw while
        // editing. The value was read once before the first write, which keeps both roles on the
        // same moment.
        model->setData(index, value.toString(edit->displayFormat()), Qt::EditRole);
    } else {
        // Line edits end here, and so does an editor whose type does not fit the cell's role; the
        // base class then writes the editor's user property.
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    emit SignalEditorDataChanged(index);
}

void NxTableViewItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const
{
    // The flag decides, not whether a check state is stored. With a decoration 16 wide the editor
    // starts 20 pixels into the cell.
    if (qobject_cast<QLineEdit*>(editor) && (index.flags() & Qt::ItemIsUserCheckable)) {
        // Leaves the cell's check box visible.
        editor->setGeometry(option.rect.adjusted(option.decorationSize.width() + 4, 0, 0, 0));
        return;
    }
    if (qobject_cast<QComboBox*>(editor)) {
        // A combo box fills the whole cell, while the base version below would confine it to the
        // item's text area.
        editor->setGeometry(option.rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

} // namespace NXGUI
