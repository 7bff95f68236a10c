#pragma once

// Paints and edits the cells of the kit's table views from the item-data
// roles (NxViewItemData.h): up to five pictures per cell with hover, pressed
// and disabled forms, their hit test and tool tips, the hand cursor, the row
// height, and a combo-box, date-time or line editor whose result is written
// back under fixed roles.
#include <formkit/FormkitExport.h>
#include <formkit/views/NxBaseViewItemDelegate.h>

#include <functional>

namespace NXGUI {

class ItemPixmapValue;

class FORMKIT_EXPORT NxTableViewItemDelegate : public NxBaseViewItemDelegate {
    Q_OBJECT
public:
    explicit NxTableViewItemDelegate(QObject* parent = nullptr);
    ~NxTableViewItemDelegate() override;

    // Both apply from the next paint, hit test or tool tip on.
    void SetPixmapMargin(int margin);
    void SetPixmapSpace(int space);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    // After every commit of an editor, also one that wrote nothing.
    void SignalEditorDataChanged(const QModelIndex& miItem) const;

public slots:
    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& optionItem,
                   const QModelIndex& miItem) override;
    void hoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView, const QStyleOptionViewItem& optionItem,
                    const QModelIndex& miItem);
    struTreeViewData::NxItemDataRole mouseEvent(QMouseEvent* pMouseEvent, QAbstractItemView* pView,
                                                const QStyleOptionViewItem& optionItem, const QModelIndex& miItem);

protected:
    virtual QFlags<Qt::AlignmentFlag> GetMousePixmapAlignment(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const;
    // The picture role at a viewport point, or NoPixmapRole.
    virtual struTreeViewData::NxItemDataRole CheckMouse(const QPoint& point, const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const;
    // Where one picture sits; an empty QRect when it takes no place.
    virtual QRect GetItemPixmapRect(struTreeViewData::NxItemDataRole role, const QStyleOptionViewItem& option,
                                    const QModelIndex& index, QFlags<Qt::AlignmentFlag> alignment) const;
    // The strip that right-aligned pictures occupy; empty for other alignments.
    virtual QRect GetAllItemPixmapRect(const QStyleOptionViewItem& option, const QModelIndex& index,
                                       QFlags<Qt::AlignmentFlag> alignment) const;

    int PixmapSpace() const { return m_nSpace; }
    int PixmapMargin() const { return m_nMargin; }

    using DrawPicture = std::function<void(const ItemPixmapValue& value, int state, const QRect& r)>;
    // The standard cell, then every picture set, 1 to 5, in the state the mouse
    // and the view ask for (honourEnabledRole: a picture's enabled role
    // overrides the view's enabled state); draw puts one state into r.
    void PaintCellAndPictures(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                              bool honourEnabledRole, const DrawPicture& draw) const;

private:
    // For exactly Qt::AlignRight the text stops before the picture strip and
    // the strip gets the item's panel.
    void PaintStandardCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                           Qt::Alignment alignment) const;
    int PictureState(const ItemPixmapValue& value, int n, const QRect& r, const QStyleOptionViewItem& option,
                     const QModelIndex& index, bool honourEnabledRole) const;

    bool m_bPressed = false;
    int m_nSpace = 4;
    int m_nMargin = 15;
};

} // namespace NXGUI
