// What the screen checks measure: how light a colour is, how two colours
// contrast, what a widget draws, and whether it can be seen at all.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>

class QWidget;

// WCAG's relative luminance (0 black to 1 white) and contrast ratio (1 to 21).
double Luminance(QRgb rgb);
double ContrastRatio(unsigned int rgbA, unsigned int rgbB);

// What the window `top` draws in `area` (its own coordinates), as RGB32.
QImage Render(QWidget* top, const QRect& area);

// Whether any of the widget lies inside every widget it sits in (children may
// still cover it, as a scroll area's viewport covers the area).
bool Shown(QWidget* w, QWidget* top);

// "Class/objectName", to name a widget in a finding.
QString Where(QWidget* w);

// The pixel of middle luminance (null colours list: black).
QRgb MedianColour(QVector<QRgb> colours);

// What the X server shows in a rectangle of the screen (global coordinates), as RGB32.
QImage OnScreen(const QRect& global);

// How many pixels of two pictures of one place differ clearly (any channel by
// more than a tenth), leaving out `skip`.
int ChangedPixels(const QImage& a, const QImage& b, const QRegion& skip = QRegion());
