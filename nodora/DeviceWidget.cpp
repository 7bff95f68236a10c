/*
 * Shows one device as a fixed-size card with picture, name, type, model, address and port, and
 * passes the operator's clicks on to the page. The constructor builds the widgets, fills them from
 * the table record and connects the signals; later changes arrive through UpdateCard and
 * SetOnlineState. m_stuTabDev ties these together: it supplies the first texts, and its idUnique
 * names the device in the signals. Edit and delete buttons appear only while the mouse is over the
 * card.
 */
#include "DeviceWidget.h"

#include "DevMgrWidget.h"
#include "DeviceNames.h"
#include "DevicePictures.h"

#include <formkit/base/CommonFun.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/NxCheckBox.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace Ui {

void CDeviceWidget::setupUi(QWidget* card)
{
    card->setObjectName("CDeviceWidget");
    // Equal minimum and maximum sizes keep a layout from stretching the card, which the absolute
    // positions below rely on.
    card->resize(231, 263);
    card->setMinimumSize(231, 263);
    card->setMaximumSize(231, 263);
    card->setStyleSheet(QString());
    // Returns the widget with its own type, so each member can be assigned in the same line. The
    // card is the parent of every widget and deletes them with itself.
    auto place = [card](auto* widget, const char* name, int x, int y, int w, int h) {
        widget->setObjectName(name);
        widget->setGeometry(x, y, w, h);
        return widget;
    };
    cbSelect = place(new NXGUI::NxCheckBox(card), "cbSelect", 10, 10, 16, 16);
    btnUpdate = place(new QPushButton(card), "btnUpdate", 180, 10, 16, 16);
    btnDelete = place(new QPushButton(card), "btnDelete", 200, 10, 16, 16);
    lablePic = place(new QLabel(card), "lablePic", 60, 20, 120, 100);
    lablePic->setAlignment(Qt::AlignCenter);
    // Captions end at x = 91 and values start at x = 100. The five rows are 24 pixels apart, from
    // y = 130 to y = 226, so a further row would start at 250 and need a taller card.
    label_Type_2 = place(new QLabel(card), "label_Type_2", 10, 130, 81, 16);
    label_let_Name = place(new QLabel(card), "label_let_Name", 100, 130, 100, 16);
    btnOnline = place(new QPushButton(card), "btnOnline", 200, 130, 16, 16);
    btnOnline->setCheckable(true);
    label_Type = place(new QLabel(card), "label_Type", 10, 154, 81, 16);
    label_let_Type = place(new QLabel(card), "label_let_Type", 100, 154, 151, 16);
    label_Module = place(new QLabel(card), "label_Module", 10, 178, 81, 16);
    label_let_Module = place(new QLabel(card), "label_let_Module", 100, 178, 151, 16);
    label_Ip = place(new QLabel(card), "label_Ip", 10, 202, 81, 16);
    label_let_Ip = place(new QLabel(card), "label_let_Ip", 100, 202, 151, 16);
    label_Port = place(new QLabel(card), "label_Port", 10, 226, 81, 16);
    label_let_Port = place(new QLabel(card), "label_let_Port", 100, 226, 151, 16);
    for (QLabel* caption : {label_Type_2, label_Type, label_Module, label_Ip, label_Port})
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    retranslateUi(card);
}

// Renews the captions only. Translated values such as the type name or "Local" are set by InitCard
// and UpdateCard and keep their language until one of those runs again.
void CDeviceWidget::retranslateUi(QWidget* card)
{
    card->setWindowTitle(QCoreApplication::translate("CDeviceWidget", "CDeviceWidget"));
    label_Type_2->setText(QCoreApplication::translate("CDeviceWidget", "DeviceName:"));
    label_Type->setText(QCoreApplication::translate("CDeviceWidget", "DeviceType:"));
    label_Module->setText(QCoreApplication::translate("CDeviceWidget", "DeviceModule:"));
    label_Ip->setText(QCoreApplication::translate("CDeviceWidget", "ip:"));
    label_Port->setText(QCoreApplication::translate("CDeviceWidget", "Port"));
}

} // namespace Ui

