/*
 * Builds the device form, checks what is typed and hands the result to the device service as an
 * addition or an update. The caller constructs the dialog and calls SetDialogMode() before showing
 * it; that stores the id, where -1 stands for an addition, and the old values that later decide
 * which changes are logged. OK runs OnBtnAddClicked(), which goes through ApplyDevice(),
 * CheckInput() and FindDuplicate() and leaves the dialog open if one of them refuses. A failed
 * check marks one field through MarkField(), and the change handlers take its hint away again.
 * Choosing another device kind reshapes the form and resets the port.
 */
#include "ManulAddDevice.h"

#include "DeviceNames.h"
#include "DeviceSortKey.h"
#include "OperatorLog.h"
#include "QIpAddrEdit.h"
#include "QIpPartLineEdit.h"
#include "WLabel.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/inputs/NxLineEdit.h>
#include <formkit/menus/NxComboBox.h>
#include <formkit/views/NxListView.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

constexpr int kDefaultPort = 37777;
constexpr int kControllerPort = 6065;
// An index into cmbDevType, so it has to match the item order in retranslateUi(), where entry 2 is
// "Intelligence".
constexpr int kControllerKind = 2;
// The form's height, and what the two credential rows take of it.
constexpr int kFormHeight = 270;
// Two rows at setupUi()'s step of 40, so it has to follow that step; hiding them takes the form
// from 270 to 190.
constexpr int kCredentialRows = 80;

// Keeps pastes out of the password field: the paste keys, the X11 middle
// button and drops.
class PasteBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return true;
            break;
        // Qt's line edit inserts the X11 selection when the middle button is released, so stopping
        // the press alone would not keep it out.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                return true;
            break;
        case QEvent::Drop:
        case QEvent::DragEnter:
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

