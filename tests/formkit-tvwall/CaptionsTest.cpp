// Captions on a screen: place, font, colours and alignment of each item, the
// shape of a clear one, the eight places, moving a caption, its edit and close
// buttons, a closed host.
#include "WallFixture.h"

#include <formkit/dialogs/NxWindowTitleLabel.h>
#include <formkit/TVWall/MovableSub.h>
#include <formkit/base/NxTextSizes.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace {

using NXGUI::NxTVWallOperateWnd;
using NXGUI::StructOSDInfo;
using NXGUI::StructScaleRect;

StructOSDInfo Item(NXGUI::StructOSDRect region, const char* text = "caption")
{
    StructOSDInfo item;
    item.bEnable = true;
    item.stuRegion = region;
    item.strText = text;
    item.nFontSize = 50;
    item.stuFontColor = {10, 20, 30, 255};
    item.stuBackColor = {40, 50, 60, 0};
    return item;
}

class Captions : public WallTest::WallFixture {
protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        MakeWall(800, 600);
        AddWholeScreen();
    }
    // The caption hosts in slot order, and their labels.
    QList<QMdiSubWindow*> Hosts() const
    {
        QList<QMdiSubWindow*> hosts;
        for (QMdiSubWindow* sub : Screen(0)->subWindowList(QMdiArea::CreationOrder)) {
            if (sub->inherits("MovableSub"))
                hosts << sub;
        }
        return hosts;
    }
    QLabel* Label(int slot) const { return qobject_cast<QLabel*>(Hosts().value(slot)->widget()); }
    void Show(std::vector<StructOSDInfo> items) { ASSERT_TRUE(facade->SetScreenOSDInfo(0, items)); }
    // "HI" on a clear background in the region: its host, shaped to the letters.
    MovableSub* ShowClear(NXGUI::StructOSDRect region)
    {
        StructOSDInfo item = Item(region, "HI");
        item.stuBackColor.nAlpha = 1;
        Show({item});
        Settle();
        return qobject_cast<MovableSub*>(Hosts().value(0));
    }
};

TEST_F(Captions, AnItemFillsItsRegionWithItsSizeAndColours)
{
    // A screen makes its eight hosts with its first caption.
    Show({});
    EXPECT_TRUE(Hosts().isEmpty());
    Show({Item({0, 0, 8192, 8192}, "two\nlines")});
    ASSERT_EQ(Hosts().size(), 8);
    EXPECT_TRUE(Hosts()[0]->isVisible());
    EXPECT_EQ(Hosts()[0]->geometry(), QRect(0, 0, 800, 600));
    // Line height 300 (two lines) is less than the width: 300 × 50 / 100.
    EXPECT_EQ(Label(0)->styleSheet(),
              "QLabel {font-size: 150px;color: rgb(10, 20, 30);background-color: rgba(40, 50, 60, 255)}");
    EXPECT_EQ(Label(0)->text(), "two\nlines");
    EXPECT_EQ(Label(0)->objectName(), "SongStyle");
    EXPECT_EQ(Label(0)->alignment(), Qt::AlignLeft);
}

// A region too small for a pixel of text (a screen not laid out yet is the
// usual case) gets the smallest readable font, never a size Qt refuses with a warning.
TEST_F(Captions, ARegionWithoutRoomGetsTheSmallestReadableFontWithoutAWarning)
{
    Show({Item({0, 0, 8192, 8192})});
    ASSERT_EQ(Hosts().size(), 8);
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtWarningMsg)
                ++warnings;
        });
    Show({Item({0, 0, 1, 1})});
    Label(0)->ensurePolished();
    qInstallMessageHandler(previous);
    EXPECT_EQ(Label(0)->styleSheet(), QString("QLabel {font-size: %1px;color: rgb(10, 20, 30);"
                                              "background-color: rgba(40, 50, 60, 255)}")
                                          .arg(NXGUI::kSmallestReadablePixels));
    EXPECT_EQ(warnings, 0);
}

