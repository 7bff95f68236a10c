#pragma once

#include <QPalette>
#include <QRect>
#include <QString>

class QWidget;

// Paints the widget's style-sheet background (so a picture chosen by object
// name shows), then, when the text is not empty, the text in that rectangle
// with that alignment and the palette's colour of that role.
void PaintStyledBackgroundAndText(QWidget* widget, const QString& text, const QRect& textRect, int alignment,
                                  QPalette::ColorRole role);
