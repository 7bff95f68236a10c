// Border regions, word wrapping, desktop placement, kit INI files, nine-patch
// drawing, code pages, waiting and window lookup.
#include <gtest/gtest.h>

#include <formkit/base/NxHelpers.h>
#include <formkit/base/NxSetting.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHostAddress>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Regions are numbered clockwise from the left edge: 1 left, 2 top-left, 3 top, 4 top-right, 5
// right, 6 bottom-right, 7 bottom and 8 bottom-left. 9 is the centre and 0 is outside.
TEST(BorderRegion, WorkedPointsOfASquare)
{
    const QRectF rect(0, 0, 100, 100);
    const QMarginsF borders(5, 5, 5, 5);
    struct Case {
        QPointF p;
        int region;
    };
    // The outer edge still belongs to the rectangle, so (100, 100) is a corner and (101, 50) is
    // outside. On the inner lines tested here the lower number wins: (2, 5) is 1 and not 2, (5, 2)
    // is 2 and not 3, (95, 2) is 3 and not 4.
    const Case cases[] = {
        {{2, 50}, 1},
        {{2, 2}, 2},
        {{50, 2}, 3},
        {{98, 2}, 4},
        {{98, 50}, 5},
        {{98, 98}, 6},
        {{50, 98}, 7},
        {{2, 98}, 8},
        {{50, 50}, 9},
        {{101, 50}, 0},
        {{-1, 50}, 0},
        {{2, 5}, 1},  // on the line between left edge and
                      // top-left corner
        {{5, 2}, 2},  // between top-left corner and top edge
        {{95, 2}, 3}, // between top edge and top-right corner
        {{100, 100}, 6},
        {{0, 0}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NXGUI::GetBorderRegion(rect, c.p, borders), c.region) << c.p.x() << "," << c.p.y();
}

TEST(BorderRegion, OffsetRectangleAndUnequalBorders)
{
    const QRectF rect(10, 20, 50, 40); // right 60, bottom 60
    // The order is left, top, right, bottom, so the centre spans x 12 to 54 and y 24 to 52. That
    // makes x 11 the left edge, y 22 the top, x 56 the right and y 55 the bottom, while x 5 lies
    // left of the rectangle.
    const QMarginsF borders(2, 4, 6, 8);
    EXPECT_EQ(NXGUI::GetBorderRegion(rect, {11, 40}, borders), 1);
    EXPECT_EQ(NXGUI::GetBorderRegion(rect, {30, 22}, borders), 3);
    EXPECT_EQ(NXGUI::GetBorderRegion(rect, {56, 40}, borders), 5);
    EXPECT_EQ(NXGUI::GetBorderRegion(rect, {30, 55}, borders), 7);
    EXPECT_EQ(NXGUI::GetBorderRegion(rect, {30, 40}, borders), 9);
    EXPECT_EQ(NXGUI::GetBorderRegion(rect, {5, 40}, borders), 0);
}

// The widths in these tests are measured with the same metrics that the wrapping gets, so the
// expected breaks do not depend on pixel sizes of the font. The font must stay declared before fm,
// which is built from it.
class WrapText : public ::testing::Test {
protected:
    QFont font{"DejaVu Sans", 10};
    QFontMetrics fm{font};
};

TEST_F(WrapText, NarrowTextIsReturnedUnchanged)
{
    EXPECT_EQ(NXGUI::ConvertWarpText(fm, "  hi", 500), "  hi");
}

TEST_F(WrapText, BreaksAtTheBlankAfterAWord)
{
    // One pixel too narrow for "hello w", so the limit is reached inside the second word. The
    // break goes back to the blank, and the newline takes the blank's place.
    const int width = fm.horizontalAdvance("hello w") - 1;
    EXPECT_EQ(NXGUI::ConvertWarpText(fm, "hello world", width), "hello\nworld");
}

TEST_F(WrapText, ChineseBreaksAfterTheCharacterThatReachesTheWidth)
{
    const QString text = QString::fromUtf8("一二三四五六七八");
    // Exactly three characters wide: reaching the width is enough to end a line, and the character
    // that reaches it stays on that line. Eight characters therefore give lines of 3, 3 and 2.
    const int width = fm.horizontalAdvance(text.left(3));
    const QString wrapped = NXGUI::ConvertWarpText(fm, text, width);
    EXPECT_EQ(wrapped.split('\n'), QStringList({text.mid(0, 3), text.mid(3, 3), text.mid(6)}));
}

// A blank is normally remembered as the place to break, but a digit right after it discards that
// place. With no place left, the break falls inside the number.
TEST_F(WrapText, DigitAfterABlankClearsTheBreakPosition)
{
    const QString text = "abc 123 def";
    const int width = fm.horizontalAdvance("abc 12");
    // No break at the blank after "abc": the line ends at the character that reached the width.
    EXPECT_EQ(NXGUI::ConvertWarpText(fm, text, width), "abc 12\n3 def");
}

// Labels of texts that differ only at their end (channels of one device) keep that end.
TEST_F(WrapText, ElidingKeepsTheEndThatTellsTextsApart)
{
    const QString ellipsis(QChar(0x2026));
    const QString text = "Hall decoder_Camera 12";
    const int endWidth = fm.horizontalAdvance("_Camera 12");
    struct Case {
        const char* what;
        int keptEnd;
        int width;
        QString shown;
    };
    // The kept end "_Camera 12" has 10 characters. The widths shrink from case to case: first the
    // front part is shortened, then it is gone and only the ellipsis is left, and at last the end
    // itself loses characters at its start. With nothing to keep, the result equals Qt's own right
    // elision.
    const Case cases[] = {
        {"room for all", 10, fm.horizontalAdvance(text), text},
        {"the device gives way", 10, endWidth + fm.horizontalAdvance("Hall" + ellipsis),
         "Hall" + ellipsis + "_Camera 12"},
        {"only the ellipsis before the end", 10, endWidth + fm.horizontalAdvance(ellipsis), ellipsis + "_Camera 12"},
        {"not even the end fits: cut at the start", 10, fm.horizontalAdvance(ellipsis + "mera 12"),
         ellipsis + "mera 12"},
        {"nothing to keep: cut at the end as Qt cuts", 0, fm.horizontalAdvance("Hall d" + ellipsis),
         fm.elidedText(text, Qt::ElideRight, fm.horizontalAdvance("Hall d" + ellipsis))},
    };
    for (const Case& c : cases) {
        const QString shown = NXGUI::ElideKeepingEnd(fm, text, c.keptEnd, c.width);
        EXPECT_EQ(shown, c.shown) << c.what;
        // Checked apart from the text, since a label that is too wide would be clipped and lose
        // the very end that is to be kept.
        EXPECT_LE(fm.horizontalAdvance(shown), c.width) << c.what;
    }
}

// QRect counts its last pixel as inside, so an area 1920 wide and 1040 high ends at 1919 and 1039.
// With no areas at all the point comes back unchanged.
TEST(DesktopPoint, SingleScreenClampsToTheAvailableArea)
{
    const QList<QRect> one{QRect(0, 0, 1920, 1040)};
    EXPECT_EQ(NXGUI::KeepPointOnAreas({-50, 300}, one), QPoint(0, 300));
    EXPECT_EQ(NXGUI::KeepPointOnAreas({100, 100}, one), QPoint(100, 100));
    EXPECT_EQ(NXGUI::KeepPointOnAreas({2500, 2000}, one), QPoint(1919, 1039));
    EXPECT_EQ(NXGUI::KeepPointOnAreas({1919, 1039}, one), QPoint(1919, 1039)); // edges belong to the area
    EXPECT_EQ(NXGUI::KeepPointOnAreas({7, 8}, {}), QPoint(7, 8));
}

TEST(DesktopPoint, TwoScreensUseTheNearestArea)
{
    const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};
    struct Case {
        QPoint in, out;
    };
    // The nearest area decides, not the order in the list. (1900, 1060) lies 21 below the first
    // screen but 20 left of and 77 below the second, so it moves up to 1039. The second screen
    // ends at 1920 + 1280 - 1 = 3199 and at 983.
    const Case cases[] = {
        {{2000, 500}, {2000, 500}},   // on the second screen
        {{2000, 1000}, {2000, 983}},  // below the shorter second screen
        {{1900, 1060}, {1900, 1039}}, // below the first
        {{3300, 100}, {3199, 100}},   // right of the second
        {{-10, -10}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NXGUI::KeepPointOnAreas(c.in, two), c.out) << c.in.x() << "," << c.in.y();
}

// Replaces the real screens by a list that the test can change while the provider is installed, so
// results do not depend on the machine's monitors.
class FakeScreens : public NXGUI::NxScreenProvider {
public:
    QList<QRect> AvailableGeometries() const override { return areas; }
    QList<QRect> areas;
};

TEST(DesktopPoint, DesktopPointAsksTheInstalledProvider)
{
    FakeScreens screens;
    screens.areas = {QRect(0, 0, 800, 600), QRect(800, 0, 800, 600)};
    // The provider is a local object installed by pointer, so it must be taken out again before
    // the test returns. Only EXPECT checks stand between the two calls, because a failed ASSERT
    // would leave early.
    NXGUI::NxScreenProvider::SetCurrent(&screens);
    // The second area ends at 800 + 800 - 1 = 1599.
    EXPECT_EQ(NXGUI::NxPoint::GetDesktopAvailablePoint({1700, 300}), QPoint(1599, 300));
    screens.areas.clear();
    EXPECT_EQ(NXGUI::NxPoint::GetDesktopAvailablePoint({1700, 300}), QPoint(1700, 300));
    NXGUI::NxScreenProvider::SetCurrent(nullptr);
    // The default provider reports Qt's screens.
    EXPECT_FALSE(NXGUI::NxScreenProvider::Current()->AvailableGeometries().isEmpty());
}

TEST(NxPointTest, AssignmentCopiesCoordinates)
{
    NXGUI::NxPoint p;
    EXPECT_EQ(p, QPoint(0, 0));
    p = QPoint(3, -4);
    EXPECT_EQ(p.x(), 3);
    EXPECT_EQ(p.y(), -4);
    NXGUI::NxPoint q(1, 2);
    q = p;
    EXPECT_EQ(q, QPoint(3, -4));
}

TEST(KitIni, WrittenValueIsOnDiskAtOnce)
{
    QTemporaryDir dir;
    // The INI functions get a bare file name and look for it under the current path, so this must
    // be set before the first write and reset at the end.
    NXGUI::NxDir::SetCurrentPath(dir.path());
    NXGUI::WriteIniValue("MyDialog", "width", 800, "DialogCfg.ini");
    EXPECT_EQ(NXGUI::ReadIniValue("MyDialog", "width", "DialogCfg.ini").toInt(), 800);
    // Synced: another reader (or process) sees it without any further step.
    QSettings other(dir.filePath("DialogCfg.ini"), QSettings::IniFormat);
    EXPECT_EQ(other.value("MyDialog/width").toInt(), 800);

    NXGUI::WriteIniValue("MyDialog", "title", QString::fromUtf8("窗口"), "DialogCfg.ini");
    EXPECT_EQ(NXGUI::ReadIniValue("MyDialog", "title", "DialogCfg.ini").toString(), QString::fromUtf8("窗口"));
    NXGUI::WriteIniValue("MyDialog", "list", QStringList{"a", "b"}, "DialogCfg.ini");
    // The list comes back as one joined text. A QVariant that still held two strings would convert
    // to an empty string here.
    EXPECT_EQ(NXGUI::ReadIniValue("MyDialog", "list", "DialogCfg.ini").toString(), "a,b");
    // A missing key and a missing file both give an invalid variant, which callers can tell from a
    // stored empty text.
    EXPECT_FALSE(NXGUI::ReadIniValue("MyDialog", "height", "DialogCfg.ini").isValid());
    EXPECT_FALSE(NXGUI::ReadIniValue("G", "k", "Missing.ini").isValid());
    NXGUI::NxDir::SetCurrentPath(QString());
}

TEST(NinePatch, EachPieceLandsInItsTargetPiece)
{
    // 9x9 source: corners red, edges green, centre blue, margins 3.
    QImage src(9, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Both flags set means a corner, one alone an edge and none the centre, so each of the
            // nine pieces is 3 by 3 pixels.
            const bool cx = x < 3 || x >= 6, cy = y < 3 || y >= 6;
            src.setPixel(x, y, (cx && cy) ? qRgb(255, 0, 0) : (cx || cy) ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        }
    QPixmap target(40, 30);
    // Source and target margins differ on purpose: the corners grow from 3 by 3 to 5 by 5, and the
    // centre is stretched from 3 by 3 to 30 by 20.
    ASSERT_TRUE(NXGUI::DrawBorderPixmap(&target, QRect(0, 0, 40, 30), QMargins(5, 5, 5, 5), QPixmap::fromImage(src),
                                        QRect(0, 0, 9, 9), QMargins(3, 3, 3, 3)));
    const QImage out = target.toImage();
    // Each sample lies inside its piece, away from the lines at 5 and 35 across and 5 and 25 down,
    // so blending at the joints cannot change the result.
    EXPECT_EQ(out.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(38, 28), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(20, 1), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(1, 15), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(38, 15), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(20, 15), qRgb(0, 0, 255));
}

// Both kinds of missing target must return false: a pixmap without size, on which no painter can
// start, and a null pointer.
TEST(NinePatch, NullTargetIsRefused)
{
    QPixmap null;
    QPixmap src(4, 4);
    EXPECT_FALSE(NXGUI::DrawBorderPixmap(&null, QRect(0, 0, 4, 4), QMargins(), src, QRect(0, 0, 4, 4), QMargins()));
    EXPECT_FALSE(NXGUI::DrawBorderPixmap(nullptr, QRect(0, 0, 4, 4), QMargins(), src, QRect(0, 0, 4, 4), QMargins()));
}

TEST(CodePages, NamedCodecsAndFallbacks)
{
    const QByteArray gbk("\xd6\xd0\xce\xc4"); // 中文 in GBK
    EXPECT_EQ(NXGUI::ConvertToUnicode(gbk.constData(), "GBK"), QString::fromUtf8("中文"));
    EXPECT_EQ(NXGUI::ConvertFromUnicode(QString::fromUtf8("中文"), "GBK"), gbk);
    // Unknown names: decode as UTF-8, encode in the local code page (UTF-8 here).
    EXPECT_EQ(NXGUI::ConvertToUnicode("\xe4\xb8\xad", "no-such-codec"), QString::fromUtf8("中"));
    EXPECT_EQ(NXGUI::ConvertFromUnicode(QString::fromUtf8("中"), "no-such-codec"), QByteArray("\xe4\xb8\xad"));
}

TEST(Waiting, WaitProcessesEventsAtLeastOnce)
{
    bool fired = false;
    // A zero timer fires only when events are processed, so the flag proves that waiting ran the
    // event loop and did not merely sleep.
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    NXGUI::qWait(0);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 10); // one pass includes the 10 ms pause
    clock.restart();
    // A negative time is treated like zero: one pass with its pause, not an endless or skipped
    // wait.
    NXGUI::qWait(-20);
    EXPECT_GE(clock.elapsed(), 10);
    NXGUI::qSleep(0);
    NXGUI::qSleep(-5);
}

// Parents are declared before their children, so the children are destroyed first; a parent
// destroyed first would delete objects that live on the stack.
TEST(TopWindow, WalksUpToTheFirstWindowNotOfTheGivenClass)
{
    QMainWindow main;
    QDialog dialog(&main);
    QWidget inner(&dialog);
    EXPECT_EQ(NXGUI::GetTopWindow(&inner), &dialog);
    EXPECT_EQ(NXGUI::GetTopWindow(&inner, "QDialog"), &main);
    // The class test follows inheritance: every widget is a QWidget, so no window is left to
    // return.
    EXPECT_EQ(NXGUI::GetTopWindow(&inner, "QWidget"), nullptr);
    EXPECT_EQ(NXGUI::GetTopWindow(nullptr), nullptr);
}

TEST(LocalIp, AddressMatchesTheProtocol)
{
    const QString v4 = NXGUI::GetLocalIP(QAbstractSocket::IPv4Protocol);
    // Loop-back counts, so every machine has one.
    ASSERT_FALSE(v4.isEmpty());
    EXPECT_EQ(QHostAddress(v4).protocol(), QAbstractSocket::IPv4Protocol);
    // A protocol that is neither IPv4 nor IPv6 gives an empty text and not an address of some
    // other kind.
    EXPECT_TRUE(NXGUI::GetLocalIP(QAbstractSocket::UnknownNetworkLayerProtocol).isEmpty());
}

TEST(IconProvider, GivesAnIconForAFile)
{
    QTemporaryDir dir;
    EXPECT_FALSE(NXGUI::NxIconProvider::GetIcon(dir.path()).isNull());
}

} // namespace