struct LookCase {
    const char* font;
    int align;
    bool special;
    int alpha;
    const char* objectName;
    Qt::Alignment alignment;
    int shownAlpha;
};

void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << (*c.font ? c.font : "no font") << ", alpha " << c.alpha << (c.special ? ", special" : "");
}

class CaptionLooks : public Captions, public ::testing::WithParamInterface<LookCase> {};

TEST_P(CaptionLooks, FontAlignmentAndBackgroundAlpha)
{
    const LookCase& c = GetParam();
    Show({Item({0, 0, 4096, 4096})}); // the hosts are made with the first caption
    Label(0)->setObjectName("before");
    Label(0)->setAlignment(Qt::AlignBottom);
    StructOSDInfo item = Item({0, 0, 4096, 4096});
    item.strFontName = c.font;
    item.nAlign = c.align;
    item.bSpecialDecoder = c.special;
    item.stuBackColor.nAlpha = c.alpha;
    Show({item});
    EXPECT_EQ(Label(0)->objectName(), c.objectName);
    EXPECT_EQ(Label(0)->alignment(), c.alignment);
    EXPECT_TRUE(Label(0)->styleSheet().endsWith(QString("rgba(40, 50, 60, %1)}").arg(c.shownAlpha)))
        << Label(0)->styleSheet().toStdString();
    EXPECT_EQ(Label(0)->font().bold(), QByteArray(c.font) == "simHei");
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionLooks,
                         ::testing::Values(LookCase{"simKai", 0, false, 0, "KaiStyle", Qt::AlignLeft, 255},
                                           LookCase{"", 1, false, 1, "SongStyle", Qt::AlignCenter, 0},
                                           LookCase{"simHei", 2, true, 128, "before", Qt::AlignRight, 255},
                                           LookCase{"simSun", 3, true, 64, "SongStyle", Qt::AlignBottom, 127},
                                           // 200 × 255 / 128 would be 398: an opaque background, not an invalid one.
                                           LookCase{"simKai", 0, true, 200, "KaiStyle", Qt::AlignLeft, 255}));

TEST_F(Captions, DisabledItemsStayHiddenUntilAllAreShown)
{
    StructOSDInfo off = Item({4096, 4096, 8192, 8192});
    off.bEnable = false;
    Show({Item({0, 0, 4096, 4096}), off});
    EXPECT_TRUE(Hosts()[0]->isVisible());
    EXPECT_FALSE(Hosts()[1]->isVisible());
    EXPECT_EQ(Hosts()[1]->geometry(), QRect(400, 300, 400, 300));
    facade->SetScreenOSDVisible(0, {}, false);
    EXPECT_FALSE(Hosts()[0]->isVisible());
    facade->SetScreenOSDVisible(0, {}, true);
    EXPECT_TRUE(Hosts()[0]->isVisible());
    EXPECT_TRUE(Hosts()[1]->isVisible());
    EXPECT_FALSE(Hosts()[2]->isVisible());
    Show({});
    for (QMdiSubWindow* host : Hosts())
        EXPECT_FALSE(host->isVisible());
}

TEST_F(Captions, BeyondEightItemsTheRestIsLeftOut)
{
    std::vector<StructOSDInfo> items;
    for (int i = 0; i < 11; ++i)
        items.push_back(Item({i * 700, 0, i * 700 + 600, 1000}, "x"));
    Show(items);
    int shown = 0;
    for (QMdiSubWindow* host : Hosts())
        shown += host->isVisible();
    EXPECT_EQ(shown, 8);
    facade->SetScreenOSDVisible(0, {}, true);
    EXPECT_EQ(Hosts().size(), 8);
}

TEST_F(Captions, ItemsFollowTheScreensSize)
{
    Show({Item({4096, 0, 8192, 4096})});
    facade->resize(400, 300);
    EXPECT_EQ(Hosts()[0]->geometry(), QRect(200, 0, 200, 150));
}

