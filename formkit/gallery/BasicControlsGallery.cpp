// Gallery pictures of the kit's small controls, line edit and tip label.
#include "GalleryRegistry.h"

#include <formkit/feedback/NxTipLabel.h>
#include <formkit/inputs/NxCheckBox.h>
#include <formkit/inputs/NxLineEdit.h>
#include <formkit/views/NxListView.h>
#include <formkit/views/NxListWidget.h>
#include <formkit/views/NxScrollBar.h>

#include <QHBoxLayout>
#include <QStringListModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Returns an empty column parented to the host. Its vertical layout is already installed, so an
// entry creates its controls with the column as parent and adds them through column->layout(), in
// top-to-bottom order.
QWidget* Column(QWidget* host)
{
    auto* column = new QWidget(host);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return column;
}

// Shared by the list view and list widget entries, which read it only when their factory is
// called. Ten rows in a view 140 pixels high leave at most 14 pixels each, so taller rows overflow
// and need scrolling.
const QStringList kItems{"大屏 1 / Wall 1",
                         "大屏 2 / Wall 2",
                         "会议室 / Meeting room",
                         "指挥中心 / Command centre",
                         "解码器 A",
                         "解码器 B",
                         "Encoder 3",
                         "Encoder 4",
                         "Camera 5",
                         "Camera 6"};

} // namespace

FORMKIT_GALLERY_ENTRY("NxCheckBox", [](QWidget* host) {
    QWidget* column = Column(host);
    auto* off = new NXGUI::NxCheckBox("未选中 Unchecked", column);
    auto* on = new NXGUI::NxCheckBox("已选中 Checked", column);
    on->setChecked(true);
    auto* partial = new NXGUI::NxCheckBox("部分 Partial", column);
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* disabled = new NXGUI::NxCheckBox("禁用 Disabled", column);
    disabled->setChecked(true);
    disabled->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(off), static_cast<QWidget*>(on), static_cast<QWidget*>(partial),
                       static_cast<QWidget*>(disabled)})
        column->layout()->addWidget(w);
    return column;
});

// With Qt's usual sizing a handle takes pageStep / (range + pageStep) of its groove: 30 / 130,
// about 23 percent, for the horizontal bar and 20 / 120, one sixth, for the vertical one.
FORMKIT_GALLERY_ENTRY("NxScrollBar", [](QWidget* host) {
    auto* row = new QWidget(host);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* hor = new NXGUI::NxHorScrollBar(row);
    hor->setRange(0, 100);
    hor->setPageStep(30);
    hor->setValue(40);
    hor->setFixedWidth(200);
    auto* ver = new NXGUI::NxVerScrollBar(row);
    ver->setRange(0, 100);
    ver->setPageStep(20);
    ver->setValue(10);
    ver->setFixedHeight(120);
    // The row is as tall as the 120-pixel vertical bar; the alignment pins the thin horizontal bar
    // to the top edge instead of letting it float at mid-height.
    layout->addWidget(hor, 0, Qt::AlignTop);
    layout->addWidget(ver);
    return row;
});

FORMKIT_GALLERY_ENTRY("NxListView", [](QWidget* host) {
    auto* view = new NXGUI::NxListView(host);
    // setModel() does not take ownership, so the model is made a child of the view and is deleted
    // with it.
    view->setModel(new QStringListModel(kItems, view));
    // The index comes from the model, so this has to follow setModel(). Row 1 is the second entry.
    view->setCurrentIndex(view->model()->index(1, 0));
    view->setFixedSize(220, 140);
    return view;
});

FORMKIT_GALLERY_ENTRY("NxListWidget", [](QWidget* host) {
    auto* list = new NXGUI::NxListWidget(host);
    list->addItems(kItems);
    // Rows count from 0, so this picks the third item; the items must be in the list first, or
    // there is no row to select.
    list->setCurrentRow(2);
    list->setFixedSize(220, 140);
    return list;
});

FORMKIT_GALLERY_ENTRY("NxLineEdit", [](QWidget* host) {
    QWidget* column = Column(host);
    auto* plain = new NXGUI::NxLineEdit(column);
    plain->setText("192.168.1.64");
    auto* placeholder = new NXGUI::NxLineEdit(column);
    placeholder->setPlaceholderText("请输入设备名称 Device name");
    auto* wrong = new NXGUI::NxLineEdit(column);
    wrong->setText("12a");
    wrong->setErrorState(true);
    // A style sheet does not re-evaluate its rules by itself when a widget's state changes after
    // polishing. Unpolishing and polishing again makes the style look at the edit as it is after
    // setErrorState().
    wrong->style()->unpolish(wrong);
    wrong->style()->polish(wrong);
    auto* disabled = new NXGUI::NxLineEdit(column);
    disabled->setText("禁用 Disabled");
    disabled->setEnabled(false);
    // All four pointers have the same type, so the braced list needs no casts.
    for (QWidget* w : {plain, placeholder, wrong, disabled}) {
        w->setFixedWidth(240);
        column->layout()->addWidget(w);
    }
    return column;
});

// The host is ignored: the label comes from Instance() and not from new, so the entry does not own
// it. The right-hand tip entry fetches its label the same way and sets its own text and placement,
// so neither entry should rely on what the other left behind.
FORMKIT_GALLERY_ENTRY("NxTipLabel-above", [](QWidget*) {
    NXGUI::NxTipLabel* tip = NXGUI::NxTipLabel::Instance();
    tip->ShowTip(nullptr, "只能输入数字 Digits only", NXGUI::NxTipLabel::ShowAbove);
    return static_cast<QWidget*>(tip);
});

FORMKIT_GALLERY_ENTRY("NxTipLabel-right", [](QWidget*) {
    NXGUI::NxTipLabel* tip = NXGUI::NxTipLabel::Instance();
    tip->ShowTip(nullptr,
                 "名称长度不能超过 32 个字节，请缩短名称后再保存。The name may hold at most 32 bytes; "
                 "shorten it before saving.",
                 NXGUI::NxTipLabel::ShowRight);
    return static_cast<QWidget*>(tip);
});
