/*
 * Shows a lamp's state and sends switch and level changes. Records set the online flag, the switch
 * and the level, and showLamp draws the picture from these three kept values. Clicks end in
 * sendCommand, whose callback changes the kept switch or level after success, so the picture waits
 * for the answer. The check box differs: it flips before its slot runs.
 */
#include "QLightControl.h"

#include "AmbixStatusRecord.h"
#include "gauges/QIconTitleButton.h"

#include <foundation/Log.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kLampOff[] = "light_light_dis.png";
// The picture of each third of the level (level / 33 = 1, 2, 3).
const char* const kLevelPictures[] = {"light_light_00.png", "light_light_01.png", "light_light_02.png"};
constexpr int kStep = 8;

} // namespace

QLightControl::QLightControl(QWidget* parent) : QControlFrame(parent)
{
    setObjectName("LightForm");
    resize(350, 242);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout_2");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_title = MakeControlTitleBar(this, 300, 300);
    grid->addWidget(m_title.bar, 0, 0);

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    body->setContentsMargins(9, 0, 9, 9);
    auto* left = new QWidget(this);
    left->setObjectName("m_wLeft");
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    auto* switchRow = new QWidget(left);
    switchRow->setObjectName("m_wSwitch");
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->addStretch();
    m_btnSwitch = MakeFixed<QCheckBox>(switchRow, "m_btnSwitch", 115, 56);
    switchLayout->addWidget(m_btnSwitch);
    switchLayout->addStretch();
    column->addWidget(switchRow);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(5);
    buttons->addStretch();
    m_btnDim = MakeFixed<QPushButton>(left, "m_btnDim", 52, 52);
    buttons->addWidget(m_btnDim);
    buttons->addStretch();
    m_btnBrighten = MakeFixed<QPushButton>(left, "m_btnBrighten", 52, 52);
    buttons->addWidget(m_btnBrighten);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();
    body->addWidget(left);

    auto* right = new QWidget(this);
    right->setObjectName("m_wRight");
    auto* pictureGrid = new QGridLayout(right);
    m_labLight = MakeFixed<QLabel>(right, "m_labLight", 141, 140);
    m_labLight->setFrameShape(QFrame::NoFrame);
    pictureGrid->addWidget(m_labLight, 1, 1);
    // Stretching the empty rows and columns around cell (1, 1) keeps the picture centred when the
    // pane grows.
    pictureGrid->setRowStretch(0, 1);
    pictureGrid->setRowStretch(2, 1);
    pictureGrid->setColumnStretch(0, 1);
    pictureGrid->setColumnStretch(2, 1);
    body->addWidget(right);
    grid->addLayout(body, 1, 0);

    // The slots listen to clicked, which setChecked does not emit, so showing a record's switch
    // state in the check box sends no command back to the lamp.
    QMetaObject::connectSlotsByName(this);
    initializationUi();
    initStyle();
}

QLightControl::~QLightControl() = default;

void QLightControl::initializationUi()
{
    m_btnSwitch->setChecked(false);
    // A held button repeats its click. The slots drop repeats that come while a command is out, so
    // holding it steps at the pace of the answers.
    m_btnBrighten->setAutoRepeat(true);
    m_btnDim->setAutoRepeat(true);
    SetStyleIfChanged(m_labLight, LabelPictureStyle(kLampOff));
}

void QLightControl::initStyle()
{
    m_title.bound->setStyleSheet(UnboundMarkerStyle());
}

int QLightControl::ownDeviceType() const
{
    return AMBIX_LEVEL_LIGHT;
}

void QLightControl::setBindStatus(bool bound)
{
    m_bBinded = bound;
    for (QWidget* widget : {m_title.bar, static_cast<QWidget*>(m_btnSwitch), static_cast<QWidget*>(m_btnDim),
                            static_cast<QWidget*>(m_btnBrighten), static_cast<QWidget*>(m_labLight)})
        widget->setEnabled(bound);
    update();
}

void QLightControl::setOnlineStatus(bool online)
{
    m_bOnline = online;
    m_title.title->setOnline(online);
    if (!online) {
        // Only the flag: the widgets keep their state until the next binding.
        m_bBinded = false;
        // m_bOnline is already false, so both calls draw the dark picture. They also reset the
        // kept level to 0 and the kept switch to off.
        setLightBrightness(0);
        setSwitchStatus(SwitchOff);
    }
    update();
}

