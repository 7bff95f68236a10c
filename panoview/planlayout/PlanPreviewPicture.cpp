/*
 * Keeps a rendered plan preview in a pixmap and redraws it through paintPrePlanLayout when the
 * size, pixel ratio, skin or pen differs from the stored one.
 */
#include "PlanPreviewPicture.h"

#include "PlanLayout.h"

#include <formkit/base/CommonFun.h>

#include <QPaintDevice>
#include <QPainter>

void PlanPreviewPicture::draw(QPainter& painter, const Panolink::PrePlanInfo_t& plan, const Look& look)
{
    const bool dark = NXGUI::CommonFun::GetSkinType() == 1;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (m_picture.isNull() || m_size != look.size || m_picture.devicePixelRatioF() != ratio || m_dark != dark ||
        m_pen != look.pen) {
        // Device pixels, so that a high-density screen keeps a sharp preview.
        m_picture = QPixmap(look.size * ratio);
        // Must precede the painter below, which then works in logical units: 200 x 100 at ratio 2
        // is 400 x 200 pixels.
        m_picture.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined until filled.
        m_picture.fill(Qt::transparent);
        m_size = look.size;
        m_pen = look.pen;
        m_dark = dark;
        QPainter picture(&m_picture);
        picture.setPen(QPen(look.pen, 1));
        picture.translate(look.offset);
        paintPrePlanLayout(&picture, plan, look.area.width(), look.area.height(), look.windows, look.background,
                           look.captions);
    }
    painter.drawPixmap(0, 0, m_picture);
}
