#pragma once

// The table delegate for cells whose pictures are SVG files: each picture's
// states hold file paths and PixmapSize holds the size it is drawn at.
// Everything but measuring and painting the pictures is the table delegate's.
#include <formkit/FormkitExport.h>
#include <formkit/views/NxTableViewItemDelegate.h>

#include <QHash>
#include <QPixmap>

#include <memory>

class QSvgRenderer;

namespace NXGUI {

class FORMKIT_EXPORT NxTableViewItemDelegateSvg : public NxTableViewItemDelegate {
    Q_OBJECT
public:
    explicit NxTableViewItemDelegateSvg(QObject* parent = nullptr);
    ~NxTableViewItemDelegateSvg() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QRect GetItemPixmapRect(struTreeViewData::NxItemDataRole role, const QStyleOptionViewItem& option,
                            const QModelIndex& index, QFlags<Qt::AlignmentFlag> alignment) const override;
    QRect GetAllItemPixmapRect(const QStyleOptionViewItem& option, const QModelIndex& index,
                               QFlags<Qt::AlignmentFlag> alignment) const override;

private:
    // One parsed document per path, so repaints do not parse files again. An
    // unreadable path is kept too (as an invalid renderer that draws nothing).
    QSvgRenderer* Renderer(const QString& path) const;
    // Draws the document scaled to r; from a picture rendered once per path,
    // size and pixel ratio unless the painter scales or turns.
    void DrawSvg(QPainter* painter, const QString& path, const QRect& r) const;

    mutable QHash<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
    mutable QHash<QString, QPixmap> m_pictures;
};

} // namespace NXGUI
