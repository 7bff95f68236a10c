/*
 * Drives the TV-wall page through its panels, menus and dialogs, hands the states on the way to
 * Screen and calls Fail when something is missing or looks wrong. TvWallScreens is the entry: it
 * chooses the hall's wall, opens the bar's tools one after another, works on a caption and on the
 * first window, and ends with the plan panel. The steps share one live page, so their order
 * counts: the caption added from its panel is the one the hover and title bar checks need later.
 * Modal boxes hold up the click that opens them, so what is to happen inside is arranged before
 * that click.
 */
#include "TvWallScreens.h"

#include "ProbeSteps.h"
#include "ScreenPixels.h"

#include "MainPage/MainDlg.h"

#include <ScreenProbe.h>

#include <formkit/inputs/ColorSelector.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QMouseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>
#include <cstdio>

namespace {

using TestSupport::Pump;
using TestSupport::WaitFor;

// The shown widget of that class, anywhere (the page's panels are children of
// the page or windows of their own).
QWidget* ShownOfClass(const char* className)
{
    // The class name has to match exactly, so a derived class is not found. allWidgets has no set
    // order; with several shown widgets of the class, which one comes back is open.
    for (QWidget* w : QApplication::allWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    return nullptr;
}

QWidget* WaitShown(const char* className, int ms = 8000)
{
    QWidget* found = nullptr;
    // The condition stores its result as it is polled, so found is the widget, or null when the
    // time ran out.
    WaitFor([&] { return (found = ShownOfClass(className)) != nullptr; }, ms);
    return found;
}

template <class T = QWidget>
T* Named(QWidget* root, const QString& name)
{
    // Object names need not be unique, so hidden widgets of the same name are passed over. The
    // root must not be null; a missing widget gives null.
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// A tool of the page's bar, by the start of its object name; one the bar has no
// room for is taken from its further tools ("...").
void Tool(QWidget* page, const QString& baseName, const QString& key)
{
    // The bar is tried first, by the start of the object name. Just the fallback below uses the
    // key.
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(baseName) && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            Pump(300);
            return;
        }
    }
    Press(Named<QPushButton>(page, "pEllipsisBtn"), "further tools");
    Pump(300);
    // The further tools may lie in a window of their own, so the visible top-level windows are
    // searched. Entries are known by their "id" property, not by their object name.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        for (QPushButton* entry : w->findChildren<QPushButton*>()) {
            if (entry->property("id").toString() == key && entry->isVisible()) {
                QTest::mouseClick(entry, Qt::LeftButton);
                Pump(300);
                return;
            }
        }
    }
    Fail("no tool " + key);
}

// A panel the tool opened: judged, then put away.
QWidget* Panel(const QString& screen, const char* className)
{
    // The panel comes back still open, so that the caller can work in it and hide it afterwards.
    // Null means the failure is already reported, and the callers just skip their steps.
    QWidget* panel = WaitShown(className);
    if (!panel) {
        Fail(screen + ": no " + className);
        return nullptr;
    }
    Pump(300);
    // The whole window is judged, since the panel may be a child of the page and not a window
    // itself.
    Screen(screen, panel->window());
    return panel;
}

