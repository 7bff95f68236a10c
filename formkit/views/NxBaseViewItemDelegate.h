#pragma once

// Root of the kit's item delegates: word-wrapped cell tool tips, and the two
// entry points through which the kit's views hand over their viewport's hover
// and mouse events. The views reach those by name and by the exact argument
// type names through the meta-object, so every delegate of the family
// declares them as slots with exactly these parameter types.
#include <formkit/FormkitExport.h>
#include <formkit/views/NxViewItemData.h>

#include <QStyledItemDelegate>

class QHoverEvent;
class QMouseEvent;

namespace NXGUI {

class FORMKIT_EXPORT NxBaseViewItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NxBaseViewItemDelegate(QObject* parent = nullptr);
    ~NxBaseViewItemDelegate() override;

public slots:
    // A cell without a tool tip of its own shows its display text, wrapped at 500 pixels.
    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& optionItem,
                   const QModelIndex& miItem) override;
    // Does nothing here.
    void hoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView, const QStyleOptionViewItem& optionItem,
                    const QModelIndex& miItem);
    // The picture role under the mouse; NoPixmapRole here.
    struTreeViewData::NxItemDataRole mouseEvent(QMouseEvent* pMouseEvent, QAbstractItemView* pView,
                                                const QStyleOptionViewItem& optionItem, const QModelIndex& miItem);
};

} // namespace NXGUI
