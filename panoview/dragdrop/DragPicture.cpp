/*
 * Paints an icon and a text side by side on a transparent pixmap.
 */
#include "DragPicture.h"

#include <formkit/base/CommonFun.h>

#include <QFontMetrics>
#include <QPainter>

namespace Panoview {

QPixmap DragPicture(const QPixmap& icon, const QString& text, const QFont& font)
{
    // 18 is the text's left offset: a text 50 pixels wide gives a 68 x 16 picture.
    QPixmap picture(QFontMetrics(font).horizontalAdvance(text) + 18, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (!icon.isNull())
        painter.drawPixmap(QRect(0, 0, 16, 16), icon);
    painter.setFont(font);
    painter.setPen(NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK ? Qt::white : Qt::black);
    painter.drawText(18, 14, text);
    return picture;
}

} // namespace Panoview
