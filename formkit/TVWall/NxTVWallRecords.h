#pragma once

// The records that cross between the TV-wall page and the wall display widgets.
#include <formkit/FormkitExport.h>

#include <QMetaType>

#include <string>

namespace NXGUI {

// A rectangle as fractions of its container: a screen's place in the wall, or a
// window's place in its screen.
struct FORMKIT_EXPORT StructScaleRect {
    double dLeft = 0.0;
    double dTop = 0.0;
    double dRight = 0.0;
    double dBottom = 0.0;
    // A window opened with false is display-only: it relays no title-button
    // clicks, geometry or selection changes to its screen.
    bool bInteractive = true;

    StructScaleRect() = default;
    StructScaleRect(double left, double top, double right, double bottom, bool interactive = true)
        : dLeft(left), dTop(top), dRight(right), dBottom(bottom), bInteractive(interactive)
    {
    }
};

struct StructOSDColor {
    int nRed = 0;
    int nGreen = 0;
    int nBlue = 0;
    int nAlpha = 0;
};

struct StructOSDRect {
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
};

// One on-screen text (caption) of a screen. The first fourteen fields repeat the
// TV-wall service's caption record in its order; the page sets the last one.
struct StructOSDInfo {
    bool bEnable = false;
    StructOSDColor stuFontColor;
    // Its alpha is read according to bSpecialDecoder.
    StructOSDColor stuBackColor;
    // Carried for the caption editor; the wall widgets do not read it.
    StructOSDRect stuTextRect;
    // Place on the screen in 0..8192 units of the screen's width and height.
    StructOSDRect stuRegion;
    unsigned char bScroll = 0;
    // 0 to the right, 1 to the left, 2 down, 3 up.
    unsigned char nScrollType = 0;
    unsigned char nScrollSpeed = 0;
    // Percent of the item's line height.
    signed char nFontSize = 0;
    // 0 left, 1 centre, 2 right.
    signed char nAlign = 0;
    // 0 text caption, 2 time caption.
    unsigned char nKind = 0;
    // Local 8-bit text; "\n" separates lines.
    std::string strText;
    float fReserved = 0.0f;
    // "simHei" and "simKai" are recognised; any other name is the song face.
    std::string strFontName;
    bool bSpecialDecoder = false;
};

// How the mouse selects windows: 0 a click toggles a window and drags move
// nothing, 1 one window at a time, 2 several, with a rubber band.
enum WallSelectionMode {
    ToggleSelection = 0,
    SingleSelection = 1,
    ExtendedSelection = 2
};

// Registers "NXGUI::StructScaleRect" with Qt's meta-type system (once; later
// calls do nothing). The wall widgets call it before connecting their signals.
FORMKIT_EXPORT void RegisterWallMetaTypes();

} // namespace NXGUI

Q_DECLARE_METATYPE(NXGUI::StructScaleRect)
