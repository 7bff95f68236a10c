/*
 * Judges the texts of a window in two stages. SpotsOf walks the window's widgets and turns what
 * they show into Spot records: the place, the width needed and given, and a closure that blanks
 * the text. Inspect then checks translation, fit and elision from those numbers, and renders a
 * text's area with and without the text to measure the contrast of its ink. The closures change
 * the live widget or model, so a successful hide(true) has to be followed by hide(false).
 * LoadTranslations fills the set that the translation check reads, so it must run before Inspect
 * for that check to find anything.
 */
#include "TextInspector.h"

#include "ScreenPixels.h"

#include "MainPage/ModuleButton.h"

#include <formkit/dialogs/NxWindowTitleLabel.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// A doubled mark stands for a real ampersand. It is parked as character 1 while the single marks
// are removed, so "Save && &Close" becomes "Save & Close"; removing first would lose both.
QString Plain(QString text)
{
    // Accelerator marks are not shown.
    text.replace("&&", QChar(1));
    text.remove('&');
    text.replace(QChar(1), '&');
    return text;
}

// The width the text's ink takes (a glyph's side bearings may overhang its room).
int TextAdvance(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    // This overload of boundingRect does not break at newlines, so the lines are measured one by
    // one and the widest counts. An empty text gives 0.
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, fm.boundingRect(line).width());
    return widest;
}

// One text on screen: where it is drawn (in the top-level window), how much room it
// has and needs, and how to draw its place without it (to tell its ink from the rest).
struct Spot {
    QString where;
    QString text;
    QRect area;      // in the window's coordinates; the text is drawn inside
    // Compared with room by Inspect, which reports the text as clipped when need is the greater;
    // equal values pass.
    int need = 0;    // pixels the whole text takes
    int room = -1;   // pixels it may take; -1: not judged
    int tall = 0;    // pixels high its letters stand (the font's ascent)
    int height = -1; // pixels high its box is; -1: not judged
    bool elidedByCode = false;
    bool hasToolTip = false;
    bool covered = false;           // another widget lies over the text (a window's title bar over a caption)
    // Left empty when there is no way to blank the text, as for the module tabs; the contrast is
    // then not measured.
    std::function<bool(bool)> hide; // true: draw without the text; false: put it back; false when it cannot
};

// Whether the middle of the text lies under a widget stacked over the one that draws it.
bool Covered(QWidget* owner, QWidget* top, const QRect& area)
{
    // childAt gives the deepest visible child at that point, or null where there is just the
    // window itself, which counts as uncovered. The owner's parents and its own children are no
    // cover; a widget from another branch is.
    QWidget* shown = top->childAt(area.center());
    return shown && shown != owner && !owner->isAncestorOf(shown) && !shown->isAncestorOf(owner);
}

// Qt shows the tip of the nearest widget under the pointer that has one.
bool HasToolTip(QWidget* w)
{
    // The climb ends with the window: its own tip still counts, but a parent beyond it is not
    // asked.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->toolTip().isEmpty())
            return true;
    return false;
}

void AddLabel(QLabel* label, QWidget* top, QList<Spot>* spots)
{
    // Pictures have no text to judge, and the source of a rich text, with its tags, is not what
    // stands on the screen.
    if (!label->pixmap(Qt::ReturnByValue).isNull() || label->textFormat() == Qt::RichText)
        return;
    const QString text = label->text();
    if (text.trimmed().isEmpty() || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    Spot s;
    s.where = Where(label);
    s.text = Plain(text);
    // The label's margin lies inside contentsRect and is taken off by hand: contents 100 px wide
    // with a margin of 4 leave 92.
    const QRect contents =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    s.area = QRect(label->mapTo(top, contents.topLeft()), contents.size());
    s.covered = Covered(label, top, s.area);
    s.need = TextAdvance(label->fontMetrics(), s.text);
    // A wrapping label may spread its text over several lines, so the one-line width in need says
    // nothing about it; -1 switches the check off, and the height check below likewise.
    s.room = label->wordWrap() ? -1 : contents.width();
    s.tall = label->fontMetrics().ascent();
    s.height = label->wordWrap() ? -1 : contents.height();
    // A text holding the ellipsis character (U+2026) counts as cut short by the program; three
    // plain dots do not.
    s.elidedByCode = s.text.contains(QChar(0x2026));
    s.hasToolTip = HasToolTip(label);
    // The closure outlives this call, and the guard turns null if the label is deleted meanwhile.
    // It keeps the raw text, not the plain one, so that putting it back restores the accelerator
    // marks too.
    QPointer<QLabel> guard(label);
    s.hide = [guard, text](bool hide) {
        if (guard)
            guard->setText(hide ? QString() : text);
        return true;
    };
    spots->append(s);
}

void AddButton(QAbstractButton* button, QWidget* top, QList<Spot>* spots)
{
    const QString text = button->text();
    if (text.trimmed().isEmpty())
        return;
    Spot s;
    s.where = Where(button);
    s.text = Plain(text);
    // Two pixels on each side are left to the frame: a button of 80 by 24 gives its text 76 by 20.
    QRect inner = button->rect().adjusted(2, 2, -2, -2);
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
        // With the text under the icon, the area shrinks to the lowest strip, so the icon does not
        // count as height for the letters. A font 15 px high gives a strip of 20 px.
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            inner.setTop(inner.bottom() - button->fontMetrics().height() - 4);
    }
    s.area = QRect(button->mapTo(top, inner.topLeft()), inner.size());
    s.need = TextAdvance(button->fontMetrics(), s.text);
    int iconRoom = 0;
    // An icon beside the text takes its width and a gap of 4 from the room: 76 px with a 16 px
    // icon leave 56. Tool buttons keep the full width.
    if (!button->icon().isNull() && !qobject_cast<QToolButton*>(button))
        iconRoom = button->iconSize().width() + 4;
    s.room = inner.width() - iconRoom;
    s.tall = button->fontMetrics().ascent();
    s.height = inner.height();
    s.elidedByCode = s.text.contains(QChar(0x2026));
    s.hasToolTip = HasToolTip(button);
    QPointer<QAbstractButton> guard(button);
    s.hide = [guard, text](bool hide) {
        if (guard)
            guard->setText(hide ? QString() : text);
        return true;
    };
    spots->append(s);
}

