#include "CDeviceInfo.h"

#include "DeviceNames.h"
#include "DevicePictures.h"

#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/EscapeCancels.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, Qt::Alignment alignment = Qt::Alignment())
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    if (alignment)
        label->setAlignment(alignment);
    return label;
}

// The second column starts here at the least; the first column's texts take
// the room they need before it.
constexpr int kSecondColumnLeft = 307;
constexpr int kColumnGap = 4;
// Between the columns once the first one pushes the second aside.
constexpr int kColumnSpacing = 12;
// A version longer than this is cut, whole in its tool tip: the dialog stays on a small screen.
constexpr int kMaxVersionWidth = 480;

int TextWidth(const QLabel* label)
{
    return label->fontMetrics().horizontalAdvance(label->text()) + 2;
}

// A label as wide as its text needs, from its form width up to `right`.
void FitWidth(QLabel* label, int right)
{
    label->resize(qBound(label->width(), TextWidth(label), qMax(label->width(), right - label->x())), label->height());
}

} // namespace

void Ui::CDeviceInfo::setupUi(QWidget* form)
{
    form->setObjectName("CDeviceInfo");
    form->resize(452, 140);
    form->setMinimumSize(452, 140);
    const QString captionStyle = "font:12px \"Source Han Sans CN\";\nfont-weight:bold;";
    label_Pic = MakeLabel(form, "label_Pic", QRect(29, 23, 120, 75), Qt::AlignCenter);
    label_Modle = MakeLabel(form, "label_Modle", QRect(29, 103, 120, 20), Qt::AlignCenter);
    label_V = MakeLabel(form, "label_V", QRect(190, 36, 71, 21));
    label_V->setStyleSheet(captionStyle);
    label_Ver = MakeLabel(form, "label_Ver", QRect(190, 62, 111, 21));
    label_Date = MakeLabel(form, "label_Date", QRect(190, 83, 101, 16));
    label_SN = MakeLabel(form, "label_SN", QRect(307, 36, 54, 21));
    label_SN->setStyleSheet(captionStyle);
    label_Sn = MakeLabel(form, "label_Sn", QRect(308, 62, 141, 21));
    retranslateUi(form);
}

void Ui::CDeviceInfo::retranslateUi(QWidget* form)
{
    form->setWindowTitle(::CDeviceInfo::tr("CDeviceInfo"));
    label_V->setText(::CDeviceInfo::tr("SoftVersion"));
    label_SN->setText(::CDeviceInfo::tr("SN:"));
    // Our fonts are wider than the form's pixel widths: the captions take the room they need.
    label_V->ensurePolished();
    label_SN->ensurePolished();
    FitWidth(label_V, kSecondColumnLeft - kColumnGap);
    FitWidth(label_SN, form->width() - kColumnGap);
}

CDeviceInfo::CDeviceInfo(const DeviceMgr::tagOrgDevice* pOrgDevice, QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::StandardButtons(), parent, NXGUI::NxDialog::CloseButtonHint),
      m_pOrgDevice(pOrgDevice)
{
    QWidget* form = new QWidget();
    ui.setupUi(form);
    AddCentralWidget(form);
    // Read only: Escape leaves it as its close button does.
    NXGUI::CancelOnEscape(this);
    const DeviceMgr::tagDeviceVersionInfo& version = m_pOrgDevice->versionInfo;
    const QByteArray model(version.deviceModel.c_str());
    m_pixDevice = SkinPicture("/DeviceManage/" + GetDevicePictureName(m_pOrgDevice->deviceType, model));
    ui.label_Pic->setPixmap(m_pixDevice);
    ui.label_Modle->setText(ShownVersionText(QString(version.deviceModel.c_str())));
    const QString softVersion(version.softVersion.c_str());
    if (softVersion.isEmpty()) {
        ui.label_Ver->setText(tr("V: N/A"));
    } else {
        const QString whole = "V" + softVersion;
        // Whole, unless it is longer than any dialog should be; whole in the tool tip.
        ui.label_Ver->setText(QFontMetrics(ui.label_Ver->font()).elidedText(whole, Qt::ElideRight, kMaxVersionWidth));
        ui.label_Ver->setToolTip(whole);
    }
    const QString buildDate(version.buildDate.c_str());
    ui.label_Date->setText(buildDate.isEmpty() ? tr("Build: N/A") : tr("Build:") + buildDate);
    ui.label_Sn->setText(ShownVersionText(QString(version.serialNumber.c_str())));
    LayOutColumns(form);
    hideLine();
    m_pOrgDevice = nullptr;
}

void CDeviceInfo::LayOutColumns(QWidget* form)
{
    // The first column as wide as its widest text; the serial number's column
    // right of it, and the form as wide as both.
    int firstRight = 0;
    for (QLabel* label : {ui.label_V, ui.label_Ver, ui.label_Date}) {
        label->ensurePolished();
        label->resize(qMax(label->width(), TextWidth(label)), label->height());
        firstRight = qMax(firstRight, label->x() + label->width());
    }
    const int secondLeft = qMax(kSecondColumnLeft, firstRight + kColumnSpacing);
    const int shift = secondLeft - kSecondColumnLeft;
    int secondRight = 0;
    for (QLabel* label : {ui.label_SN, ui.label_Sn}) {
        label->ensurePolished();
        label->move(label->x() + shift, label->y());
        label->resize(qMax(label->width(), TextWidth(label)), label->height());
        secondRight = qMax(secondRight, label->x() + label->width());
    }
    form->setMinimumWidth(qMax(form->width(), secondRight + kColumnGap));
    form->resize(form->minimumWidth(), form->height());
}

void CDeviceInfo::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    NXGUI::NxCustomDialog::paintEvent(event);
}
