// Decoder walls: what one call writes, the next read shows. One row per
// kind of state.
#include "WallTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

using simtest::SimControl;
using simtest::sizedRecord;
using simtest::listFiles;
using simtest::WallFixture;

namespace {

// One row of the test table. run is a plain function that gets the fixture, so it can log its
// steps against a login of its own test.
struct RoundTrip {
    const char* name;
    void (*run)(WallFixture& t);
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTrip. Without it a failing row would be printed as raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class WallRoundTrip : public WallFixture, public ::testing::WithParamInterface<RoundTrip> {};

// Writes two windows into "left" and reads the whole wall back, then writes a scene without
// blocks. The first write must leave "big" alone, the second must empty it as well.
void setSceneReplacesNamedBlocks(WallFixture& t)
{
    std::vector<VQ_SPLIT_WINDOW> wins(2);
    for (int i = 0; i < 2; ++i) {
        // Clear first, then set dwSize; the other way round would wipe the size.
        std::memset(&wins[i], 0, sizeof wins[i]);
        wins[i].dwSize = sizeof wins[i];
        // Ids 5 and 6 are chosen by the caller and must come back as given, not renumbered from 0.
        wins[i].nWindowID = 5 + i;
        wins[i].nZOrder = i;
        // Two halves, one above the other, in a block 8192 units wide and high: window 0 covers
        // top 0 to 4096, window 1 covers 4096 to 8192.
        wins[i].stuRect = VQ_RECT{0, i * 4096, 8192, (i + 1) * 4096};
        wins[i].bSrcEnable = 1;
        wins[i].stuSource.bEnable = 1;
        wins[i].stuSource.nVideoChannel = i;
        wins[i].stuSource.nRemoteChannel = i;
        std::strcpy(wins[i].stuSource.stuRemoteDevice.szIp, "10.0.0.1");
        wins[i].stuSource.stuRemoteDevice.nPort = 37777;
    }
    auto out = sizedRecord<VQ_OUT_RESULT>();
    ASSERT_EQ(simtest::setOneBlockScene(t.m_login, "left", wins.data(), 2, &out), 1) << VQNET_GetLastError();

    const auto blocks = t.scene(0);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].id, "big");
    EXPECT_EQ(blocks[0].windows.size(), 1u) << "a block the write does not name keeps its windows";
    ASSERT_EQ(blocks[1].windows.size(), 2u);
    EXPECT_EQ(blocks[1].windows[1].nWindowID, 6);
    EXPECT_EQ(blocks[1].windows[1].stuRect.nTop, 4096);
    EXPECT_EQ(blocks[1].windows[1].stuSource.nRemoteChannel, 1);
    EXPECT_STREQ(blocks[1].windows[1].stuSource.stuRemoteDevice.szIp, "10.0.0.1");

    // No block named: the wall is cleared.
    auto none = std::make_unique<VQ_IN_MONITORWALL_SET_SCENE>();
    // Zeroing leaves the block count at 0, which is what makes this the clearing write. Outer and
    // nested sizes are filled in afterwards.
    std::memset(none.get(), 0, sizeof *none);
    none->dwSize = sizeof *none;
    none->stuScene.dwSize = sizeof none->stuScene;
    ASSERT_EQ(VQNET_SetMonitorWallScene(t.m_login, none.get(), &out, 5000), 1);
    for (const auto& b : t.scene(0))
        EXPECT_TRUE(b.windows.empty()) << b.id;
}

// Opens one window per rectangle in the named block and returns the call's result, so callers can
// test refusals too. New ids are appended to ids, which may be null when they do not matter.
int openWindows(WallFixture& t, const char* block, std::vector<VQ_RECT> rects, std::vector<int>* ids)
{
    auto in = sizedRecord<VQ_IN_SPLIT_OPEN_WINDOWS>();
    in.pszCompositeID = block;
    in.nWindowNum = static_cast<int>(rects.size());
    in.pRects = rects.data();
    std::vector<VQ_SPLIT_WINDOW_INFO> infos(rects.size());
    auto out = sizedRecord<VQ_OUT_SPLIT_OPEN_WINDOWS>();
    out.pWindows = infos.data();
    out.nMaxWindowCount = static_cast<int>(infos.size());
    const int r = VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_OPEN_WINDOWS, &in, &out, 5000);
    for (int i = 0; ids && i < out.nRetWindowCount; ++i)
        ids->push_back(infos[i].nWindowID);
    return r;
}

// "big" starts with window 0 at the bottom. The new window gets the next id, 1, and order 1, and
// comes last because windows() lists from bottom to top. It has no source yet, hence bSrcEnable 0.
void openPutsWindowsOnTop(WallFixture& t)
{
    std::vector<int> ids;
    ASSERT_EQ(openWindows(t, "big", {VQ_RECT{100, 100, 2000, 2000}}, &ids), 1);
    ASSERT_EQ(ids, std::vector<int>{1});
    const auto wins = t.windows(0);
    ASSERT_EQ(wins.size(), 2u);
    EXPECT_EQ(wins[1].nWindowID, 1);
    EXPECT_EQ(wins[1].nZOrder, 1);
    EXPECT_EQ(wins[1].stuRect.nRight, 2000);
    EXPECT_EQ(wins[1].bSrcEnable, 0);
}

// One open window plus four more makes five, while the two outputs together decode four. The call
// must refuse the whole request instead of opening the three that would fit.
void openBeyondLimitOpensNothing(WallFixture& t)
{
    // Outputs 0 and 1 decode two windows each; one is open.
    EXPECT_EQ(openWindows(t, "big", std::vector<VQ_RECT>(4, VQ_RECT{0, 0, 100, 100}), nullptr), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_WINDOW_LIMIT);
    // Error codes with the top bit set are negative as int, so the value is compared as unsigned.
    EXPECT_EQ(static_cast<unsigned>(VQNET_GetLastError()), 0x8000019Cu);
    EXPECT_EQ(t.windows(0).size(), 1u);
}

