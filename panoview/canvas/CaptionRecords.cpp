/*
 * Converts a caption field by field between the service's record and the widgets' one, and
 * compares two service records. ToItem and FromItem are inverse mappings built on the same small
 * colour and rectangle helpers, so a field added to one needs its counterpart in the other and a
 * term in SameCaption. All functions work on their arguments alone and keep no state.
 */
#include "CaptionRecords.h"

#include <algorithm>

namespace CaptionRecords {

namespace {

// Taking the array by reference fixes its length at four: an array of another size does not
// compile.
NXGUI::StructOSDColor ToColour(const int (&values)[4])
{
    NXGUI::StructOSDColor colour;
    colour.nRed = values[0];
    colour.nGreen = values[1];
    colour.nBlue = values[2];
    colour.nAlpha = values[3];
    return colour;
}

// Writes straight into the caller's array, in the same red, green, blue, alpha order that ToColour
// reads.
void FromColour(const NXGUI::StructOSDColor& colour, int (&values)[4])
{
    values[0] = colour.nRed;
    values[1] = colour.nGreen;
    values[2] = colour.nBlue;
    values[3] = colour.nAlpha;
}

NXGUI::StructOSDRect ToRect(const Panolink::TVWallRect_t& rect)
{
    NXGUI::StructOSDRect out;
    out.nLeft = rect.left;
    out.nTop = rect.top;
    out.nRight = rect.right;
    out.nBottom = rect.bottom;
    return out;
}

Panolink::TVWallRect_t FromRect(const NXGUI::StructOSDRect& rect)
{
    Panolink::TVWallRect_t out;
    out.left = rect.nLeft;
    out.top = rect.nTop;
    out.right = rect.nRight;
    out.bottom = rect.nBottom;
    return out;
}

} // namespace

NXGUI::StructOSDInfo ToItem(const Panolink::OSDInfo_t& caption, bool specialDecoder)
{
    NXGUI::StructOSDInfo item;
    item.bEnable = caption.enable;
    item.stuFontColor = ToColour(caption.fontColor);
    item.stuBackColor = ToColour(caption.backColor);
    item.stuTextRect = ToRect(caption.fontRect);
    item.stuRegion = ToRect(caption.backRect);
    // The flag travels as 1 or 0; on the way back FromItem takes any nonzero value as rolling.
    item.bScroll = caption.rolling ? 1 : 0;
    item.nScrollType = caption.rollType;
    item.nScrollSpeed = caption.rollSpeed;
    // The byte changes sign type here and in FromItem: 200 becomes -56 in the item, and the cast
    // to unsigned char there gives 200 again.
    item.nFontSize = static_cast<signed char>(caption.fontSize);
    item.nAlign = static_cast<signed char>(caption.alignment);
    item.nKind = caption.type;
    item.strText = caption.text;
    // The spacing travels in fReserved, and FromItem reads it back from there, so that field is
    // not free for other use.
    item.fReserved = caption.fontSpacing;
    item.strFontName = caption.fontType;
    // This comes from the caller, not from the caption, and FromItem does not carry it back.
    item.bSpecialDecoder = specialDecoder;
    return item;
}

Panolink::OSDInfo_t FromItem(const NXGUI::StructOSDInfo& item)
{
    Panolink::OSDInfo_t caption;
    caption.enable = item.bEnable;
    FromColour(item.stuFontColor, caption.fontColor);
    FromColour(item.stuBackColor, caption.backColor);
    caption.fontRect = FromRect(item.stuTextRect);
    caption.backRect = FromRect(item.stuRegion);
    caption.rolling = item.bScroll != 0;
    caption.rollType = item.nScrollType;
    caption.rollSpeed = item.nScrollSpeed;
    caption.fontSize = static_cast<unsigned char>(item.nFontSize);
    caption.alignment = static_cast<unsigned char>(item.nAlign);
    caption.type = item.nKind;
    caption.text = item.strText;
    caption.fontSpacing = item.fReserved;
    caption.fontType = item.strFontName;
    return caption;
}

// Comparison is exact, with no tolerance for the spacing and with text and font name compared as
// whole strings. A disabled caption still differs from another if only its colours or text differ.
bool SameCaption(const Panolink::OSDInfo_t& a, const Panolink::OSDInfo_t& b)
{
    auto sameRect = [](const Panolink::TVWallRect_t& x, const Panolink::TVWallRect_t& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    return a.enable == b.enable && std::equal(a.fontColor, a.fontColor + 4, b.fontColor) &&
           std::equal(a.backColor, a.backColor + 4, b.backColor) && sameRect(a.fontRect, b.fontRect) &&
           sameRect(a.backRect, b.backRect) && a.rolling == b.rolling && a.rollType == b.rollType &&
           a.rollSpeed == b.rollSpeed && a.fontSize == b.fontSize && a.alignment == b.alignment &&
           a.type == b.type && a.text == b.text && a.fontSpacing == b.fontSpacing && a.fontType == b.fontType;
}

} // namespace CaptionRecords