void QLightControl::setSwitchStatus(SwitchStatus status)
{
    m_eSwitch = status;
    if (status == SwitchOn) {
        Foundation::Log(Foundation::LogLevel::Debug, "ON");
        m_btnSwitch->setChecked(true);
    } else if (status == SwitchOff) {
        Foundation::Log(Foundation::LogLevel::Debug, "OFF");
        m_btnSwitch->setChecked(false);
    }
    showLamp();
}

void QLightControl::setLightBrightness(int level)
{
    m_nBrightness = level;
    showLamp();
    m_labLight->setToolTip(QString("%1%2").arg(QStringLiteral("亮度")).arg(level));
}

void QLightControl::showLamp()
{
    // A lamp switched off or out of reach is dark whatever level it keeps;
    // one switched on shows its level by thirds, the faintest below 33.
    if (!m_bOnline || m_eSwitch != SwitchOn) {
        SetStyleIfChanged(m_labLight, LabelPictureStyle(kLampOff));
        return;
    }
    // Integer division: level 20 gives 0, raised to 1; 50 gives 1, 66 gives 2, 100 gives 3. The
    // clamp also keeps the index inside the three pictures for a level outside 0 to 100.
    const int third = std::clamp(m_nBrightness / 33, 1, 3);
    SetStyleIfChanged(m_labLight, LabelPictureStyle(kLevelPictures[third - 1]));
}

void QLightControl::initControl(tagAmbixBaseControl* record)
{
    const auto* lamp = ownRecord<ControlDimmingLamp>(record);
    if (!lamp)
        return;
    // Going offline resets the switch and the level, so this has to run before the record's own
    // values are set.
    setOnlineStatus(lamp->Online != 0);
    // A value of 1 means on; other values count as off.
    setSwitchStatus(lamp->On.Value == 1 ? SwitchOn : SwitchOff);
    setLightBrightness(lamp->Bright.Value);
    m_btnDim->setToolTip(QStringLiteral("变暗"));
    m_btnBrighten->setToolTip(QStringLiteral("变亮"));
    // The switch slot sends nothing until this is set. It comes after the null check, so a record
    // that ownRecord turns down does not set it.
    setDeviceExist(true);
}

void QLightControl::on_m_btnSwitch_clicked()
{
    // The box has already flipped when the click arrives: this is the state the user wants, not
    // the one the lamp has.
    const bool on = m_btnSwitch->isChecked();
    if (commandOut()) {
        m_btnSwitch->setChecked(!on); // the press waits for nothing: undone
        return;
    }
    if (!deviceExist() || !m_bOnline) {
        // The box goes to off whichever way it was pressed, matching what setOnlineStatus shows
        // for an offline lamp. The result of commandAllowed is not needed, as this path returns
        // anyway.
        m_btnSwitch->setChecked(false);
        commandAllowed(m_bOnline);
        return;
    }
    auto record = commandRecord<ControlDimmingLamp>();
    record.On = {true, on ? 1 : 0};
    sendCommand(record, &DeviceMgr::IDevice::ControlDimmingLamp, "灯光开关失败", [this, on](bool success) {
        if (success)
            setSwitchStatus(on ? SwitchOn : SwitchOff);
    });
}

void QLightControl::on_m_btnDim_clicked()
{
    if (commandOut() || !commandAllowed(m_bOnline))
        return;
    // From 50 the next level is 42 and from 11 it is 3. From 10 down it goes straight to 0, so the
    // level sent cannot fall below zero and no faint rest of 1 or 2 is left.
    setBright(m_nBrightness > 10 ? m_nBrightness - kStep : 0);
}

void QLightControl::on_m_btnBrighten_clicked()
{
    if (commandOut() || !commandAllowed(m_bOnline))
        return;
    // From 96 a step would give 104, so 100 is sent.
    setBright(std::min(m_nBrightness + kStep, 100));
}

void QLightControl::setBright(int level)
{
    auto record = commandRecord<ControlDimmingLamp>();
    // The level travels in the record and in the callback, while m_nBrightness stays as it was.
    // After a failure the next step therefore starts from the old level.
    record.Bright = {true, level};
    sendCommand(record, &DeviceMgr::IDevice::ControlDimmingLamp, "设置灯光亮度失败", [this, level](bool success) {
        if (success)
            setLightBrightness(level);
    });
}
