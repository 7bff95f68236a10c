/*
 * Captures the TV wall shown on the page into a plan record and paints such a record as a small
 * preview. Capture reads the page singleton: WallAsItLeaves first compares device and wall, then
 * lets getTVWallLayoutInfo fill a fresh record. Painting takes two passes over the blocks, one to
 * measure the grid and one to draw each usable block with its windows, and puts the markers on top
 * at the end. The blocks and the grid share UsableBlock, so both passes must skip the same ones.
 */
#include "PlanLayout.h"

#include "page/QTvWallWidget.h"

#include <formkit/base/CommonFun.h>
#include <foundation/Log.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegExp>

#include <algorithm>
#include <climits>
#include <cmath>

using Panolink::PrePlanInfo_t;
using Panolink::TVWallScene_t;
using Panolink::TVWallScreen_t;
using Panolink::WindowInfo_t;

namespace {

const char* const kBackgroundMarker = "./Skin/DustyBlue/TvWall/TvWallWidget/addtion_bgPic.png";
const char* const kCaptionMarker = "./Skin/DustyBlue/TvWall/TvWallWidget/addtion_led.png";

// Loaded once on first use and shared by every tile; a missing file gives a
// null picture, which paints nothing.
const QImage& Marker(bool background)
{
    static const QImage bg(QString::fromLatin1(kBackgroundMarker));
    static const QImage led(QString::fromLatin1(kCaptionMarker));
    return background ? bg : led;
}

// A block whose grid rectangle runs backwards has no size: it is left out, so
// that the grid's cell count never becomes 0.
bool UsableBlock(const TVWallScreen_t& screen)
{
    return screen.rect.right >= screen.rect.left && screen.rect.bottom >= screen.rect.top;
}

// Paints the windows of the scenes whose compositeId equals the block's. Pointers are sorted
// because the plan is const and its stored order must stay as it is.
void PaintWindows(QPainter* painter, const PrePlanInfo_t& plan, const TVWallScreen_t& screen, int x, int y,
                  int blockWidth, int blockHeight, bool dark)
{
    const QColor outline(132, 132, 135, 255);
    const QColor inside(dark ? "#353535" : "#e9eaec");
    for (const TVWallScene_t& scene : plan.scenes) {
        if (scene.compositeId != screen.compositeId)
            continue;
        std::vector<const WindowInfo_t*> windows;
        windows.reserve(scene.windows.size());
        for (const WindowInfo_t& window : scene.windows)
            windows.push_back(&window);
        // Ascending zOrder, so that higher windows are painted later and cover lower ones; equal
        // values keep their stored order.
        std::stable_sort(windows.begin(), windows.end(),
                         [](const WindowInfo_t* a, const WindowInfo_t* b) { return a->zOrder < b->zOrder; });
        for (const WindowInfo_t* window : windows) {
            // Window edges divided by 8192 become fractions of the block. In a block 200 wide, a
            // window from 0 to 4096 gives w = 98, an inside of 96 starting at x + 2, and an
            // outline of 98 starting at x + 1.
            const double l = window->rect.left / 8192.0;
            const double t = window->rect.top / 8192.0;
            const double r = window->rect.right / 8192.0;
            const double b = window->rect.bottom / 8192.0;
            const int w = static_cast<int>(blockWidth * (r - l) - 2);
            const int h = static_cast<int>(blockHeight * (b - t) - 2);
            const int wx = static_cast<int>(blockWidth * l + x);
            const int wy = static_cast<int>(blockHeight * t + y);
            // The outline of a 2-pixel pen around (wx + 2, wy + 2, w - 2, h - 2),
            // then its inside: filled, which costs a fraction of a stroke.
            const QRect area(wx + 2, wy + 2, w - 2, h - 2);
            painter->fillRect(area.adjusted(-1, -1, 1, 1), outline);
            painter->fillRect(area, inside);
        }
    }
}

void PaintMarkers(QPainter* painter, int width, int height, bool background, bool led)
{
    // Half of the 24-pixel picture width, which centres it.
    const int x = width / 2 - 12;
    auto draw = [&](bool bg, int y) {
        const QImage& picture = Marker(bg);
        if (!picture.isNull())
            painter->drawImage(QRect(x, y, 24, 21), picture);
    };
    // With both markers the pictures stand one above the other, 10 pixels apart: at height 100
    // they cover rows 24 to 44 and 55 to 75. A single one starts at row 40.
    if (background && led) {
        draw(true, height / 2 - 26);
        draw(false, height / 2 + 5);
    } else if (background) {
        draw(true, height / 2 - 10);
    } else if (led) {
        draw(false, height / 2 - 10);
    }
}

} // namespace

bool getTVWallLayoutInfo(PrePlanInfo_t& info)
{
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    if (!pPage)
        return false;
    long devId = -1;
    int wallId = -1;
    std::string wallName;
    pPage->GetCurTvWallInfo(&devId, &wallId, &wallName);
    info.layout.tvWallId = wallId;
    info.layout.name = wallName;
    pPage->GetScreens(info.layout.screens);
    pPage->GetCurrentScene(info.scenes);
    info.hasBackground = false;
    // Reads the scenes just fetched, so it must come after GetCurrentScene.
    info.hasCaptions = std::any_of(info.scenes.begin(), info.scenes.end(),
                                   [](const TVWallScene_t& scene) { return !scene.captions.empty(); });
    return true;
}