// Four windows in a block of 8192 by 8192 form a 2 by 2 grid. Window 3 is the bottom right cell,
// from 4096 to 8192 in both directions.
void gridOpenReplacesTheWindows(WallFixture& t)
{
    auto in = sizedRecord<VQ_IN_SPLIT_OPEN_GRID>();
    in.nChannel = 1; // any output of the block names it
    // Ids count up from here, so the fourth window has id 3.
    in.nFirstWindowID = 0;
    in.nWindowCount = 4;
    auto out = std::make_unique<VQ_OUT_SPLIT_OPEN_GRID>();
    std::memset(out.get(), 0, sizeof *out);
    out->dwSize = sizeof *out;
    ASSERT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_OPEN_GRID, &in, out.get(), 5000), 1);
    EXPECT_EQ(out->nRetWindowCount, 4);
    EXPECT_EQ(out->stuWindows[3].nWindowID, 3);
    // Four and not five: the window that was open before is gone.
    const auto wins = t.windows(0);
    ASSERT_EQ(wins.size(), 4u);
    EXPECT_EQ(wins[3].stuRect.nLeft, 4096);
    EXPECT_EQ(wins[3].stuRect.nTop, 4096);
    EXPECT_EQ(wins[3].stuRect.nBottom, 8192);
}

void closeRemovesTheWindow(WallFixture& t)
{
    auto in = sizedRecord<VQ_IN_SPLIT_CLOSE_WINDOW>();
    in.nChannel = 0;
    in.nWindowID = 0;
    auto out = sizedRecord<VQ_OUT_RESULT>();
    ASSERT_EQ(VQNET_CloseSplitWindow(t.m_login, &in, &out, 5000), 1);
    EXPECT_TRUE(t.windows(0).empty());
    // Repeating the same close finds no window 0 any more, so it fails rather than passing
    // silently.
    EXPECT_EQ(VQNET_CloseSplitWindow(t.m_login, &in, &out, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NOT_FOUND);
}

void moveIsReadBack(WallFixture& t)
{
    auto in = sizedRecord<VQ_IN_SPLIT_SET_WINDOW_RECT>();
    in.nChannel = 0;
    // Four different edges, so that a swap of two fields on the way would show up.
    in.stuRect = VQ_RECT{10, 20, 8000, 8100};
    ASSERT_EQ(VQNET_SetSplitWindowRect(t.m_login, &in, nullptr, 5000), 1);
    auto q = sizedRecord<VQ_IN_SPLIT_GET_WINDOW_RECT>();
    auto r = sizedRecord<VQ_OUT_SPLIT_GET_WINDOW_RECT>();
    ASSERT_EQ(VQNET_GetSplitWindowRect(t.m_login, &q, &r, 5000), 1);
    EXPECT_EQ(r.stuRect.nLeft, 10);
    EXPECT_EQ(r.stuRect.nBottom, 8100);
    in.stuRect = VQ_RECT{500, 0, 400, 100}; // right before left
    EXPECT_EQ(VQNET_SetSplitWindowRect(t.m_login, &in, nullptr, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
}

// Starts with window 0 below the new windows 1 and 2. Raising 0 gives the order 1, 2, 0; lowering
// 2 then gives 2, 1, 0, read from bottom to top.
void zOrderRaisesAndLowers(WallFixture& t)
{
    ASSERT_EQ(openWindows(t, "big", {VQ_RECT{0, 0, 100, 100}, VQ_RECT{0, 0, 200, 200}}, nullptr), 1);
    auto in = sizedRecord<VQ_IN_SPLIT_SET_TOP_WINDOW>();
    in.nChannel = 0;
    in.nWindowID = 0;
    in.nAction = VQ_WINDOW_RAISE;
    std::vector<VQ_WND_ZORDER> z(8);
    auto out = sizedRecord<VQ_OUT_SPLIT_SET_TOP_WINDOW>();
    out.pZOrders = z.data();
    // Capacity of the caller's buffer; nRetWndCount tells how many of the eight entries were
    // filled.
    out.nMaxWndCount = 8;
    ASSERT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_SET_TOP_WINDOW, &in, &out, 5000), 1);
    ASSERT_EQ(out.nRetWndCount, 3);
    // This list runs from top to bottom, the reverse of windows(): the raised window comes first,
    // with order 2 of 0 to 2.
    EXPECT_EQ(z[0].nWindowID, 0);
    EXPECT_EQ(z[0].nZOrder, 2);
    EXPECT_EQ(t.windows(0).back().nWindowID, 0);
    in.nWindowID = 2;
    in.nAction = VQ_WINDOW_LOWER;
    ASSERT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_SET_TOP_WINDOW, &in, &out, 5000), 1);
    EXPECT_EQ(t.windows(0).front().nWindowID, 2);
}

