// Gallery pictures of the kit's dialogs, feedback widgets and small buttons.
#include "GalleryRegistry.h"

#include <formkit/base/NxSetting.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/dialogs/NxDialog.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/feedback/NotifyWidget.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <formkit/feedback/TipWidget.h>
#include <formkit/inputs/ColorSelector.h>
#include <formkit/inputs/FolderBar.h>
#include <formkit/inputs/NxPushButton.h>
#include <formkit/inputs/NxSwitchButton.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Horizontal counterpart of the column used for the basic controls: an empty widget parented to
// the host whose layout callers reach through row->layout(). Controls stand left to right in the
// order they are added.
QWidget* Row(QWidget* host, int spacing = 12)
{
    auto* row = new QWidget(host);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return row;
}

// Builds a message box as a parentless window and returns it without running it, so no modal loop
// holds up the gallery. The two button texts are optional and passed straight on; only the
// custom-text entry supplies them.
NXGUI::NxMessageBox* Box(NXGUI::NxMessageBox::IconType icon, const QString& title, const QString& text,
                         NXGUI::NxMessageBox::StandardButtons buttons, QSize size, const QString& okText = QString(),
                         const QString& cancelText = QString())
{
    auto* box =
        new NXGUI::NxMessageBox(title, text, buttons, nullptr, NXGUI::NxDialog::CloseButtonHint, okText, cancelText);
    box->resize(size);
    // QPixmap loads the file at once; a path that cannot be read gives a null pixmap and no error
    // here.
    box->SetIconImage(QPixmap(NXGUI::NxMessageBox::IconPath(icon)));
    return box;
}

// Reads the skin setting afresh on each call. The comparison is exact and case-sensitive, so any
// other value, "dark" included, gives false.
bool DarkSkin()
{
    return NXGUI::NxSetting::GetInstance()
               ->ReadValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"), QString())
               .toString() == QLatin1String("Dark");
}

} // namespace

// This factory ignores the host: the dialog has no parent and is therefore a window of its own.
FORMKIT_GALLERY_ENTRY("NxDialog", [](QWidget*) -> QWidget* {
    auto* dialog = new NXGUI::NxDialog(nullptr, NXGUI::NxDialog::MinMaxButtonsHint | NXGUI::NxDialog::CloseButtonHint);
    dialog->SetTitle("窗口信息 Window information");
    auto* body = new QLabel("大屏 1 / Wall 1 — 4 × 3 screens");
    body->setAlignment(Qt::AlignCenter);
    dialog->AddCentralWidget(body);
    dialog->resize(420, 240);
    return dialog;
});

FORMKIT_GALLERY_ENTRY("NxCustomDialog", [](QWidget*) -> QWidget* {
    auto* dialog = new NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::Other | NXGUI::NxCustomDialog::Ok |
                                                 NXGUI::NxCustomDialog::Cancel,
                                             nullptr, NXGUI::NxDialog::CloseButtonHint);
    dialog->SetTitle("添加设备 Add device");
    // Created without a parent, as are the line edits. addRow() makes the edits children of the
    // form, because the layout is installed on it, and the form itself is then handed to the
    // dialog.
    auto* form = new QWidget;
    auto* layout = new QFormLayout(form);
    layout->setContentsMargins(40, 20, 40, 10);
    layout->addRow("名称 Name", new QLineEdit("解码器 A"));
    layout->addRow("地址 Address", new QLineEdit("127.0.0.1"));
    dialog->AddCentralWidget(form);
    dialog->resize(440, 260);
    return dialog;
});

FORMKIT_GALLERY_ENTRY("NxMessageBox-Question", [](QWidget*) -> QWidget* {
    return Box(NXGUI::NxMessageBox::Question, "提示 Prompt", "确定删除该预案吗？ Delete this plan?",
               NXGUI::NxMessageBox::Yes | NXGUI::NxMessageBox::No, QSize(300, 164));
});

FORMKIT_GALLERY_ENTRY("NxMessageBox-Warning", [](QWidget*) -> QWidget* {
    return Box(NXGUI::NxMessageBox::Warning, "Velmora", "Velmora is running.",
               NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel, QSize(230, 125));
});