PrePlanInfo_t WallAsItLeaves(long deviceId, int wallId, const PrePlanInfo_t& otherwise)
{
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    long shownDevice = -1;
    int shownWall = -1;
    std::string name;
    if (pPage)
        pPage->GetCurTvWallInfo(&shownDevice, &shownWall, &name);
    PrePlanInfo_t info;
    // The ids are compared first, so the page's blocks and scenes are not fetched for another
    // wall. Without a page the last test fails, even if the caller passes -1 for both ids.
    if (shownDevice != deviceId || shownWall != wallId || !getTVWallLayoutInfo(info))
        return otherwise;
    return info;
}

void paintPrePlanLayout(QPainter* painter, const PrePlanInfo_t& plan, int width, int height, bool drawWindows,
                        bool background, bool led)
{
    // Reversed extremes, so that the first usable block replaces them; a minColumn still at
    // INT_MAX means that there was none.
    int minColumn = INT_MAX, maxColumn = INT_MIN, minRow = INT_MAX, maxRow = INT_MIN;
    for (const TVWallScreen_t& screen : plan.layout.screens) {
        if (!UsableBlock(screen))
            continue;
        minColumn = std::min(minColumn, screen.rect.left);
        maxColumn = std::max(maxColumn, screen.rect.right);
        minRow = std::min(minRow, screen.rect.top);
        maxRow = std::max(maxRow, screen.rect.bottom);
    }
    if (!painter || minColumn == INT_MAX) {
        Foundation::Log(Foundation::LogLevel::Warning, "input param is invalid\n");
        return;
    }
    // Wide enough for any two ints: a hostile grid cannot overflow the count.
    const long long columns = static_cast<long long>(maxColumn) - minColumn + 1;
    const long long rows = static_cast<long long>(maxRow) - minRow + 1;
    // Block edges are inclusive, hence the + 1 above: columns 0 to 3 count as 4, and a width of
    // 203 gives cells of 50. The division drops the remainder, here 3 pixels.
    const int cellWidth = static_cast<int>(width / columns);
    const int cellHeight = static_cast<int>(height / rows);
    const bool dark = NXGUI::CommonFun::GetSkinType() == 1;
    for (const TVWallScreen_t& screen : plan.layout.screens) {
        if (!UsableBlock(screen))
            continue;
        const int blockWidth =
            static_cast<int>((static_cast<long long>(screen.rect.right) - screen.rect.left + 1) * cellWidth);
        const int blockHeight =
            static_cast<int>((static_cast<long long>(screen.rect.bottom) - screen.rect.top + 1) * cellHeight);
        int x = static_cast<int>(static_cast<long long>(cellWidth) * screen.rect.left);
        int y = static_cast<int>(static_cast<long long>(cellHeight) * screen.rect.top);
        if (x + blockWidth > width)
            x = width - blockWidth;
        if (y + blockHeight > height)
            y = height - blockHeight;
        painter->save();
        // Without the dark skin the block is drawn with the pen and brush the caller has set. The
        // save and restore keep the dark colours from reaching the windows and later blocks.
        if (dark) {
            painter->setBrush(QBrush(QColor("#1d1d1d")));
            painter->setPen(QColor("#828282"));
        }
        painter->drawRect(x, y, blockWidth, blockHeight);
        painter->restore();
        if (drawWindows) {
            painter->save();
            PaintWindows(painter, plan, screen, x, y, blockWidth, blockHeight, dark);
            painter->restore();
        }
    }
    // Drawn after the blocks so that they cover the markers' place, not the markers. The flags
    // come from the caller, not from the plan's own hasBackground and hasCaptions.
    PaintMarkers(painter, width, height, background, led);
}

void drawShadowRect(QPainter* painter, int marginX, int marginY, int width, int height, QColor color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(marginX, marginY, width - 2 * marginX, height - 2 * marginY);
    painter->fillPath(path, QBrush(Qt::white));
    // Frame i lies i pixels outside the white area on each side, and its alpha falls with the
    // square root of i: 150, 120, then 90 at i = 4. The fade is therefore steepest next to the
    // area.
    for (int i = 0; i < marginX; ++i) {
        QPainterPath frame;
        frame.setFillRule(Qt::WindingFill);
        frame.addRect(marginX - i, marginY - i, width - 2 * (marginX - i), height - 2 * (marginY - i));
        QColor edge = color;
        edge.setAlpha(static_cast<int>(150 - 30 * std::sqrt(static_cast<double>(i))));
        painter->setPen(edge);
        painter->drawPath(frame);
    }
    painter->restore();
}

bool isValidCtrID(const QString& text)
{
    // Length is not limited, so a text that passes may still be too large for an int.
    static const QRegExp pattern(QStringLiteral("^[0-9]*[1-9][0-9]*$"), Qt::CaseSensitive, QRegExp::RegExp);
    return pattern.exactMatch(text);
}