// Sets a source on window 0, reads it back with the details the decoder reports for it, and then
// clears it with a disabled record.
void sourceIsReadBackWithItsChannelName(WallFixture& t)
{
    const VQ_SPLIT_SOURCE src = simtest::splitSource("10.0.0.1", 37777, 0, 15);
    ASSERT_EQ(VQNET_SetSplitSource(t.m_login, 0, 0, &src, 1, 5000), 1);
    auto back = sizedRecord<VQ_SPLIT_SOURCE>();
    int count = 0;
    ASSERT_EQ(VQNET_GetSplitSource(t.m_login, 0, 0, &back, 1, &count, 5000), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(back.bEnable, 1);
    EXPECT_STREQ(back.szDeviceIp, "10.0.0.1");
    EXPECT_EQ(back.nRemoteChannelID, 0);
    EXPECT_EQ(back.nStreamOption, 15);
    EXPECT_STREQ(back.szChannelName, "Cam A") << "the title of that channel on the device at the address";
    EXPECT_STREQ(back.szUser, "admin");
    EXPECT_EQ(back.stuRegion.nRight, 8192);

    auto off = sizedRecord<VQ_SPLIT_SOURCE>(); // disabled: clears the window
    ASSERT_EQ(VQNET_SetSplitSource(t.m_login, 0, 0, &off, 1, 5000), 1);
    // back still holds the enabled source from the first read, so a 0 in bEnable can only come
    // from this one.
    ASSERT_EQ(VQNET_GetSplitSource(t.m_login, 0, 0, &back, 1, &count, 5000), 1);
    EXPECT_EQ(back.bEnable, 0);
    // The window itself stays open without a source, and the scene has to agree with the source
    // query.
    EXPECT_EQ(t.windows(0)[0].bSrcEnable, 0);
}

// Writes two sources and reads them into a larger buffer, then clears the list.
void tourListIsReadBack(WallFixture& t)
{
    std::vector<VQ_SPLIT_SOURCE> list = {simtest::splitSource("10.0.0.1", 37777, 0),
                                         simtest::splitSource("10.0.0.1", 37777, 1)};
    auto in = sizedRecord<VQ_IN_SPLIT_SET_TOUR_SOURCE>();
    in.nWindowID = 0;
    in.pSources = list.data();
    in.nSrcCount = 2;
    ASSERT_EQ(VQNET_SetSplitTourSource(t.m_login, &in, nullptr, 5000), 1);
    std::vector<VQ_SPLIT_SOURCE> back(16);
    // Each record of the receiving buffer has to state its size, including those that stay unused.
    for (auto& s : back)
        s.dwSize = sizeof s;
    // In order: record size, receiving buffer, its capacity of 16, and the returned count. The
    // call reaches this record through out.pTourSources, so the count is read from tour and not
    // from out.
    VQ_SPLIT_TOUR_SOURCE tour{sizeof(VQ_SPLIT_TOUR_SOURCE), back.data(), 16, 0};
    auto q = sizedRecord<VQ_IN_SPLIT_GET_TOUR_SOURCE>();
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_TOUR_SOURCE>();
    out.pTourSources = &tour;
    out.nCount = 1;
    ASSERT_EQ(VQNET_GetSplitTourSource(t.m_login, &q, &out, 5000), 1);
    ASSERT_EQ(tour.nRetSrcCount, 2);
    EXPECT_STREQ(back[1].szChannelName, "Cam B");

    // An empty list goes out as one all-zero record and clears the tour.
    VQ_SPLIT_SOURCE empty;
    // Even dwSize stays zero, unlike in the other records, and the call still has to accept it.
    std::memset(&empty, 0, sizeof empty);
    in.pSources = &empty;
    in.nSrcCount = 1;
    ASSERT_EQ(VQNET_SetSplitTourSource(t.m_login, &in, nullptr, 5000), 1);
    ASSERT_EQ(VQNET_GetSplitTourSource(t.m_login, &q, &out, 5000), 1);
    // The count was 2 after the first read, so 0 shows that this read has written it.
    EXPECT_EQ(tour.nRetSrcCount, 0);
}

// Sends eight caption slots of which three are enabled, and expects all eight back, the unused
// ones disabled and without text. The record is zeroed by hand, so each nested size has to be set
// as well.
void captionsWithATimeCaption(WallFixture& t)
{
    auto in = std::make_unique<VQ_IN_SPLIT_SET_OSD>();
    std::memset(in.get(), 0, sizeof *in);
    in->dwSize = sizeof *in;
    in->nChannel = 2;
    in->nWindow = -1;
    in->nOSDNum = 8;
    for (auto& o : in->stuOSD)
        o.dwSize = sizeof o;
    // Fills slots 0 to 2; the lines below then turn slot 2 into a time caption and give slot 1 its
    // font spacing.
    for (int i = 0; i < 3; ++i) {
        in->stuOSD[i].bEnable = 1;
        in->stuOSD[i].stuFontRect = VQ_RECT{0, 0, 8191, 1000};
        in->stuOSD[i].stuFontColor = VQ_COLOR_RGBA{255, 0, 0, 128};
        std::snprintf(in->stuOSD[i].szContent, sizeof in->stuOSD[i].szContent, "Caption %d", i);
    }
    in->stuOSD[2].byType = VQ_OSD_TYPE_TIME;
    std::strcpy(in->stuOSD[2].szContent, "14-03-09");
    // 1.5 has an exact float representation, so the later comparison for equality holds.
    in->stuOSD[1].fFontSpace = 1.5f;
    ASSERT_EQ(VQNET_SetSplitOSD(t.m_login, in.get(), nullptr, 50000), 1);

    auto q = sizedRecord<VQ_IN_SPLIT_GET_OSD>();
    q.nChannel = 2;
    q.nWindow = -1;
    auto out = std::make_unique<VQ_OUT_SPLIT_GET_OSD>();
    std::memset(out.get(), 0, sizeof *out);
    out->dwSize = sizeof *out;
    for (auto& o : out->stuOSD)
        o.dwSize = sizeof o;
    ASSERT_EQ(VQNET_GetSplitOSD(t.m_login, &q, out.get(), 5000), 1);
    // Counts the slots that were sent, not the three enabled ones.
    EXPECT_EQ(out->nOSDNum, 8);
    EXPECT_STREQ(out->stuOSD[0].szContent, "Caption 0");
    EXPECT_EQ(out->stuOSD[0].stuFontColor.nAlpha, 128);
    EXPECT_EQ(out->stuOSD[1].fFontSpace, 1.5f);
    EXPECT_EQ(out->stuOSD[2].byType, VQ_OSD_TYPE_TIME);
    // A time caption keeps its text as written; the read does not put a current time in its place.
    EXPECT_STREQ(out->stuOSD[2].szContent, "14-03-09");
    EXPECT_EQ(out->stuOSD[3].bEnable, 0) << "slots after the list are cleared";
    EXPECT_STREQ(out->stuOSD[3].szContent, "");

    // The decoder answers with the simulated world's clock, not that of the machine running the
    // test, so fixed values can be expected.
    VQ_NET_TIME now{};
    ASSERT_EQ(VQNET_QueryDeviceTime(t.m_login, &now, 1000), 1);
    EXPECT_EQ(now.nYear, 2024);
    EXPECT_EQ(now.nMonth, 5);
    EXPECT_EQ(now.nHour, 14);
}

// A negative policy must survive the trip with its sign. A window that does not exist is reported
// as not found instead of with a default policy.
void decodePolicyIsReadBack(WallFixture& t)
{
    auto in = sizedRecord<VQ_IN_SET_DECODE_POLICY>();
    in.nPolicy = -2;
    ASSERT_EQ(VQNET_SetDecodePolicy(t.m_login, &in, nullptr, 1000), 1);
    auto q = sizedRecord<VQ_IN_GET_DECODE_POLICY>();
    auto out = sizedRecord<VQ_OUT_GET_DECODE_POLICY>();
    ASSERT_EQ(VQNET_GetDecodePolicy(t.m_login, &q, &out, 1000), 1);
    EXPECT_EQ(out.nPolicy, -2);
    q.nWindowID = 42;
    EXPECT_EQ(VQNET_GetDecodePolicy(t.m_login, &q, &out, 1000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NOT_FOUND);
}

// Lock and dock are set to 1 and meeting to 0. With mixed values, a call that wrote into the wrong
// flag would be noticed.
void lockMeetingDockShowAsWindowFlags(WallFixture& t)
{
    for (int type : {VQ_SPLIT_OPERATE_SET_LOCK, VQ_SPLIT_OPERATE_SET_MEETING, VQ_SPLIT_OPERATE_SET_DOCK}) {
        auto in = sizedRecord<VQ_IN_SPLIT_WINDOW_PROPERTY>();
        std::strcpy(in.szCompositeID, "big");
        // The comparison yields 0 for the meeting call and 1 for the other two.
        in.nValue = type != VQ_SPLIT_OPERATE_SET_MEETING;
        ASSERT_EQ(VQNET_OperateSplit(t.m_login, type, &in, nullptr, 5000), 1) << type;
    }
    const auto w = t.windows(0).at(0);
    EXPECT_EQ(w.bLocked, 1);
    EXPECT_EQ(w.bMeeting, 0);
    EXPECT_EQ(w.bDocked, 1);
}

// Switching audio on is an action on one window, so it is not read back as WINDOW_ON: the answer
// is the mode WINDOWS with a list of the windows that sound. Switching the last one off gives NONE
// and an empty list.
void audioIsReadBack(WallFixture& t)
{
    auto in = sizedRecord<VQ_IN_SPLIT_SET_AUDIO>();
    in.nAudioMode = VQ_SPLIT_AUDIO_WINDOW_ON;
    ASSERT_EQ(VQNET_SetSplitAudio(t.m_login, &in, nullptr, 5000), 1);
    // Preset to -1 because 0 is a valid window id and could otherwise pass for an answer.
    int ids[4] = {-1, -1, -1, -1};
    auto q = sizedRecord<VQ_IN_SPLIT_GET_AUDIO>();
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_AUDIO>();
    out.pWindowIDs = ids;
    out.nMaxMultiWindowCount = 4;
    ASSERT_EQ(VQNET_GetSplitAudio(t.m_login, &q, &out, 5000), 1);
    EXPECT_EQ(out.nAudioMode, VQ_SPLIT_AUDIO_WINDOWS);
    ASSERT_EQ(out.nRetMultiWindowCount, 1);
    EXPECT_EQ(ids[0], 0);
    in.nAudioMode = VQ_SPLIT_AUDIO_WINDOW_OFF;
    ASSERT_EQ(VQNET_SetSplitAudio(t.m_login, &in, nullptr, 5000), 1);
    ASSERT_EQ(VQNET_GetSplitAudio(t.m_login, &q, &out, 5000), 1);
    EXPECT_EQ(out.nAudioMode, VQ_SPLIT_AUDIO_NONE);
    EXPECT_EQ(out.nRetMultiWindowCount, 0);
}

// The picture is named by its path on the decoder. "/pictures/a.jpg" is there from the start; a
// path with no file behind it is refused when the background is set, not later when it is shown.
void backgroundNeedsAFileOfTheDecoder(WallFixture& t)
{
    auto set = sizedRecord<VQ_IN_SPLIT_SET_BACKGROUND>();
    set.nChannel = 3;
    set.bEnable = 1;
    set.pszFileName = "/pictures/a.jpg";
    ASSERT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_SET_BACKGROUND, &set, nullptr, 10000), 1);
    auto q = sizedRecord<VQ_IN_SPLIT_GET_BACKGROUND>();
    q.nChannel = 3;
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_BACKGROUND>();
    ASSERT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_GET_BACKGROUND, &q, &out, 1000), 1);
    EXPECT_EQ(out.bEnable, 1);
    EXPECT_STREQ(out.szFileName, "/pictures/a.jpg");
    set.pszFileName = "/pictures/missing.jpg";
    EXPECT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_SET_BACKGROUND, &set, nullptr, 10000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NOT_FOUND);
}

