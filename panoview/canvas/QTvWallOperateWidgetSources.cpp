// Sources of the canvas's windows: drops from the trees and the preview
// strip, double-click binding, window tours and the display region. Least
// stand-ins: nothing is bound yet.
#include "QTvWallOperateWidget.h"

void QTvWallOperateWidget::OnScreenEvent(int, QEvent*) {}
void QTvWallOperateWidget::SetTreeItemToSelectedWindow(const QStandardItem*) {}
void QTvWallOperateWidget::SetPreviewToSelectedWindow(const PreviewChannel_t&) {}
void QTvWallOperateWidget::SetWindowDisplayRegion(int, int, int, int) {}
