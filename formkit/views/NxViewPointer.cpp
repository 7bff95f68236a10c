/*
 * Keeps one pointer position per viewport paint: a scope installs an empty cache, the first lookup
 * fills it, and the scope's end restores the outer one.
 */
#include "NxViewPointer.h"

#include <QAbstractItemView>
#include <QCursor>

namespace NXGUI {

namespace {

// The viewport being painted (GUI thread only) and, once asked, the pointer.
struct Painting {
    const QWidget* viewport = nullptr;
    bool known = false;
    QPoint pointer;
};

Painting g_painting;

} // namespace

QPoint PointerInViewport(const QAbstractItemView* view)
{
    const QWidget* viewport = view->viewport();
    // Only the innermost painting viewport uses the cache; other views ask afresh.
    if (viewport != g_painting.viewport)
        return viewport->mapFromGlobal(QCursor::pos());
    if (!g_painting.known) {
        g_painting.pointer = viewport->mapFromGlobal(QCursor::pos());
        g_painting.known = true;
    }
    return g_painting.pointer;
}

PaintingViewportScope::PaintingViewportScope(const QWidget* viewport)
    : m_outerViewport(g_painting.viewport), m_outerKnown(g_painting.known), m_outerPointer(g_painting.pointer)
{
    // Left unknown, so a paint that asks for no pointer costs no query.
    g_painting = {viewport, false, QPoint()};
}

PaintingViewportScope::~PaintingViewportScope()
{
    // Scopes must end in reverse order, or a stale viewport would return.
    g_painting = {m_outerViewport, m_outerKnown, m_outerPointer};
}

} // namespace NXGUI
