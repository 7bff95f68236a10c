// The window events of the canvas: press, drag and drop and the context
// menu. Least stand-in: no menu yet.
#include "QTvWallOperateWidget.h"

void QTvWallOperateWidget::OnOpenWndEvent(int, int, QEvent*) {}
