// The pre-plan pieces that need no service: the wall's plan cache, the
// control-id check, the tile's checks and the painting of a plan's preview.
#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanThumbnail.h"
#include "PrePlan/PrePlanThumbnailCache.h"
#include "planlayout/PlanLayout.h"
#include "PlanRecords.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using Panolink::PrePlanInfo_t;
using Panolink::TVWallScene_t;
using Panolink::TVWallScreen_t;
using Panolink::WindowInfo_t;

namespace {

// Flattens one type's list into "name/ctrlId" strings in the cache's order, so a single list
// comparison checks names, ids and order together. fromStdString decodes the stored bytes as
// UTF-8.
QStringList Names(const CPrePlanCache& cache, int type)
{
    QVector<PrePlanInfo_t> plans;
    cache.getPrePlans(type, plans);
    QStringList names;
    for (const PrePlanInfo_t& plan : plans)
        names << QString::fromStdString(plan.planName + "/" + plan.ctrlId);
    return names;
}

} // namespace

// One cache is carried through the whole test, so each step relies on what the steps before left
// in it: a line moved or added changes the lists expected further down.
TEST(PrePlanCache, OperationsTable)
{
    CPrePlanCache cache;
    cache.addPrePlan(1, Plan("A", "1"));
    cache.addPrePlan(1, Plan("A", "2"));
    cache.addPrePlan(2, Plan("Ö-Plan", "3", 2));
    cache.addPrePlan(3, Plan("C", "4", 3));
    cache.addPrePlan(4, Plan("X", "5"));
    cache.addPrePlan(0, Plan("Y", "6"));
    EXPECT_EQ(Names(cache, 1), QStringList({"A/1", "A/2"})) << "types 0 and 4 are not kept";

    // Only the first of two equal names changes, is found or goes.
    cache.renamePrePlan(1, "A", "B");
    EXPECT_EQ(Names(cache, 1), QStringList({"B/1", "A/2"}));
    // The plan is picked by its old id here, not by its name: "2" becomes "20" on the remaining A.
    cache.changePrePlanCtrID(1, "2", "20");
    EXPECT_EQ(Names(cache, 1), QStringList({"B/1", "A/20"}));
    PrePlanInfo_t found;
    EXPECT_TRUE(cache.findPrePlan(2, QString::fromUtf8("Ö-Plan"), found)) << "names compared decoded";
    EXPECT_EQ(found.ctrlId, "3");
    EXPECT_FALSE(cache.findPrePlan(2, "", found));
    EXPECT_FALSE(cache.findPrePlan(1, "C", found)) << "another type's list";
    EXPECT_FALSE(cache.findPrePlan(7, "B", found));

    // The name and id differ from B/1 on purpose: a replace that took over the whole record would
    // show up as "other" or "99".
    PrePlanInfo_t content = Plan("other", "99");
    content.hasCaptions = true;
    content.layout.screens.resize(2);
    // The arguments run name, control id, type here, while the other calls take the type first.
    cache.replacePrePlanContent("B", "1", 1, content);
    ASSERT_TRUE(cache.findPrePlan(1, "B", found));
    EXPECT_EQ(found.planName, "B") << "name and control id stay";
    EXPECT_EQ(found.ctrlId, "1");
    EXPECT_TRUE(found.hasCaptions);
    EXPECT_EQ(found.layout.screens.size(), 2u);

    // The result tells whether the request was acceptable, not whether a plan went: an unknown
    // name still gives true, an empty name or a type outside the kept ones gives false.
    EXPECT_TRUE(cache.removePrePlan(1, "nobody")) << "true, found or not";
    EXPECT_FALSE(cache.removePrePlan(1, ""));
    EXPECT_FALSE(cache.removePrePlan(5, "B"));
    EXPECT_TRUE(cache.removePrePlan(1, "B"));
    EXPECT_EQ(Names(cache, 1), QStringList({"A/20"}));

    // The vector starts with an entry of its own, to show that the call appends instead of
    // clearing. The result also proves that X and Y, added with types 4 and 0, ended up in none of
    // the lists.
    QVector<PrePlanInfo_t> all{Plan("kept", "0")};
    cache.getAllPrePlans(all);
    QStringList allNames;
    for (const PrePlanInfo_t& plan : all)
        allNames << QString::fromStdString(plan.planName);
    EXPECT_EQ(allNames, QStringList({"kept", "A", QString::fromUtf8("Ö-Plan"), "C"}))
        << "appended: video, additional, combined";

    QStringList video{"first"}, addtion;
    cache.getVideoAndAddtionNames(video, addtion);
    EXPECT_EQ(video, QStringList({"first", "A"})) << "appended";
    EXPECT_EQ(addtion, QStringList({QString::fromUtf8("Ö-Plan")}));
    cache.clearAll();
    EXPECT_TRUE(Names(cache, 1).isEmpty());
    EXPECT_TRUE(Names(cache, 3).isEmpty());
}

