#include "GaugePictures.h"

#include "page/SkinFolder.h"

#include <formkit/base/CommonFun.h>

QPixmap SkinPicture(const QString& path)
{
    return QPixmap(g_strSkinFolder + path);
}

bool IsDarkSkin()
{
    return NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
}