WLabel* MakeLabel(QWidget* parent, const char* name, int y)
{
    WLabel* label = new WLabel(parent);
    label->setObjectName(name);
    label->setGeometry(10, y, 122, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A field is 26 high and a label 24, so starting one pixel higher centres both on the same line:
// at y = 20 the label spans 20 to 44 and the field 19 to 45.
template <typename Field>
Field* MakeField(QWidget* parent, const char* name, int y)
{
    Field* field = new Field(parent);
    field->setObjectName(name);
    field->setGeometry(140, y - 1, 200, 26);
    return field;
}

} // namespace

void Ui::ManulAddDevice::setupUi(QWidget* form)
{
    form->setObjectName("ManulAddDevice");
    form->resize(369, kFormHeight);
    form->setFixedSize(369, kFormHeight);
    int y = 20;
    const int step = 40;
    lblTitle = MakeLabel(form, "lblTitle", y);
    editDevName = MakeField<NXGUI::NxLineEdit>(form, "editDevName", y);
    y += step;
    lblDevType = MakeLabel(form, "lblDevType", y);
    cmbDevType = MakeField<NXGUI::NxComboBox>(form, "cmbDevType", y);
    cmbDevType->setView(new NXGUI::NxListView(cmbDevType));
    y += step;
    labIPaddress = MakeLabel(form, "labIPaddress", y);
    editTxtIP = MakeField<QIpAddrEdit>(form, "editTxtIP", y);
    y += step;
    lblPort = MakeLabel(form, "lblPort", y);
    editDevPort = MakeField<NXGUI::NxLineEdit>(form, "editDevPort", y);
    y += step;
    // The credential rows hide as a whole for room-equipment controllers.
    widget_10 = new QWidget(form);
    widget_10->setObjectName("widget_10");
    widget_10->setGeometry(0, y - 2, 369, 30);
    lblUser = MakeLabel(widget_10, "lblUser", 2);
    editUserName = MakeField<NXGUI::NxLineEdit>(widget_10, "editUserName", 2);
    y += step;
    widget_11 = new QWidget(form);
    widget_11->setObjectName("widget_11");
    widget_11->setGeometry(0, y - 2, 369, 30);
    lblPsw = MakeLabel(widget_11, "lblPsw", 2);
    editPassWord = MakeField<NXGUI::NxLineEdit>(widget_11, "editPassWord", 2);
    editPassWord->setEchoMode(QLineEdit::Password);
    editPassWord->setContextMenuPolicy(Qt::NoContextMenu);
    editPassWord->setDragEnabled(false);
    editPassWord->setAcceptDrops(false);
    retranslateUi(form);
}

void Ui::ManulAddDevice::retranslateUi(QWidget*)
{
    lblTitle->setText(::ManulAddDevice::tr("Device Name:"));
    lblDevType->setText(::ManulAddDevice::tr("Dev Type:"));
    labIPaddress->setText(::ManulAddDevice::tr("IP/Domain Name:"));
    lblPort->setText(::ManulAddDevice::tr("Port:"));
    lblUser->setText(::ManulAddDevice::tr("User Name:"));
    lblPsw->setText(::ManulAddDevice::tr("Password:"));
    // Emptied first, so that a second call does not append the kinds again; the selection is lost
    // with it.
    cmbDevType->clear();
    // The item index is the device kind sent to the service.
    cmbDevType->addItems({::ManulAddDevice::tr("NETDevice"), ::ManulAddDevice::tr("WallDevice"),
                          ::ManulAddDevice::tr("Intelligence"), ::ManulAddDevice::tr("KVM"),
                          ::ManulAddDevice::tr("Platform")});
}

ManulAddDevice::ManulAddDevice(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr, QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::Ok, parent, NXGUI::NxDialog::CloseButtonHint),
      m_pDeviceMgrSvr(pDeviceMgrSvr)
{
    QWidget* form = new QWidget();
    ui.setupUi(form);
    AddCentralWidget(form);

    // Validators hold back typing only; text put in with setText() bypasses them. The 32 here
    // counts characters, while OnEditChanged() applies the tighter limit in units.
    ui.editDevName->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9a-zA-Z._!()\\[\\]{};',=+&^%~`@ \\-\\x{4e00}-\\x{9fa5}]{0,32}$")),
        ui.editDevName));
    ui.editUserName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9a-zA-Z_\\-+]*$")), ui.editUserName));
    ui.editUserName->setMaxLength(32);
    ui.editPassWord->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[\\x20-\\x7e]*$")), ui.editPassWord));
    ui.editPassWord->setMaxLength(32);
    ui.editPassWord->installEventFilter(new PasteBlocker(ui.editPassWord));
    ui.editDevPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,5}$")), ui.editDevPort));
    ui.editDevPort->setMaxLength(5);
    ui.cmbDevType->setCurrentIndex(0);

    connect(this, &NXGUI::NxCustomDialog::SignalOkButtonClicked, this, &ManulAddDevice::OnBtnAddClicked);
    // Return in any field confirms, as OK does (for a controller the password
    // field, where Return used to be the only way, is hidden); Escape leaves
    // the dialog as its title bar's close button does.
    NXGUI::PressOnReturn(this, Button(NXGUI::NxCustomDialog::Ok));
    NXGUI::CancelOnEscape(this);
    connect(ui.editDevName, &QLineEdit::textChanged, this, &ManulAddDevice::OnEditChanged);
    connect(ui.editDevPort, &QLineEdit::textChanged, this, &ManulAddDevice::OnEditPortChanged);
    connect(ui.editUserName, &QLineEdit::textChanged, this, &ManulAddDevice::OnEditUserChanged);
    connect(ui.editPassWord, &QLineEdit::textChanged, this,
            [this](const QString& text) { HideHintOnInput(ui.editPassWord, text); });
    connect(ui.editTxtIP, &QIpAddrEdit::textchanged, this, &ManulAddDevice::OnEditIPChanged);
    connect(ui.cmbDevType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ManulAddDevice::OnCurrentIndexChanged);
}

