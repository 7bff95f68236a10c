/*
 * Builds the gauges' pictures and fonts from the skin folder and the current skin type, measuring
 * text to shrink digits.
 */
#include "GaugePictures.h"

#include "page/SkinFolder.h"

#include <formkit/base/CommonFun.h>

#include <QFontMetrics>

QPixmap SkinPicture(const QString& path)
{
    return QPixmap(g_strSkinFolder + path);
}

bool IsDarkSkin()
{
    return NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
}

QFont DigitsFont(int pixelSize, const QString& text, int room)
{
    QFont digits(QStringLiteral("Agency FB"));
    digits.setBold(true);
    digits.setWordSpacing(0);
    digits.setPixelSize(pixelSize);
    // Text still too wide at 12 pixels is left so; a start size of 12 skips the loop.
    while (digits.pixelSize() > 12 && QFontMetrics(digits).horizontalAdvance(text) > room)
        digits.setPixelSize(digits.pixelSize() - 1);
    return digits;
}
