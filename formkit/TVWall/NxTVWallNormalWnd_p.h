/*
 * Keeps the wall's state, above all the screen list whose positions are the screen indexes.
 * ScreenAt answers null outside that list, and callers rely on this test.
 */
#pragma once

// Private part of the graphics-view wall.
#include <formkit/TVWall/NxTVWallNormalWnd.h>

#include <QList>
#include <QObject>

namespace NXGUI {

class NxTVWallNormalEagleEye;
class NxTVWallNormalScreen;

class NxTVWallNormalWndPrivate : public QObject {
public:
    explicit NxTVWallNormalWndPrivate(NxTVWallNormalWnd* q) : q_ptr(q) {}

    NxTVWallNormalScreen* ScreenAt(int index) const
    {
        return index >= 0 && index < m_lstScreens.size() ? m_lstScreens.at(index) : nullptr;
    }

    NxTVWallNormalWnd* q_ptr;
    NxTVWallNormalWnd::SelectionMode m_eSelectionMode = SingleSelection;
    NxTVWallNormalWnd::DragDropModes m_eDragDropModes;
    QList<NxTVWallNormalScreen*> m_lstScreens;
    // The screen last reported as selected, or -1 when the next selection must be reported.
    int m_iCurrentScreen = -1;
    NxTVWallNormalEagleEye* m_pEagleEye = nullptr;
    bool m_bWindowTitleShow = false;
};

} // namespace NXGUI