// The first window of the wall's top screen, as the operator sees it.
QMdiSubWindow* FirstWindow(QWidget* canvas)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : canvas->findChildren<QMdiSubWindow*>())
        if (w->isVisible())
            windows.append(w);
    if (windows.isEmpty())
        return nullptr;
    // The windows may have different parents, so their positions are compared in the canvas's
    // coordinates: upper before lower, then left before right. One at (200, 0) comes before one at
    // (0, 100).
    std::sort(windows.begin(), windows.end(), [canvas](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(canvas, QPoint(0, 0)), pb = b->mapTo(canvas, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return windows.first();
}

// A widget's rectangle on the screen.
QRect GlobalRect(QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The pointer on a clear caption, between its letters, then gone: while it is
// there the caption shows its buttons and, around them, what it showed before
// (its letters over the video, nothing filled); once it left, all as before.
void HoverClearCaption(CMainDlg* dlg, QMdiSubWindow* caption)
{
    // A resting place near the dialog's lower right corner. The pointer has to be off the caption
    // before the first picture is taken, or that would already show the hovered state.
    const QPoint away = dlg->mapToGlobal(QPoint(dlg->width() - 5, dlg->height() - 5));
    QCursor::setPos(away);
    Pump(300);
    const QRect place = GlobalRect(caption);
    const QImage before = OnScreen(place);
    // Three pixels in from the caption's lower right corner, so inside its rectangle.
    QCursor::setPos(caption->mapToGlobal(QPoint(caption->width() - 3, caption->height() - 3)));
    Pump(500);
    Screen("tvwall-caption-hover", dlg);
    const QImage hovered = OnScreen(place);
    // Gathered in the caption's coordinates, which are also those of the pictures, as these cover
    // just the caption's rectangle.
    QRegion buttons;
    for (QPushButton* button : caption->findChildren<QPushButton*>())
        if (button->isVisible())
            buttons += QRect(button->mapTo(caption, QPoint(0, 0)), button->size());
    // This counts the region's rectangles, not the buttons: two of equal height that touched in a
    // row would merge into one.
    if (buttons.rectCount() != 2) {
        Fail(QString("a clear caption under the pointer shows %1 buttons").arg(buttons.rectCount()));
    } else {
        for (const QRect& button : buttons) {
            // At least a quarter of a button's pixels must differ from before: a button of 20 by
            // 20 needs 100.
            const int shown = ChangedPixels(before.copy(button), hovered.copy(button));
            if (shown < button.width() * button.height() / 4)
                Fail(QString("a clear caption's button does not show under the pointer (%1 pixels)").arg(shown));
        }
    }
    const int covered = ChangedPixels(before, hovered, buttons);
    // Up to a fiftieth of the caption may change: 300 by 50 pixels allow 300.
    if (covered > place.width() * place.height() / 50)
        Fail(QString("a clear caption under the pointer covers what lies beneath it (%1 of %2 pixels)")
                 .arg(covered)
                 .arg(place.width() * place.height()));
    QCursor::setPos(away);
    Pump(500);
    Screen("tvwall-caption-left", dlg);
    const int left = ChangedPixels(before, OnScreen(place));
    std::printf("caption hover: %d pixels covered, %d changed after leaving\n", covered, left);
    // Up to 20 pixels may still differ; more means that something of the hovered state stayed.
    if (left > 20)
        Fail(QString("a clear caption stays changed after the pointer left (%1 pixels)").arg(left));
    for (QPushButton* button : caption->findChildren<QPushButton*>())
        if (button->isVisible())
            Fail("a clear caption keeps its buttons after the pointer left");
}

// A selected window's title bar over a caption shows as the bar alone: what the
// screen shows there does not change when the caption goes.
void TitleBarOverCaption(QMdiSubWindow* window, QMdiSubWindow* caption)
{
    // Looked up by class name through inherits, which also accepts derived classes.
    QWidget* bar = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->inherits("NXGUI::NxTVWallDisplayTitleItem") && child->isVisible())
            bar = child;
    if (!bar) {
        Fail("the selected window shows no title bar");
        return;
    }
    // Both rectangles are in screen coordinates, so & gives their common part. An empty one is a
    // failure, since comparing nothing would let the check pass without having seen anything.
    const QRect over = GlobalRect(bar) & GlobalRect(caption);
    if (over.isEmpty()) {
        Fail("no caption lies under the selected window's title bar");
        return;
    }
    const QImage with = OnScreen(over);
    caption->hide();
    Pump(300);
    const QImage without = OnScreen(over);
    // Brought back before the comparison, so that the wall is as before even if the check fails.
    caption->show();
    Pump(300);
    const int through = ChangedPixels(without, with);
    if (through > 10)
        Fail(QString("a caption shows through the selected window's title bar (%1 pixels)").arg(through));
}

// The window's context menu, and the dialog its entry `item` opens.
void FromWindowMenu(QMdiSubWindow* window, const QString& item, const QString& menuScreen, const QString& screen)
{
    bool chosen = false, shown = false;
    // Armed before the menu is opened, because an open menu can hold up the code below. The
    // closures keep chosen and shown by reference, so this relies on the event sent below not
    // returning until the menu and its dialog are closed.
    QTimer::singleShot(400, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // An empty name skips this picture, so that a menu used several times is judged once.
        if (!menuScreen.isEmpty())
            Screen(menuScreen, menu);
        for (QAction* action : menu->actions()) {
            // The entries are found by the labels inside their widgets, not by the action's text.
            // The label must equal the item exactly, and a disabled entry does not count.
            auto* row = qobject_cast<QWidgetAction*>(action);
            const QList<QLabel*> labels =
                row && row->defaultWidget() ? row->defaultWidget()->findChildren<QLabel*>() : QList<QLabel*>();
            const bool match = std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == item; });
            if (!match || !action->isEnabled())
                continue;
            chosen = true;
            // Armed before the click, for the click may not return while the dialog is open.
            QTimer::singleShot(600, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal)
                    return;
                // Set before the dialog is judged, so a finding there is not also reported as a
                // dialog that did not open.
                shown = true;
                CheckCentred(screen, modal);
                Screen(screen, modal);
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            });
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            return;
        }
        // Reached when no entry fits: closing the menu lets the waiting code go on, and chosen
        // stays false for the failure below.
        menu->close();
    });
    // The event goes to the inner widget if the window has one, with the same point given in the
    // widget's and in the screen's coordinates.
    QWidget* target = window->widget() ? window->widget() : window;
    const QPoint middle = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, target->mapToGlobal(middle));
    QApplication::sendEvent(target, &event);
    Pump(300);
    if (!chosen)
        Fail(screen + ": the window menu offers no \"" + item + "\"");
    else if (!shown)
        Fail(screen + " did not open");
}