// pTabDevice is dereferenced at once and must not be null. pPage may be null: the card then works,
// but its signals are not connected to a page. setupUi has to come before InitCard, which writes
// into the widgets it creates.
CDeviceWidget::CDeviceWidget(TabDevice_t* pTabDevice, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr, CDevMgrWidget* pPage,
                             QWidget* parent)
    : QWidget(parent), m_stuTabDev(*pTabDevice), m_pDeviceMgrSvr(pDeviceMgrSvr)
{
    ui.setupUi(this);
    InitCard();
    connect(ui.btnUpdate, &QPushButton::clicked, this, &CDeviceWidget::OnBtnUpdate);
    connect(ui.btnDelete, &QPushButton::clicked, this, &CDeviceWidget::OnBtnDel);
    connect(ui.cbSelect, &QCheckBox::stateChanged, this, &CDeviceWidget::OnStateChanged);
    if (pPage) {
        connect(this, &CDeviceWidget::SignalDeleteDevice, pPage, &CDevMgrWidget::OnDeleteSelectDevice);
        connect(this, &CDeviceWidget::SignalStateChanged, pPage, &CDevMgrWidget::StateChanedTableViewSelect);
        connect(this, &CDeviceWidget::SignalModifyDevice, pPage, &CDevMgrWidget::OnCardModifyDevice);
    }
}

CDeviceWidget::~CDeviceWidget() = default;

void CDeviceWidget::ShowPicture(int deviceType, const QString& deviceModel)
{
    // No size is given, so the whole picture is taken and the label centres it. The name depends
    // on type and model together, so a change of either calls for this again.
    m_pixDevice = SkinPicture("/DeviceManage/" + GetDevicePictureName(deviceType, deviceModel.toLocal8Bit()));
    ui.lablePic->setPixmap(m_pixDevice);
}

void CDeviceWidget::ShowName(const QString& name)
{
    // The 100 is the label's width from setupUi and must change with it. A longer name ends in an
    // ellipsis, and the tip always holds the full one.
    ui.label_let_Name->setText(ui.label_let_Name->fontMetrics().elidedText(name, Qt::ElideRight, 100));
    ui.label_let_Name->setToolTip(name);
}

void CDeviceWidget::ShowAddress(const QString& address)
{
    // "Local" stands for what the operator typed; the tip gives it.
    const QString shown = ShownCardAddress(address);
    ui.label_let_Ip->setText(shown);
    ui.label_let_Ip->setToolTip(shown == address ? QString() : address);
}

void CDeviceWidget::InitCard()
{
    ShowPicture(m_stuTabDev.deviceType, m_stuTabDev.deviceModel);
    ShowName(m_stuTabDev.name);
    ui.label_let_Type->setText(GetDeviceTypeName(m_stuTabDev.deviceType));
    ui.label_let_Module->setText(ShownVersionText(m_stuTabDev.deviceModel));
    ShowAddress(m_stuTabDev.domain);
    ui.label_let_Port->setText(QString::number(m_stuTabDev.port));
    ui.btnDelete->hide();
    ui.btnUpdate->hide();
    ui.cbSelect->hide();
    ui.btnOnline->setChecked(m_stuTabDev.online);
    SetOnlineState(m_stuTabDev.online);
}

