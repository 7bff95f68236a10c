/*
 * Translates between the device SDK's fixed-size records and the service's own window, source,
 * caption and wall types. Reading functions build a fresh service value and turn the SDK's integer
 * flags into bools; filling functions write into a record the caller has prepared, and leave
 * fields they do not name as they were. No state is kept here, so the functions depend on each
 * other only through the records passed in. An enabled flag decides in both directions whether a
 * source's address and channels are carried at all.
 */
#include "NetRecords.h"

#include <toolgrain/Util.h>

#include <algorithm>
#include <climits>

using UTIL::CUtil;

namespace Panolink {

namespace {

// The braces fill by position, so this relies on VQ_RECT declaring left, top, right and bottom in
// that order.
VQ_RECT RecordOf(const TVWallRect_t& r)
{
    return VQ_RECT{r.left, r.top, r.right, r.bottom};
}

// The decoder draws captions within 0..8191.
int CaptionUnit(int value)
{
    return std::min(value, 8191);
}

// Each edge is cut on its own: 0, 0, 9000, 500 goes out as 0, 0, 8191, 500, and a box from 8200 to
// 9000 ends up with no width.
VQ_RECT CaptionRect(const TVWallRect_t& r)
{
    return VQ_RECT{CaptionUnit(r.left), CaptionUnit(r.top), CaptionUnit(r.right), CaptionUnit(r.bottom)};
}

// Taking the array by reference to exactly four ints makes an array of another length a compile
// error.
void CopyColour(const int (&from)[4], VQ_COLOR_RGBA* to)
{
    *to = VQ_COLOR_RGBA{from[0], from[1], from[2], from[3]};
}

void CopyColour(const VQ_COLOR_RGBA& from, int (&to)[4])
{
    to[0] = from.nRed;
    to[1] = from.nGreen;
    to[2] = from.nBlue;
    to[3] = from.nAlpha;
}

} // namespace

TVWallRect_t RectOf(const VQ_RECT& rect)
{
    return TVWallRect_t{rect.nLeft, rect.nTop, rect.nRight, rect.nBottom};
}

TVWallRect_t RectOf(const AV_CFG_Rect& rect)
{
    return TVWallRect_t{rect.nLeft, rect.nTop, rect.nRight, rect.nBottom};
}

// For a source that is not enabled, window.source keeps its defaults, whatever the record still
// holds in those fields.
WindowInfo_t WindowFromRecord(const VQ_SPLIT_WINDOW& record)
{
    WindowInfo_t window;
    window.windowId = record.nWindowID;
    window.name = FieldText(record.szWndName);
    window.zOrder = record.nZOrder;
    window.flag1 = record.bLocked != 0;
    window.flag2 = record.bMeeting != 0;
    window.flag3 = record.bDocked != 0;
    window.rect = RectOf(record.stuRect);
    const VQ_SPLIT_WINDOW_SOURCE& from = record.stuSource;
    if (from.bEnable) {
        WindowSource_t& source = window.source;
        source.enabled = true;
        source.channelB = from.nRemoteChannel;
        source.channelA = from.nVideoChannel;
        source.streamType = from.nStreamType;
        source.device.remoteDevice = from.bRemoteDevice != 0;
        source.device.address = FieldText(from.stuRemoteDevice.szIp);
        source.device.port = from.stuRemoteDevice.nPort;
        source.device.user = FieldText(from.stuRemoteDevice.szUser);
        source.device.password = FieldText(from.stuRemoteDevice.szPassword);
        source.region = RectOf(from.stuRegion);
    }
    return window;
}

// Drops the source that WindowFromRecord may have copied, login included, and takes the flag from
// the window's own bSrcEnable rather than from the bEnable inside stuSource.
WindowInfo_t WindowOfBlockRead(const VQ_SPLIT_WINDOW& record)
{
    WindowInfo_t window = WindowFromRecord(record);
    window.source = WindowSource_t();
    window.source.enabled = record.bSrcEnable != 0;
    return window;
}

// The record must arrive zeroed: for a disabled source the function returns before touching
// stuSource, so anything left there would be sent along with the window.
void FillSceneWindow(const WindowInfo_t& window, VQ_SPLIT_WINDOW* record)
{
    record->dwSize = sizeof(VQ_SPLIT_WINDOW);
    record->nReserved1 = 0;
    record->nWindowID = window.windowId;
    record->nZOrder = window.zOrder;
    record->stuRect = RecordOf(window.rect);
    const WindowSource_t& source = window.source;
    record->bSrcEnable = source.enabled ? 1 : 0;
    if (!source.enabled)
        return;
    VQ_SPLIT_WINDOW_SOURCE& to = record->stuSource;
    to.dwSize = sizeof(VQ_SPLIT_WINDOW_SOURCE);
    to.bEnable = 1;
    to.nStreamType = source.streamType;
    to.stuRegion = RecordOf(source.region);
    to.bRemoteDevice = 1;
    to.nVideoChannel = source.channelA;
    VQ_REMOTE_DEVICE_INFO& remote = to.stuRemoteDevice;
    remote.dwSize = sizeof(VQ_REMOTE_DEVICE_INFO);
    remote.bEnable = 1;
    remote.nPort = source.device.port;
    CUtil::memcpy_x(remote.szIp, 16, source.device.address);
    CUtil::memcpy_x(remote.szUser, source.device.user);
    CUtil::memcpy_x(remote.szPassword, source.device.password);
}

// The records nest three deep and each level carries its own size. Nothing else is written, so
// clearing the records is up to the caller.
void SizeWindowRecords(VQ_SPLIT_WINDOW* records, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        records[i].dwSize = sizeof(VQ_SPLIT_WINDOW);
        records[i].stuSource.dwSize = sizeof records[i].stuSource;
        records[i].stuSource.stuRemoteDevice.dwSize = sizeof records[i].stuSource.stuRemoteDevice;
    }
}