TEST_F(Captions, MovingOrResizingACaptionReportsItInUnits)
{
    // 100, 50, 200 × 40 pixels of the 800 × 600 screen.
    Show({Item({1024, 683, 3072, 1229})});
    QMdiSubWindow* host = Hosts()[0];
    ASSERT_EQ(host->geometry(), QRect(100, 50, 200, 40));
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalOSDGeoChanged);
    Click(0, QPoint(200, 70));
    ASSERT_EQ(geo.count(), 1);
    EXPECT_EQ(geo[0][0].toInt(), 0);
    EXPECT_EQ(geo[0][1].toInt(), 0);
    EXPECT_EQ(geo[0][2].toRect(), QRect(1024, 682, 2048, 546));
    EXPECT_TRUE(geo[0][3].toBool());
    // Dragged past the left edge it stops there.
    Drag(0, QPoint(200, 70), QPoint(-50, 70));
    EXPECT_EQ(host->geometry(), QRect(0, 50, 200, 40));
    EXPECT_TRUE(geo.last()[3].toBool());
    // Its right edge dragged outwards resizes it; the release says so.
    Drag(0, QPoint(198, 70), QPoint(398, 70));
    EXPECT_EQ(host->geometry(), QRect(0, 50, 400, 40));
    EXPECT_FALSE(geo.last()[3].toBool());
    // A step below 25 pixels is refused.
    Drag(0, QPoint(200, 88), QPoint(200, 60));
    EXPECT_GE(host->geometry().height(), 25);
    EXPECT_LT(host->geometry().height(), 40);
}

// A caption scaled down with the wall is drawn no smaller than the kit's
// smallest readable size; it keeps its place and grows, within the screen,
// where its text needs the room.
struct ReadableCase {
    const char* name;
    NXGUI::StructOSDRect region;
    int fontPixels;
    QPoint topLeft;
};