// Uploads a temporary local file, lists the folder in several spellings, and removes files again.
// The counts build on each other: one picture at the start, two after the upload, one after the
// removal.
void filesUploadListRemove(WallFixture& t)
{
    QTemporaryDir dir;
    QFile local(dir.filePath("logo.png"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("0123456789");
    // Closing flushes the ten bytes to disk, so the upload finds the complete file.
    local.close();
    // Kept in a named string because up holds only a pointer into it, which has to stay valid
    // during the call.
    const std::string src = local.fileName().toStdString();
    auto up = sizedRecord<VQ_IN_UPLOAD_REMOTE_FILE>();
    up.pszFileSrc = src.c_str();
    up.pszFileDst = "logo.png";
    up.pszFolderDst = "/pictures";
    ASSERT_EQ(VQNET_UploadRemoteFile(t.m_login, &up, nullptr, 30000), 1);
    // A folder lists its files by their names in it.
    EXPECT_EQ(listFiles(t.m_login, "/pictures"), (std::vector<std::string>{"a.jpg", "logo.png"}));
    // A missing leading slash or an extra trailing one still names the same folder.
    EXPECT_EQ(listFiles(t.m_login, "pictures/"), (std::vector<std::string>{"a.jpg", "logo.png"}));
    // An unknown folder gives an empty list here.
    EXPECT_TRUE(listFiles(t.m_login, "/other").empty());

    const std::string missing = dir.filePath("none.png").toStdString();
    up.pszFileSrc = missing.c_str();
    // The local file does not exist, so the error is the file error and not the not-found error
    // used for things missing on the decoder.
    EXPECT_EQ(VQNET_UploadRemoteFile(t.m_login, &up, nullptr, 30000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_FILE);

    // The first file exists and the second does not. With a count of 2 neither may be removed;
    // with a count of 1 the same array stands for "a.jpg" alone.
    const char* both[] = {"/pictures/a.jpg", "/pictures/nope.jpg"};
    auto rm = sizedRecord<VQ_IN_REMOVE_REMOTE_FILES>();
    rm.pszFiles = both;
    rm.nFileCount = 2;
    EXPECT_EQ(VQNET_RemoveRemoteFiles(t.m_login, &rm, nullptr, 1000), 0) << "all or nothing";
    // A null folder lists the files of all folders; both are still there after the refused
    // removal.
    EXPECT_EQ(listFiles(t.m_login, nullptr).size(), 2u);
    rm.nFileCount = 1;
    ASSERT_EQ(VQNET_RemoveRemoteFiles(t.m_login, &rm, nullptr, 1000), 1);
    EXPECT_EQ(listFiles(t.m_login, ""), std::vector<std::string>{"pictures/logo.png"});
}

// Switches one screen off, then all of them, checking the simulator's own state since the call
// gives no reading back. A weekly schedule follows, written and read for another block.
void powerAndScheduleAreKept(WallFixture& t)
{
    auto power = sizedRecord<VQ_IN_WALL_POWER>();
    power.pszCompositeID = "big";
    // Counts the outputs within the block from 0, so output 1 of "big" goes dark and output 0
    // stays on.
    power.nUnitIndex = 1;
    power.bPowerOn = 0;
    ASSERT_EQ(VQNET_SetWallPower(t.m_login, &power, nullptr, 5000), 1);
    velmora::sim::SimDecoder dec;
    ASSERT_TRUE(SimControl::decoder("dec", &dec));
    EXPECT_TRUE(dec.walls[0].blocks[0].outputs[0].powered);
    EXPECT_FALSE(dec.walls[0].blocks[0].outputs[1].powered);
    power.pszCompositeID = "";
    // Minus one stands for every unit rather than a single output.
    power.nUnitIndex = -1;
    ASSERT_EQ(VQNET_SetWallPower(t.m_login, &power, nullptr, 5000), 1) << "every screen of the wall";
    // Fetched again because dec still holds the state from before the second call.
    ASSERT_TRUE(SimControl::decoder("dec", &dec));
    for (const auto& b : dec.walls[0].blocks)
        for (const auto& o : b.outputs)
            EXPECT_FALSE(o.powered) << b.id;

    auto set = std::make_unique<VQ_IN_SET_POWER_SCHEDULE>();
    std::memset(set.get(), 0, sizeof *set);
    set->dwSize = sizeof *set;
    set->pszCompositeID = "left";
    // The third value is the day's index, so the seven days differ and an exchange of two of them
    // would fail the comparison below.
    for (int d = 0; d < 7; ++d)
        set->stuSchedule[d][0] = VQ_TIME_SECTION{1, 7, d, 0, 19, 30, 0};
    ASSERT_EQ(VQNET_SetWallPowerSchedule(t.m_login, set.get(), nullptr, 5000), 1);
    auto q = sizedRecord<VQ_IN_GET_POWER_SCHEDULE>();
    q.pszCompositeID = "left";
    auto out = sizedRecord<VQ_OUT_GET_POWER_SCHEDULE>();
    ASSERT_EQ(VQNET_GetWallPowerSchedule(t.m_login, &q, &out, 5000), 1);
    // Compares the whole table, so the time sections left at zero must come back as zeros too.
    EXPECT_EQ(std::memcmp(out.stuSchedule, set->stuSchedule, sizeof out.stuSchedule), 0);
    // Section 1 of day 0 was all zero until now. A minute of 61 is refused there even though the
    // section is not switched on.
    set->stuSchedule[0][1].nEndMin = 61;
    EXPECT_EQ(VQNET_SetWallPowerSchedule(t.m_login, set.get(), nullptr, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
}

// Holds copies of the fields that are checked, so a listing can be used after the buffers of the
// query are gone.
struct Listed {
    std::string name, controlId;
    int type;
    int windows; // in the first block
};

// Lists the saved collections in the decoder's order, which the callers rely on when they look at
// index 2. There is room for four, enough for the two present at the start and the one a test
// adds.
std::vector<Listed> collections(WallFixture& t)
{
    std::vector<VQ_MONITORWALL_COLLECTION> all(4);
    for (auto& c : all) {
        std::memset(static_cast<void*>(&c), 0, sizeof c);
        c.dwSize = sizeof c;
    }
    auto in = sizedRecord<VQ_IN_WALL_COLLECTIONS>();
    auto out = sizedRecord<VQ_OUT_WALL_COLLECTIONS>();
    out.pCollections = all.data();
    out.nMaxCollectionsCount = 4;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(VQNET_GetMonitorWallCollections(t.m_login, &in, &out, 20000), 1);
    std::vector<Listed> listed;
    for (int i = 0; i < out.nCollectionsCount; ++i)
        listed.push_back({all[i].szName, all[i].szControlID, all[i].nType, all[i].stuSplits[0].nWindowCount});
    return listed;
}

// Saves the wall as it is at this moment under the given name. The result is returned unchecked,
// since a refusal is one of the expected outcomes.
int save(WallFixture& t, const char* name, const char* controlId, int type)
{
    auto in = sizedRecord<VQ_IN_SAVE_COLLECTION>();
    in.pszName = name;
    in.pszControlID = controlId;
    in.nType = type;
    return VQNET_SaveMonitorWallCollection(t.m_login, &in, nullptr, 10000);
}

// Follows one collection through its life: saved with two windows, given a new control id, loaded,
// renamed and deleted. The steps build on each other, so their order matters.
void collectionsSaveLoadRenameDelete(WallFixture& t)
{
    ASSERT_EQ(openWindows(t, "big", {VQ_RECT{0, 0, 100, 100}}, nullptr), 1);
    ASSERT_EQ(save(t, "Two windows", "", VQ_COLLECTION_TYPE_VIDEO), 1);
    auto listed = collections(t);
    // Two collections exist at the start, so the new one is the third, at index 2.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].name, "Two windows");
    EXPECT_EQ(listed[2].controlId, "1") << "the lowest free number";
    EXPECT_EQ(listed[2].windows, 2);
    EXPECT_EQ(save(t, "Other", "7", VQ_COLLECTION_TYPE_VIDEO), 0) << "control id 7 is taken";

    auto id = sizedRecord<VQ_IN_SPLIT_SET_CONTROL_ID>();
    std::strcpy(id.szName, "Two windows");
    std::strcpy(id.szControlID, "4711");
    ASSERT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_SET_CONTROL_ID, &id, nullptr, 10000), 1);
    EXPECT_EQ(collections(t)[2].controlId, "4711");

    auto load = sizedRecord<VQ_IN_LOAD_COLLECTION>();
    load.pszName = "Plan A"; // the wall as the world started: one window
    // Loading "Plan A" first brings the wall down to one window. Without that, loading "Two
    // windows" would change nothing and prove nothing.
    ASSERT_EQ(VQNET_LoadMonitorWallCollection(t.m_login, &load, nullptr, 5000), 1);
    EXPECT_EQ(t.windows(0).size(), 1u);
    load.pszName = "Two windows";
    ASSERT_EQ(VQNET_LoadMonitorWallCollection(t.m_login, &load, nullptr, 5000), 1);
    EXPECT_EQ(t.windows(0).size(), 2u);

    auto state = sizedRecord<VQ_IN_COLLECTION_TOUR_STATE>();
    auto shown = sizedRecord<VQ_OUT_COLLECTION_TOUR_STATE>();
    shown.stuInfo.dwSize = sizeof shown.stuInfo;
    ASSERT_EQ(VQNET_OperateCollectionTour(t.m_login, VQ_COLLECTION_TOUR_STATE, &state, &shown, 5000), 1);
    // No tour is running, yet the current name is reported: it follows the last collection loaded
    // by hand.
    EXPECT_EQ(shown.nState, 0);
    EXPECT_STREQ(shown.stuInfo.szCurrent, "Two windows");

    auto rename = sizedRecord<VQ_IN_RENAME_COLLECTION>();
    rename.pszName = "Two windows";
    rename.pszNewName = "Pair";
    ASSERT_EQ(VQNET_RenameMonitorWallCollection(t.m_login, &rename, nullptr, 5000), 1);
    // The renamed collection keeps its place in the list.
    EXPECT_EQ(collections(t)[2].name, "Pair");
    rename.pszName = "Pair";
    // A null new name turns the rename into a delete.
    rename.pszNewName = nullptr;
    ASSERT_EQ(VQNET_RenameMonitorWallCollection(t.m_login, &rename, nullptr, 10000), 1);
    EXPECT_EQ(collections(t).size(), 2u);
    load.pszName = "Pair";
    EXPECT_EQ(VQNET_LoadMonitorWallCollection(t.m_login, &load, nullptr, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NOT_FOUND);
}

// Reads the plan map as text, parses it, adds a combined plan, packs it and writes it back, then
// works on that plan with the rename, control-id and load calls. After each change the map is read
// anew, because the struct here does not follow the decoder.
void combinedPlanMapThroughGetSetParsePack(WallFixture& t)
{
    auto map = std::make_unique<VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO>();
    std::memset(map.get(), 0, sizeof *map);
    map->dwSize = sizeof *map;
    // An input field: the parse has to leave it alone while it fills in the rest.
    map->nRequest = 1;
    // Channel -1 asks for the map of all walls, hence a count of two below; channel 0 later gives
    // one.
    std::string text = t.configText(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, -1);
    ASSERT_EQ(VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, text.c_str(), map.get(), sizeof *map, nullptr), 1);
    EXPECT_EQ(map->nRequest, 1) << "the caller's request value stays";
    ASSERT_EQ(map->nWallCount, 2);
    ASSERT_EQ(map->stuWalls[0].nItemCount, 1);
    EXPECT_STREQ(map->stuWalls[0].stuItems[0].szVideoPlan, "Plan A");

    // One slot past the single item in use. It becomes part of the list when nItemCount is raised
    // to 2.
    VQ_CFG_MONITOR_WALL_COMBINED_ITEM& item = map->stuWalls[0].stuItems[1];
    std::strcpy(item.szName, "Evening");
    std::strcpy(item.szVideoPlan, "Plan A");
    std::strcpy(item.szAdditionalPlan, "Plan B");
    std::strcpy(item.szControlID, "12");
    map->stuWalls[0].nItemCount = 2;
    // The map is packed with 16 walls although the decoder has two, and the write still has to
    // succeed.
    map->nWallCount = 16;
    // One mebibyte, 1048576 bytes. The write is given the whole buffer size rather than the length
    // of the text in it.
    std::vector<char> packed(1 << 20);
    ASSERT_EQ(VQNET_PacketData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, map.get(), sizeof *map, packed.data(),
                               static_cast<uint32_t>(packed.size())),
              1);
    int error = -1;
    ASSERT_EQ(VQNET_SetDevConfig(t.m_login, VQ_CFG_MONITOR_WALL_COLLECTION_MAP, -1, packed.data(),
                                 static_cast<int>(packed.size()), &error, nullptr, 60000),
              1)
        << error;

    text = t.configText(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, 0);
    // Cleared before each parse, so values left from the previous round cannot pass for ones just
    // read.
    std::memset(map.get(), 0, sizeof *map);
    map->dwSize = sizeof *map;
    ASSERT_EQ(VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, text.c_str(), map.get(), sizeof *map, nullptr), 1);
    ASSERT_EQ(map->nWallCount, 1);
    ASSERT_EQ(map->stuWalls[0].nItemCount, 2);
    EXPECT_STREQ(map->stuWalls[0].stuItems[1].szControlID, "12");

    // A combined plan loads both its parts.
    auto load = sizedRecord<VQ_IN_LOAD_COLLECTION>();
    load.pszName = "Evening";
    EXPECT_EQ(VQNET_LoadMonitorWallCollection(t.m_login, &load, nullptr, 5000), 1);

    // The rename and control-id calls act on a combined plan when no
    // collection has the name; a taken name or number is refused.
    auto rename = sizedRecord<VQ_IN_RENAME_COLLECTION>();
    rename.pszName = "Evening";
    // "Plan A" is the name of a collection; names are shared between collections and combined
    // plans, so the rename is refused.
    rename.pszNewName = "Plan A";
    EXPECT_EQ(VQNET_RenameMonitorWallCollection(t.m_login, &rename, nullptr, 5000), 0);
    rename.pszNewName = "Night";
    ASSERT_EQ(VQNET_RenameMonitorWallCollection(t.m_login, &rename, nullptr, 5000), 1);
    auto id = sizedRecord<VQ_IN_SPLIT_SET_CONTROL_ID>();
    std::strcpy(id.szName, "Night");
    std::strcpy(id.szControlID, "7");
    EXPECT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_SET_CONTROL_ID, &id, nullptr, 10000), 0)
        << "7 belongs to a collection";
    // 13 is free among both kinds, so the same record is now accepted.
    std::strcpy(id.szControlID, "13");
    ASSERT_EQ(VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_SET_CONTROL_ID, &id, nullptr, 10000), 1);
    text = t.configText(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, 0);
    std::memset(map.get(), 0, sizeof *map);
    map->dwSize = sizeof *map;
    ASSERT_EQ(VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, text.c_str(), map.get(), sizeof *map, nullptr), 1);
    ASSERT_EQ(map->stuWalls[0].nItemCount, 2);
    EXPECT_STREQ(map->stuWalls[0].stuItems[1].szName, "Night");
    EXPECT_STREQ(map->stuWalls[0].stuItems[1].szControlID, "13");
    rename.pszName = "Night";
    // Null deletes a combined plan just as it does a collection, which takes the count from two
    // back to one.
    rename.pszNewName = nullptr;
    ASSERT_EQ(VQNET_RenameMonitorWallCollection(t.m_login, &rename, nullptr, 10000), 1);
    text = t.configText(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, 0);
    std::memset(map.get(), 0, sizeof *map);
    map->dwSize = sizeof *map;
    ASSERT_EQ(VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, text.c_str(), map.get(), sizeof *map, nullptr), 1);
    EXPECT_EQ(map->stuWalls[0].nItemCount, 1);
}

