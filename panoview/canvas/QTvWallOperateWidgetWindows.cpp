// Window operations of the canvas (open, draw, split, move, close, raise,
// audio, lock, dock, meeting, tours, PTZ). Least stand-ins: the operator's
// window actions do nothing yet; the page's answers use the local changes in
// QTvWallOperateWidget.cpp.
#include "QTvWallOperateWidget.h"

void QTvWallOperateWidget::RequestOpenWindows(int, const std::vector<NXGUI::StructScaleRect>&) {}
void QTvWallOperateWidget::ReplaceWindows(long, const std::vector<NXGUI::StructScaleRect>&) {}
void QTvWallOperateWidget::SplitWindow(int, int, int, int) {}
void QTvWallOperateWidget::OnOpenWndGeoChanged(int, int, NXGUI::StructScaleRect) {}
void QTvWallOperateWidget::OnWindowSelectedChanged(int) {}
void QTvWallOperateWidget::OnDrawAreaOpenWindow(int, NXGUI::StructScaleRect) {}
void QTvWallOperateWidget::OnCloseWindow(int, int) {}
void QTvWallOperateWidget::OnWindowVolumeBtnClicked(int, int) {}
void QTvWallOperateWidget::OnWindowLockBtnClicked(int, int) {}
void QTvWallOperateWidget::OnWindowDockBtnClicked(int, int) {}
void QTvWallOperateWidget::OnWindowMeetingBtnClicked(int, int) {}
void QTvWallOperateWidget::OnWindowTourBtnClicked(int, int) {}
void QTvWallOperateWidget::OnWindowPTZBtnClicked(int, int) {}
void QTvWallOperateWidget::OnLockEvent(QString) {}
