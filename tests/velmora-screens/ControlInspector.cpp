/*
 * Judges the controls of a window by the pixels it draws, not by the colours its style claims.
 * Inspect walks the visible, enabled widgets, works out where each check box, switch, scroll bar
 * and scroll area lies, and cuts those patches out of the rendered window. It compares a control's
 * colours with what surrounds it and, depending on m_dark, looks for parts too light or too dark
 * for the skin. Findings go through Report, which prints them and adds to m_findings; Inspect
 * returns how many were added.
 */
#include "ControlInspector.h"

#include "ScreenPixels.h"

#include <formkit/inputs/NxSwitchButton.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QHash>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <cstdio>

namespace {

// Rows of a table judged: enough to meet every kind of row, few enough to stay quick.
constexpr int kRowsJudged = 4;
// A light ground or control face in the dark skin; a black one in the light skin.
constexpr double kLight = 0.5;
constexpr double kBlack = 0.02;

// The pixels of `inner` and those of a ring `ring` pixels wide around it, both
// in the window's coordinates, as the window draws them.
struct Patch {
    // Kept row by row from the top left; the scroll bar check turns an index back into a position
    // and relies on this order.
    QVector<QRgb> inner;
    QVector<QRgb> around;
};

// Collects both patches in one rendering. With a ring of 3 the nearest pixel is skipped, leaving a
// band two pixels wide: a 10 by 10 square well inside the window gives 100 inner pixels and 16 *
// 16 - 12 * 12 = 112 around it. A ring of 0 gives inner pixels only.
Patch PatchOf(QWidget* top, const QRect& inner, int ring)
{
    Patch patch;
    // Clipped to the window, so a control lying wholly outside gives two empty lists, which
    // callers must check for.
    const QRect area = inner.adjusted(-ring, -ring, ring, ring).intersected(top->rect());
    if (area.isEmpty())
        return patch;
    const QImage image = Render(top, area);
    // The pixel next to the control may still carry its antialiased edge.
    const QRect clear = inner.adjusted(-1, -1, 1, 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The image starts at area's corner, so its pixels are shifted back into window
            // coordinates before they are compared with the rectangles.
            const QPoint at(area.x() + x, area.y() + y);
            if (inner.contains(at))
                patch.inner.append(image.pixel(x, y));
            else if (!clear.contains(at))
                patch.around.append(image.pixel(x, y));
        }
    }
    return patch;
}

// Averages the luminance of the single pixels; an empty list gives 0, which reads as black.
double MeanLuminance(const QVector<QRgb>& colours)
{
    double sum = 0;
    for (QRgb c : colours)
        sum += Luminance(c);
    return colours.isEmpty() ? 0 : sum / colours.size();
}

// The colour of most of the pixels.
QRgb Dominant(const QVector<QRgb>& colours)
{
    QHash<QRgb, int> counts;
    QRgb best = qRgb(0, 0, 0);
    int most = 0;
    for (QRgb c : colours) {
        const int n = ++counts[c];
        // On a tie the colour that reached the count first stays: for A, B, B, A the answer is B.
        // An empty list gives black.
        if (n > most) {
            most = n;
            best = c;
        }
    }
    return best;
}

// The highest contrast of a pixel of `ink` against `ground`.
double StrongestContrast(const QVector<QRgb>& ink, QRgb ground, QRgb* strongest)
{
    // 1 is the contrast of a colour with itself, the lowest there is. If no pixel exceeds it,
    // strongest is left untouched, so callers set it to the ground colour beforehand.
    double best = 1;
    for (QRgb c : ink) {
        const double ratio = ContrastRatio(c, ground);
        if (ratio > best) {
            best = ratio;
            *strongest = c;
        }
    }
    return best;
}

// Gives the colour as #rrggbb, without alpha.
QString Name(QRgb c)
{
    return QColor(c).name();
}

// Two decimals, so 2.5 reads "2.50:1".
QString Ratio(double ratio)
{
    return QString::number(ratio, 'f', 2) + ":1";
}

// Moves a rectangle from w's coordinates to the window's. The corner is mapped and the size kept;
// w must be top or one of its descendants.
QRect InTop(QWidget* w, const QRect& r, QWidget* top)
{
    return QRect(w->mapTo(top, r.topLeft()), r.size());
}

} // namespace

// Counts the finding and prints it on one line. Flushing puts it out at once, so it is not lost in
// the buffer if the process ends early.
void ControlInspector::Report(const QString& kind, const QString& screen, const QString& where, const QString& detail)
{
    ++m_findings;
    std::printf("%s: %s %s %s\n", kind.toUtf8().constData(), screen.toUtf8().constData(), where.toUtf8().constData(),
                detail.toUtf8().constData());
    std::fflush(stdout);
}