void AddHeader(QHeaderView* header, QWidget* top, QList<Spot>* spots)
{
    QAbstractItemModel* model = header->model();
    // Titles of rows are left out; just the column titles are judged.
    if (!model || header->orientation() != Qt::Horizontal)
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        const int x = header->sectionViewportPosition(section);
        // A section that starts left of the viewport or beyond its right edge is skipped. One that
        // starts inside and runs out on the right stays, with its area cut to the viewport.
        if (x < 0 || x >= header->viewport()->width())
            continue;
        Spot s;
        s.where = Where(header) + QString("[%1]").arg(section);
        s.text = text;
        const QRect r(x + 3, 3, header->sectionSize(section) - 6, header->height() - 6);
        s.area = QRect(header->viewport()->mapTo(top, r.topLeft()), r.size())
                     .intersected(QRect(header->viewport()->mapTo(top, QPoint(0, 0)), header->viewport()->size()));
        // The style's margin counts on both sides here, so the room below is the whole section: a
        // title of 50 px with a margin of 4 needs 58.
        s.need = TextAdvance(header->fontMetrics(), text) +
                 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        s.room = header->sectionSize(section);
        QPointer<QAbstractItemModel> guard(model);
        // Some models (the file dialog's) keep their own titles: those cannot be judged.
        s.hide = [guard, section, text](bool hide) {
            // The model's answer is passed on, so that Inspect skips the contrast when the title
            // could not be blanked.
            return guard && guard->setHeaderData(section, Qt::Horizontal, hide ? QString() : text, Qt::DisplayRole);
        };
        spots->append(s);
    }
}

void AddCombo(QComboBox* combo, QWidget* top, QList<Spot>* spots)
{
    const QString text = combo->currentText();
    // An editable box holds what the user types, which is no text of the program.
    if (text.trimmed().isEmpty() || combo->isEditable())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // How much the arrow takes depends on the style, so the style is asked for the part that is
    // left to the text.
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    Spot s;
    s.where = Where(combo);
    s.text = text;
    s.area = QRect(combo->mapTo(top, field.topLeft()), field.size());
    s.need = TextAdvance(combo->fontMetrics(), text);
    s.room = field.width();
    // The index is kept from now, so that the text goes back to the same entry whatever is current
    // by then.
    const int index = combo->currentIndex();
    QPointer<QComboBox> guard(combo);
    s.hide = [guard, index, text](bool hide) {
        if (guard)
            guard->setItemText(index, hide ? QString() : text);
        return true;
    };
    spots->append(s);
}

// Lists whose rows are texts of the program (not data): the kit's item views over a
// standard model, and the lists of drop-downs.
void AddListItems(QAbstractItemView* view, QWidget* top, QList<Spot>* spots)
{
    // The cast gives null for a missing model as well as for one of another kind, so both end
    // here. Tables are left out by the column count.
    auto* model = qobject_cast<QStandardItemModel*>(view->model());
    if (!model || model->columnCount() != 1)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect r = view->visualRect(index);
        // Rows scrolled out of view are skipped; a row partly in view is kept and its area cut to
        // the viewport.
        if (!r.isValid() || !view->viewport()->rect().intersects(r))
            continue;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        Spot s;
        s.where = Where(view) + QString("[%1]").arg(row);
        s.text = text;
        const QRect inner = r.adjusted(2, 1, -2, -1).intersected(view->viewport()->rect());
        s.area = QRect(view->viewport()->mapTo(top, inner.topLeft()), inner.size());
        s.need = TextAdvance(view->fontMetrics(), text);
        s.room = inner.width();
        QPointer<QStandardItemModel> guard(model);
        s.hide = [guard, row, text](bool hide) {
            // The row is looked up anew at each call rather than keeping a QModelIndex, which is
            // not meant to be stored.
            return guard && guard->setData(guard->index(row, 0), hide ? QString() : text, Qt::DisplayRole);
        };
        spots->append(s);
    }
}