// Packs a tour, writes it, and compares what is read and parsed with the original. A text that
// cannot be used is then written to show that the stored tour survives it.
void collectionTourThroughGetSetParsePack(WallFixture& t)
{
    VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO tour{};
    tour.nInterval = 25;
    tour.nCollectionCount = 2;
    std::strcpy(tour.szCollections[0], "Plan A");
    std::strcpy(tour.szCollections[1], "Both");
    std::vector<char> packed(1 << 20);
    ASSERT_EQ(VQNET_PacketData(VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, &tour, sizeof tour, packed.data(),
                               static_cast<uint32_t>(packed.size())),
              1);
    int error = -1;
    // No error pointer is passed here; error keeps its -1 until the refused write below.
    ASSERT_EQ(VQNET_SetDevConfig(t.m_login, VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, 0, packed.data(),
                                 static_cast<int>(packed.size()), nullptr, nullptr, 5000),
              1);
    // Kept as text, to be compared with the stored text after the refusal.
    const std::string text = t.configText(VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, 0);
    VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO back{};
    ASSERT_EQ(VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, text.c_str(), &back, sizeof back, nullptr), 1);
    EXPECT_EQ(back.nInterval, 25);
    ASSERT_EQ(back.nCollectionCount, 2);
    EXPECT_STREQ(back.szCollections[1], "Both");

    // Well-formed JSON with a string where a number belongs. The call returns 0 and gives the
    // reason through its error argument.
    const char broken[] = "{\"Interval\": \"soon\"}";
    EXPECT_EQ(VQNET_SetDevConfig(t.m_login, VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, 0, broken, sizeof broken, &error,
                                 nullptr, 5000),
              0);
    EXPECT_EQ(error, VQ_ERR_PARSE);
    EXPECT_EQ(t.configText(VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, 0), text) << "a refused text changes nothing";
}