int ControlInspector::Inspect(const QString& screen, QWidget* top)
{
    // m_findings runs on over several screens, so the starting value is needed to count this one
    // alone.
    const int before = m_findings;
    int boxes = 0, switches = 0, bars = 0, grounds = 0;

    // A check box's square against what lies around it.
    auto judgeBox = [&](const QString& where, const QRect& indicator) {
        // Counted before the patch is cut, so the total also includes boxes that turn out to have
        // no pixels to judge.
        ++boxes;
        const Patch patch = PatchOf(top, indicator, 3);
        if (patch.inner.isEmpty() || patch.around.isEmpty())
            return;
        const QRgb ground = MedianColour(patch.around);
        // Starting from the ground colour means that a box which cannot be told from its
        // surroundings is reported as 1.00:1 with the same colour twice.
        QRgb ink = ground;
        const double contrast = StrongestContrast(patch.inner, ground, &ink);
        if (contrast < kControlContrast)
            Report("faint control", screen, where,
                   QString("check box %1 (%2 on %3)").arg(Ratio(contrast), Name(ink), Name(ground)));
        // Uses the mean over the whole square, so a light tick or border on a dark face does not
        // count as light unless it lifts the average above 0.5.
        if (m_dark && MeanLuminance(patch.inner) > kLight)
            Report("light in the dark skin", screen, where,
                   QString("check box %1 on %2").arg(Name(MedianColour(patch.inner)), Name(ground)));
    };

    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    // findChildren leaves out the window itself, which may be a scroll area or a table too.
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        // A control that cannot be used need not stand out (WCAG leaves inactive ones aside).
        if (!Shown(w, top) || !w->isEnabled())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // The option is filled by hand because QCheckBox's own initStyleOption is protected.
            // Text and state are set so that the style is asked about the box as it stands.
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            option.state |= box->checkState() == Qt::Checked            ? QStyle::State_On
                            : box->checkState() == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                        : QStyle::State_Off;
            const QRect indicator =
                box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).intersected(box->rect());
            if (!indicator.isEmpty())
                judgeBox(Where(box), InTop(box, indicator, top));
        } else if (auto* toggle = qobject_cast<NXGUI::NxSwitchButton*>(w)) {
            ++switches;
            const Patch patch = PatchOf(top, InTop(toggle, toggle->rect(), top), 2);
            if (patch.inner.isEmpty() || patch.around.isEmpty())
                continue;
            // The track is taken as the colour with the most pixels, so the thumb does not shift
            // it.
            const QRgb track = Dominant(patch.inner);
            const QRgb ground = MedianColour(patch.around);
            const QString state = toggle->isToggled() ? "on" : "off";
            if (ContrastRatio(track, ground) < kControlContrast)
                Report("faint control", screen, Where(toggle),
                       QString("%1 switch %2 (%3 on %4)")
                           .arg(state, Ratio(ContrastRatio(track, ground)), Name(track), Name(ground)));
            // The thumb is read as the pixel standing out most from the track. If none does, it
            // keeps the track's colour and the finding shows 1.00:1.
            QRgb thumb = track;
            const double thumbContrast = StrongestContrast(patch.inner, track, &thumb);
            if (thumbContrast < kControlContrast)
                Report("faint control", screen, Where(toggle),
                       QString("%1 switch's thumb %2 (%3 on %4)")
                           .arg(state, Ratio(thumbContrast), Name(thumb), Name(track)));
            if (m_dark && Luminance(track) > kLight)
                Report("light in the dark skin", screen, Where(toggle),
                       QString("%1 switch %2 on %3").arg(state, Name(track), Name(ground)));
            if (!m_dark && Luminance(track) < kBlack)
                Report("dark in the light skin", screen, Where(toggle),
                       QString("%1 switch %2 on %3").arg(state, Name(track), Name(ground)));
        } else if (auto* bar = qobject_cast<QScrollBar*>(w)) {
            // A bar squeezed to under four pixels either way has too little to judge and is not
            // counted.
            if (bar->width() < 4 || bar->height() < 4)
                continue;
            ++bars;
            // Range, position, steps and direction all feed into where the style puts the handle.
            // Leaving one out could give a rectangle beside the handle that is really drawn.
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.subControls = QStyle::SC_All;
            option.orientation = bar->orientation();
            if (bar->orientation() == Qt::Horizontal)
                option.state |= QStyle::State_Horizontal;
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = bar->sliderPosition();
            option.sliderValue = bar->value();
            option.singleStep = bar->singleStep();
            option.pageStep = bar->pageStep();
            option.upsideDown = bar->invertedAppearance();
            const QRect slider =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
            const QRect groove =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
            // The handle's middle, and the groove where the handle is not.
            const QRect middle =
                slider.adjusted(slider.width() / 4, slider.height() / 4, -slider.width() / 4, -slider.height() / 4);
            // A quarter is cut from each side to stay clear of rounded ends and edges: a 12 by 40
            // handle leaves its middle 6 by 20. Ring 0 is enough, as the surroundings are not
            // used.
            const Patch handlePatch = PatchOf(top, InTop(bar, middle, top), 0);
            const Patch groovePatch = PatchOf(top, InTop(bar, groove, top), 0);
            QVector<QRgb> free;
            const QRect grooveInTop = InTop(bar, groove, top);
            const QRect sliderInTop = InTop(bar, slider, top);
            for (int i = 0; i < groovePatch.inner.size(); ++i) {
                // Turns the running index back into a point: in a groove 12 pixels wide, index 30
                // is column 6 of row 2.
                const QPoint at(grooveInTop.x() + i % grooveInTop.width(), grooveInTop.y() + i / grooveInTop.width());
                // The handle is widened by a pixel so that its blended edge is not taken for
                // groove.
                if (!sliderInTop.adjusted(-1, -1, 1, 1).contains(at))
                    free.append(groovePatch.inner[i]);
            }
            if (handlePatch.inner.isEmpty())
                continue;
            // A bar with nothing to scroll (shown all the same) may be all handle.
            const QRgb handle = MedianColour(handlePatch.inner);
            // With no free groove the handle's colour stands in for the track. The contrast test
            // is then skipped, while the lightness test still works on the handle.
            const QRgb track = free.isEmpty() ? handle : MedianColour(free);
            if (!free.isEmpty() && bar->maximum() > bar->minimum() && ContrastRatio(handle, track) < kHandleContrast)
                Report("faint control", screen, Where(bar),
                       QString("scroll bar's handle %1 (%2 on %3)")
                           .arg(Ratio(ContrastRatio(handle, track)), Name(handle), Name(track)));
            if (m_dark && (Luminance(handle) > kLight || Luminance(track) > kLight))
                Report("light in the dark skin", screen, Where(bar),
                       QString("scroll bar %1 on %2").arg(Name(handle), Name(track)));
        }

        // Not part of the chain above: an item view is a scroll area as well and has to pass
        // through this check and the next.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            QWidget* viewport = area->viewport();
            // Grounds are judged in the dark skin only, and a viewport of 16 pixels or less either
            // way is passed over.
            if (m_dark && viewport && Shown(viewport, top) && viewport->width() > 16 && viewport->height() > 16) {
                ++grounds;
                const QVector<QRgb> ground = PatchOf(top, InTop(viewport, viewport->rect(), top), 0).inner;
                if (!ground.isEmpty() && Luminance(MedianColour(ground)) > kLight)
                    Report("light in the dark skin", screen, Where(area),
                           QString("ground %1").arg(Name(MedianColour(ground))));
            }
        }

        // The check boxes of a table's rows, where its style draws them.
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            // Counts the rows with a checkable cell in full view, not the rows visited, so rows
            // without one do not use up the limit.
            int judged = 0;
            for (int row = 0; row < model->rowCount() && judged < kRowsJudged; ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QVariant state = index.data(Qt::CheckStateRole);
                    const QRect cell = view->visualRect(index);
                    // No check state means the cell has no box. A cell partly scrolled out is
                    // skipped, since part of its box might not be drawn.
                    if (!state.isValid() || !cell.isValid() || !view->viewport()->rect().contains(cell))
                        continue;
                    QStyleOptionViewItem option;
                    option.initFrom(view);
                    option.rect = cell;
                    option.widget = view;
                    option.index = index;
                    // Tells the style that the cell has a check mark, so that it makes room for
                    // one; the text is passed too because both share the cell's layout.
                    option.features |= QStyleOptionViewItem::HasCheckIndicator;
                    option.checkState = static_cast<Qt::CheckState>(state.toInt());
                    option.text = index.data(Qt::DisplayRole).toString();
                    if (!option.text.isEmpty())
                        option.features |= QStyleOptionViewItem::HasDisplay;
                    const QRect indicator =
                        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
                    // The rectangle is in the viewport's coordinates, not the view's, which may
                    // add a frame or headers; mapping from the view would miss the box.
                    if (!indicator.isEmpty())
                        judgeBox(QString("%1[%2,%3]").arg(Where(view)).arg(row).arg(column),
                                 InTop(view->viewport(), indicator.intersected(cell), top));
                    ++judged;
                    // One box a row is enough, so the remaining columns are left out.
                    break;
                }
            }
        }
    }
    // The totals are printed even without findings, which tells a screen with nothing wrong from
    // one where nothing was judged.
    std::printf("controls: %s %d check boxes, %d switches, %d scroll bars, %d grounds, %d findings\n",
                screen.toUtf8().constData(), boxes, switches, bars, grounds, m_findings - before);
    std::fflush(stdout);
    return m_findings - before;
}
