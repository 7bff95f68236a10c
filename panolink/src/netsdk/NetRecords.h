#pragma once

// The decoder's records and the service's, converted in one place: windows
// with the source their record carries, sources as the window-source calls
// exchange them, captions, and the walls of the "MonitorWall" configuration.
// Texts from the device are read within their fields; texts to the device go
// through the bounded copy, cut to the field's room.

#include "NetLimits.h"
#include "ReusedRecords.h"
#include "VendorArray.h"

#include <services/tvwall/TVWallRecords.h>
#include <vqconfigsdk/VqConfigTypes.h>
#include <vqnetsdk/VqWallTypes.h>

#include <cstring>
#include <string>
#include <vector>

namespace Panolink {

// Text of a fixed device field: up to its NUL, never past its end.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Rectangles as the device's records hold them.
TVWallRect_t RectOf(const VQ_RECT& rect);
TVWallRect_t RectOf(const AV_CFG_Rect& rect);

// ---- windows (VQ_SPLIT_WINDOW) ---------------------------------------------

// A window as its record holds it: id, name, z-order, the three flags, the
// rectangle and, when the source is enabled, the source the record carries
// (enabled, both channels, stream type, remote flag, address, port, user,
// password, display region).
WindowInfo_t WindowFromRecord(const VQ_SPLIT_WINDOW& record);
// A window as a block's window read gives it: as above, but of the source
// only whether the window shows one.
WindowInfo_t WindowOfBlockRead(const VQ_SPLIT_WINDOW& record);
// What a scene write sends of a window into a zeroed record: size, id,
// z-order, rectangle, the source flag and, for an enabled source, a remote
// source with channel A, stream type, address, port, user, password and
// display region.
void FillSceneWindow(const WindowInfo_t& window, VQ_SPLIT_WINDOW* record);
// Sets the size fields a window read checks (the record's, its source's and
// the source's remote device's) in each of count records.
void SizeWindowRecords(VQ_SPLIT_WINDOW* records, std::size_t count);

// ---- sources (VQ_SPLIT_SOURCE) ---------------------------------------------

// A source as the window-source read gives it: a disabled one keeps only its
// display region.
WindowSource_t SourceFromSplitSource(const VQ_SPLIT_SOURCE& record);
// The window-source write's record (zeroed by the caller): size and enabled;
// an enabled source also sends address, port, user, password, stream type,
// channel B into both channel fields, device name, stream option and display
// region. A disabled one clears the window.
void FillSplitSource(const WindowSource_t& source, VQ_SPLIT_SOURCE* record);

// ---- captions (VQ_SPLIT_OSD) -----------------------------------------------

// A caption as the block holds it; its font colour is always opaque.
OSDInfo_t CaptionFromRecord(const VQ_SPLIT_OSD& record);
// A caption into a record whose size is set, with text in place of the
// caption's own (a time caption carries the device's time). Rectangle values
// above 8191, the decoder's largest, are lowered to it.
void FillCaptionRecord(const OSDInfo_t& caption, const std::string& text, VQ_SPLIT_OSD* record);

// ---- walls (AV_CFG_MonitorWall) --------------------------------------------

// The "MonitorWall" records that the configuration SDK fills: 16 walls, kept
// between reads (ReusedRecords.h), with their own size fields set. The SDK
// clears and sizes each wall it fills, with its blocks, rectangles and
// outputs; the caller empties the others.
ReusedRecords<AV_CFG_MonitorWall> NewMonitorWallRecords();
// Appends one entry per wall that has blocks, by index: its id, whether it
// is enabled and its name.
void AppendWalls(const ReusedRecords<AV_CFG_MonitorWall>& walls, std::vector<TvWallBaseInfo_t>* out);
// A wall record's blocks and outputs as far as the records and the service's
// lists have room (80 each).
int BlockCount(const AV_CFG_MonitorWall& wall);
int OutputCount(const AV_CFG_MonitorWallBlock& block);

} // namespace Panolink
