/*
 * Shows an ordinary lamp as a checkbox and a picture, and turns a click into a command for its
 * controller. State comes in through initControl, which passes it to setOnlineStatus and then
 * setSwitchStatus, where picture, checkbox and stored value change together. A click goes the
 * other way: it is checked, sent as a record, and the picture follows only once the controller
 * reports success.
 */
#include "QCentrolLightControl.h"

#include "AmbixStatusRecord.h"
#include "gauges/QIconTitleButton.h"

#include <foundation/Log.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {

const char kLampOff[] = "light_light_dis.png";
const char kLampOn[] = "light_light_02.png";

} // namespace

QCentrolLightControl::QCentrolLightControl(QWidget* parent) : QControlFrame(parent)
{
    setObjectName("CentralLightForm");
    resize(331, 230);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout_2");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_title = MakeControlTitleBar(this, 280, 280);
    grid->addWidget(m_title.bar, 0, 0, 1, 2);

    m_wLeft = new QWidget(this);
    m_wLeft->setObjectName("m_wLeft");
    auto* left = new QHBoxLayout(m_wLeft);
    left->addStretch();
    m_btnSwitch = MakeFixed<QCheckBox>(m_wLeft, "m_btnSwitch", 56, 120);
    left->addWidget(m_btnSwitch);
    left->addStretch();
    grid->addWidget(m_wLeft, 1, 0);

    m_wRight = new QWidget(this);
    m_wRight->setObjectName("m_wRight");
    auto* right = new QGridLayout(m_wRight);
    m_labLight = MakeFixed<QLabel>(m_wRight, "m_labLight", 141, 140);
    m_labLight->setFrameShape(QFrame::NoFrame);
    right->addWidget(m_labLight, 1, 1);
    right->setRowStretch(0, 1);
    right->setRowStretch(2, 1);
    right->setColumnStretch(0, 1);
    right->setColumnStretch(2, 1);
    grid->addWidget(m_wRight, 1, 1);

    // Links on_m_btnSwitch_clicked by the child's object name, so the switch must already exist
    // under this parent and carry that name.
    QMetaObject::connectSlotsByName(this);
    initializationUi();
    initStyle();
}

QCentrolLightControl::~QCentrolLightControl() = default;

void QCentrolLightControl::initializationUi() {}

void QCentrolLightControl::initStyle()
{
    m_title.bound->setStyleSheet(UnboundMarkerStyle());
    SetStyleIfChanged(m_labLight, PlainPictureStyle(kLampOff));
}

int QCentrolLightControl::ownDeviceType() const
{
    return AMBIX_COMM_LIGHT;
}

void QCentrolLightControl::setBindStatus(bool bound)
{
    m_bBinded = bound;
    m_title.bar->setEnabled(bound);
    m_title.bound->setEnabled(bound);
    m_btnSwitch->setEnabled(bound);
    update();
}

void QCentrolLightControl::setOnlineStatus(bool online)
{
    m_bOnline = online;
    m_title.title->setOnline(online);
    // Going offline also puts the lamp out and emits switchStatusChanged; coming online restores
    // nothing, so the caller sets the switch state afterwards.
    if (!online)
        setSwitchStatus(SwitchOff);
    update();
}

void QCentrolLightControl::setSwitchStatus(SwitchStatus status)
{
    m_eSwitch = status;
    if (status == SwitchOn) {
        Foundation::Log(Foundation::LogLevel::Debug, "ON");
        SetStyleIfChanged(m_labLight, PlainPictureStyle(kLampOn));
        // setChecked emits toggled but not clicked, so showing a state never sends a command back.
        m_btnSwitch->setChecked(true);
    } else if (status == SwitchOff) {
        Foundation::Log(Foundation::LogLevel::Debug, "OFF");
        SetStyleIfChanged(m_labLight, PlainPictureStyle(kLampOff));
        m_btnSwitch->setChecked(false);
    }
    emit switchStatusChanged(status);
}

void QCentrolLightControl::initControl(tagAmbixBaseControl* record)
{
    // Null for a missing record or one of another device type, which then leaves the control as it
    // was.
    const auto* lamp = ownRecord<ControlOrdinaryLamp>(record);
    if (!lamp)
        return;
    setOnlineStatus(lamp->Online != 0);
    // Only 1 counts as on; a value of 2 would show as off.
    setSwitchStatus(lamp->On == 1 ? SwitchOn : SwitchOff);
    m_btnSwitch->setChecked(lamp->On == 1);
    setDeviceExist(true);
}

void QCentrolLightControl::on_m_btnSwitch_clicked()
{
    // The checkbox has already flipped when clicked arrives: with the lamp off, a press gives true
    // here, and undoing it sets false.
    const bool on = m_btnSwitch->isChecked();
    if (commandOut()) {
        m_btnSwitch->setChecked(!on); // the press waits for nothing: undone
        return;
    }
    if (!deviceExist() || !m_bOnline) {
        m_btnSwitch->setChecked(false);
        // Called just for its message box; the condition above has already decided to refuse.
        commandAllowed(m_bOnline);
        return;
    }
    auto record = commandRecord<ControlOrdinaryLamp>();
    record.On = on ? 1 : 0;
    // A refusal leaves the switch as the operator clicked it, until the next notification.
    sendCommand(record, &DeviceMgr::IDevice::ControlOrdinaryLamp, "灯光开关失败", [this, on](bool success) {
        // The wanted state is captured by value because the answer comes later, when the checkbox
        // may show something else.
        if (success)
            setSwitchStatus(on ? SwitchOn : SwitchOff);
    });
}
