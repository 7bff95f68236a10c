// Gallery pictures of the kit's drop-downs: open combo list, the cascading
// pop-up with its sub list, the menu box's menus, the path box, and menu
// actions with their check marks. Pop-ups are windows of their own: each
// picture puts the box and its open pop-ups together where they stand.
#include "GalleryRegistry.h"

#include <formkit/menus/NxAction.h>
#include <formkit/menus/NxCascadingListComBox.h>
#include <formkit/menus/NxCascadingListWidget.h>
#include <formkit/menus/NxComboBox.h>
#include <formkit/menus/NxMenu.h>
#include <formkit/menus/NxMenuCustomCombox.h>
#include <formkit/menus/NxPathComboBox.h>
#include <formkit/views/NxListWidget.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <memory>

namespace {

const QPoint kBoxAt(200, 120);

// The box and its open windows, painted at their places on one picture.
QWidget* Together(QWidget* host, QWidget* box, const QList<QWidget*>& popups)
{
    QApplication::processEvents();
    QRect all(box->mapToGlobal(QPoint(0, 0)), box->size());
    for (QWidget* popup : popups)
        all |= popup->frameGeometry();
    QPixmap picture(all.size() + QSize(8, 8));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QPoint origin = all.topLeft() - QPoint(4, 4);
    painter.drawPixmap(box->mapToGlobal(QPoint(0, 0)) - origin, box->grab());
    for (QWidget* popup : popups)
        painter.drawPixmap(popup->frameGeometry().topLeft() - origin, popup->grab());
    painter.end();
    for (QWidget* popup : popups)
        popup->hide();
    auto* label = new QLabel(host);
    label->setPixmap(picture);
    return label;
}

template <typename Box>
std::unique_ptr<Box> Shown(Box* box, int width = 220)
{
    box->resize(width, 28);
    box->move(kBoxAt);
    box->show();
    QApplication::processEvents();
    return std::unique_ptr<Box>(box);
}

} // namespace

FORMKIT_GALLERY_ENTRY("NxComboBox-open", [](QWidget* host) {
    auto box = Shown(new NXGUI::NxComboBox);
    box->addItems({"大屏 1 / Wall 1", "大屏 2 / Wall 2", "会议室 / Meeting room", "指挥中心 / Command centre"});
    box->setCurrentIndex(1);
    box->showPopup();
    return Together(host, box.get(), {box->view()->window()});
});

FORMKIT_GALLERY_ENTRY("NxCascadingListComBox-open", [](QWidget* host) {
    auto box = Shown(new NXGUI::NxCascadingListComBox, 180);
    box->InitDate({{1, "解码器 / Decoders"}, {2, "平台 / Platforms"}, {3, "录像机 / Recorders"}},
                  {{1, {{10, "解码器 A"}, {11, "解码器 B"}, {12, "解码器 C"}}}, {3, {{30, "NVR 1"}}}});
    box->showPopup();
    auto* popup = qobject_cast<NXGUI::NxCascadingListWidget*>(box->GetPopupContainer());
    // The pointer resting on the first group opens its members beside it.
    for (auto* list : popup->findChildren<NXGUI::NxListWidget*>()) {
        if (list->hasMouseTracking())
            emit list->itemEntered(list->item(0));
    }
    return Together(host, box.get(), {popup});
});

FORMKIT_GALLERY_ENTRY("NxMenuCustomCombox-menu", [](QWidget* host) {
    auto box = Shown(new NXGUI::NxMenuCustomCombox(nullptr));
    QMap<int, QString> main{{1, "大屏 1 / Wall 1"}, {2, "大屏 2 / Wall 2"}, {3, "全部 / All walls"}};
    QMap<int, QMap<int, QString>> subs{{1, {{11, "屏幕 1-1"}, {12, "屏幕 1-2"}, {13, "屏幕 1-3"}}}};
    box->InitMenu(main, subs);
    box->addItem("大屏 2 / Wall 2");
    // Shown as the box shows it, without its modal loop: under the box at its
    // width, with the first entry's sub-menu open.
    auto* menu = box->findChild<NXGUI::NxMenu*>(QString(), Qt::FindDirectChildrenOnly);
    menu->setFixedWidth(box->width());
    menu->popup(box->mapToGlobal(QPoint(0, box->height() - 2)));
    QApplication::processEvents();
    QAction* first = menu->actions().first();
    menu->setActiveAction(first);
    first->menu()->popup(menu->mapToGlobal(menu->actionGeometry(first).topRight()));
    first->menu()->setActiveAction(first->menu()->actions().value(1));
    return Together(host, box.get(), {menu, first->menu()});
});

FORMKIT_GALLERY_ENTRY("NxPathComboBox", [](QWidget* host) {
    auto* box = new NXGUI::NxPathComboBox(host);
    box->addItem("/home/operator/Plans/morning-tour.xml");
    box->setFixedWidth(300);
    return box;
});

FORMKIT_GALLERY_ENTRY("NxMenu-actions", [](QWidget* host) {
    auto owner = Shown(new QWidget, 10);
    auto* menu = new NXGUI::NxMenu(owner.get());
    const struct {
        const char* text;
        Qt::CheckState state;
        bool sub;
    } entries[] = {{"解码器 A", Qt::Checked, false},
                   {"解码器 B", Qt::Unchecked, false},
                   {"平台 / Platforms", Qt::PartiallyChecked, true}};
    for (const auto& e : entries) {
        auto* action = new NXGUI::NxAction(QString::fromUtf8(e.text), menu);
        action->SetHasSubMenu(e.sub);
        action->SetCheckState(e.state);
        menu->addAction(action);
    }
    menu->addSeparator();
    menu->addAction("刷新 / Refresh");
    menu->popup(owner->mapToGlobal(QPoint(0, 0)));
    menu->setActiveAction(menu->actions().value(1));
    return Together(host, owner.get(), {menu});
});
