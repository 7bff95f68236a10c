// Window video of the canvas (back display). Least stand-ins: no window plays
// yet, so the page's open and close calls do nothing.
#include "QTvWallOperateWidget.h"

void QTvWallOperateWidget::openWindowVideo(int, int) {}
void QTvWallOperateWidget::closeWindowVideo(int, int) {}

void QTvWallOperateWidget::ReopenWindowVideo(int screen, int window)
{
    closeWindowVideo(screen, window);
    openWindowVideo(screen, window);
}

void QTvWallOperateWidget::SwitchAllWindowVideo(bool open)
{
    for (int screen = 0; screen < GetScreenCount(); ++screen)
        for (int window : GetAllWindowIndexs(screen)) {
            if (open)
                openWindowVideo(screen, window);
            else
                closeWindowVideo(screen, window);
        }
}

void QTvWallOperateWidget::timerEvent(QTimerEvent* event)
{
    NxTVWallOperateWnd::timerEvent(event);
}

void QTvWallOperateWidget::sltFirstFrameEvent(Panolink::IRealPlay::FirstFrameEvent) {}
