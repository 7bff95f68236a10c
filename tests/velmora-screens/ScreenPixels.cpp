/*
 * Measures colours and captures pixels for the screen checks, keeping no state between calls.
 * Luminance feeds both the contrast ratio and the median's ordering, and both capture functions
 * return RGB32.
 */
#include "ScreenPixels.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

double Luminance(QRgb rgb)
{
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double ContrastRatio(unsigned int rgbA, unsigned int rgbB)
{
    const double a = Luminance(rgbA), b = Luminance(rgbB);
    // Lighter over darker makes the argument order irrelevant, and 0.05 keeps black from dividing
    // by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QImage Render(QWidget* top, const QRect& area)
{
    return top->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

bool Shown(QWidget* w, QWidget* top)
{
    if (!w->isVisible() || w->window() != top)
        return false;
    QRect area = w->rect();
    for (QWidget* p = w; p != top && p->parentWidget(); p = p->parentWidget()) {
        // Move into the parent's coordinates before clipping there: a child 30 wide at x 90 in a
        // parent 100 wide keeps 10 columns.
        area.translate(p->pos());
        area &= p->parentWidget()->rect();
        if (area.isEmpty())
            return false;
    }
    return true;
}

QString Where(QWidget* w)
{
    return QString("%1/%2").arg(w->metaObject()->className(), w->objectName());
}

QRgb MedianColour(QVector<QRgb> colours)
{
    if (colours.isEmpty())
        return qRgb(0, 0, 0);
    std::sort(colours.begin(), colours.end(), [](QRgb a, QRgb b) { return Luminance(a) < Luminance(b); });
    // An even count yields the lighter of the middle two: index 2 of 4.
    return colours[colours.size() / 2];
}

QImage OnScreen(const QRect& global)
{
    // Window 0 is the whole screen, so anything covering the place is captured too.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int ChangedPixels(const QImage& a, const QImage& b, const QRegion& skip)
{
    // Only the common top-left part is compared; a size difference alone counts nothing.
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (skip.contains(QPoint(x, y)))
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A channel difference of 25 still passes as equal; 26 counts.
            if (std::abs(qRed(p) - qRed(q)) > 25 || std::abs(qGreen(p) - qGreen(q)) > 25 ||
                std::abs(qBlue(p) - qBlue(q)) > 25)
                ++changed;
        }
    return changed;
}
