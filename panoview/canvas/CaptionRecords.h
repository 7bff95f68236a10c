#pragma once

// A screen's caption as the service keeps it and as the wall widgets draw
// it: the same fields in the same order, the frame (backRect) being the
// widgets' region and the text area (fontRect) their text rectangle.

#include <formkit/TVWall/NxTVWallRecords.h>
#include <services/tvwall/TVWallRecords.h>

namespace CaptionRecords {

NXGUI::StructOSDInfo ToItem(const Panolink::OSDInfo_t& caption, bool specialDecoder);
Panolink::OSDInfo_t FromItem(const NXGUI::StructOSDInfo& item);
// Every field equal: the same caption as it was read.
bool SameCaption(const Panolink::OSDInfo_t& a, const Panolink::OSDInfo_t& b);

} // namespace CaptionRecords
