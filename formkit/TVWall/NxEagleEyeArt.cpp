/*
 * Loads the eagle eye's three pictures from a module's skin folder and derives the clickable
 * shapes from their pixel sizes.
 */
#include <formkit/TVWall/NxEagleEyeArt.h>

#include <formkit/base/CommonFun.h>

namespace NXGUI {

EagleEyeArt LoadEagleEyeArt(const QString& module)
{
    auto picture = [&](const char* name) {
        return QPixmap(CommonFun::GetSkinPath(module, QString("TVWallOperateWnd/") + QLatin1String(name)));
    };
    EagleEyeArt art;
    art.area = picture("EagleEyeArea.png");
    art.shrink = picture("ShrinkEagleEye.png");
    art.expand = picture("ExpandEagleEye.png");
    const qreal wA = art.area.width(), hA = art.area.height();
    const qreal wS = art.shrink.width(), hS = art.shrink.height();
    art.polyArea << QPointF(0, 0) << QPointF(wA, 0) << QPointF(wA, hA) << QPointF(0, hA);
    art.polyExpand << QPointF(wS, 0) << QPointF(wS, hS) << QPointF(0, hS);
    // A triangle in the overview's bottom-right corner: a 200 by 150 overview with a 20 by 20
    // button gives (200,130), (200,150), (180,150).
    art.polyShrink << QPointF(wA, hA - hS) << QPointF(wA, hA) << QPointF(wA - wS, hA);
    return art;
}

} // namespace NXGUI
