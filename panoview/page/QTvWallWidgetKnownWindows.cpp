// What the page can know of a video platform's windows. A platform cannot
// report the windows it shows: the service hands back those this client put
// there, which after a log-out may have changed, or none when it never knew
// them (then the wall may hold windows not drawn, and the first window opened
// puts the wall on the platform anew, clearing them). The operator reads
// which over the wall until an edit makes the windows known.
#include "QTvWallWidget.h"

#include <QLabel>

using WindowsKnown = Panolink::ITVWall::GetSingleTVWallEvent::WindowsKnown;

void QTvWallWidget::ShowWindowsKnown(WindowsKnown known)
{
    m_eWindowsKnown = known;
    if (known == WindowsKnown::Stale)
        m_pWindowsNotice->setText(tr("These are the windows last known on this wall: the platform cannot report its "
                                     "windows, and they may have changed while it was logged out."));
    else if (known == WindowsKnown::Unknown)
        m_pWindowsNotice->setText(tr("The platform cannot report the windows of this wall: it may show windows not "
                                     "drawn here, and the first window opened here clears them."));
    m_pWindowsNotice->setVisible(known == WindowsKnown::Stale || known == WindowsKnown::Unknown);
}

void QTvWallWidget::NoteWallEdited(long deviceId, int wallId, bool wholeWall)
{
    if (deviceId != m_lSelDevId || wallId != m_iSelWallId)
        return;
    // Any edit of a wall whose windows were unknown put it on the platform
    // first; windows known before a log-out are all known again only once
    // the wall is written over as a whole.
    if (m_eWindowsKnown == WindowsKnown::Unknown || (wholeWall && m_eWindowsKnown == WindowsKnown::Stale))
        ShowWindowsKnown(WindowsKnown::Kept);
}
