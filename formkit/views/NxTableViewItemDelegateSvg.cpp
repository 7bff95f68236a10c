/*
 * Feeds the table delegate with pictures rendered from SVG paths. It overrides both rectangle
 * methods, so the inherited painting, hit test and tool tips work with the SVG sizes, and it hands
 * PaintCellAndPictures its own drawing function. DrawSvg works through two caches held by the
 * delegate: parsed renderers by path, and finished pixmaps by path, size and device pixel ratio.
 * Neither is compared with the file again, so a file changed under the same path keeps its old
 * look while cached.
 */
#include "NxTableViewItemDelegateSvg.h"

#include "NxPictureLayout.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace NXGUI {

namespace {

// Enough for every picture a page shows; a page that cycles through more
// paths or sizes only pays for parsing and rendering again.
constexpr int kMaxCached = 256;

PictureLayout::Pictures ReadSvgPictures(const QModelIndex& index)
{
    PictureLayout::Pictures pictures;
    for (int n = 1; n <= PictureLayout::kCount; ++n) {
        const QVariant data = index.data(struTreeViewData::PixmapRole(n));
        if (!data.isValid())
            continue;
        const QSize size = qvariant_cast<ItemPixmapValue>(data).Size();
        pictures.set[n - 1] = true;
        // QSize counts 0 x 0 as valid, so such a picture still takes a spacing in the right and
        // centred layouts; only a negative width or height is left out.
        pictures.present[n - 1] = size.isValid();
        pictures.size[n - 1] = size;
    }
    return pictures;
}

} // namespace

NxTableViewItemDelegateSvg::NxTableViewItemDelegateSvg(QObject* parent) : NxTableViewItemDelegate(parent) {}

NxTableViewItemDelegateSvg::~NxTableViewItemDelegateSvg() = default;

QRect NxTableViewItemDelegateSvg::GetItemPixmapRect(struTreeViewData::NxItemDataRole role,
                                                    const QStyleOptionViewItem& option, const QModelIndex& index,
                                                    QFlags<Qt::AlignmentFlag> alignment) const
{
    const int n = role - struTreeViewData::PixmapRole1 + 1;
    if (n < 1 || n > PictureLayout::kCount)
        return QRect();
    const auto rects = PictureLayout::Place(ReadSvgPictures(index), PictureLayout::CellRect(option), alignment,
                                            PixmapSpace(), PixmapMargin());
    return rects[n - 1];
}

// Has to use the same sizes as GetItemPixmapRect, because PaintStandardCell ends the text where
// this strip begins.
QRect NxTableViewItemDelegateSvg::GetAllItemPixmapRect(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                       QFlags<Qt::AlignmentFlag> alignment) const
{
    return PictureLayout::Strip(ReadSvgPictures(index), PictureLayout::CellRect(option), alignment, PixmapSpace());
}

// The cache owns the renderer, so the pointer must be used before the next call, which may empty
// the cache. A path that fails to load is cached too, hence the isValid checks in DrawSvg.
QSvgRenderer* NxTableViewItemDelegateSvg::Renderer(const QString& path) const
{
    auto it = m_renderers.constFind(path);
    if (it != m_renderers.constEnd())
        return it.value().get();
    if (m_renderers.size() >= kMaxCached)
        m_renderers.clear();
    auto renderer = std::make_shared<QSvgRenderer>(path);
    m_renderers.insert(path, renderer);
    return renderer.get();
}

void NxTableViewItemDelegateSvg::DrawSvg(QPainter* painter, const QString& path, const QRect& r) const
{
    // A scaled or rotated painter would blur a cached pixmap, so the SVG is rendered directly.
    // Empty rectangles also go this way, since no image can be made for them.
    if (painter->transform().type() > QTransform::TxTranslate || r.width() <= 0 || r.height() <= 0) {
        QSvgRenderer* renderer = Renderer(path);
        if (renderer->isValid())
            renderer->render(painter, QRectF(r));
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = QString("%1|%2x%3@%4").arg(path).arg(r.width()).arg(r.height()).arg(ratio);
    auto it = m_pictures.constFind(key);
    if (it == m_pictures.constEnd()) {
        if (m_pictures.size() >= kMaxCached)
            m_pictures.clear();
        QPixmap picture;
        QSvgRenderer* renderer = Renderer(path);
        if (renderer->isValid()) {
            // At ratio 2 a 16 x 16 rectangle gets a 32 x 32 image, drawn back into 16 x 16 logical
            // pixels. A new QImage holds undefined pixels, so it is cleared before rendering.
            QImage image(r.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter onImage(&image);
            renderer->render(&onImage, QRectF(QPointF(0, 0), QSizeF(image.size())));
            onImage.end();
            picture = QPixmap::fromImage(image);
            picture.setDevicePixelRatio(ratio);
        }
        // A null pixmap is stored for an unreadable SVG, which spares later paints the attempt.
        it = m_pictures.insert(key, picture);
    }
    if (!it.value().isNull())
        painter->drawPixmap(r, it.value());
}

void NxTableViewItemDelegateSvg::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    // The SVG pictures follow the view's enabled state only, not the enabled roles.
    PaintCellAndPictures(painter, option, index, false,
                         [this, painter](const ItemPixmapValue& value, int state, const QRect& r) {
                             const QString path = value.Path(state);
                             if (!path.isEmpty())
                                 DrawSvg(painter, path, r);
                         });
}

} // namespace NXGUI