// Mode 4 divides the block of output 2 into four windows. Two refusals follow with different
// errors: 25 is not among the offered modes, while 9 is, but needs more windows than the four the
// output decodes.
void splitModeLaysTheBlockOut(WallFixture& t)
{
    auto mode = sizedRecord<VQ_SPLIT_MODE_INFO>();
    mode.nSplitMode = 4;
    mode.bApply = 1;
    ASSERT_EQ(VQNET_SetSplitMode(t.m_login, 2, &mode, 5000), 1);
    auto caps = sizedRecord<VQ_SPLIT_CAPS>();
    ASSERT_EQ(VQNET_GetSplitCaps(t.m_login, 2, &caps, 5000), 1);
    EXPECT_EQ(caps.nCurMode, 4);
    EXPECT_EQ(caps.nModeCount, 5);
    // The last of the five offered modes is the free layout.
    EXPECT_EQ(caps.nModes[4], VQ_SPLIT_MODE_FREE);
    EXPECT_EQ(t.windows(2).size(), 4u);
    mode.nSplitMode = 25; // not offered by the block
    EXPECT_EQ(VQNET_SetSplitMode(t.m_login, 2, &mode, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
    mode.nSplitMode = 9; // offered, but the output decodes only 4
    EXPECT_EQ(VQNET_SetSplitMode(t.m_login, 2, &mode, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_WINDOW_LIMIT);
    // Neither refusal may have cleared or changed the layout before failing.
    EXPECT_EQ(t.windows(2).size(), 4u);
}

// Two switches for the whole wall, each set by one call and read through another: the lock, and
// the numbers shown on the outputs.
void wallLockAndOutputNumbers(WallFixture& t)
{
    auto lock = sizedRecord<VQ_IN_WALL_SET_LOCK>();
    lock.bLock = 1;
    ASSERT_EQ(VQNET_OperateMonitorWall(t.m_login, VQ_WALL_OPERATE_SET_LOCK, &lock, nullptr, 5000), 1);
    auto q = sizedRecord<VQ_IN_WALL_LOCK>();
    auto locked = sizedRecord<VQ_OUT_WALL_LOCK>();
    ASSERT_EQ(VQNET_OperateMonitorWall(t.m_login, VQ_WALL_OPERATE_GET_LOCK, &q, &locked, 5000), 1);
    EXPECT_EQ(locked.bLocked, 1);

    auto show = sizedRecord<VQ_CTRL_OUTPUT_NUMBER>();
    show.bShow = 1;
    ASSERT_EQ(VQNET_ControlDevice(t.m_login, VQ_CTRL_SHOW_OUTPUT_NUMBER, &show, 5000), 1);
    auto state = sizedRecord<VQ_WALL_OUTPUT_NUMBER_STATE>();
    int len = 0;
    // The query fills an untyped buffer, hence the cast, and reports in len how many bytes it
    // wrote.
    ASSERT_EQ(VQNET_QueryDevConfig(t.m_login, VQ_DEVCONFIG_OUTPUT_NUMBER_SHOWN, reinterpret_cast<char*>(&state),
                                   sizeof state, &len, 1000),
              1);
    EXPECT_EQ(state.bShown, 1);
    EXPECT_EQ(len, 20);
}

// The last argument is the stop flag: the first call starts the movement and the second ends it.
// The simulator keeps the latest command and a running count, so stop is set and the count is 2. A
// command number it does not know is refused.
void ptzKeepsTheLastCommand(WallFixture& t)
{
    ASSERT_EQ(VQNET_PTZControl(t.m_login, 1, VQ_PTZ_RIGHT_UP, 5, 5, 0, 0), 1);
    ASSERT_EQ(VQNET_PTZControl(t.m_login, 1, VQ_PTZ_RIGHT_UP, 5, 5, 0, 1), 1);
    velmora::sim::SimPtzCommand last;
    ASSERT_TRUE(SimControl::lastPtzCommand("dec", &last));
    EXPECT_EQ(last.channel, 1);
    EXPECT_EQ(last.command, VQ_PTZ_RIGHT_UP);
    EXPECT_EQ(last.param2, 5);
    EXPECT_TRUE(last.stop);
    EXPECT_EQ(last.count, 2);
    EXPECT_EQ(VQNET_PTZControl(t.m_login, 1, 99, 5, 5, 0, 0), 0);
}

// A function runs only when it is listed here. The names become part of the test names, so they
// must be unique and consist of letters, digits and underscores.
const RoundTrip kRoundTrips[] = {
    {"SceneWriteReplacesNamedBlocksAndAnEmptyOneClears", setSceneReplacesNamedBlocks},
    {"OpenPutsWindowsOnTop", openPutsWindowsOnTop},
    {"OpenBeyondTheLimitOpensNothing", openBeyondLimitOpensNothing},
    {"GridOpenReplacesTheWindows", gridOpenReplacesTheWindows},
    {"CloseRemovesTheWindow", closeRemovesTheWindow},
    {"MoveIsReadBack", moveIsReadBack},
    {"ZOrderRaisesAndLowers", zOrderRaisesAndLowers},
    {"SourceIsReadBackWithItsChannelName", sourceIsReadBackWithItsChannelName},
    {"TourListIsReadBack", tourListIsReadBack},
    {"CaptionsWithATimeCaption", captionsWithATimeCaption},
    {"DecodePolicyIsReadBack", decodePolicyIsReadBack},
    {"LockMeetingDockShowAsWindowFlags", lockMeetingDockShowAsWindowFlags},
    {"AudioIsReadBack", audioIsReadBack},
    {"BackgroundNeedsAFileOfTheDecoder", backgroundNeedsAFileOfTheDecoder},
    {"FilesUploadListRemove", filesUploadListRemove},
    {"PowerAndScheduleAreKept", powerAndScheduleAreKept},
    {"CollectionsSaveLoadRenameDelete", collectionsSaveLoadRenameDelete},
    {"CombinedPlanMapThroughGetSetParsePack", combinedPlanMapThroughGetSetParsePack},
    {"CollectionTourThroughGetSetParsePack", collectionTourThroughGetSetParsePack},
    {"SplitModeLaysTheBlockOut", splitModeLaysTheBlockOut},
    {"WallLockAndOutputNumbers", wallLockAndOutputNumbers},
    {"PtzKeepsTheLastCommand", ptzKeepsTheLastCommand},
};

} // namespace

// A failed ASSERT leaves the run function but not this test, so nothing that depends on its
// success may follow the call. Each row gets a fixture of its own and cannot build on another row.
TEST_P(WallRoundTrip, WriteThenRead)
{
    GetParam().run(*this);
}

// Names each case after its row instead of its index, as in
// Decoder/WallRoundTrip.WriteThenRead/MoveIsReadBack, so a filter keeps working when rows are
// moved.
INSTANTIATE_TEST_SUITE_P(Decoder, WallRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });
