#include <formkit/TVWall/OsdPointerWatch.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

namespace NXGUI {

OsdPointerWatch::OsdPointerWatch(std::function<void(const QPoint& global)> moved, QObject* parent)
    : QObject(parent), m_moved(std::move(moved))
{
}

OsdPointerWatch::~OsdPointerWatch()
{
    SetWatching(false);
}

void OsdPointerWatch::SetWatching(bool watching)
{
    if (watching == m_bWatching)
        return;
    m_bWatching = watching;
    if (watching)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool OsdPointerWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Every window of the application hears the pointer move over it, whichever
    // of its widgets follows the pointer; a leave may be for another program.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        m_moved(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        m_moved(QCursor::pos());
        break;
    default:
        break;
    }
    return false;
}

} // namespace NXGUI