FORMKIT_GALLERY_ENTRY("NxMessageBox-Error", [](QWidget*) -> QWidget* {
    return Box(NXGUI::NxMessageBox::Error, "错误 Error", "登录失败 Login failed: the device refused the password.",
               NXGUI::NxMessageBox::Yes, QSize(300, 164));
});

FORMKIT_GALLERY_ENTRY("NxMessageBox-Success", [](QWidget*) -> QWidget* {
    return Box(NXGUI::NxMessageBox::Success, "提示 Prompt", "保存成功 Saved.", NXGUI::NxMessageBox::Yes,
               QSize(300, 164));
});

// "Replace" is passed as the OK text and "Keep" as the cancel text, while the standard buttons
// asked for remain Yes and No.
FORMKIT_GALLERY_ENTRY("NxMessageBox-CustomTexts", [](QWidget*) -> QWidget* {
    return Box(NXGUI::NxMessageBox::Prompt, "提示 Prompt", "Replace the plan on the wall?",
               NXGUI::NxMessageBox::Yes | NXGUI::NxMessageBox::No, QSize(300, 164), "Replace", "Keep");
});

// Works through the static NotifyManager: point it at a temporary area, add two messages, place
// the resulting toasts by hand, then detach the manager again. The order matters, as the toasts
// must exist before they can be moved.
FORMKIT_GALLERY_ENTRY("NotifyWidget", [](QWidget* host) -> QWidget* {
    auto* area = new QWidget(host);
    area->setFixedSize(260, 120);
    NotifyManager::setNotifyArea(area, 0, 0, 240, 120);
    NotifyManager::addNotify("开窗成功 Window opened");
    NotifyManager::addNotify("The number of open windows has reached the upper limit!", 1);
    // Lay the stack out as the slide leaves it.
    int y = 0;
    const QVector<NotifyWidget*> toasts = NotifyManager::instance()->toasts();
    // Runs from the last toast to the first, stacking downwards. With a last toast 40 pixels high,
    // it goes to y = 6 and the one before it to y = 46; the 6 pixels are a top margin, not a gap
    // between toasts. An empty list skips the loop.
    for (int i = toasts.size() - 1; i >= 0; --i) {
        toasts[i]->move(10, y + 6);
        y += toasts[i]->height();
    }
    // The manager outlives this picture, while the area goes away with the host, so the manager
    // must not be left referring to it.
    NotifyManager::setNotifyArea(nullptr, 0, 0, 0, 0);
    return area;
});

// Does not open a WaitWidget; it sets the two things that dialog can display side by side, 24
// pixels apart.
FORMKIT_GALLERY_ENTRY("WaitWidget", [](QWidget* host) -> QWidget* {
    QWidget* row = Row(host, 24);
    // The busy picture beside the spinner drawn when that picture is missing.
    auto* picture = new QLabel(row);
    // The path is relative, so the picture is found only when the gallery runs from the directory
    // that holds Skin. If it cannot be read, read() returns a null image and the label stays empty
    // beside the spinner.
    QImageReader reader("./Skin/DustyBlue/Formkit/WaitDialog/loading.gif");
    reader.jumpToImage(3);
    picture->setPixmap(QPixmap::fromImage(reader.read()));
    auto* spinner = new NXGUI::NxBusySpinner(row);
    row->layout()->addWidget(picture);
    row->layout()->addWidget(spinner);
    return row;
});

