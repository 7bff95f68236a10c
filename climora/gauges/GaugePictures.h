#pragma once

// Pictures, skin and digits of the painted gauges: every picture lives in the
// skin's "AMBIX" folder; a missing file gives an empty picture, which paints nothing.

#include <QFont>
#include <QPixmap>
#include <QString>

// The picture at g_strSkinFolder + `path` ("/AMBIX/online.png").
QPixmap SkinPicture(const QString& path);
// Asked at every paint: the operator may switch skins while the page shows.
bool IsDarkSkin();

// Room kept between a gauge's digits and the unit drawn after them.
constexpr int kUnitGap = 3;
// The gauges' digits: "Agency FB", bold, `pixelSize` pixels. A font at hand
// wider than the narrow one asked for is drawn smaller (12 pixels at the
// least), so that `text` takes no more than `room` pixels.
QFont DigitsFont(int pixelSize, const QString& text, int room);