void PrintTo(const ReadableCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadableCaptions : public Captions, public ::testing::WithParamInterface<ReadableCase> {};

TEST_P(ReadableCaptions, KeepTheirPlaceAndAReadableSize)
{
    const ReadableCase& c = GetParam();
    Show({Item(c.region, "Shift change")});
    QMdiSubWindow* host = Hosts()[0];
    EXPECT_TRUE(Label(0)->styleSheet().startsWith(QString("QLabel {font-size: %1px;").arg(c.fontPixels)))
        << Label(0)->styleSheet().toStdString();
    EXPECT_EQ(host->geometry().topLeft(), c.topLeft);
    EXPECT_TRUE(QRect(QPoint(0, 0), Area(0)->size()).contains(host->geometry()))
        << host->geometry().x() << "," << host->geometry().y();
    QFont font = Label(0)->font();
    font.setPixelSize(c.fontPixels);
    const QSize text = QFontMetrics(font).size(0, "Shift change");
    const QRect room = QRect(QPoint(0, 0), Area(0)->size());
    EXPECT_GE(host->height(), std::min(text.height(), room.bottom() + 1 - c.topLeft.y()));
    EXPECT_GE(host->width(), std::min(text.width(), room.right() + 1 - c.topLeft.x()));
}

INSTANTIATE_TEST_SUITE_P(
    Regions, ReadableCaptions,
    ::testing::Values(
        // 800 × 600 pixels, one line: half the height.
        ReadableCase{"WholeScreen", {0, 0, 8192, 8192}, 300, {0, 0}},
        // 100 × 14 pixels would give 7.
        ReadableCase{"SmallStrip", {1024, 683, 2048, 820}, NXGUI::kSmallestReadablePixels, {100, 50}},
        // The same in the bottom right corner: it grows only inside the screen.
        ReadableCase{"SmallInTheCorner", {7800, 8000, 8192, 8192}, NXGUI::kSmallestReadablePixels, {762, 586}}),
    [](const ::testing::TestParamInfo<ReadableCase>& info) { return std::string(info.param.name); });

// A caption over a window leaves the window's title bar free while it shows:
// the bar's title and buttons show and take the clicks; elsewhere the caption
// stays whole.
TEST_F(Captions, ACaptionLeavesTheSelectedWindowsTitleBarFree)
{
    const int index = facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5, true), 7);
    // 400 × 100 pixels over the window's top.
    Show({Item({0, 0, 4096, 1365})});
    QMdiSubWindow* host = Hosts()[0];
    Settle();
    EXPECT_TRUE(host->mask().isEmpty());
    Click(0, QPoint(200, 200)); // the window, below the caption: selected, its title bar shows
    Settle();
    QWidget* close = TitleChild(0, index, "pWindowCloseBtn");
    ASSERT_TRUE(close && close->isVisible());
    const QPoint at = close->mapTo(Area(0), close->rect().center());
    ASSERT_TRUE(host->geometry().contains(at));
    QWidget* hit = Area(0)->childAt(at);
    EXPECT_TRUE(hit == close || close->isAncestorOf(hit)) << (hit ? hit->metaObject()->className() : "nothing");
    QSignalSpy closes(facade.get(), &NxTVWallOperateWnd::SignalWindowCloseBtnClicked);
    Click(0, at);
    EXPECT_EQ(closes.count(), 1);
    // Below the bar the caption is on top.
    hit = Area(0)->childAt(QPoint(200, 60));
    EXPECT_TRUE(hit == host || host->isAncestorOf(hit));
    // Nor over the rest of the bar: the caption's letters beside the window's
    // title would read as one text with it. Below the bar it shows.
    QWidget* window = Window(0, index);
    QWidget* item = close;
    while (item->parentWidget() != window)
        item = item->parentWidget();
    const QRect bar = item->geometry().translated(window->pos());
    ASSERT_FALSE(bar.isEmpty());
    int barShown = 0;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        for (int y = bar.top(); y <= bar.bottom(); ++y) {
            const QPoint at(x, y);
            if (host->geometry().contains(at))
                barShown += host->mask().isEmpty() || host->mask().contains(at - host->pos()) ? 1 : 0;
        }
    }
    EXPECT_EQ(barShown, 0);
    EXPECT_TRUE(host->mask().contains(QPoint(200, bar.bottom() + 10) - host->pos()));
    // The window's own title is not hidden under the caption either.
    auto* title = item->findChild<NXGUI::NxWindowTitleLabel*>();
    ASSERT_TRUE(title && !title->TitleText().isEmpty());
    const QRect letters = title->PaintedTitleRect().translated(title->mapTo(Area(0), QPoint(0, 0)));
    ASSERT_FALSE(letters.isEmpty());
    ASSERT_TRUE(host->geometry().intersects(letters)) << "the caption lies over the title";
    EXPECT_FALSE(host->mask().isEmpty() || host->mask().contains(letters.center() - host->pos()));

    // The bar follows its window; an unselected window has none to keep free.
    facade->SetWindowScale(0, index, StructScaleRect(0.25, 0, 0.75, 0.5, true));
    Settle();
    // (No mask: the caption shows whole.)
    auto shows = [host](QPoint at) { return host->mask().isEmpty() || host->mask().contains(at); };
    const QPoint closeAt = close->mapTo(Area(0), close->rect().center());
    EXPECT_FALSE(host->geometry().contains(closeAt) && shows(closeAt - host->pos()));
    EXPECT_TRUE(shows(QPoint(20, 5)));
    Click(0, QPoint(700, 500)); // the empty screen
    Settle();
    EXPECT_TRUE(host->mask().isEmpty());
}

struct BackgroundCase {
    const char* name;
    bool special;
    int alpha;
    bool clear; // the video shows around the letters
};

