/*
 * Makes a tile shadow in a colour chosen by skin and gives a scroll area the kit's scroll bars.
 */
#include "FormParts.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/views/NxScrollBar.h>

#include <QAbstractScrollArea>

ShadowEffect* AttachTileShadow(QWidget* widget)
{
    // The skin is read only here, when the shadow is made.
    const bool dark = NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
    auto* shadow = new ShadowEffect(dark ? QColor(30, 30, 30, 255) : QColor(120, 120, 120, 255), 5, 15, false, 80);
    shadow->attachWidget(widget);
    return shadow;
}

void UseKitScrollBars(QAbstractScrollArea* area)
{
    // The area deletes the bar it had and owns the new one.
    area->setVerticalScrollBar(new NXGUI::NxScrollBar(Qt::Vertical, area));
    area->setHorizontalScrollBar(new NXGUI::NxScrollBar(Qt::Horizontal, area));
}
