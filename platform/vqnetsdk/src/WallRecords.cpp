/*
 * Copies wall state between the simulator's model and the fixed-layout records that callers
 * exchange with the SDK, one function per direction. Blocks are the outer layer: fillScene orders
 * a block's windows and hands each to fillWindow, which in turn calls fillWindowSource, while
 * windowOf and sourceOf undo this for records coming in. The functions hold no shared state and
 * return no errors, so pointers and capacities must be checked beforehand, with sceneWindowsSized
 * doing so for scenes. Strings pass through copyFixed and readFixed because the record fields are
 * char arrays of set length.
 */
#include "WallRecords.h"

#include <simworld/FixedText.h>
#include <simworld/WallOps.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

using velmora::sim::copyFixed;
using velmora::sim::readFixed;

namespace vqnet {

namespace {

// Every field but the leading size.
template <typename Record>
void clearKeepingSize(Record* r)
{
    // The size sits inside the record, so it must be saved before the memset and put back after;
    // otherwise the record would fail the next dwSize check.
    const uint32_t size = r->dwSize;
    std::memset(static_cast<void*>(r), 0, sizeof(Record));
    r->dwSize = size;
}

int windowsFrontLast(const SimBlock& b, std::vector<const SimWindow*>* out)
{
    for (const auto& w : b.windows)
        out->push_back(&w);
    std::stable_sort(out->begin(), out->end(),
                     [](const SimWindow* x, const SimWindow* y) { return x->zOrder < y->zOrder; });
    return static_cast<int>(out->size());
}

} // namespace

VQ_RECT rectRecord(const SimRect& r)
{
    return VQ_RECT{r.left, r.top, r.right, r.bottom};
}

SimRect rectOf(const VQ_RECT& r)
{
    return SimRect{r.nLeft, r.nTop, r.nRight, r.nBottom};
}

// Clears the record and sets both sizes itself, so the caller's earlier content has no effect.
void fillWindowSource(const SimSource& s, VQ_SPLIT_WINDOW_SOURCE* out)
{
    std::memset(out, 0, sizeof(*out));
    out->dwSize = sizeof(*out);
    out->stuRemoteDevice.dwSize = sizeof(out->stuRemoteDevice);
    // The region is written before the enabled test, so a disabled source still reports its region
    // while its other values stay 0. sourceOf keeps the same rule on the way back.
    out->stuRegion = rectRecord(s.region);
    if (!s.enabled)
        return;
    out->bEnable = 1;
    out->nVideoChannel = s.channelA;
    out->nRemoteChannel = s.channelB;
    out->nStreamType = s.streamType;
    out->bRemoteDevice = s.remote ? 1 : 0;
    VQ_REMOTE_DEVICE_INFO& r = out->stuRemoteDevice;
    // Set for every enabled source, local ones included; bRemoteDevice is the field that tells the
    // two apart.
    r.bEnable = 1;
    copyFixed(r.szIp, s.address);
    r.nPort = s.port;
    copyFixed(r.szName, s.deviceName);
    copyFixed(r.szUser, s.user);
    copyFixed(r.szPassword, s.password);
}

// Reads back what fillWindowSource writes. This record has no stream option or channel name to
// read, so those keep the defaults of SimSource.
SimSource sourceOf(const VQ_SPLIT_WINDOW_SOURCE& in)
{
    SimSource s;
    s.region = rectOf(in.stuRegion);
    if (!in.bEnable)
        return s;
    s.enabled = true;
    s.channelA = in.nVideoChannel;
    s.channelB = in.nRemoteChannel;
    s.streamType = in.nStreamType;
    s.remote = in.bRemoteDevice != 0;
    s.address = readFixed(in.stuRemoteDevice.szIp);
    s.port = in.stuRemoteDevice.nPort;
    s.deviceName = readFixed(in.stuRemoteDevice.szName);
    s.user = readFixed(in.stuRemoteDevice.szUser);
    s.password = readFixed(in.stuRemoteDevice.szPassword);
    return s;
}

// Fills the fuller source record. Unlike fillWindowSource it keeps the size the caller set, so
// that size has to be right already.
void fillSplitSource(const SimSource& s, VQ_SPLIT_SOURCE* out)
{
    clearKeepingSize(out);
    out->stuRegion = rectRecord(s.region);
    if (!s.enabled)
        return;
    out->bEnable = 1;
    // The one address goes into both fields, so a caller that reads either of them finds it.
    copyFixed(out->szIp, s.address);
    copyFixed(out->szDeviceIp, s.address);
    out->nPort = s.port;
    out->nChannelID = s.channelA;
    out->nRemoteChannelID = s.channelB;
    out->nStreamType = s.streamType;
    out->nStreamOption = s.streamOption;
    // Not taken from the source: the model's value isn't consulted, and the field gets the largest
    // int.
    out->nPlayLimit = INT_MAX;
    out->bRemoteDevice = s.remote ? 1 : 0;
    copyFixed(out->szDeviceName, s.deviceName);
    copyFixed(out->szChannelName, s.channelName);
    copyFixed(out->szUser, s.user);
    copyFixed(out->szPassword, s.password);
}

SimSource sourceOf(const VQ_SPLIT_SOURCE& in)
{
    SimSource s;
    s.region = rectOf(in.stuRegion);
    if (!in.bEnable)
        return s;
    s.enabled = true;
    s.remote = true; // a written source is always pulled over the network
    s.address = readFixed(in.szDeviceIp);
    // szDeviceIp wins and szIp is used if the first is empty. As fillSplitSource fills both, a
    // caller that edits a record it has read must change szDeviceIp for a new address to take
    // effect.
    if (s.address.empty())
        s.address = readFixed(in.szIp);
    s.port = in.nPort;
    s.channelA = in.nChannelID;
    s.channelB = in.nRemoteChannelID;
    s.streamType = in.nStreamType;
    s.streamOption = in.nStreamOption;
    s.deviceName = readFixed(in.szDeviceName);
    s.user = readFixed(in.szUser);
    s.password = readFixed(in.szPassword);
    return s;
}

void fillWindow(const SimWindow& w, VQ_SPLIT_WINDOW* out)
{
    // The window's fields only: the record's 100 KiB reserved middle is left
    // as the caller gave it, as the device's answer names no byte of it. A
    // wall's scene read hands over one such record per window the blocks can
    // hold; clearing them all faulted in over 100 MiB for a wall of 1,024
    // windows at every read.
    const uint32_t size = out->dwSize;
    // Clears up to the reserved block and no further. A field laid out after szReserved2 isn't
    // zeroed here, so it needs its own assignment below or it keeps the caller's old value.
    std::memset(static_cast<void*>(out), 0, offsetof(VQ_SPLIT_WINDOW, szReserved2));
    out->dwSize = size;
    out->bSrcEnable = w.source.enabled ? 1 : 0;
    out->nWindowID = w.id;
    copyFixed(out->szWndName, w.name);
    out->stuRect = rectRecord(w.rect);
    out->nZOrder = w.zOrder;
    fillWindowSource(w.source, &out->stuSource);
    out->bLocked = w.locked ? 1 : 0;
    out->bMeeting = w.meeting ? 1 : 0;
    out->bDocked = w.docked ? 1 : 0;
}

SimWindow windowOf(const VQ_SPLIT_WINDOW& in)
{
    SimWindow w;
    w.id = in.nWindowID;
    w.name = readFixed(in.szWndName);
    w.rect = rectOf(in.stuRect);
    w.zOrder = in.nZOrder;
    // Two flags guard the source. With bSrcEnable at 0 the whole source is skipped, region
    // included; with it set but bEnable at 0 inside, sourceOf still takes the region.
    if (in.bSrcEnable)
        w.source = sourceOf(in.stuSource);
    w.locked = in.bLocked != 0;
    w.meeting = in.bMeeting != 0;
    w.docked = in.bDocked != 0;
    return w;
}

// Checks the records up to the stated capacity, not just those a read will fill, because the
// number of windows isn't known here. A capacity of 0 passes even with a null pointer.
bool sceneWindowsSized(const VQ_SPLIT_SCENE& scene)
{
    if (scene.dwSize != sizeof(VQ_SPLIT_SCENE) || scene.nMaxWndCount < 0 || (scene.nMaxWndCount > 0 && !scene.pWindows))
        return false;
    for (int i = 0; i < scene.nMaxWndCount; ++i)
        if (scene.pWindows[i].dwSize != sizeof(VQ_SPLIT_WINDOW))
            return false;
    return true;
}

void fillScene(const SimBlock& b, VQ_SPLIT_SCENE* out)
{
    copyFixed(out->szCompositeID, b.id);
    out->nSplitMode = b.splitMode;
    std::vector<const SimWindow*> windows;
    // The cut comes after the sort, so a short array loses the front windows: with zOrder 1 to 5
    // and room for 3, the windows at 1, 2 and 3 are returned.
    const int n = std::min(windowsFrontLast(b, &windows), out->nMaxWndCount);
    for (int i = 0; i < n; ++i)
        fillWindow(*windows[i], &out->pWindows[i]);
    out->nRetWndCount = n;
}

void fillWallDescription(const SimWall& w, VQ_MONITORWALL_COLLECTION_SCENE* out)
{
    fillWallDescription(w.name, w.disabled, w.blocks, out);
}

void fillWallDescription(const std::string& name, bool disabled, const std::vector<SimBlock>& blocks,
                         VQ_MONITORWALL_COLLECTION_SCENE* out)
{
    copyFixed(out->szWallName, name);
    out->bEnable = disabled ? 0 : 1;
    int columns = 0, rows = 0;
    for (const auto& b : blocks) {
        // Block edges are inclusive cell numbers, hence the + 1: blocks whose right edges are 1
        // and 3 give 4 columns. All blocks count towards the grid, even those that don't fit in
        // pBlocks; no blocks give 0 by 0.
        columns = std::max(columns, b.rect.right + 1);
        rows = std::max(rows, b.rect.bottom + 1);
    }
    out->nGridColumns = columns;
    out->nGridRows = rows;
    const int n = out->pBlocks ? std::min(static_cast<int>(blocks.size()), out->nMaxBlockCount) : 0;
    for (int i = 0; i < n; ++i) {
        const SimBlock& b = blocks[i];
        VQ_MONITORWALL_BLOCK& rec = out->pBlocks[i];
        copyFixed(rec.szName, b.name);
        copyFixed(rec.szCompositeID, b.id);
        rec.stuRect = rectRecord(b.rect);
        // Each block record brings its own output array and capacity, which the caller sets
        // beforehand. A null array yields a count of 0 and the rest of the block is still filled.
        const int outputs = rec.pOutputs ? std::min(static_cast<int>(b.outputs.size()), rec.nMaxOutputCount) : 0;
        for (int k = 0; k < outputs; ++k) {
            rec.pOutputs[k].nChannel = b.outputs[k].channel;
            copyFixed(rec.pOutputs[k].szName, b.outputs[k].name);
        }
        rec.nRetOutputCount = outputs;
    }
    out->nRetBlockCount = n;
}

void fillCaption(const SimCaption& c, VQ_SPLIT_OSD* out)
{
    clearKeepingSize(out);
    out->bEnable = c.enabled ? 1 : 0;
    out->stuFontColor = VQ_COLOR_RGBA{c.fontColor[0], c.fontColor[1], c.fontColor[2], c.fontColor[3]};
    out->stuBackColor = VQ_COLOR_RGBA{c.backColor[0], c.backColor[1], c.backColor[2], c.backColor[3]};
    out->stuFontRect = rectRecord(c.fontRect);
    out->stuBackRect = rectRecord(c.backRect);
    out->bRoll = c.rolling ? 1 : 0;
    // These five settings have one byte each in the record, so a value must lie within 0 to 255 to
    // come back unchanged through captionOf.
    out->byRollMode = static_cast<uint8_t>(c.rollType);
    out->byRoundSpeed = static_cast<uint8_t>(c.rollSpeed);
    out->byFontSize = static_cast<uint8_t>(c.fontSize);
    out->byTextAlign = static_cast<uint8_t>(c.alignment);
    out->byType = static_cast<uint8_t>(c.type);
    copyFixed(out->szContent, c.text);
    out->fFontSpace = c.fontSpacing;
    copyFixed(out->szFontType, c.fontType);
}

// Reverse of fillCaption. Any nonzero flag counts as true, so a bEnable of 5 is given back as 1 on
// the next read.
SimCaption captionOf(const VQ_SPLIT_OSD& in)
{
    SimCaption c;
    c.enabled = in.bEnable != 0;
    c.fontColor = {in.stuFontColor.nRed, in.stuFontColor.nGreen, in.stuFontColor.nBlue, in.stuFontColor.nAlpha};
    c.backColor = {in.stuBackColor.nRed, in.stuBackColor.nGreen, in.stuBackColor.nBlue, in.stuBackColor.nAlpha};
    c.fontRect = rectOf(in.stuFontRect);
    c.backRect = rectOf(in.stuBackRect);
    c.rolling = in.bRoll != 0;
    c.rollType = in.byRollMode;
    c.rollSpeed = in.byRoundSpeed;
    c.fontSize = in.byFontSize;
    c.alignment = in.byTextAlign;
    c.type = in.byType;
    c.text = readFixed(in.szContent);
    c.fontSpacing = in.fFontSpace;
    c.fontType = readFixed(in.szFontType);
    return c;
}

} // namespace vqnet