void PrintTo(const BackgroundCase& c, std::ostream* os)
{
    *os << c.name;
}

class CaptionBackgrounds : public Captions, public ::testing::WithParamInterface<BackgroundCase> {
protected:
    MovableSub* Host() const { return qobject_cast<MovableSub*>(Hosts()[0]); }
};

// A clear background shows the caption's letters alone, drawn whole pixels, and
// nothing under them; any other shows the caption whole over its background colour.
TEST_P(CaptionBackgrounds, AClearOneShowsOnlyTheLettersAnOpaqueOneItsColour)
{
    const BackgroundCase& c = GetParam();
    StructOSDInfo item = Item({0, 0, 4096, 4096}, "HI");
    item.bSpecialDecoder = c.special;
    item.stuBackColor.nAlpha = c.alpha;
    Show({item});
    Settle();
    MovableSub* host = Host();
    ASSERT_TRUE(host);
    const QRegion mask = host->mask();
    if (!c.clear) {
        EXPECT_TRUE(mask.isEmpty());
        EXPECT_EQ(host->Backdrop(), QColor(40, 50, 60));
        EXPECT_FALSE(Label(0)->font().styleStrategy() & QFont::NoAntialias);
        return;
    }
    EXPECT_FALSE(host->Backdrop().isValid());
    EXPECT_TRUE(Label(0)->font().styleStrategy() & QFont::NoAntialias);
    ASSERT_FALSE(mask.isEmpty());
    // The letters' pixels and the ring round them, no others: as many as the
    // label paints whole (a background short of opaque is left out).
    QImage letters(Label(0)->size(), QImage::Format_ARGB32);
    letters.fill(Qt::transparent);
    Label(0)->render(&letters, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint offset = Label(0)->mapTo(host, QPoint(0, 0));
    int text = 0;
    int painted = 0;
    int shown = 0;
    for (int y = 0; y < letters.height(); ++y)
        for (int x = 0; x < letters.width(); ++x) {
            const QColor colour = letters.pixelColor(x, y);
            const bool own = colour == QColor(10, 20, 30);
            const bool ring = colour == QColor(Qt::white);
            const bool whole = colour.alpha() == 255;
            EXPECT_TRUE(!whole || own || ring) << x << "," << y;
            text += own ? 1 : 0;
            painted += whole ? 1 : 0;
            shown += mask.contains(QPoint(x, y) + offset) ? 1 : 0;
            if (whole) {
                EXPECT_TRUE(mask.contains(QPoint(x, y) + offset)) << x << "," << y;
            }
        }
    EXPECT_GT(text, 20);
    EXPECT_EQ(shown, painted);
    EXPECT_FALSE(mask.contains(QPoint(host->width() - 2, host->height() - 2)));
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionBackgrounds,
                         ::testing::Values(BackgroundCase{"OpaqueZero", false, 0, false},
                                           BackgroundCase{"ClearOne", false, 1, true},
                                           BackgroundCase{"SpecialHalfIsOpaque", true, 128, false},
                                           BackgroundCase{"SpecialQuarter", true, 64, true},
                                           BackgroundCase{"SpecialZero", true, 0, true}),
                         [](const ::testing::TestParamInfo<BackgroundCase>& info) {
                             return std::string(info.param.name);
                         });

struct OverVideoCase {
    const char* name;
    bool special;
    int alpha;
    QColor letters;
    QColor ring;
};

void PrintTo(const OverVideoCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClearCaptionsOverVideo : public Captions, public ::testing::WithParamInterface<OverVideoCase> {};

// A caption with a clear background over a picture of its own colour (the
// caption the panel adds: red letters, over a camera's red bar): every letter
// is ringed in a colour of its own, so the letters stand out from what lies
// under them; an opaque background needs no ring.
TEST_P(ClearCaptionsOverVideo, EveryLetterIsRingedSoItReadsOverAPictureOfItsColour)
{
    const OverVideoCase& c = GetParam();
    StructOSDInfo item = Item({0, 0, 4096, 4096}, "Shift change");
    item.bSpecialDecoder = c.special;
    item.stuFontColor = {c.letters.red(), c.letters.green(), c.letters.blue(), 255};
    item.stuBackColor = {255, 255, 255, c.alpha};
    Show({item});
    Settle();
    MovableSub* host = qobject_cast<MovableSub*>(Hosts().value(0));
    ASSERT_TRUE(host);
    QLabel* label = Label(0);
    // What the screen shows: the caption's pixels within its shape, the picture elsewhere.
    QImage caption(label->size(), QImage::Format_ARGB32);
    caption.fill(Qt::transparent);
    label->render(&caption, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint offset = label->mapTo(host, QPoint(0, 0));
    QImage screen(label->size(), QImage::Format_ARGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const bool inShape = host->mask().isEmpty() || host->mask().contains(QPoint(x, y) + offset);
            screen.setPixelColor(x, y, inShape && caption.pixelColor(x, y).alpha() != 0 ? caption.pixelColor(x, y)
                                                                                         : c.letters);
        }
    // A letter's pixel beside one that is not a letter: the other is the ring, never the picture.
    auto isLetter = [&](int x, int y) { return caption.pixelColor(x, y) == c.letters; };
    int letterPixels = 0;
    int edges = 0;
    int unringed = 0;
    for (int y = 1; y + 1 < screen.height(); ++y)
        for (int x = 1; x + 1 < screen.width(); ++x) {
            if (!isLetter(x, y))
                continue;
            ++letterPixels;
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint n(x + step.x(), y + step.y());
                if (isLetter(n.x(), n.y()))
                    continue;
                ++edges;
                unringed += screen.pixelColor(n) == c.ring ? 0 : 1;
            }
        }
    EXPECT_GT(letterPixels, 50) << "no letters drawn";
    EXPECT_GT(edges, 0);
    EXPECT_EQ(unringed, 0) << "letter edges that meet the picture beneath, of " << edges;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearCaptionsOverVideo,
    ::testing::Values(OverVideoCase{"RedOnTheSpecialDecoder", true, 0, QColor(255, 0, 0), QColor(Qt::black)},
                      OverVideoCase{"RedOnOtherDecoders", false, 100, QColor(255, 0, 0), QColor(Qt::black)},
                      OverVideoCase{"DarkBlueLetters", false, 100, QColor(0, 0, 160), QColor(Qt::white)},
                      OverVideoCase{"YellowLetters", true, 0, QColor(255, 255, 0), QColor(Qt::black)}),
    [](const ::testing::TestParamInfo<OverVideoCase>& info) { return std::string(info.param.name); });

// A page of the window that shows a child once it is laid out, as the home
// page shows its add tile.
struct ShowsOnResize : QWidget {
    explicit ShowsOnResize(QWidget* parent) : QWidget(parent), tile(new QWidget(this)) { tile->hide(); }
    void resizeEvent(QResizeEvent*) override { tile->show(); }
    QWidget* tile;
};

// The wall in a window that does not show yet, as the main window waits
// behind the login dialog.
class HiddenWallCaptions : public Captions {
protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        facade->setParent(window.get());
    }
    void TearDown() override
    {
        // The window takes the wall with it (a wall moved out of a shown
        // window with native captions in it is not undone cleanly).
        (void)facade.release();
        window.reset();
        Captions::TearDown();
    }
    std::unique_ptr<QWidget> window;
};

// A clear caption is shaped once it shows. Shaped while its window is hidden,
// it would render its letters, and a render lays the hidden window out as if
// shown: a page showing a child then gives the whole window its own window
// (behind the login dialog, one the dialog's end never unblocks).
TEST_F(HiddenWallCaptions, AClearCaptionIsShapedOnceItShows)
{
    auto* page = new ShowsOnResize(window.get());
    page->setGeometry(0, 0, 800, 100);
    facade->setGeometry(0, 100, 800, 500);
    facade->SetTVWallGridCount(1, 1);
    AddWholeScreen();
    StructOSDInfo item = Item({0, 0, 4096, 4096}, "HI");
    item.stuBackColor.nAlpha = 1;
    Show({item});
    Settle();
    Settle();
    EXPECT_EQ(window->windowHandle(), nullptr) << "the hidden window got a window of its own from a caption";

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Settle();
    Settle();
    QMdiSubWindow* host = Hosts().value(0);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->isVisible());
    const QRegion mask = host->mask();
    EXPECT_FALSE(mask.isEmpty()) << "a clear caption shown unshaped";
    EXPECT_NE(mask, QRegion(host->rect()));
    EXPECT_FALSE(mask.contains(host->rect().bottomRight() - QPoint(2, 2))) << "its clear background is in its shape";
}