// The id and the mode must agree: ApplyDevice() looks only at the id, so -1 belongs to ModeAdd and
// the record's own id to ModeModify. In add mode the record is not read.
void ManulAddDevice::SetDialogMode(qint64 iUniqueID, int mode, const DeviceMgr::tagOrgDevice& record)
{
    m_iUniqueID = iUniqueID;
    if (mode == ModeAdd) {
        SetTitle(tr("Manual Add"));
        ui.editTxtIP->setEnabled(true);
        ui.editTxtIP->setText(QString());
        ui.editDevName->clear();
        ui.editDevPort->setText(QString::number(kDefaultPort));
        ui.editPassWord->clear();
        ui.editUserName->clear();
    } else if (mode == ModeModify) {
        m_strOldIP = QString::fromLocal8Bit(record.ip.c_str());
        m_strOldName = QString::fromLocal8Bit(record.name.c_str());
        m_nOldKind = record.deviceKind;
        m_strOldPort = QString::number(record.port);
        m_strOldUser = QString::fromLocal8Bit(record.user.c_str());
        m_strOldPassword = QString::fromLocal8Bit(record.password.c_str());
        SetTitle(tr("Modify Device"));
        SetButtonText(NXGUI::NxCustomDialog::Ok, tr("Save"));
        ui.editDevName->setText(m_strOldName);
        // If this changes the index, OnCurrentIndexChanged() runs at once and writes the kind's
        // port, so the stored port has to be filled in later: a controller stored with port 7000
        // gets 6065 here and 7000 below.
        if (m_nOldKind >= 0 && m_nOldKind < ui.cmbDevType->count())
            ui.cmbDevType->setCurrentIndex(m_nOldKind);
        ui.editUserName->setText(m_strOldUser);
        ui.editPassWord->setText(m_strOldPassword);
        // The stored port wins over the kind's default.
        ui.editDevPort->setText(m_strOldPort);
        m_bLocalAddress = m_strOldIP.contains("127.0.0.1");
        // The word shown is not an address; AddressText() returns m_strOldIP instead, so the
        // checks and the update still work with the stored one.
        if (m_bLocalAddress) {
            ui.editTxtIP->ShowWord(tr("Local"));
            ui.editTxtIP->setEnabled(false);
        } else {
            ui.editTxtIP->setText(m_strOldIP);
            ui.editTxtIP->setEnabled(true);
        }
    } else {
        return;
    }
    ui.editDevName->setReadOnly(false);
    ui.editDevName->selectAll();
    ui.editDevName->setFocus();
}

// The mark is set when the event loop next runs, so it takes the focus even if SetDialogMode()
// gave it to the name field before. With the dialog as context object, Qt drops the call if the
// dialog is gone by then.
void ManulAddDevice::AskForPassword(const QString& why)
{
    ui.editPassWord->setPlaceholderText(tr("Type the password"));
    ui.editPassWord->setToolTip(why);
    // The hint is placed beside the field, so it waits until the dialog shows.
    QTimer::singleShot(0, this, [this, why] { MarkField(ui.editPassWord, why); });
}

// Each change of the kind overwrites the port, also one typed by hand: 8000 becomes 37777 on going
// from NETDevice to WallDevice.
void ManulAddDevice::OnCurrentIndexChanged(int index)
{
    const bool controller = index == kControllerKind;
    ui.widget_10->setVisible(!controller);
    ui.widget_11->setVisible(!controller);
    // No empty rows where user and password were: the dialog closes up.
    QWidget* form = GetAddedCentralWidget();
    const int height = controller ? kFormHeight - kCredentialRows : kFormHeight;
    if (form && form->height() != height) {
        // Resizing by the difference keeps the space around the form: when it goes from 270 to
        // 190, a dialog 360 high becomes 280.
        const int change = height - form->height();
        const int before = this->height();
        form->setFixedHeight(height);
        // The layouts take the new height now, so the dialog may shrink below
        // its old minimum.
        for (QWidget* w = form; w; w = w == this ? nullptr : w->parentWidget()) {
            if (w->layout())
                w->layout()->activate();
        }
        resize(width(), before + change);
    }
    ui.editDevPort->setText(QString::number(controller ? kControllerPort : kDefaultPort));
}

