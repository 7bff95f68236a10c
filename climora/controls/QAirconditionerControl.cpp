/*
 * Shows an air conditioner's state and sends its switch, temperature, mode and fan speed commands.
 * A status record comes in through initControl, which refreshes the display and the pop-ups' check
 * marks. A click goes out through sendField, which sets one field of a command record, and the
 * shown value changes once the answer reports success. The pop-ups' check marks move at the press
 * instead and go back if the command is refused. While a command is out, further command clicks
 * are dropped, which the pending state relies on.
 */
#include "QAirconditionerControl.h"

#include "AmbixStatusRecord.h"
#include "gauges/QAirconditionerDiaplayWidget.h"
#include "gauges/QIconButton.h"
#include "gauges/QIconTitleButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One choice of a pop-up: `picture` and `toolTip` go on the button that opens the pop-up, `button`
// is the object name of the choice's own button, and `slot` is what its click calls.
struct Choice {
    const char* picture;
    const char* toolTip;
    const char* button;
    const char* slot;
};

// The index is the value sent in Mode and read back from it: a Mode of 1 shows air_cold. kSpeeds
// works the same way for WindSpeed, so entries cannot be reordered.
const Choice kModes[] = {
    {"air_auto", "自动(模式)", "btnModeAuto", SLOT(onModeAutoClicked())},
    {"air_cold", "制冷", "btnModeRefrigeration", SLOT(onModeRefrigerationClicked())},
    {"air_hot", "制热", "btnModeHeating", SLOT(onModeHeatingClicked())},
    {"air_aeration", "通风", "btnModeVentilation", SLOT(onModeVentilationClicked())},
    {"air_wet", "抽湿", "btnModeDehumidification", SLOT(onModeDehumidificationClicked())},
};
const Choice kSpeeds[] = {
    {"air_auto", "自动(风速)", "btnFanAuto", SLOT(onFanAutoClicked())},
    {"air_wind01", "低速", "btnFanLow", SLOT(onFanLowClicked())},
    {"air_wind02", "中速", "btnFanMid", SLOT(onFanMidClicked())},
    {"air_wind03", "高速", "btnFanHigh", SLOT(onFanHighClicked())},
};
// Both counts bound the table lookups and the pop-ups' loops, so they must follow the tables'
// lengths.
constexpr int kModeCount = 5;
constexpr int kSpeedCount = 4;

QIconButton* IconButton(QWidget* parent, const char* name)
{
    return MakeFixed<QIconButton>(parent, name, 52, 52);
}

} // namespace

QAirconditionerControl::QAirconditionerControl(QWidget* parent) : QControlFrame(parent)
{
    setObjectName("AirConditionerForm");
    resize(416, 430);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_title = MakeControlTitleBar(this, 200, 200);
    grid->addWidget(m_title.bar, 0, 0);

    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 9, 0, 9);
    m_wSwitch = new QWidget(this);
    m_wSwitch->setObjectName("m_wSwitch");
    auto* switchColumn = new QVBoxLayout(m_wSwitch);
    switchColumn->setContentsMargins(10, 10, 10, 10);
    m_btnSwitch = IconButton(m_wSwitch, "m_btnSwitch");
    switchColumn->addWidget(m_btnSwitch);
    middle->addWidget(m_wSwitch);
    m_wAirconditionerTmp = new QAirconditionerDiaplayWidget(this);
    m_wAirconditionerTmp->setObjectName("m_wAirconditionerTmp");
    m_wAirconditionerTmp->setMinimumSize(200, 90);
    middle->addWidget(m_wAirconditionerTmp);
    grid->addLayout(middle, 1, 0);

    m_wButtonGroup = new QWidget(this);
    m_wButtonGroup->setObjectName("m_wButtonGroup");
    auto* buttons = new QHBoxLayout(m_wButtonGroup);
    buttons->setSpacing(5);
    buttons->setContentsMargins(10, 10, 10, 10);
    m_btnMode = IconButton(m_wButtonGroup, "m_btnMode");
    m_btnSpeed = IconButton(m_wButtonGroup, "m_btnSpeed");
    m_btnDecreaseTmp = IconButton(m_wButtonGroup, "m_btnDecreaseTmp");
    m_btnIncreaseTmp = IconButton(m_wButtonGroup, "m_btnIncreaseTmp");
    for (QWidget* button : {m_btnMode, m_btnSpeed, m_btnDecreaseTmp, m_btnIncreaseTmp})
        buttons->addWidget(button);
    grid->addWidget(m_wButtonGroup, 2, 0);

    // Connects the on_<object name>_clicked slots, so the buttons must exist and be named by now.
    // The pop-ups' buttons are made later and are connected in buildPopup.
    QMetaObject::connectSlotsByName(this);
    initializationUi();
    initStyle();
}

QAirconditionerControl::~QAirconditionerControl() = default;

void QAirconditionerControl::initializationUi()
{
    m_title.bound->setStyleSheet(UnboundMarkerStyle());
    const QDir dir = AmbixPictureDir();
    m_btnSwitch->setPixmaps("air_switch_off", dir);
    m_btnMode->setPixmaps("air_auto", dir);
    m_btnSpeed->setPixmaps("air_auto", dir);
    m_btnDecreaseTmp->setPixmaps("air_temperature_low", dir);
    m_btnDecreaseTmp->setToolTip(QStringLiteral("降温"));
    m_btnIncreaseTmp->setPixmaps("air_temperature_high", dir);
    m_btnIncreaseTmp->setToolTip(QStringLiteral("升温"));
}

void QAirconditionerControl::initStyle() {}

int QAirconditionerControl::ownDeviceType() const
{
    return AMBIX_AIR_CONDITION;
}

void QAirconditionerControl::setBindStatus(bool bound)
{
    m_bBinded = bound;
    // Disabling the title bar also disables the bound marker inside it, which brings up the
    // marker's offline picture.
    for (QWidget* widget : {m_title.bar, m_wButtonGroup, m_wSwitch, static_cast<QWidget*>(m_wAirconditionerTmp)})
        widget->setEnabled(bound);
    update();
}

void QAirconditionerControl::setOnlineStatus(bool online)
{
    m_bOnline = online;
    m_title.title->setOnline(online);
    // Going offline puts the display back to 22 degrees, automatic mode and fan, and off. The
    // tooltip is cleared last because setSwitchStatus has just set one.
    if (!online) {
        setCurrentTemperature(22);
        setAirconditionerMode(ModeAuto);
        setWindSpeedMode(WindAuto);
        setSwitchStatus(SwitchOff);
        m_btnSwitch->setToolTip(QString());
    }
    update();
}

void QAirconditionerControl::setSwitchStatus(SwitchStatus status)
{
    m_eSwitch = status;
    const QDir dir = AmbixPictureDir();
    if (status == SwitchOff) {
        m_btnSwitch->setPixmaps("air_switch_off", dir);
        m_btnSwitch->setToolTip(QStringLiteral("状态:关"));
    } else {
        m_btnSwitch->setPixmaps("air_switch_on", dir);
        // A status other than on or off gets the "on" picture and keeps the tooltip it had.
        if (status == SwitchOn)
            m_btnSwitch->setToolTip(QStringLiteral("状态:开"));
    }
    update();
}

void QAirconditionerControl::setCurrentTemperature(int temperature)
{
    m_nTemperature = temperature;
    m_wAirconditionerTmp->setTemperature(temperature);
}

void QAirconditionerControl::setAirconditionerMode(AirconditionerMode mode)
{
    m_eMode = mode;
    // A mode outside the table is still kept in m_eMode; the button then shows the automatic
    // picture with its earlier tooltip.
    if (mode >= 0 && mode < kModeCount) {
        m_btnMode->setPixmaps(kModes[mode].picture, AmbixPictureDir());
        m_btnMode->setToolTip(QString::fromUtf8(kModes[mode].toolTip));
    } else {
        m_btnMode->setPixmaps("air_auto", AmbixPictureDir());
    }
    update();
}

void QAirconditionerControl::setWindSpeedMode(WindSpeedMode speed)
{
    m_eWindSpeed = speed;
    const Choice& choice = speed >= 0 && speed < kSpeedCount ? kSpeeds[speed] : kSpeeds[WindAuto];
    m_btnSpeed->setPixmaps(choice.picture, AmbixPictureDir());
    m_btnSpeed->setToolTip(QString::fromUtf8(choice.toolTip));
    update();
}

void QAirconditionerControl::initControl(tagAmbixBaseControl* record)
{
    const auto* air = ownRecord<ControlAirConditioning>(record);
    if (!air)
        return;
    // This must come first: for an offline device it resets the display, and would otherwise wipe
    // the values set below.
    setOnlineStatus(air->Online != 0);
    setSwitchStatus(air->On.Value == 1 ? SwitchOn : SwitchOff);
    setCurrentTemperature(air->Temperature.Value);
    setAirconditionerMode(static_cast<AirconditionerMode>(air->Mode.Value));
    setWindSpeedMode(static_cast<WindSpeedMode>(air->WindSpeed.Value));
    // The marks follow the members the setters above have just stored. Until a pop-up is first
    // opened it has no buttons, and markCurrent does nothing.
    markCurrent(m_fanPopup, m_eWindSpeed);
    markCurrent(m_modePopup, m_eMode);
    setDeviceExist(true);
}

void QAirconditionerControl::markCurrent(Popup& popup, int index)
{
    if (index < 0 || index >= popup.buttons.size())
        return;
    // Unchecking before checking keeps the mark when the old and new button are the same.
    if (popup.current)
        popup.current->setChecked(false);
    popup.current = popup.buttons.at(index);
    popup.current->setChecked(true);
}

void QAirconditionerControl::on_m_btnSwitch_clicked()
{
    if (commandOut())
        return;
    if (!deviceExist() || !m_bOnline) {
        setSwitchStatus(SwitchOff);
        commandAllowed(m_bOnline);
        return;
    }
    // The switch shows what was asked once the controller took it.
    const bool flips = m_eSwitch == SwitchOn || m_eSwitch == SwitchOff;
    // Worked out at the press and captured, so a status record that comes in before the answer
    // does not alter what is shown on success.
    const SwitchStatus next = m_eSwitch == SwitchOn ? SwitchOff : SwitchOn;
    // Off sends 1, any other status sends 0. From a status that is neither on nor off, the answer
    // leaves m_eSwitch as it is and the signal carries it unchanged.
    sendField(&ControlAirConditioning::On, m_eSwitch == SwitchOff ? 1 : 0, "控制空调开关失败",
              [this, flips, next](bool success) {
                  if (!success)
                      return;
                  if (flips)
                      setSwitchStatus(next);
                  emit switchStatusChanged(m_eSwitch);
              });
}

void QAirconditionerControl::stepTemperature(int delta)
{
    // m_nTemperature moves only on success, so a click during the wait has to be dropped: two
    // quick steps up from 22 would both ask for 23.
    if (commandOut() || !commandAllowed(m_bOnline))
        return;
    const int temperature = m_nTemperature + delta;
    controlTemperature(temperature, [this, temperature, delta](bool success) {
        if (!success)
            return;
        setCurrentTemperature(temperature);
        if (delta < 0)
            emit temperatureDecrease();
        else
            emit temperatureIncrease();
    });
}

void QAirconditionerControl::on_m_btnDecreaseTmp_clicked()
{
    stepTemperature(-1);
}

void QAirconditionerControl::on_m_btnIncreaseTmp_clicked()
{
    stepTemperature(1);
}

void QAirconditionerControl::controlTemperature(int temperature, Answered answered)
{
    sendField(&ControlAirConditioning::Temperature, temperature, "调节温度失败", std::move(answered));
}

void QAirconditionerControl::sendField(tagAmbixOptional ControlAirConditioning::*field, int value,
                                       const char* failureText, Answered answered)
{
    // The member pointer lets one function serve every field: Mode with value 1 becomes {true, 1},
    // and the other fields stay as commandRecord left them.
    auto record = commandRecord<ControlAirConditioning>();
    record.*field = {true, value};
    sendCommand(record, &DeviceMgr::IDevice::ControlAirConditioning, failureText, std::move(answered));
}

void QAirconditionerControl::buildPopup(Popup& popup, int which, int current)
{
    popup.widget = new QWidget(this, Qt::Popup);
    popup.widget->setObjectName(which == 0 ? "ModePopup" : "FanSpeedPopup");
    auto* row = new QHBoxLayout(popup.widget);
    row->setContentsMargins(10, 10, 10, 10);
    const Choice* choices = which == 0 ? kModes : kSpeeds;
    const int count = which == 0 ? kModeCount : kSpeedCount;
    // Buttons are appended in value order, so a value is also the index markCurrent looks up.
    for (int value = 0; value < count; ++value) {
        auto* button = MakeFixed<QPushButton>(popup.widget, choices[value].button, 52, 52);
        button->setCheckable(true);
        button->setToolTip(QString::fromUtf8(choices[value].toolTip));
        connect(button, SIGNAL(clicked()), this, choices[value].slot);
        row->addWidget(button);
        popup.buttons.append(button);
        if (value == current) {
            button->setChecked(true);
            popup.current = button;
        }
    }
}