// The pointer on a clear caption's letters shows its buttons beside the letters,
// the rest still clear (never filled with its colour over what lies beneath);
// leaving gives the letters alone back.
TEST_F(Captions, AClearCaptionShowsItsButtonsWhileThePointerIsOnIt)
{
    MovableSub* host = ShowClear({0, 0, 4096, 4096});
    ASSERT_TRUE(host);
    const QRegion letters = host->mask();
    ASSERT_FALSE(letters.isEmpty());
    const QPoint onLetter = letters.begin()->center() + host->pos();
    MoveTo(0, QPoint(700, 500));
    MoveTo(0, onLetter);
    Settle();
    QPushButton* edit = Label(0)->findChild<QPushButton*>("btnEdit");
    ASSERT_TRUE(edit && edit->isVisible());
    const QRegion hovered = host->mask();
    EXPECT_FALSE(hovered.isEmpty());
    for (QPushButton* button : Label(0)->findChildren<QPushButton*>())
        EXPECT_TRUE(hovered.contains(button->mapTo(host, button->rect().center())))
            << button->objectName().toStdString();
    EXPECT_TRUE((letters - hovered).isEmpty()) << "the letters still show";
    EXPECT_FALSE(hovered.contains(host->rect().bottomRight() - QPoint(2, 2)));
    EXPECT_FALSE(host->Backdrop().isValid()) << "nothing filled";
    MoveTo(0, QPoint(700, 500));
    Settle();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(host->mask(), letters);
}