// Sets neither room nor height, so menu entries are judged for translation and contrast but not
// for fit.
void AddMenu(QMenu* menu, QWidget* top, QList<Spot>* spots)
{
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator() || action->text().isEmpty())
            continue;
        const QRect r = menu->actionGeometry(action);
        Spot s;
        s.where = Where(menu) + "/" + action->objectName();
        s.text = Plain(action->text());
        s.area = QRect(menu->mapTo(top, r.topLeft()), r.size());
        const QString text = action->text();
        QPointer<QAction> guard(action);
        s.hide = [guard, text](bool hide) {
            // An action without a text of its own falls back to its icon text, so a space is what
            // keeps the entry blank.
            if (guard)
                guard->setText(hide ? QString(" ") : text);
            return true;
        };
        spots->append(s);
    }
}

// The kit's dialog titles, which keep their text apart from the label's.
void AddTitle(NXGUI::NxWindowTitleLabel* title, QWidget* top, QList<Spot>* spots)
{
    const QString text = title->TitleText();
    if (text.trimmed().isEmpty())
        return;
    Spot s;
    s.where = Where(title);
    s.text = text;
    // The whole label is the area. The height stays at -1, so a title is judged by its width and
    // contrast, not by the height of its letters.
    s.area = QRect(title->mapTo(top, QPoint(0, 0)), title->size());
    s.need = TextAdvance(title->fontMetrics(), text);
    s.room = title->contentsRect().width();
    QPointer<NXGUI::NxWindowTitleLabel> guard(title);
    s.hide = [guard, text](bool hide) {
        if (guard)
            guard->SetTitleText(hide ? QString() : text);
        return true;
    };
    spots->append(s);
}

// The title bar's module tabs draw their name themselves and elide it when it is
// wider than the room a tab may take.
void AddTab(ModuleButton* tab, QWidget* top, QList<Spot>* spots)
{
    // The tab gets no hide closure, so its contrast is not measured; translation and fit still
    // are.
    Spot s;
    s.where = Where(tab) + "/" + tab->name();
    s.text = tab->name();
    const QRect r(ModuleButton::kTextLeft, 4, tab->TextWidth(), 16);
    s.area = QRect(tab->mapTo(top, r.topLeft()), r.size());
    // Elided while the tab could still grow: cut where room was left.
    s.need = tab->shownText() == tab->name() ? 0 : tab->fontMetrics().horizontalAdvance(tab->name());
    // A tab at its greatest width may elide its name and is not judged. A narrower one with an
    // elided name of 90 px and 60 px of text room is reported; an unelided name has need 0 and
    // passes.
    s.room = tab->width() < ModuleButton::kMaxWidth ? tab->TextWidth() : -1;
    spots->append(s);
}

QList<Spot> SpotsOf(QWidget* top)
{
    QList<Spot> spots;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    // findChildren leaves out the window itself, yet a menu can be the window and carry the texts.
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!Shown(w, top))
            continue;
        // The first cast that fits decides, so the order counts: a QHeaderView is also a
        // QAbstractItemView and has to be tried before the list branch, or its titles would be
        // passed over.
        if (auto* title = qobject_cast<NXGUI::NxWindowTitleLabel*>(w))
            AddTitle(title, top, &spots);
        else if (auto* tab = qobject_cast<ModuleButton*>(w))
            AddTab(tab, top, &spots);
        else if (auto* label = qobject_cast<QLabel*>(w))
            AddLabel(label, top, &spots);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            AddButton(button, top, &spots);
        else if (auto* header = qobject_cast<QHeaderView*>(w))
            AddHeader(header, top, &spots);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            AddCombo(combo, top, &spots);
        else if (auto* menu = qobject_cast<QMenu*>(w))
            AddMenu(menu, top, &spots);
        else if (auto* view = qobject_cast<QAbstractItemView*>(w))
            AddListItems(view, top, &spots);
    }
    return spots;
}