// The lookups of the tour list: by name and control id, and by name over
// every type, video first.
TEST(PrePlanCache, TourLookups)
{
    // The plans go in with the combined type first and video last, so a lookup that followed the
    // order of adding would return "30" and fail the video-first check below.
    CPrePlanCache cache;
    cache.addPrePlan(3, Plan("Same", "30", 3));
    cache.addPrePlan(2, Plan("Same", "20", 2));
    cache.addPrePlan(1, Plan("Same", "10"));
    cache.addPrePlan(1, Plan("Same", "11"));
    cache.addPrePlan(2, Plan("Only2", "21", 2));
    struct Case {
        int type;
        QString name, ctrId;
        bool found;
        std::string foundId;
    };
    // Id "11" belongs to the second of two plans named Same, so the lookup has to go on past the
    // first name match. Id "20" exists under type 2 alone and must not be found through type 1. An
    // empty name, an empty id and type 4 find nothing.
    for (const Case& c : std::vector<Case>{{1, "Same", "11", true, "11"},
                                           {1, "Same", "10", true, "10"},
                                           {1, "Same", "20", false, ""},
                                           {2, "Same", "20", true, "20"},
                                           {3, "Same", "30", true, "30"},
                                           {1, "", "10", false, ""},
                                           {1, "Same", "", false, ""},
                                           {4, "Same", "10", false, ""}}) {
        // A fresh record for each row, so an id left by an earlier row cannot pass for a found
        // one.
        PrePlanInfo_t out;
        EXPECT_EQ(cache.findPrePlan(c.type, c.name, c.ctrId, out), c.found)
            << c.type << c.name.toStdString() << c.ctrId.toStdString();
        if (c.found) {
            EXPECT_EQ(out.ctrlId, c.foundId);
        }
    }
    PrePlanInfo_t out;
    ASSERT_TRUE(cache.findPrePlanInAll("Same", out));
    EXPECT_EQ(out.ctrlId, "10") << "video before additional and combined, first of the list";
    ASSERT_TRUE(cache.findPrePlanInAll("Only2", out));
    EXPECT_EQ(out.ctrlId, "21");
    EXPECT_FALSE(cache.findPrePlanInAll("", out));
    EXPECT_FALSE(cache.findPrePlanInAll("None", out));
}

// Digits alone are accepted, and their value must be above zero: "007" passes with its leading
// zeros, "000" does not. Signs, blanks and a decimal point are refused, not skipped or trimmed.
TEST(PrePlanChecks, ControlIdIsAPositiveNumber)
{
    for (const char* good : {"1", "007", "10", "99999999"})
        EXPECT_TRUE(isValidCtrID(good)) << good;
    for (const char* bad : {"", "0", "000", "12a", "-1", "+1", " 1", "1 ", "1.5"})
        EXPECT_FALSE(isValidCtrID(bad)) << bad;
}

