/*
 * Judges a shown tip in steps: the window attribute, the mask, the text's box, then the grabbed
 * pixels inside the mask. The first rule broken ends the check with a message that says where. The
 * pixel step reads the image at mask coordinates, so it counts on a device pixel ratio of 1.
 */
#include "BalloonShape.h"

#include <formkit/feedback/TipWidget.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>

namespace TestSupport {

namespace {

// The three channel differences are summed: 8 off in each gives 24 and still matches, 25 does not.
// Alpha is ignored.
bool Near(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue()) <= 24;
}

QString Describe(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

::testing::AssertionResult ShapedWithTextWhole(TipWidget& tip)
{
    if (tip.testAttribute(Qt::WA_TranslucentBackground))
        return ::testing::AssertionFailure() << "translucent: its clear pixels show black";
    const QRegion shape = tip.mask();
    if (shape.isEmpty())
        return ::testing::AssertionFailure() << "no shape";
    const QRect all = tip.rect();
    // QRect's right and bottom lie inside it, so a 100x40 tip at 0,0 is probed at 99,39.
    for (const QPoint& corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()})
        if (shape.contains(corner))
            return ::testing::AssertionFailure() << "the shape holds the corner " << corner.x() << "," << corner.y();

    QLabel* label = tip.textLabel();
    // Moved from the label's coordinates to its parent's, to compare with the mask.
    const QRect room = label->contentsRect().translated(label->pos());
    const QRect text =
        label->fontMetrics().boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
    if (!(QRegion(text) - shape).isEmpty())
        return ::testing::AssertionFailure() << "the text " << Describe(text).toStdString()
                                             << " reaches out of the shape " << Describe(shape.boundingRect()).toStdString();

    // grab() ignores the mask, so only pixels within the shape are looked at below.
    const QImage image = tip.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor ink = label->palette().color(QPalette::WindowText);
    // Smoothed letters may touch a pixel beside their box.
    const QRect inkRoom = text.adjusted(-2, -2, 2, 2);
    // Ends up compared with ten per character: "12" needs 20.
    int inked = 0;
    for (const QRect& part : shape) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) != 255)
                    return ::testing::AssertionFailure() << "a see-through pixel at " << x << "," << y;
                // Smoothing blends colours here, so any opaque pixel passes and only those near
                // the ink count.
                if (inkRoom.contains(x, y)) {
                    inked += Near(pixel, ink) ? 1 : 0;
                    continue;
                }
                // Exact match; rgb() has alpha 255, as the pixel does by now.
                if (pixel != tip.fillColor().rgb() && pixel != tip.borderColor().rgb())
                    return ::testing::AssertionFailure()
                           << "a pixel of neither the fill nor the border at " << x << "," << y << ": #" << std::hex
                           << (pixel & 0xffffff);
            }
        }
    }
    // A digit's strokes cover a few dozen pixels of a small font.
    if (inked < 10 * label->text().size())
        return ::testing::AssertionFailure() << "only " << inked << " pixels of the text's colour in " << Describe(text).toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