// The highest contrast between a pixel of the text's ink and what lies there without it.
double InkContrast(const QImage& with, const QImage& without, QRgb* ink, QRgb* ground)
{
    // Pixels that are equal in both images are no ink. The best ratio is taken because smoothed
    // letter edges are paler than their core. With no difference at all the result is 0, and ink
    // and ground stay as the caller set them.
    double best = 0;
    for (int y = 0; y < with.height() && y < without.height(); ++y) {
        for (int x = 0; x < with.width() && x < without.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            if (a == b)
                continue;
            const double ratio = ContrastRatio(a, b);
            if (ratio > best) {
                best = ratio;
                *ink = a;
                *ground = b;
            }
        }
    }
    return best;
}

} // namespace

bool TextInspector::LoadTranslations(const QStringList& tsFiles, QString* error)
{
    // A failing file ends the loading; what the files before it gave stays in the set.
    for (const QString& path : tsFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = path + ": " + file.errorString();
            return false;
        }
        QXmlStreamReader xml(&file);
        QString source, translation;
        while (!xml.atEnd()) {
            xml.readNext();
            // The two texts are collected until the message ends. Plural translations sit in child
            // elements, so the translation is read with its children included instead of raising
            // an error.
            if (xml.isStartElement() && xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == QLatin1String("translation"))
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                // Both sides are compared without accelerator marks, so "&Open" translated as
                // "Open" is not entered: seeing "Open" on screen would prove nothing. The key is
                // trimmed because Inspect looks it up trimmed.
                if (!translation.trimmed().isEmpty() && Plain(translation) != Plain(source))
                    m_translatable.insert(Plain(source).trimmed());
                // Cleared so that a message without a translation does not inherit the one before
                // it.
                source.clear();
                translation.clear();
            }
        }
        // atEnd is also true after a parse error, so the loop ends the same way for a broken file
        // and the error has to be asked for here.
        if (xml.hasError()) {
            *error = path + ": " + xml.errorString();
            return false;
        }
    }
    return true;
}

void TextInspector::Report(const QString& kind, const QString& screen, const QString& where, const QString& text,
                           const QString& detail)
{
    ++m_findings;
    // The byte arrays behind these constData pointers live until the whole statement ends, so they
    // outlast the call.
    std::printf("%s: %s %s \"%s\"%s\n", kind.toUtf8().constData(), screen.toUtf8().constData(),
                where.toUtf8().constData(), text.toUtf8().constData(),
                detail.isEmpty() ? "" : (" " + detail).toUtf8().constData());
    std::fflush(stdout);
}

int TextInspector::Inspect(const QString& screen, QWidget* top)
{
    // The counter runs over all the screens inspected; the difference at the end is this screen's
    // share.
    const int before = m_findings;
    const QList<Spot> spots = SpotsOf(top);
    for (const Spot& s : spots) {
        if (m_translatable.contains(s.text.trimmed()) && !m_data.contains(s.text.trimmed()))
            Report("untranslated", screen, s.where, s.text);
        // The checks are independent, so one text can give several findings.
        if (s.room >= 0 && s.need > s.room)
            Report("clipped", screen, s.where, s.text, QString("needs %1 px, has %2").arg(s.need).arg(s.room));
        if (s.height >= 0 && s.tall > s.height)
            Report("clipped", screen, s.where, s.text,
                   QString("letters %1 px high, box %2 px").arg(s.tall).arg(s.height));
        if (s.elidedByCode && !s.hasToolTip)
            Report("elided without tool tip", screen, s.where, s.text);
        const QRect area = s.area.intersected(top->rect());
        if (area.isEmpty() || !s.hide || s.covered)
            continue;
        const QImage with = Render(top, area);
        // When the text cannot be taken out there is nothing to compare with, and nothing to put
        // back.
        if (!s.hide(true))
            continue;
        const QImage without = Render(top, area);
        // Put back before anything is judged, so that the next spot is rendered with this text in
        // place.
        s.hide(false);
        QRgb ink = 0, ground = 0;
        const double ratio = InkContrast(with, without, &ink, &ground);
        // InkContrast returns 0 when blanking the text changed no pixel, for instance when it was
        // drawn in the colour of its ground.
        if (ratio <= 1.0)
            Report("not drawn", screen, s.where, s.text);
        else if (ratio < 3.0)
            Report("low contrast", screen, s.where, s.text,
                   QString("%1:1 (%2 on %3)").arg(ratio, 0, 'f', 2).arg(QColor(ink).name(), QColor(ground).name()));
        // Kept apart from the contrast, since black on white reads well and still stands out in a
        // dark skin. The test of ratio makes sure that ground holds a real pixel and not its
        // starting 0.
        if (ratio > 1.0 && m_dark && Luminance(ground) > 0.5)
            Report("light in the dark skin", screen, s.where, s.text,
                   QString("%1 on %2").arg(QColor(ink).name(), QColor(ground).name()));
    }
    std::printf("inspected: %s %d texts, %d findings\n", screen.toUtf8().constData(), int(spots.size()),
                m_findings - before);
    std::fflush(stdout);
    return m_findings - before;
}