// The tile stands alone, with no page or cache behind it. Its own name and id are set first
// because the two "unchanged" codes are judged against them.
TEST(PrePlanChecks, TileChecksWithoutOtherPlans)
{
    CPrePlanThumbNailDlg tile;
    tile.setPrePlanName("VideoPlan1");
    tile.setPrePlanCtrID("1");
    using T = CPrePlanThumbNailDlg;
    // Ten of these characters weigh 30, three each, so the name limit counts weight and not
    // characters: ten still fit beside 31 letters, while an eleventh makes 33 and is too long.
    const QString chinese10 = QString::fromUtf8("一二三四五六七八九十");
    EXPECT_EQ(T::weightedLength(chinese10), 30);
    struct Case {
        QString text;
        int code;
    };
    for (const Case& c : std::vector<Case>{{QString(31, 'a'), T::kValid},
                                           {QString(32, 'a'), T::kNameTooLong},
                                           {chinese10, T::kValid},
                                           {chinese10 + QString::fromUtf8("十"), T::kNameTooLong},
                                           {"", T::kEmptyName},
                                           {"VideoPlan1", T::kNameUnchanged}})
        EXPECT_EQ(tile.checkPrePlanName(c.text, T::kNameLimit), c.code) << c.text.toStdString();
    // Eight digits fit and nine do not. Zero and non-digits share one code. The tile's own "1" is
    // reported as unchanged instead of valid, so callers have to tell these two apart.
    for (const Case& c : std::vector<Case>{{"", T::kEmptyCtrID},
                                           {"0", T::kCtrIDNotPositive},
                                           {"000", T::kCtrIDNotPositive},
                                           {"12a", T::kCtrIDNotPositive},
                                           {"123456789", T::kCtrIDTooLong},
                                           {"12345678", T::kValid},
                                           {"007", T::kValid},
                                           {"1", T::kCtrIDUnchanged}})
        EXPECT_EQ(tile.checkPrePlanCtrID(c.text, T::kCtrIDLimit), c.code) << c.text.toStdString();
    EXPECT_EQ(T::checkMessage(T::kCtrIDNotPositive), "CtrID must greater than 0");
    EXPECT_EQ(T::checkMessage(42), "Unknown");
}

