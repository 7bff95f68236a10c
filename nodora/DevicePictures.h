#pragma once

// The page's pictures, loaded once per skin: every path below is the skin
// folder text followed by a name such as "/DeviceManage/on_normal.png".

#include <formkit/views/NxViewItemData.h>

#include <QPixmap>
#include <QString>

// The module's skin folder ("./Skin/<skin>"), set when a page is built.
extern QString g_strSkinFolder;

// The picture cut to its top-left size x size square (0: whole); an empty
// pixmap when the file is missing.
QPixmap SkinPicture(const QString& name, int size = 0);
// The three states (normal, hover, selected) of "/DeviceManage/<stem>_normal.png" etc.
NXGUI::ItemPixmapValue SkinPictureStates(const QString& stem, int size);
// Forgets every loaded picture (a skin change).
void ClearSkinPictures();