FORMKIT_GALLERY_ENTRY("ShadowEffect", [](QWidget* host) -> QWidget* {
    auto* area = new QWidget(host);
    area->setFixedSize(380, 110);
    // One row per panel: left edge, shadow width and the edges that get a shadow. Panels are 90
    // pixels wide and start 125 apart, which leaves 35 between neighbours; the last ends at 360 of
    // 380. Keep these gaps larger than the shadow widths when adding a row, or neighbouring
    // shadows meet.
    const struct {
        int x;
        int width;
        ShadowEffect::Frame edges;
    } panels[] = {
        {20, 5, ShadowEffect::Left | ShadowEffect::Top | ShadowEffect::Right | ShadowEffect::Bottom},
        {145, 8, ShadowEffect::Top},
        {270, 3, ShadowEffect::Left | ShadowEffect::Right | ShadowEffect::Bottom},
    };
    for (const auto& p : panels) {
        auto* panel = new QLabel(QString("width %1").arg(p.width), area);
        panel->setAlignment(Qt::AlignCenter);
        // A label paints no background of its own by default, so without this whatever lies behind
        // the panel would show through it.
        panel->setAutoFillBackground(true);
        panel->setGeometry(p.x, 20, 90, 70);
        // Black is lost on the dark page; the program's accent shadow shows there.
        auto* shadow =
            new ShadowEffect(DarkSkin() ? QColor(0x18, 0x90, 0xff) : QColor(0, 0, 0), p.width, p.edges, false, 80);
        // The constructor is not told which widget the shadow belongs to; attaching it supplies
        // the panel, so this comes before show().
        shadow->attachWidget(panel);
        shadow->show();
    }
    return area;
});

FORMKIT_GALLERY_ENTRY("TipWidget", [](QWidget*) -> QWidget* {
    auto* tip = new TipWidget("名称不能为空 Name is required", nullptr);
    // Pages give the text their own colour; the default red is hard to read on the dark body.
    if (DarkSkin())
        tip->setTipTextColor(QColor(0xff, 0x8f, 0x89));
    // The tip has no parent and no layout around it to give it a size, so the size is set here.
    tip->resize(220, 70);
    return tip;
});

FORMKIT_GALLERY_ENTRY("NxPushButton", [](QWidget* host) -> QWidget* {
    QWidget* row = Row(host);
    auto* ok = new NXGUI::NxPushButton("确定 OK", row);
    auto* cancel = new NXGUI::NxSubPushButton("取消 Cancel", row);
    auto* disabled = new NXGUI::NxPushButton("禁用 Disabled", row);
    disabled->setEnabled(false);
    // The casts are needed: the list mixes NxPushButton and NxSubPushButton pointers, and a braced
    // list in a range-for must deduce a single element type.
    for (QWidget* w : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel), static_cast<QWidget*>(disabled)})
        row->layout()->addWidget(w);
    return row;
});

FORMKIT_GALLERY_ENTRY("NxSwitchButton", [](QWidget* host) -> QWidget* {
    QWidget* row = Row(host);
    // One switch for each state, off on the left and on at the right.
    for (bool on : {false, true}) {
        auto* sw = new NXGUI::NxSwitchButton(row);
        sw->setFixedSize(30, 15);
        sw->setToggle(on, false);
        row->layout()->addWidget(sw);
    }
    return row;
});

FORMKIT_GALLERY_ENTRY("ColorSelector", [](QWidget* host) -> QWidget* {
    QWidget* row = Row(host);
    for (const QColor& c : {QColor(255, 128, 0), QColor(255, 0, 0), QColor(24, 144, 255), QColor(30, 30, 30)}) {
        auto* selector = new ColorSelector(row);
        selector->setFixedSize(90, 24);
        selector->setColor(c);
        row->layout()->addWidget(selector);
    }
    return row;
});

FORMKIT_GALLERY_ENTRY("FolderBar", [](QWidget* host) -> QWidget* {
    auto* bar = new FolderBar(host);
    // Style sheet rules can select a widget by object name, so changing this name can change how
    // the bar is drawn.
    bar->setObjectName("SignalSourceBar");
    bar->setFixedSize(220, 200);
    // Each title serves twice, as the text of the page and as the caption of its item. The
    // literals are UTF-8, hence the explicit fromUtf8().
    for (const char* title : {"信号源 Sources", "预案 Plans", "轮巡 Tours"}) {
        auto* content = new QLabel(QString::fromUtf8(title), bar);
        content->setAlignment(Qt::AlignCenter);
        bar->addItem(content, QString::fromUtf8(title));
    }
    return bar;
});