// The region is copied outside the condition, so it is filled for a disabled source too, while the
// other fields keep their defaults.
WindowSource_t SourceFromSplitSource(const VQ_SPLIT_SOURCE& record)
{
    WindowSource_t source;
    source.enabled = record.bEnable != 0;
    if (source.enabled) {
        source.device.remoteDevice = record.bRemoteDevice != 0;
        source.device.address = FieldText(record.szDeviceIp);
        source.device.port = record.nPort;
        source.device.deviceName = FieldText(record.szDeviceName);
        source.device.user = FieldText(record.szUser);
        source.device.password = FieldText(record.szPassword);
        source.device.channelName = FieldText(record.szChannelName);
        source.channelB = record.nRemoteChannelID;
        source.channelA = record.nChannelID;
        source.streamType = record.nStreamType;
        source.streamOption = record.nStreamOption;
    }
    source.region = RectOf(record.stuRegion);
    return source;
}

// For a disabled source only the size and a zero bEnable are written; the rest stays as the caller
// zeroed it.
void FillSplitSource(const WindowSource_t& source, VQ_SPLIT_SOURCE* record)
{
    record->dwSize = sizeof(VQ_SPLIT_SOURCE);
    record->bEnable = source.enabled ? 1 : 0;
    if (!source.enabled)
        return;
    CUtil::memcpy_x(record->szDeviceIp, source.device.address);
    record->nPort = source.device.port;
    CUtil::memcpy_x(record->szUser, source.device.user);
    CUtil::memcpy_x(record->szPassword, source.device.password);
    record->nSourceMode = 0;
    record->nStreamType = source.streamType;
    record->nPlayLimit = INT_MAX;
    // Both channel fields take channelB, so a source with channelA 2 and channelB 5 sends 5 and 5;
    // channelA plays no part in this write.
    record->nChannelID = source.channelB;
    record->nRemoteChannelID = source.channelB;
    CUtil::memcpy_x(record->szDeviceName, source.device.deviceName);
    record->nStreamOption = source.streamOption;
    record->stuRegion = RecordOf(source.region);
}