void CDeviceWidget::UpdateCard(const DeviceMgr::tagOrgDevice& record)
{
    const QString name = QString::fromLocal8Bit(record.name.c_str());
    const QString model = QString::fromUtf8(record.versionInfo.deviceModel.c_str());
    ShowPicture(record.deviceType, model);
    ShowName(name);
    ui.label_let_Type->setText(GetDeviceTypeName(record.deviceType));
    ui.label_let_Module->setText(model);
    ShowAddress(QString::fromUtf8(record.ip.c_str()));
    ui.label_let_Port->setText(QString::number(record.port));
    // Keeps the stored record in step with the labels, since OnBtnDel hands it to the page.
    // idUnique is not touched: the card stays bound to its device, so the record passed in must
    // belong to that same device.
    m_stuTabDev.deviceType = record.deviceType;
    m_stuTabDev.name = name;
    m_stuTabDev.deviceModel = model;
    m_stuTabDev.domain = QString::fromUtf8(record.ip.c_str());
    m_stuTabDev.port = record.port;
    SetOnlineState(record.online);
}

void CDeviceWidget::SetOnlineState(bool online)
{
    ui.btnOnline->setChecked(online);
    // The skin is asked for on each call, so after a skin change this has to run again for the
    // labels to take the new colours. Offline devices get the paler or dimmer grey of their skin.
    const bool dark = NXGUI::CommonFun::GetSkinType() == 1;
    const QString style =
        dark ? (online ? "color:#ffffff" : "color:#646464;") : (online ? "color:#000000" : "color:#b0b0b0;");
    for (QLabel* label :
         {ui.label_Type_2, ui.label_Type, ui.label_Module, ui.label_Ip, ui.label_Port, ui.label_let_Name,
          ui.label_let_Type, ui.label_let_Module, ui.label_let_Ip, ui.label_let_Port})
        label->setStyleSheet(style);
}

void CDeviceWidget::SetCheckState(int state)
{
    // A real change makes the box emit stateChanged, so calls from code reach the page through
    // OnStateChanged just as clicks do. Setting the state it already has emits nothing, which
    // stops the card and the table from answering each other endlessly.
    ui.cbSelect->setCheckState(static_cast<Qt::CheckState>(state));
    ui.cbSelect->setVisible(state == Qt::Checked);
}

Qt::CheckState CDeviceWidget::GetCheckState() const
{
    return ui.cbSelect->checkState();
}

void CDeviceWidget::SetCheckVisible(bool visible)
{
    ui.cbSelect->setVisible(visible);
    // Remembered for leaveEvent, because hovering shows the box whatever was set here.
    m_bCheckVisible = visible;
}

void CDeviceWidget::OnBtnDel()
{
    // Passes the address of the stored record, unlike the other two signals, which identify the
    // device by idUnique.
    emit SignalDeleteDevice(&m_stuTabDev, this);
}

void CDeviceWidget::OnStateChanged(int state)
{
    emit SignalStateChanged(m_stuTabDev.idUnique, state, this);
}

void CDeviceWidget::OnBtnUpdate()
{
    for (QLabel* label : {ui.label_let_Name, ui.label_let_Ip, ui.label_let_Port})
        label->setEnabled(!label->isEnabled());
    DeviceMgr::tagOrgDevice record;
    // The record is fetched only to learn whether the device still exists; its contents are not
    // used. A null service counts as a missing device, and the page is then not asked to edit.
    if (!m_pDeviceMgrSvr || !m_pDeviceMgrSvr->GetDevice(m_stuTabDev.idUnique, &record)) {
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("no the device"), NXGUI::NxMessageBox::Yes);
        return;
    }
    emit SignalModifyDevice(m_stuTabDev.idUnique, this);
}

void CDeviceWidget::enterEvent(QEvent* event)
{
    ui.btnDelete->show();
    ui.btnUpdate->show();
    ui.cbSelect->show();
    QWidget::enterEvent(event);
}

void CDeviceWidget::leaveEvent(QEvent* event)
{
    ui.btnDelete->hide();
    ui.btnUpdate->hide();
    // Buttons go away, but the check box returns to what SetCheckVisible last asked for, so a page
    // in selection mode keeps its boxes.
    ui.cbSelect->setVisible(m_bCheckVisible);
    QWidget::leaveEvent(event);
}

void CDeviceWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent does not get its style sheet background and
    // border drawn unless it paints this primitive itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
