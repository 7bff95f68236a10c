// Gallery picture of a populated wall: 3 × 3 screens with windows, one selected
// with its title bar, video host and open PTZ panel, captions, and the eagle eye
// open over a zoomed wall.
#include "GalleryRegistry.h"

#include <formkit/TVWall/NxTVWallOperateWnd.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace {

using NXGUI::StructOSDInfo;
using NXGUI::StructScaleRect;

StructOSDInfo Caption(NXGUI::StructOSDRect region, const char* text, NXGUI::StructOSDColor colour, int align)
{
    StructOSDInfo item;
    item.bEnable = true;
    item.stuRegion = region;
    item.strText = text;
    item.nFontSize = 60;
    item.nAlign = static_cast<signed char>(align);
    item.stuFontColor = colour;
    item.stuBackColor = {0, 0, 0, 1};
    return item;
}

void Populate(NXGUI::NxTVWallOperateWnd& wall)
{
    wall.SetShowMode(1);
    wall.SetWindowTitleShow(true);
    wall.resize(1280, 720);
    wall.SetTVWallGridCount(3, 3);
    for (int i = 0; i < 9; ++i)
        wall.AddScreen(StructScaleRect((i % 3) / 3.0, (i / 3) / 3.0, (i % 3 + 1) / 3.0, (i / 3 + 1) / 3.0),
                       QString("Screen %1").arg(i + 1));
    // Screen 1: one large window, selected, playing nothing yet, PTZ open.
    wall.OpenWindow(0, StructScaleRect(0.02, 0.03, 0.98, 0.97), 0);
    // Other screens: a few windows each, with their sources as texts.
    const char* sources[] = {"10.0.3.21\nCamera 3\nMain Stream", "10.0.3.22\nLobby\nAssist Stream1",
                             "Encoder 4\nChannel 2", "10.0.3.40\nGate\nMain Stream"};
    for (int s = 1; s < 9; ++s) {
        const int count = 1 + s % 4;
        for (int w = 0; w < count; ++w) {
            const double left = (w % 2) * 0.5, top = (w / 2) * 0.5;
            const int index = wall.OpenWindow(s, StructScaleRect(left, top, left + 0.5, top + 0.5), w);
            wall.SetWindowContentText(s, index, QString::fromUtf8(sources[(s + w) % 4]));
            wall.SetWindowZValue(s, index, w + 1, false);
        }
    }
    wall.SetWindowLockBtn(2, 0, true);
    wall.SetWindowVolumeBtn(3, 1, true);
    std::vector<StructOSDInfo> centre{Caption({600, 5900, 7600, 7600}, "欢迎 Welcome", {255, 220, 0, 255}, 1)};
    wall.SetScreenOSDInfo(4, centre);
    std::vector<StructOSDInfo> corner{Caption({300, 300, 4000, 1600}, "Exit B", {255, 255, 255, 255}, 0)};
    wall.SetScreenOSDInfo(8, corner);
}

QImage Compose(NXGUI::NxTVWallOperateWnd& wall)
{
    // The PTZ direction plates are windows of their own: painted over the wall.
    QImage image = wall.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QPoint origin = wall.mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &wall && top->isVisible() && top->objectName().startsWith("PTZ"))
            painter.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    return image;
}

} // namespace

FORMKIT_GALLERY_ENTRY("NxTVWallOperateWnd", [](QWidget* host) -> QWidget* {
    NXGUI::NxTVWallOperateWnd wall;
    Populate(wall);
    wall.show();
    QApplication::processEvents();
    wall.SetSelectedScreenIndex(0);
    wall.SetSelectedWindowIndexs(0, 0, true);
    QWidget* video = wall.GetWindowWidget(0, 0);
    video->setProperty("state", QString("request"));
    // Zoomed one step at the top-left, and the overview opened.
    QMetaObject::invokeMethod(&wall, "OnWheelEvent", Q_ARG(int, 120), Q_ARG(QPoint, QPoint(0, 0)));
    for (QWidget* child : wall.findChildren<QWidget*>()) {
        if (child->inherits("NXGUI::NxTVWallDisplayEagleEye")) {
            const QPointF corner(child->width() - 2, child->height() - 2);
            QMouseEvent release(QEvent::MouseButtonRelease, corner, child->mapToGlobal(corner.toPoint()),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(child, &release);
        }
    }
    QApplication::processEvents();
    wall.SetWindowPTZBtn(0, 0, true);
    QApplication::processEvents();
    auto* label = new QLabel(host);
    label->setPixmap(QPixmap::fromImage(Compose(wall)));
    return label;
});
