// Gallery pictures of the kit's table views: both delegates, grid lines and a
// partly checked header box.
#include "GalleryRegistry.h"

#include <formkit/base/CommonFun.h>
#include <formkit/views/NxTableView.h>
#include <formkit/views/NxViewItemData.h>

#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>

namespace {

using NXGUI::ItemPixmapValue;
using NXGUI::struTreeViewData;

// One table row; online decides whether the second operation picture is enabled, checked sets the
// box in column 0.
struct Device {
    const char* name;
    const char* address;
    bool online;
    bool checked;
};

const Device kDevices[] = {
    {"解码器 A / Decoder A", "192.168.1.64", true, true},
    {"解码器 B / Decoder B", "192.168.1.65", true, false},
    {"拼接控制器 / Wall controller", "192.168.1.80", false, true},
    {"录像机 / Recorder", "192.168.1.90", true, false},
    {"平台 / Platform", "10.0.0.12", false, false},
};

// A page's table: check boxes in column 0, pictures in the last column.
QWidget* DeviceTable(QWidget* host, NXGUI::NxTableView* view, const ItemPixmapValue& first,
                     const ItemPixmapValue& second, const ItemPixmapValue& third)
{
    // The model is a child of the view and is deleted with it. It starts with no rows; the loop
    // below appends them.
    auto* model = new QStandardItemModel(0, 4, view);
    model->setHorizontalHeaderLabels({"序号 No.", "名称 Name", "地址 Address", "操作 Operation"});
    model->setHeaderData(0, Qt::Horizontal, int(Qt::Unchecked), Qt::CheckStateRole);
    model->setHeaderData(0, Qt::Horizontal, true, struTreeViewData::HeaderCheckableRole);
    view->setModel(model);
    int row = 0;
    for (const Device& d : kDevices) {
        auto* number = new QStandardItem(QString::number(++row));
        number->setCheckable(true);
        number->setCheckState(d.checked ? Qt::Checked : Qt::Unchecked);
        auto* operation = new QStandardItem;
        // One cell carries three pictures, each under its own role.
        operation->setData(QVariant::fromValue(first), struTreeViewData::PixmapRole1);
        operation->setData(QVariant::fromValue(second), struTreeViewData::PixmapRole2);
        operation->setData(QVariant::fromValue(third), struTreeViewData::PixmapRole3);
        // Offline rows, here the third and the fifth, get their second picture disabled; the other
        // rows leave the role unset.
        if (!d.online)
            operation->setData(false, struTreeViewData::PixmapEnabledRole2);
        model->appendRow(
            {number, new QStandardItem(QString::fromUtf8(d.name)), new QStandardItem(d.address), operation});
    }
    // These three take 420 of the 560 pixels, which leaves at most 140 for the pictures.
    view->setColumnWidth(0, 90);
    view->setColumnWidth(1, 200);
    view->setColumnWidth(2, 130);
    // The callers create the view without a parent; from here the host owns it, and Capture puts a
    // child of the host into its layout.
    view->setParent(host);
    view->setFixedSize(560, 200);
    return view;
}

// Both parts are read as Latin-1, so names outside that range would be garbled.
QString Skin(const char* folder, const char* file)
{
    return NXGUI::CommonFun::GetSkinPath(QString::fromLatin1(folder), QString::fromLatin1(file));
}

// Loads the pixmaps at the time of the call, so each skin's run reads its own files. A file that
// cannot be read gives a null QPixmap, not an error. The disabled picture is the same for every
// caller.
ItemPixmapValue PixmapPicture(const char* normal, const char* hover)
{
    return {{ItemPixmapValue::PixmapNormal, QPixmap(Skin("Formkit/Dialog", normal))},
            {ItemPixmapValue::PixmapHover, QPixmap(Skin("Formkit/Dialog", hover))},
            {ItemPixmapValue::PixmapDisabled, QPixmap(Skin("NxGui/CheckBox", "check-off-disabled.png"))}};
}

// Unlike PixmapPicture, this stores the file's path and a square size instead of a loaded pixmap,
// and sets no hover or disabled picture.
ItemPixmapValue SvgPicture(const char* file, int size)
{
    return {{ItemPixmapValue::PixmapNormal, Skin("NxGui/CheckBox", file)},
            {ItemPixmapValue::PixmapSize, QSize(size, size)}};
}

} // namespace

FORMKIT_GALLERY_ENTRY("NxTableView", [](QWidget* host) {
    auto* view = new NXGUI::NxTableView;
    return DeviceTable(host, view, PixmapPicture("restore.png", "restore-hover.png"),
                       PixmapPicture("max.png", "max-hover.png"), PixmapPicture("close.png", "close-hover.png"));
});

FORMKIT_GALLERY_ENTRY("NxTableViewSvg", [](QWidget* host) {
    auto* view = new NXGUI::NxTableViewSvg;
    view->SetVerizontalGridVisible(false);
    QWidget* table = DeviceTable(host, view, SvgPicture("select-n.svg", 16), SvgPicture("indeterminate-n.svg", 16),
                                 SvgPicture("unselect-n.svg", 20));
    // The cast holds because DeviceTable installs a QStandardItemModel. Each row was appended with
    // four items, so item(row, 3) is not null in the loop.
    auto* model = static_cast<QStandardItemModel*>(view->model());
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row, 3)->setData(int(Qt::AlignRight), struTreeViewData::PixmapAlignmentRole);
    return table;
});
