/*
 * Shows a cell's tool tip, wrapped to a fixed width, and supplies do-nothing defaults for the
 * hover and mouse slots that views call by name, so a plain delegate needs neither.
 */
#include "NxBaseViewItemDelegate.h"

#include <formkit/base/NxHelpers.h>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace NXGUI {

namespace {
constexpr int kTipWrapWidth = 500;
}

NxBaseViewItemDelegate::NxBaseViewItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

NxBaseViewItemDelegate::~NxBaseViewItemDelegate() = default;

bool NxBaseViewItemDelegate::helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView,
                                       const QStyleOptionViewItem& optionItem, const QModelIndex& miItem)
{
    if (!pEvent || !pView)
        return false;
    if (pEvent->type() != QEvent::ToolTip)
        return QAbstractItemDelegate::helpEvent(pEvent, pView, optionItem, miItem);

    QString tip;
    // A cell's own tip wins even when it is an empty string; the display value is used only if the
    // tip role holds nothing convertible to text. A number converts, so 42 shows as "42".
    const QVariant own = miItem.data(Qt::ToolTipRole);
    const QVariant display = miItem.data(Qt::DisplayRole);
    if (own.canConvert<QString>())
        tip = own.toString();
    else if (display.canConvert<QString>())
        tip = display.toString();
    else
        return false;
    QToolTip::showText(pEvent->globalPos(), ConvertWarpText(optionItem.fontMetrics, tip, kTipWrapWidth), pView,
                       optionItem.rect);
    return true;
}

void NxBaseViewItemDelegate::hoverEvent(QHoverEvent*, QAbstractItemView*, const QStyleOptionViewItem&,
                                        const QModelIndex&)
{
}

struTreeViewData::NxItemDataRole NxBaseViewItemDelegate::mouseEvent(QMouseEvent*, QAbstractItemView*,
                                                                    const QStyleOptionViewItem&, const QModelIndex&)
{
    // Tells the view that no picture was hit, so a release emits only the plain click signals.
    return struTreeViewData::NoPixmapRole;
}

} // namespace NXGUI