void QAirconditionerControl::showPopup(Popup& popup, int which, QWidget* anchor, int index)
{
    if (!popup.widget)
        buildPopup(popup, which, index);
    // The pop-up is 72 high and starts 74 above the button, leaving a gap of 2. Its width holds
    // the 52-wide buttons, margins of 10 and 10 for each gap: 5 * 52 + 20 + 40 = 320, and 4 * 52 +
    // 20 + 30 = 258.
    const QPoint corner = anchor->mapToGlobal(QPoint(0, 0));
    if (which == 0)
        popup.widget->setGeometry(corner.x(), corner.y() - 74, 320, 72);
    else
        popup.widget->setGeometry(corner.x() - 62, corner.y() - 74, 258, 72);
    // Needed at each opening, because going offline resets the mode and fan speed without moving
    // the marks.
    markCurrent(popup, index);
    popup.widget->show();
}

void QAirconditionerControl::on_m_btnMode_clicked()
{
    showPopup(m_modePopup, 0, m_btnMode, m_eMode);
}

void QAirconditionerControl::on_m_btnSpeed_clicked()
{
    showPopup(m_fanPopup, 1, m_btnSpeed, m_eWindSpeed);
}

void QAirconditionerControl::choose(Popup& popup, int value)
{
    auto* clicked = qobject_cast<QPushButton*>(sender());
    if (commandOut()) {
        // A checkable button has already toggled itself when clicked() arrives, so toggling it
        // again restores its mark.
        if (clicked)
            clicked->setChecked(!clicked->isChecked()); // the press waits for nothing: undone
        return;
    }
    // m_pPending holds the pressed button until the answer, while popup.current stays on the last
    // accepted one, so that restoreChoice has something to go back to.
    m_pPending = clicked;
    if (m_pPending)
        m_pPending->setChecked(true);
    if (popup.current)
        popup.current->setChecked(false);
    // Both pop-ups share this path; the address of the one passed in tells which field to send.
    if (&popup == &m_modePopup)
        controlMode(static_cast<AirconditionerMode>(value));
    else
        controlSpeed(static_cast<WindSpeedMode>(value));
}

void QAirconditionerControl::restoreChoice(Popup& popup)
{
    if (!popup.current || !m_pPending)
        return;
    m_pPending->setChecked(false);
    popup.current->setChecked(true);
}

// A mode or fan speed the controller refuses shows no box: the pop-up's
// check marks going back to the previous choice say it.
void QAirconditionerControl::sendChoice(Popup& popup, tagAmbixOptional ControlAirConditioning::*field, int value,
                                        std::function<void()> show)
{
    if (!commandAllowed(m_bOnline)) {
        restoreChoice(popup);
        return;
    }
    // The answer reads m_pPending only when it arrives. That is still the button of this command,
    // since choose takes no other press while one is out. `popup` is captured by reference, so it
    // must be one of this object's members and not a local.
    sendField(field, value, nullptr, [this, &popup, show = std::move(show)](bool success) {
        if (!success) {
            restoreChoice(popup);
            return;
        }
        popup.current = m_pPending;
        show();
    });
}

void QAirconditionerControl::controlMode(AirconditionerMode mode)
{
    // Runs only after success, so a refused mode leaves m_eMode and the button's picture
    // untouched.
    sendChoice(m_modePopup, &ControlAirConditioning::Mode, mode, [this, mode] {
        if (mode >= 0 && mode < kModeCount)
            setAirconditionerMode(mode);
    });
}

void QAirconditionerControl::controlSpeed(WindSpeedMode speed)
{
    sendChoice(m_fanPopup, &ControlAirConditioning::WindSpeed, speed, [this, speed] {
        if (speed >= 0 && speed < kSpeedCount)
            setWindSpeedMode(speed);
    });
}

// Each of these slots passes the value its button stands for, which must equal the button's index
// in kModes or kSpeeds. choose finds the button through sender(), so they have to be called by a
// button's signal; a direct call would have no button to mark.
void QAirconditionerControl::onModeAutoClicked() { choose(m_modePopup, ModeAuto); }
void QAirconditionerControl::onModeRefrigerationClicked() { choose(m_modePopup, ModeCooling); }
void QAirconditionerControl::onModeHeatingClicked() { choose(m_modePopup, ModeHeating); }
void QAirconditionerControl::onModeVentilationClicked() { choose(m_modePopup, ModeVentilation); }
void QAirconditionerControl::onModeDehumidificationClicked() { choose(m_modePopup, ModeDehumidification); }
void QAirconditionerControl::onFanAutoClicked() { choose(m_fanPopup, WindAuto); }
void QAirconditionerControl::onFanLowClicked() { choose(m_fanPopup, WindLow); }
void QAirconditionerControl::onFanMidClicked() { choose(m_fanPopup, WindMiddle); }
void QAirconditionerControl::onFanHighClicked() { choose(m_fanPopup, WindHigh); }
