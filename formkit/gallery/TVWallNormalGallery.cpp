// Gallery picture of the graphics-view wall (show mode 0): 3 × 3 screens with
// windows, one maximised, one selected, and the eagle eye open.
#include "GalleryRegistry.h"

#include <formkit/TVWall/NxTVWallNormalEagleEye.h>
#include <formkit/TVWall/NxTVWallNormalScreen.h>
#include <formkit/TVWall/NxTVWallNormalWindow.h>
#include <formkit/TVWall/NxTVWallNormalWnd.h>
#include <formkit/TVWall/NxTVWallOperateWnd.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QPixmap>

namespace {

using NXGUI::StructScaleRect;

// Opens 1 + s % 4 windows on screen s, so the nine screens hold 1, 2, 3, 4, 1, 2, 3, 4 and 1. The
// entry below relies on this: index 4 has a window 0 to maximise, index 1 has a window 1 to
// select.
void Populate(NXGUI::NxTVWallOperateWnd& wall)
{
    wall.SetShowMode(0);
    wall.SetWindowTitleShow(true);
    wall.resize(1280, 720);
    wall.SetTVWallGridCount(3, 3);
    // Edges are fractions of the wall: i = 5 is column 2, row 1, giving (2/3, 1/3, 1, 2/3).
    for (int i = 0; i < 9; ++i)
        wall.AddScreen(StructScaleRect((i % 3) / 3.0, (i / 3) / 3.0, (i % 3 + 1) / 3.0, (i / 3 + 1) / 3.0),
                       QString("Screen %1").arg(i + 1));
    const char* sources[] = {"10.0.3.21 Camera 3", "10.0.3.22 Lobby", "Encoder 4 Channel 2", "10.0.3.40 Gate"};
    for (int s = 0; s < 9; ++s) {
        const int count = 1 + s % 4;
        for (int w = 0; w < count; ++w) {
            const double left = (w % 2) * 0.5, top = (w / 2) * 0.5;
            const int index = wall.OpenWindow(s, StructScaleRect(left, top, left + 0.5, top + 0.5), w);
            // Text is set through the index OpenWindow returned, not through w.
            wall.SetWindowContentText(s, index, QString::fromUtf8(sources[(s + w) % 4]));
        }
    }
}

} // namespace

FORMKIT_GALLERY_ENTRY("NxTVWallNormalWnd", [](QWidget* host) -> QWidget* {
    // The wall lives on the stack and is gone on return, so the entry hands back a label holding
    // its grabbed picture.
    NXGUI::NxTVWallOperateWnd wall;
    Populate(wall);
    wall.show();
    QApplication::processEvents();
    auto* view = wall.findChild<NXGUI::NxTVWallNormalWnd*>();
    // Screen 5's first window maximised; screen 1's second window selected.
    view->Screen(4)->GetWindow(0)->Maximize();
    wall.SetSelectedScreenIndex(1);
    wall.SetSelectedWindowIndexs(1, 1, true);
    // The overview opened as a click on its expand corner does.
    NXGUI::NxTVWallNormalEagleEye* eye = view->EagleEye();
    const QRectF corner = eye->boundingRect();
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    // The position is in the item's own coordinates, 3 units inside its bottom right corner.
    release.setPos(corner.bottomRight() - QPointF(3, 3));
    view->scene()->sendEvent(eye, &release);
    QApplication::processEvents();
    auto* label = new QLabel(host);
    label->setPixmap(wall.grab());
    return label;
});