// A title of exactly kTitleUnits stays whole. Ten ideographs and two letters make 30 + 2 = 32 and
// fit; eleven ideographs make 33, so the first ten remain.
QString ManulAddDevice::CutTitle(const QString& title)
{
    int units = 0;
    for (int i = 0; i < title.size(); ++i) {
        units += IsIdeograph(title.at(i)) ? 3 : 1;
        if (units > kTitleUnits)
            return title.left(i);
    }
    return title;
}

void ManulAddDevice::OnEditChanged(QString strInput)
{
    const QString cut = CutTitle(strInput);
    // setText() calls this method again through textChanged. The cut title is within the limit, so
    // the inner call cuts nothing and the recursion ends.
    if (cut != strInput)
        ui.editDevName->setText(cut);
    HideHintOnInput(ui.editDevName, cut);
}

void ManulAddDevice::OnEditIPChanged(QString strInput)
{
    HideHintOnInput(ui.editTxtIP, strInput);
}

void ManulAddDevice::OnEditPortChanged(QString strInput)
{
    HideHintOnInput(ui.editDevPort, strInput);
}

void ManulAddDevice::OnEditUserChanged(QString strInput)
{
    HideHintOnInput(ui.editUserName, strInput);
}

// An emptied field keeps its hint, so a message such as "Device name is empty!" stays until
// something is typed.
void ManulAddDevice::HideHintOnInput(NXGUI::NxLineEdit* field, const QString& text)
{
    if (!text.isEmpty() && field->errorState())
        field->showErrorHint(false, QString());
}

// HideHintOnInput() reacts only to a field in error state, so the state is set together with the
// hint. Selecting the text lets the next key replace the refused value.
void ManulAddDevice::MarkField(NXGUI::NxLineEdit* field, const QString& text)
{
    field->setReadOnly(false);
    field->selectAll();
    field->setFocus();
    field->setErrorState(true);
    field->showErrorHint(true, text);
}

QString ManulAddDevice::AddressText() const
{
    return m_bLocalAddress ? m_strOldIP : ui.editTxtIP->text();
}

// The checks run from the top row down and stop at the first failure, so at most one field is
// marked per attempt.
bool ManulAddDevice::CheckInput()
{
    const bool controller = ui.cmbDevType->currentIndex() == kControllerKind;
    if (ui.editDevName->text().isEmpty()) {
        MarkField(ui.editDevName, tr("Device name is empty!"));
        return false;
    }
    const QString address = AddressText();
    if (address.isEmpty()) {
        MarkField(ui.editTxtIP, tr("IP/Domain Name can not be empty!"));
        return false;
    }
    // An empty part means a leading, trailing or doubled dot: "192.168..1" splits into 192, 168,
    // an empty string and 1. The parts are not read as numbers, since a domain name is allowed
    // too.
    if (address.split('.', Qt::KeepEmptyParts).contains(QString())) {
        MarkField(ui.editTxtIP, tr("IP/Domain Name format not correct!"));
        return false;
    }
    if (ui.editDevPort->text().isEmpty()) {
        MarkField(ui.editDevPort, tr("Device's port can not be empty!"));
        return false;
    }
    // Keeps the later cast to unsigned short exact: 70000 fits the field's five digits but would
    // turn into 4464.
    if (ui.editDevPort->text().toUInt() >= 65536) {
        MarkField(ui.editDevPort, tr("Port can not be more than") + " " + QString::number(65535) + tr("!"));
        return false;
    }
    // A controller's credential rows are hidden, so a mark there could not be seen or answered.
    if (ui.editUserName->text().isEmpty() && !controller) {
        MarkField(ui.editUserName, tr("User name can not be empty!"));
        return false;
    }
    if (ui.editPassWord->text().isEmpty() && !controller) {
        MarkField(ui.editPassWord, tr("User password can not be empty!"));
        return false;
    }
    return true;
}

int ManulAddDevice::FindDuplicate(const QString& title, const QString& address, unsigned int port, qint64 uniqueId,
                                  const std::vector<DeviceMgr::tagOrgDevice>& devices)
{
    for (const DeviceMgr::tagOrgDevice& device : devices) {
        // Without this, a device saved under its old title would clash with itself.
        if (device.uniqueId == uniqueId)
            continue;
        if (QString::fromLocal8Bit(device.name.c_str()) == title)
            return 1;
        if (QString::fromLocal8Bit(device.ip.c_str()) == address && device.port == port)
            return 2;
    }
    return 0;
}

