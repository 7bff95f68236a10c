#pragma once

// Pictures and skin of the painted gauges: every picture lives in the skin's
// "AMBIX" folder; a missing file gives an empty picture, which paints nothing.

#include <QPixmap>
#include <QString>

// The picture at g_strSkinFolder + `path` ("/AMBIX/online.png").
QPixmap SkinPicture(const QString& path);
// Asked at every paint: the operator may switch skins while the page shows.
bool IsDarkSkin();