// A page's tiles show the plans of the wall's cache without copying them; a
// tile whose plan changes takes a copy of its own and never writes into the
// cache's; the cache's later changes neither reach nor move the tiles' plans.
TEST(PrePlanTiles, TilesShareTheCachesPlansAndChangeOnlyTheirOwnCopy)
{
    // The number of scenes marks whose plan is being read: one for the plans put in the cache, two
    // for the later update.
    auto withScenes = [](const std::string& name, const std::string& ctrlId, int scenes) {
        PrePlanInfo_t plan = Plan(name, ctrlId);
        plan.scenes.resize(scenes);
        return plan;
    };
    CPrePlanCache cache;
    cache.addPrePlan(1, withScenes("A", "1", 1));
    cache.addPrePlan(1, withScenes("B", "2", 1));
    cache.addPrePlan(1, withScenes("C", "3", 1));
    CPrePlanDlg page(1);
    // The page gets the cache by pointer, and has to have it before its tiles are built. The cache
    // is declared ahead of the page and so is destroyed after it.
    page.setTVWallInfo(7, 2, &cache);
    QString error;
    ASSERT_TRUE(page.resetPrePlanThumbNail(error)) << error.toStdString();
    const QList<CPrePlanThumbNailDlg*> tiles = page.thumbNails();
    ASSERT_EQ(tiles.size(), 3);
    // QVector shares its buffer between copies until one is written to, so equal addresses mean
    // that tile and cache use the same stored plan. qAsConst is needed below: the non-const
    // operator[] would detach this vector and give new addresses.
    QVector<PrePlanInfo_t> cached;
    cache.getPrePlans(1, cached);
    for (int i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(&tiles[i]->getPrePlanInfo(), &qAsConst(cached)[i]) << "tile " << i << " copied its plan";

    tiles[1]->updatePrePlanInfo(withScenes("other", "9", 2));
    EXPECT_NE(&tiles[1]->getPrePlanInfo(), &qAsConst(cached)[1]);
    EXPECT_EQ(tiles[1]->getPrePlanInfo().scenes.size(), 2u);
    EXPECT_EQ(tiles[1]->getPrePlanInfo().planName, "B") << "a content change keeps the tile's name";
    // Read from the cache again after the update; at() is const and leaves the shared buffer
    // alone.
    QVector<PrePlanInfo_t> after;
    cache.getPrePlans(1, after);
    EXPECT_EQ(after.at(1).scenes.size(), 1u) << "the tile wrote into the cache's plan";

    // The cache is renamed, thinned and emptied, then the test's own two vectors let go of the
    // plans. What the tiles still show must therefore be kept alive by the tiles themselves.
    cache.renamePrePlan(1, "A", "Z");
    cache.removePrePlan(1, "C");
    cache.clearAll();
    cached.clear();
    after.clear();
    EXPECT_EQ(tiles[0]->getPrePlanInfo().planName, "A");
    EXPECT_EQ(tiles[2]->getPrePlanInfo().planName, "C");
    EXPECT_EQ(tiles[2]->getPrePlanInfo().scenes.size(), 1u);
}

// ---- preview painting as pictures ----------------------------------------------------------------

namespace {

// The rectangle is in grid cells, and right and bottom name the last cell covered: 0, 0, 0, 0 is
// one cell, not an empty block.
TVWallScreen_t Block(const std::string& id, int left, int top, int right, int bottom)
{
    TVWallScreen_t screen;
    screen.compositeId = id;
    screen.rect.left = left;
    screen.rect.top = top;
    screen.rect.right = right;
    screen.rect.bottom = bottom;
    return screen;
}

// The white ground lets White and NonWhiteIn recognise untouched pixels. By default windows are
// drawn and both markers are off.
QImage Paint(const PrePlanInfo_t& plan, int width, int height, bool windows = true, bool bg = false, bool led = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPrePlanLayout(&painter, plan, width, height, windows, bg, led);
    return image;
}

bool White(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// QRect's right() and bottom() are the last column and row inside, hence the <=: a 24 x 21 area
// gives 504 pixels. The area must lie within the image.
int NonWhiteIn(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

} // namespace

TEST(PrePlanPaint, BlocksWindowsAndMarkers)
{
    PrePlanInfo_t plan;
    plan.layout.screens = {Block("a", 0, 0, 0, 0)};
    WindowInfo_t window;
    // From 0 to 8192 on both axes spans the whole block, whatever its size in pixels.
    window.rect = {0, 0, 8192, 8192};
    TVWallScene_t scene;
    // The scene carries the same id as the block it belongs to.
    scene.compositeId = "a";
    scene.windows = {window};
    plan.scenes = {scene};

    // A whole-block window of a 100 x 50 block is outlined at (2, 2), 96 x 46.
    const QImage one = Paint(plan, 100, 50);
    // Row 25 is half the height, away from the horizontal edges, so these samples cross just the
    // vertical ones. The outline's right side falls at 2 + 96 = 98.
    EXPECT_EQ(one.pixel(0, 25), qRgb(0, 0, 0)) << "the block's frame";
    EXPECT_EQ(one.pixel(1, 25), qRgb(132, 132, 135)) << "the window's outline";
    EXPECT_EQ(one.pixel(50, 25), QColor("#e9eaec").rgb()) << "the window's inside";
    EXPECT_EQ(one.pixel(98, 25), qRgb(132, 132, 135));
    // Without windows only the block.
    const QImage bare = Paint(plan, 100, 50, false);
    EXPECT_EQ(bare.pixel(50, 25), qRgb(255, 255, 255));

    // A grid that does not start at column 0 is pushed back inside.
    PrePlanInfo_t shifted;
    // A single cell at column 3, row 2: the grid has to begin at the smallest index used, or the
    // block would lie outside the picture.
    shifted.layout.screens = {Block("b", 3, 2, 3, 2)};
    const QImage pushed = Paint(shifted, 60, 40, false);
    EXPECT_EQ(pushed.pixel(0, 20), qRgb(0, 0, 0));

    // Two blocks side by side on a 2 x 1 grid: cells of 50 pixels.
    PrePlanInfo_t two;
    two.layout.screens = {Block("l", 0, 0, 0, 0), Block("r", 1, 0, 1, 0)};
    const QImage pair = Paint(two, 100, 40, false);
    EXPECT_EQ(pair.pixel(50, 20), qRgb(0, 0, 0)) << "the right block starts at x 50";
    EXPECT_EQ(pair.pixel(25, 20), qRgb(255, 255, 255));
}

TEST(PrePlanPaint, MalformedAndEmptyPlansPaintNothing)
{
    PrePlanInfo_t none;
    EXPECT_TRUE(White(Paint(none, 80, 40, true, true, true))) << "no blocks: not even the markers";

    // Backwards blocks (right < left, bottom < top) would make a count of 0.
    PrePlanInfo_t backwards;
    // One block is backwards in its columns (3 to 1), the other in its rows (4 to 2), so both
    // directions are tried.
    backwards.layout.screens = {Block("x", 3, 0, 1, 0), Block("y", 0, 4, 0, 2)};
    EXPECT_TRUE(White(Paint(backwards, 80, 40, true, true, true)));

    // A good block beside a backwards one is painted on the good one's grid.
    PrePlanInfo_t mixed = backwards;
    mixed.layout.screens.push_back(Block("z", 0, 0, 0, 0));
    const QImage image = Paint(mixed, 80, 40, false);
    EXPECT_EQ(image.pixel(0, 20), qRgb(0, 0, 0));

    // Indexes at the ends of int neither overflow nor crash.
    PrePlanInfo_t huge;
    // The usual count, right - left + 1, would be 4294967296 here, beyond a 32-bit int. No pixel
    // is checked: that the call returns is the test.
    huge.layout.screens = {Block("h", INT_MIN, INT_MIN, INT_MAX, INT_MAX)};
    Paint(huge, 80, 40);
}

TEST(PrePlanPaint, MarkerPlaces)
{
    PrePlanInfo_t plan;
    plan.layout.screens = {Block("a", 0, 0, 0, 0)};
    const int w = 180, h = 88;
    // For 180 x 88 the centre is (90, 44): upper covers rows 18 to 38, lower 49 to 69 and middle
    // 34 to 54. Two markers are stacked around the centre, a single one sits on it.
    const QRect upper(w / 2 - 12, h / 2 - 26, 24, 21);
    const QRect lower(w / 2 - 12, h / 2 + 5, 24, 21);
    const QRect middle(w / 2 - 12, h / 2 - 10, 24, 21);
    const QImage both = Paint(plan, w, h, false, true, true);
    EXPECT_GT(NonWhiteIn(both, upper), 50);
    EXPECT_GT(NonWhiteIn(both, lower), 50);
    const QImage bgOnly = Paint(plan, w, h, false, true, false);
    EXPECT_GT(NonWhiteIn(bgOnly, middle), 50);
    // Middle and lower share rows 49 to 54. Moving the top down by 8 starts the check at row 57,
    // clear of the centred marker.
    EXPECT_EQ(NonWhiteIn(bgOnly, lower.adjusted(0, 8, 0, 0)), 0);
    const QImage ledOnly = Paint(plan, w, h, false, false, true);
    EXPECT_GT(NonWhiteIn(ledOnly, middle), 50);
    EXPECT_NE(bgOnly, ledOnly) << "two different pictures";
    // The counterpart without markers: it shows that the pixels counted in the middle above come
    // from the markers and not from the block.
    const QImage neither = Paint(plan, w, h, false, false, false);
    EXPECT_EQ(NonWhiteIn(neither, middle), 0);
}

TEST(PrePlanPaint, HighlightFrameFadesOutwards)
{
    // A transparent ground with an alpha channel, so the frame's own opacity can be read back; on
    // an opaque image the fading could not be seen in qAlpha.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawShadowRect(&painter, 3, 3, 40, 30, QColor("#1890ff"));
    painter.end();
    EXPECT_EQ(image.pixel(20, 15), qRgb(255, 255, 255)) << "white inside";
    // Column 20 is half the width, so the samples cross the top edge alone: row 1 lies further out
    // than row 3 and must be fainter.
    EXPECT_GT(qAlpha(image.pixel(20, 3)), qAlpha(image.pixel(20, 1)));
}