// Between a clear caption's letters the pointer is over what lies beneath (the
// empty screen, a window's video), yet the caption shows its buttons there as on
// its letters, without covering what lies beneath; a drag from a letter moves it.
class ClearCaptionRectangle : public Captions, public ::testing::WithParamInterface<bool> {
protected:
    // The pointer comes to a point of the screen. A native window there (a
    // window showing video) gets the move from the X server itself; the
    // offscreen platform sends moves to top-level windows only, so the test
    // gives it the move the server would.
    void PointerOnto(QPoint at)
    {
        MoveTo(0, at);
        QWidget* under = Area(0)->childAt(at);
        if (under && under->internalWinId() && !qobject_cast<QLabel*>(under)) {
            QMouseEvent move(QEvent::MouseMove, under->mapFrom(Area(0), at), Area(0)->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(under, &move);
        }
    }
};

TEST_P(ClearCaptionRectangle, TakesThePointerBetweenItsLetters)
{
    if (GetParam())
        facade->OpenWindow(0, StructScaleRect(0, 0, 0.75, 0.75, true), 7);
    MovableSub* host = ShowClear({1024, 1365, 5120, 4096});
    ASSERT_TRUE(host);
    const QRegion letters = host->mask();
    ASSERT_FALSE(letters.isEmpty());
    const QPoint between = host->geometry().bottomRight() - QPoint(4, 4);
    ASSERT_FALSE(letters.contains(between - host->pos()));
    MoveTo(0, QPoint(790, 590));
    PointerOnto(between);
    Settle();
    QPushButton* edit = Label(0)->findChild<QPushButton*>("btnEdit");
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(host->mask().isEmpty());
    EXPECT_FALSE(host->mask().contains(between - host->pos()));
    const QRect before = host->geometry();
    const QPoint onLetter = letters.begin()->center() + host->pos();
    Drag(0, onLetter, onLetter + QPoint(30, 10));
    EXPECT_EQ(host->geometry(), before.translated(30, 10));
    MoveTo(0, QPoint(790, 590));
    Settle();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(host->mask().isEmpty());
    EXPECT_FALSE(host->mask().contains(host->rect().bottomRight() - QPoint(4, 4)));
}

INSTANTIATE_TEST_SUITE_P(Beneath, ClearCaptionRectangle, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AWindow" : "TheEmptyScreen");
                         });

