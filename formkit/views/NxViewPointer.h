#pragma once

// Kit-internal: where the mouse pointer is over an item view's viewport, for
// the delegates that paint a picture's hover form. While a kit view paints,
// the window system is asked once for the whole paint instead of once per
// picture: under X every asking is a round trip to the server, and a page of
// a table with two pictures a row asked some sixty times.
#include <QPoint>

class QAbstractItemView;
class QWidget;

namespace NXGUI {

// The pointer in the view's viewport coordinates.
QPoint PointerInViewport(const QAbstractItemView* view);

// Lives on the stack around the painting of one viewport; nests.
class PaintingViewportScope {
public:
    explicit PaintingViewportScope(const QWidget* viewport);
    ~PaintingViewportScope();
    PaintingViewportScope(const PaintingViewportScope&) = delete;
    PaintingViewportScope& operator=(const PaintingViewportScope&) = delete;

private:
    const QWidget* m_outerViewport;
    bool m_outerKnown;
    QPoint m_outerPointer;
};

} // namespace NXGUI