// Returns -1 if the dialog has to stay open, and 0 once the request went to the service, whatever
// the service answered.
int ManulAddDevice::ApplyDevice()
{
    std::vector<DeviceMgr::tagOrgDevice> devices;
    m_pDeviceMgrSvr->GetSignalSource(&devices);
    const bool adding = m_iUniqueID == -1;
    // Only an addition makes the list longer, so devices in a full list can still be modified.
    if (adding && devices.size() >= static_cast<std::size_t>(kMaxDevices)) {
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("Device count is more than %1!").arg(kMaxDevices),
                                             NXGUI::NxMessageBox::Yes);
        return -1;
    }
    if (!CheckInput())
        return -1;
    const QString title = ui.editDevName->text();
    const QString address = AddressText();
    const unsigned int port = ui.editDevPort->text().toUInt();
    const QString user = ui.editUserName->text();
    const QString password = ui.editPassWord->text();
    const int kind = ui.cmbDevType->currentIndex();
    switch (FindDuplicate(title, address, port, m_iUniqueID, devices)) {
    case 1:
        MarkField(ui.editDevName, tr("Device Title has in list!"));
        return -1;
    case 2:
        MarkField(ui.editTxtIP, tr("IP has in list!"));
        return -1;
    default:
        break;
    }
    // Named variables keep the bytes alive, so the constData() pointers stay valid through the
    // service call below.
    const QByteArray name8 = title.toLocal8Bit();
    const QByteArray address8 = address.toLocal8Bit();
    const QByteArray user8 = user.toLocal8Bit();
    const QByteArray password8 = password.toLocal8Bit();
    if (adding) {
        Foundation::Console("添加设备\n");
        // Only an addition the service took is logged (a KVM device, for
        // one, has no device object and is refused).
        if (m_pDeviceMgrSvr->AddDevice(name8.constData(), address8.constData(), static_cast<unsigned short>(port),
                                       user8.constData(), password8.constData(), kind))
            // Named with its port: two devices may share an address (room controllers).
            WriteOperatorLog(tr("add device %1 (%2:%3)").arg(title, address, QString::number(port)));
        return 0;
    }
    Foundation::Console("修改设备\n");
    // On -1 the update was not taken, and returning here keeps the changes below out of the
    // operator log.
    if (m_pDeviceMgrSvr->UpdateDevice(name8.constData(), address8.constData(), static_cast<unsigned short>(port),
                                      user8.constData(), password8.constData(), kind, m_iUniqueID) == -1)
        return 0;
    if (m_strOldName != title)
        WriteOperatorLog(tr("deviceName%1 update as%2").arg(m_strOldName, title));
    if (m_nOldKind != kind)
        WriteOperatorLog(
            tr("deviceType%1 update as%2").arg(ui.cmbDevType->itemText(m_nOldKind), ui.cmbDevType->itemText(kind)));
    if (m_strOldIP != address)
        WriteOperatorLog(tr("device%1 update as%2").arg(m_strOldIP, address));
    // Compared as a number written back to text, so typing 0080 for a stored 80 is not logged as a
    // change.
    if (m_strOldPort != QString::number(port))
        WriteOperatorLog(tr("devicePort%1 update as%2").arg(m_strOldPort, QString::number(port)));
    if (m_strOldUser != user)
        WriteOperatorLog(tr("deviceUser%1 update as%2").arg(m_strOldUser, user));
    // The password itself is never logged.
    if (m_strOldPassword != password)
        WriteOperatorLog(tr("deviceIP%1 passwd is updated").arg(address));
    return 0;
}

// After a -1 the dialog keeps its input, so the operator can correct it and press OK again.
void ManulAddDevice::OnBtnAddClicked()
{
    if (ApplyDevice() != -1)
        accept();
}