OSDInfo_t CaptionFromRecord(const VQ_SPLIT_OSD& record)
{
    OSDInfo_t caption;
    caption.enable = record.bEnable != 0;
    CopyColour(record.stuFontColor, caption.fontColor);
    CopyColour(record.stuBackColor, caption.backColor);
    // Has to follow CopyColour, which also copies the record's alpha and would undo this.
    caption.fontColor[3] = 255;
    caption.fontRect = RectOf(record.stuFontRect);
    caption.backRect = RectOf(record.stuBackRect);
    caption.rolling = record.bRoll != 0;
    caption.rollType = record.byRollMode;
    caption.rollSpeed = record.byRoundSpeed;
    caption.fontSize = record.byFontSize;
    caption.alignment = record.byTextAlign;
    caption.type = record.byType;
    caption.text = FieldText(record.szContent);
    caption.fontSpacing = record.fFontSpace;
    caption.fontType = FieldText(record.szFontType);
    return caption;
}

// The caller sets the record's size beforehand, as it is not written here. caption.text is ignored
// in favour of the text argument, so a caller can send a changed text without altering the
// caption.
void FillCaptionRecord(const OSDInfo_t& caption, const std::string& text, VQ_SPLIT_OSD* record)
{
    record->bEnable = caption.enable ? 1 : 0;
    CopyColour(caption.fontColor, &record->stuFontColor);
    CopyColour(caption.backColor, &record->stuBackColor);
    record->stuFontRect = CaptionRect(caption.fontRect);
    record->stuBackRect = CaptionRect(caption.backRect);
    record->bRoll = caption.rolling ? 1 : 0;
    record->byRollMode = caption.rollType;
    record->byRoundSpeed = caption.rollSpeed;
    record->byFontSize = caption.fontSize;
    record->byTextAlign = caption.alignment;
    record->byType = caption.type;
    CUtil::memcpy_x(record->szContent, text);
    record->fFontSpace = caption.fontSpacing;
    CUtil::memcpy_x(record->szFontType, caption.fontType);
}

// The sizes are written on every call, since the records are reused. Callers check ok() on the
// result before using it.
ReusedRecords<AV_CFG_MonitorWall> NewMonitorWallRecords()
{
    ReusedRecords<AV_CFG_MonitorWall> walls(NetRoom::kWalls);
    for (AV_CFG_MonitorWall& wall : walls)
        wall.dwSize = sizeof wall;
    return walls;
}

// Entries are added behind what out already holds. The id is the wall's index and not a running
// number: if only walls 0 and 2 have blocks, the ids are 0 and 2. Skipping empty walls relies on
// ReadMonitorWall having zeroed the block counts of walls its text does not hold.
void AppendWalls(const ReusedRecords<AV_CFG_MonitorWall>& walls, std::vector<TvWallBaseInfo_t>* out)
{
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const AV_CFG_MonitorWall& wall = walls[i];
        if (wall.nBlockCount <= 0)
            continue;
        TvWallBaseInfo_t info;
        info.tvWallId = static_cast<int>(i);
        info.enabled = wall.bDisable == 0;
        info.name = FieldText(wall.szName);
        out->push_back(info);
    }
}

// The smaller of the SDK array's length and the service's room is the limit, so a loop up to this
// count stays inside both. A reported 100 gives at most 80, and a negative count gives 0.
int BlockCount(const AV_CFG_MonitorWall& wall)
{
    return Bounded(wall.nBlockCount, std::min<int>(VQ_CFG_MAX_WALL_BLOCKS, NetRoom::kBlocks));
}

// Bounded in the same way as BlockCount, for the outputs of one block; loop up to this value and
// not up to nOutputCount, which comes from the device unchecked.
int OutputCount(const AV_CFG_MonitorWallBlock& block)
{
    return Bounded(block.nOutputCount, std::min<int>(VQ_CFG_MAX_BLOCK_OUTPUTS, NetRoom::kOutputs));
}

} // namespace Panolink