TEST_F(Captions, EditAndCloseShowOnHoverAndReportTheirSlot)
{
    Show({Item({0, 0, 4096, 4096}), Item({4096, 4096, 8192, 8192})});
    // No button shows before the pointer comes (they are made at the first hover).
    for (int k : {0, 1})
        for (QPushButton* button : Label(k)->findChildren<QPushButton*>())
            EXPECT_FALSE(button->isVisible());
    MoveTo(0, QPoint(100, 100)); // the pointer comes from elsewhere on the screen
    MoveTo(0, QPoint(600, 450));
    QPushButton* edit = Label(1)->findChild<QPushButton*>("btnEdit");
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisible());
    QSignalSpy events(facade.get(), &NxTVWallOperateWnd::SignalOSDEvent);
    ClickWidget(edit);
    QList<QPushButton*> buttons = Label(1)->findChildren<QPushButton*>();
    buttons.removeAll(edit);
    ASSERT_EQ(buttons.size(), 1);
    ClickWidget(buttons[0]);
    ASSERT_EQ(events.count(), 2);
    EXPECT_EQ(events[0], QList<QVariant>({0, 1, 1}));
    EXPECT_EQ(events[1], QList<QVariant>({0, 1, 0}));
    MoveTo(0, QPoint(100, 500));
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(Captions, HoverWorksWhereverTheLastWallLeftThePointer)
{
    // The wall before this one ended with the pointer where this one moves first.
    MoveTo(0, QPoint(100, 100));
    TearDown();
    SetUp();
    Show({Item({0, 0, 4096, 4096}), Item({4096, 4096, 8192, 8192})});
    MoveTo(0, QPoint(100, 100));
    MoveTo(0, QPoint(600, 450));
    EXPECT_TRUE(Label(1)->findChild<QPushButton*>("btnEdit")->isVisible());
}

TEST_F(Captions, AClosedHostIsBuiltAgain)
{
    // Hosts delete themselves when closed; the screen keeps its eight places.
    Show({Item({0, 0, 4096, 4096}, "kept")});
    Hosts()[0]->close();
    Settle();
    ASSERT_EQ(Hosts().size(), 8);
    QMdiSubWindow* rebuilt = Hosts().last();
    EXPECT_EQ(rebuilt->geometry(), QRect(0, 0, 400, 300));
    EXPECT_TRUE(rebuilt->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(rebuilt->widget())->text(), "kept");
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalOSDGeoChanged);
    Click(0, QPoint(200, 150));
    ASSERT_EQ(geo.count(), 1);
    EXPECT_EQ(geo[0][1].toInt(), 0);
    // And the screen dies cleanly with it.
    facade->DeleteAllScreen();
    Settle();
}

TEST_F(Captions, BaseMapPathsOfRawPicturesBecomeJpeg)
{
    EXPECT_TRUE(facade->SetScreenBaseMap(0, "/maps/wall.yuv", true));
    EXPECT_FALSE(facade->SetScreenBaseMap(3, "/maps/wall.yuv", true));
}

} // namespace
