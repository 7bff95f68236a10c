#pragma once

// The page's pictures, loaded once per skin: every path below is the skin
// folder text followed by a name such as "/DeviceManage/on_normal.png".

#include <formkit/views/NxViewItemData.h>

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QVariant>

// The module's skin folder ("./Skin/<skin>"), set when a page is built.
extern QString g_strSkinFolder;

// The picture cut to its top-left size x size square (0: whole); an empty
// pixmap when the file is missing.
QPixmap SkinPicture(const QString& name, int size = 0);
// The three states (normal, hover, selected) of "/DeviceManage/<stem>_normal.png" etc.
NXGUI::ItemPixmapValue SkinPictureStates(const QString& stem, int size);
// Forgets every loaded picture (a skin change).
void ClearSkinPictures();

// The pictures of one table row at one size, as the row's items hold them:
// loaded once and shared by every row.
struct DeviceRowPictures {
    QIcon online; // status cell
    QIcon offline;
    QVariant edit; // operation cell, each an ItemPixmapValue
    QVariant message;
    QVariant login;
    QVariant logout;
    QVariant remove;
};
DeviceRowPictures LoadDeviceRowPictures(int size);