// A time typed into a schedule's time edit field by field, as the operator's keys do.
void TypeTime(QWidget* edit, const QString& time)
{
    // A null edit gives an empty list and ends in the failure below, so the callers need not check
    // what Named returned.
    QList<QLineEdit*> fields = edit ? edit->findChildren<QLineEdit*>() : QList<QLineEdit*>();
    // findChildren does not go by position, so the fields are sorted from left to right:
    // "08:00:00" then puts 08 into the leftmost.
    std::sort(fields.begin(), fields.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    const QStringList parts = time.split(':');
    if (fields.size() != parts.size()) {
        Fail(QString("a time edit of %1 fields").arg(fields.size()));
        return;
    }
    for (int i = 0; i < parts.size(); ++i) {
        // Selected first, so that the typed digits replace the old ones instead of being added to
        // them.
        fields[i]->selectAll();
        QTest::keyClicks(fields[i], parts[i]);
    }
}

// Range `range` (1..6) of the power schedule switched on, from begin to end.
void TypeRange(QWidget* schedule, int range, const QString& begin, const QString& end)
{
    auto* box = Named<QCheckBox>(schedule, QString("cbxTime%1").arg(range));
    if (!box) {
        Fail(QString("the schedule has no range %1").arg(range));
        return;
    }
    // A click would switch off a range that is already on. It goes 6 px from the left edge, to the
    // box itself and not to the middle of a wide label.
    if (!box->isChecked())
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    TypeTime(Named(schedule, QString("letSTime%1").arg(range)), begin);
    TypeTime(Named(schedule, QString("letETime%1").arg(range)), end);
}

// The plan panel's sections, from its folder bar's headers, top to bottom.
QList<QPushButton*> SectionHeaders(QWidget* folderBar)
{
    // Buttons deeper inside the sections are not headers, so the search stays with the direct
    // children.
    QList<QPushButton*> headers = folderBar->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(headers.begin(), headers.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return headers;
}

void Plans(CMainDlg* dlg, QWidget* page)
{
    Press(Named<QPushButton>(page, "prePlanBtn"), "Tasks");
    Pump(800);
    QWidget* bar = Named(page, "PrePlanFolderBar");
    if (!bar) {
        Fail("no plan panel");
        return;
    }
    const QList<QPushButton*> headers = SectionHeaders(bar);
    // The loop below takes names and headers by the same index, so there must be exactly four of
    // each.
    if (headers.size() != 4) {
        Fail(QString("the plan panel has %1 sections").arg(headers.size()));
        return;
    }
    const char* const names[] = {"tvwall-plans-video", "tvwall-plans-extra", "tvwall-plans-combined",
                                 "tvwall-plans-tour"};
    for (int i = 0; i < 4; ++i) {
        // The first section is judged as the panel opens; the others are clicked open first.
        if (i > 0) {
            QTest::mouseClick(headers[i], Qt::LeftButton);
            Pump(800);
        }
        Screen(names[i], dlg);
        if (i == 2) {
            // The choosers here and in the tour section are judged and cancelled, so no plan is
            // added.
            Press(Named<QPushButton>(Named(page, "CPrePlanDlg3"), "PrePlanAddBtn"), "add combined plan");
            if (QWidget* chooser = Panel("tvwall-plan-combine-chooser", "CombinePlanSelectorDlg"))
                Press(Named<QPushButton>(chooser, "CancelAddCombineBtn"), "cancel the combined plan");
            Pump(300);
        } else if (i == 3) {
            Press(Named<QPushButton>(page, "AddTourBtn"), "add to the tour");
            if (QWidget* chooser = Panel("tvwall-plan-tour-chooser", "CPlanTourSelectorDlg"))
                Press(Named<QPushButton>(chooser, "CancelAddPreplanTourBtn"), "cancel the tour choice");
            Pump(300);
            // A tile of the hall's stored tour, and its delete question, closed.
            QWidget* tile = WaitShown("CPrePlanTourThumbNailDlg");
            if (!tile)
                Fail("the tour shows no tile");
            else
                WhileModal(
                    "tour delete question",
                    [&] { Press(Named<QPushButton>(tile, "preplanTourDelBtn"), "delete the tour's tile"); },
                    [&](QWidget* modal) { Screen("tvwall-tour-delete-box", modal); });
        }
    }
    // Back to the sources for what follows.
    Press(Named<QPushButton>(page, "signSourceBtn"), "Signal source");
    // The panel change gets time to settle before the caller goes on.
    Pump(300);
}

} // namespace

void TvWallScreens(CMainDlg* dlg)
{
    // The page is switched before its widgets are looked up, since Named finds just what is
    // visible.
    dlg->sltChangePage(1);
    Pump(500);
    QWidget* page = dlg->findChild<QWidget*>("QTvWallWidget");
    QWidget* canvas = page ? Named(page, "pTvWallOperateWidget") : nullptr;
    if (!canvas) {
        Fail("the TV-wall page is not shown");
        return;
    }
    // The hall's wall, chosen in the selector.
    QPushButton* hall = nullptr;
    // The selector may fill some time after the page shows, so its buttons are polled for up to 20
    // seconds.
    WaitFor(
        [&] {
            for (QPushButton* b : page->findChildren<QPushButton*>())
                if (b->isVisible() && b->text() == "Hall 2x2")
                    hall = b;
            return hall != nullptr;
        },
        20000);
    if (!hall) {
        Fail("the selector does not offer the hall's wall");
        return;
    }
    // A click on a button that is already checked could undo the choice.
    if (!hall->isChecked())
        QTest::mouseClick(hall, Qt::LeftButton);
    // Checked alone is not enough, as the windows may arrive later. A wall without a window is
    // reported here, and the tools are still gone through.
    if (!WaitFor([&] { return hall->isChecked() && FirstWindow(canvas) != nullptr; }, 20000))
        Fail("the hall's wall shows no window");
    Pump(800);
    Screen("tvwall", dlg);

    // The tools the bar has no room for, in their balloon.
    if (QPushButton* more = Named<QPushButton>(page, "pEllipsisBtn")) {
        Press(more, "further tools");
        if (QWidget* further = WaitShown("EllipsisBtnList", 3000)) {
            Pump(200);
            Screen("tvwall-further-tools", further);
            // Put away so that it does not lie over the screens that follow.
            further->hide();
        } else {
            Fail("the further tools do not show");
        }
    } else {
        Fail("the tool bar shows no further tools");
    }

    // Its question, with the icon of the kit's other questions; closed, the
    // wall stays as it is.
    WhileModal(
        "clear question", [&] { Tool(page, "pClearScreenBtn", "ClearScreen"); },
        [&](QWidget* modal) { Screen("tvwall-clear-question", modal); });

    // Judged where the page has it; its absence is no finding.
    if (QWidget* eye = Named(page, "TVWallEagleEye")) {
        QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, eye->rect().center());
        Pump(300);
        Screen("tvwall-eagle-eye", dlg);
        QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, eye->rect().bottomRight() - QPoint(3, 3));
        Pump(200);
    }

    Tool(page, "pPreviewBtn", "Preview");
    QWidget* strip = Named(page, "wgtPreview");
    // A missing strip fails at once, without the wait of up to 10 seconds for a video tile.
    if (!strip || !WaitFor([&] { return ShownOfClass("QVideoWidget") != nullptr; }, 10000))
        Fail("the preview strip shows no tile");
    Pump(500);
    Screen("tvwall-preview", dlg);
    // The same tool is pressed a second time here, whereas the panels of the other tools are
    // hidden directly.
    Tool(page, "pPreviewBtn", "Preview");

    Tool(page, "pSplitScreenBtn", "SplitScreen");
    if (QWidget* split = Panel("tvwall-split", "QScreenSplitWidget")) {
        // Its question, closed: the wall stays as it is.
        WhileModal(
            "split question", [&] { Press(Named<QPushButton>(split, "pLayout4Btn"), "split 2 x 2"); },
            [&](QWidget* modal) { Screen("tvwall-split-question", modal); });
        // Closed, its tool is no longer highlighted.
        split->hide();
        // Time for the page to take note of the hidden panel before the tool's look is judged.
        Pump(300);
        Screen("tvwall-split-closed", dlg);
    }

    Tool(page, "pWindowMgrBtn", "WindowMgr");
    if (QWidget* list = Panel("tvwall-window-list", "QWndMgrWidget"))
        list->hide();

    Tool(page, "pScreenSwitchBtn", "ScreenSwitch");
    if (QWidget* power = Panel("tvwall-power", "QScreenSwitchWidget")) {
        WhileModal(
            "power schedule", [&] { Press(Named<QPushButton>(power, "btnTime"), "power schedule"); },
            [&](QWidget* modal) {
                Screen("tvwall-power-schedule", modal);
                // Two ranges that overlap: the box names both.
                TypeRange(modal, 1, "08:00:00", "12:00:00");
                // From 11:00 to 12:00 both ranges are on, which is the overlap the box has to
                // report.
                TypeRange(modal, 2, "11:00:00", "13:00:00");
                // Nested, because the box opens while the schedule is still open and has to be
                // dealt with from inside the schedule's own step.
                WhileModal(
                    "overlap box", [&] { Press(Named<QPushButton>(modal, "OkButton"), "schedule OK"); },
                    [&](QWidget* box) { Screen("tvwall-power-schedule-overlap", box); });
            });
        power->hide();
    }

    Tool(page, "pBGPictureBtn", "BGPicture");
    if (QWidget* pictures = Panel("tvwall-pictures", "ImageManageWidget")) {
        Press(Named<QPushButton>(pictures, "btnBGManage"), "picture management");
        Pump(500);
        Screen("tvwall-pictures-manage", pictures->window());
        // The pointer on the ⓘ: the balloon tells which pictures the decoder takes.
        if (QWidget* info = Named(pictures, "labelTip")) {
            // The event is sent to the widget directly, without moving the pointer; the matching
            // Leave below ends the hover again.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(info, &enter);
            if (QWidget* balloon = WaitShown("TipWidget", 3000))
                Screen("tvwall-pictures-tip", balloon);
            else
                Fail("the picture types' balloon does not show");
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(info, &leave);
        } else {
            Fail("the picture management shows no ⓘ");
        }
        pictures->hide();
    }

    Tool(page, "pVirtualLEDBtn", "VirtualLED");
    if (QWidget* captions = Panel("tvwall-captions", "SubTitleManageWidget")) {
        WhileModal(
            "caption editor", [&] { Press(Named<QPushButton>(captions, "btnEdit"), "edit caption"); },
            [&](QWidget* modal) {
                Screen("tvwall-caption-editor", modal);
                // A red font: its code reads on the swatch.
                if (auto* font = Named<ColorSelector>(modal, "btnFontColor")) {
                    // Set on the selector directly, with no colour dialog on the way.
                    font->setColor(QColor(255, 0, 0));
                    Pump(100);
                    Screen("tvwall-caption-editor-red", modal);
                } else {
                    Fail("the caption editor has no font colour");
                }
            });
        // A caption added as it comes (red letters on a clear white background),
        // over the corner of the hall's own. (The editor's box took the panel away.)
        if (!captions->isVisible())
            Tool(page, "pVirtualLEDBtn", "VirtualLED");
        // Tells afterwards whether the dialog came up. This one is confirmed, not closed, as the
        // steps on the wall need the caption it adds.
        bool added = false;
        QTimer::singleShot(300, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The object name is checked so that OK is not pressed in some other box that happens
            // to be open.
            if (modal && modal->objectName() == "SubTitleAddDialog") {
                added = true;
                Press(Named<QPushButton>(modal, "OkButton"), "add the caption");
            }
        });
        // The pointer from before the editor is used again, so the panel must have been hidden by
        // then and not destroyed.
        Press(Named<QPushButton>(captions, "btnAdd"), "add a caption");
        Pump(800);
        if (!added)
            Fail("the caption add dialog did not open");
        captions->hide();
    }

    // The added caption: its shape is its letters.
    QMdiSubWindow* caption = nullptr;
    WaitFor(
        [&] {
            // A clear caption is told from other windows on the wall by its mask, which is not
            // empty. If several fit, the last one found is taken.
            for (QMdiSubWindow* sub : canvas->findChildren<QMdiSubWindow*>())
                if (sub->inherits("MovableSub") && sub->isVisible() && !sub->mask().isEmpty())
                    caption = sub;
            return caption != nullptr;
        },
        5000);
    if (caption)
        HoverClearCaption(dlg, caption);
    else
        Fail("the wall shows no clear caption");

    QMdiSubWindow* window = FirstWindow(canvas);
    if (!window) {
        Fail("no window to choose");
        return;
    }
    // The click goes to the inner widget where there is one, since that is what lies under the
    // pointer.
    QTest::mouseClick(window->widget() ? window->widget() : window, Qt::LeftButton);
    Pump(300);
    // The selected window's title bar covers the caption under it.
    Screen("tvwall-selected-window", dlg);
    // Runs after the click, because the title bar belongs to the selected window. Without a
    // caption the failure is already reported.
    if (caption)
        TitleBarOverCaption(window, caption);
    Tool(page, "pDecodePolicyBtn", "DecodePolicy");
    if (QWidget* policy = Panel("tvwall-decode-policy", "DecodePolicyWidget")) {
        // While the slider is dragged its value shows whole above the panel.
        QWidget* slider = Named(policy, "horizontalSlider");
        QPushButton* handle = slider ? slider->findChild<QPushButton*>() : nullptr;
        if (handle) {
            // Pressed, moved and released in separate steps, so that the picture is taken while
            // the button is still down.
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
            const QPoint to(slider->width() / 2, slider->height() / 2);
            // The move names the left button as held, which makes it a drag. The target is the
            // slider's middle, converted into the coordinates of the handle, which must be the
            // slider's direct child.
            QMouseEvent drag(QEvent::MouseMove, handle->mapFromParent(to), slider->mapToGlobal(to), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &drag);
            Pump(300);
            Screen("tvwall-decode-policy-drag", dlg);
            // The point is converted anew, because the handle may have moved with the drag.
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromParent(to));
            Pump(100);
        } else {
            Fail("the decode policy has no slider handle");
        }
        policy->hide();
    }
    Tool(page, "pDisplayRegionBtn", "DisplayRegion");
    if (QWidget* region = Panel("tvwall-display-region", "DisplayRegionWidget"))
        region->hide();

    // The item is translated with the program's own context and source text. The spelling has to
    // be the program's too: translate returns an unknown text unchanged, and no entry would match
    // it.
    FromWindowMenu(window, QCoreApplication::translate("QTvWallOperateWidget", "Window Infomation"),
                   "tvwall-window-menu", "tvwall-window-info");
    // No name for the menu, as its picture was taken with the call above.
    FromWindowMenu(window, QCoreApplication::translate("QTvWallOperateWidget", "Channel List"), QString(),
                   "tvwall-channel-list");
    FromWindowMenu(window, QCoreApplication::translate("QTvWallOperateWidget", "MXN"), QString(),
                   "tvwall-window-split");

    // The scene preview: the wall to arrange before it is published.
    Tool(page, "pRealTvBtn", "ScenePreview");
    if (WaitShown("QScenePreviewWidget")) {
        Pump(500);
        Screen("tvwall-scene-preview", dlg);
    } else {
        Fail("the scene preview shows no publish bar");
    }
    // Pressed again to leave the scene preview before the plan panel is opened.
    Tool(page, "pRealTvBtn", "ScenePreview");

    Plans(dlg, page);
}
