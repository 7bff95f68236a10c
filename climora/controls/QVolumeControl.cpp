/*
 * Steps a volume with two buttons and mutes by a click on the dial. stepVolume moves m_nVolume
 * first, because controlVolume sends that field, and puts it back if the command fails. A volume
 * that was taken is followed by an unmute. Dial clicks arrive through volumeMute and go to
 * controlMute, and records overwrite both the kept values and the dial.
 */
#include "QVolumeControl.h"

#include "AmbixStatusRecord.h"
#include "gauges/QIconTitleButton.h"
#include "gauges/QVolumeRoundDiaplayWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLowest = -56;
constexpr int kHighest = 12;
// The range of 68 is not a multiple of 6: from -56, eleven steps reach 10 and the twelfth is cut
// short at 12.
constexpr int kStep = 6;

} // namespace

QVolumeControl::QVolumeControl(QWidget* parent) : QControlFrame(parent)
{
    setObjectName("VolumeForm");
    resize(530, 243);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_title = MakeControlTitleBar(this, 250, 300, 6);
    grid->addWidget(m_title.bar, 0, 0);

    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setSpacing(0);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->addStretch();
    m_wVolume = MakeFixed<QVolumeRoundDiaplayWidget>(body, "m_wVolume", 144, 144);
    QFont dialFont(QStringLiteral("Agency FB"), 12, 75);
    m_wVolume->setFont(dialFont);
    bodyRow->addWidget(m_wVolume);
    bodyRow->addStretch();
    m_wVolumeControl = MakeFixed<QWidget>(body, "m_wVolumeControl", 100, 154);
    auto* buttons = new QVBoxLayout(m_wVolumeControl);
    buttons->setSpacing(10);
    buttons->setContentsMargins(15, 0, 15, 0);
    m_btnVolumeInc = MakeFixed<QPushButton>(m_wVolumeControl, "m_btnVolumeInc", 70, 70);
    m_btnVolumeDec = MakeFixed<QPushButton>(m_wVolumeControl, "m_btnVolumeDec", 70, 70);
    buttons->addWidget(m_btnVolumeInc);
    buttons->addWidget(m_btnVolumeDec);
    bodyRow->addWidget(m_wVolumeControl);
    row->addWidget(body);
    grid->addLayout(row, 1, 0);

    // Connected by hand: the dial has no clicked signal of its own, so connecting
    // by name would leave its slot to a warning at every start.
    connect(m_btnVolumeInc, &QPushButton::clicked, this, &QVolumeControl::on_m_btnVolumeInc_clicked);
    connect(m_btnVolumeDec, &QPushButton::clicked, this, &QVolumeControl::on_m_btnVolumeDec_clicked);
    initializationUi();
    initStyle();
}

QVolumeControl::~QVolumeControl() = default;

void QVolumeControl::initializationUi()
{
    // The dial's click reaches the slot through this control's own signal.
    connect(m_wVolume, &QVolumeRoundDiaplayWidget::volumeMute, this, &QVolumeControl::volumeMute);
    connect(this, &QVolumeControl::volumeMute, this, &QVolumeControl::on_m_wVolume_clicked);
    // A held button repeats its click; stepVolume ignores the repeats that come while a command is
    // out.
    m_btnVolumeDec->setAutoRepeat(true);
    m_btnVolumeInc->setAutoRepeat(true);
    m_btnVolumeInc->setToolTip(QStringLiteral("增加音量"));
    m_btnVolumeDec->setToolTip(QStringLiteral("减少音量"));
}

void QVolumeControl::initStyle()
{
    m_title.bound->setStyleSheet(UnboundMarkerStyle());
}

int QVolumeControl::ownDeviceType() const
{
    return AMBIX_AUDIO_PROCESSOR;
}

void QVolumeControl::setBindStatus(bool bound)
{
    m_bBinded = bound;
    // m_wVolumeControl is the parent of both buttons, so switching it switches them too.
    for (QWidget* widget : {m_title.bar, m_wVolumeControl, static_cast<QWidget*>(m_wVolume)})
        widget->setEnabled(bound);
    update();
}

void QVolumeControl::setOnlineStatus(bool online)
{
    m_bOnline = online;
    m_title.title->setOnline(online);
    // stepVolume does not test the online state itself, so it depends on the buttons being
    // disabled here.
    m_wVolumeControl->setEnabled(online);
    m_wVolume->setEnabled(online);
    // Only the dial: the kept volume is what the device last reported.
    if (!online)
        m_wVolume->setVolume(kLowest);
    update();
}

void QVolumeControl::setVolume(int volume)
{
    m_nVolume = std::clamp(volume, 0, 100);
    m_wVolume->setVolume(m_nVolume);
}

void QVolumeControl::setMute(bool mute)
{
    // m_bMute is left alone, so isMute keeps giving the state of the last record.
    m_wVolume->setMute(mute);
}

void QVolumeControl::initControl(tagAmbixBaseControl* record)
{
    const auto* audio = ownRecord<ControlBGM>(record);
    if (!audio)
        return;
    // Going offline drops the dial to -56, so this runs before the record's volume is put on it.
    setOnlineStatus(audio->Online != 0);
    setDeviceExist(true);
    // Written directly, because setVolume limits to 0..100 and would turn a reported -20 into 0.
    m_nVolume = audio->Channels[0].Volume.Value;
    m_wVolume->setVolume(m_nVolume);
    // The mute state is read from the record as a whole, the volume from its first channel.
    m_bMute = audio->Mute.Value == 1;
    m_wVolume->setMute(m_bMute);
}

void QVolumeControl::stepVolume(int delta)
{
    // The buttons are disabled while the control is unbound or offline.
    if (commandOut())
        return;
    // At the end of the range in the pressed direction there is no new volume to send, so the
    // press just unmutes. At 12 a press on plus does this, while minus still steps to 6.
    const int edge = delta > 0 ? kHighest : kLowest;
    if (m_nVolume == edge) {
        controlMute(false, nullptr);
        return;
    }
    const int previous = m_nVolume;
    // From 8 a step up gives 14, cut to 12; from -52 a step down gives -58, cut to -56. The field
    // must be set before controlVolume reads it.
    m_nVolume = std::clamp(m_nVolume + delta, kLowest, kHighest);
    // The callback gets its own copy, since a record arriving before the answer may change
    // m_nVolume.
    const int volume = m_nVolume;
    controlVolume([this, volume, previous](bool success) {
        if (success)
            m_wVolume->setVolume(volume);
        else
            m_nVolume = previous; // the device keeps its volume: so does the next step
    });
}

void QVolumeControl::on_m_btnVolumeInc_clicked()
{
    stepVolume(kStep);
}

void QVolumeControl::on_m_btnVolumeDec_clicked()
{
    stepVolume(-kStep);
}

void QVolumeControl::controlVolume(Answered answered)
{
    auto record = commandRecord<ControlBGM>();
    // Type is 1 for a volume and 0 in controlMute; both address channel 0.
    record.Channels[0].Type = 1;
    record.Channels[0].Channel = 0;
    record.Channels[0].Volume = {true, m_nVolume};
    sendCommand(record, &DeviceMgr::IDevice::ControlBGM, "调节音量失败", [this, answered](bool success) {
        // Sent from inside the answer, so a volume that failed does not unmute the device. Nobody
        // waits for the unmute's own result.
        if (success)
            controlMute(false, nullptr);
        // Called on failure as well, which is how stepVolume learns that it must restore the
        // earlier volume.
        if (answered)
            answered(success);
    });
}

void QVolumeControl::controlMute(bool mute, Answered answered)
{
    auto record = commandRecord<ControlBGM>();
    record.Channels[0].Type = 0;
    record.Channels[0].Channel = 0;
    record.Channels[0].Mute = {true, mute ? 1 : 0};
    // The state goes into the first channel and into the record itself; the second is the one
    // initControl reads back.
    record.Mute = {true, mute ? 1 : 0};
    sendCommand(record, &DeviceMgr::IDevice::ControlBGM, "调节静音失败", std::move(answered));
}

void QVolumeControl::on_m_wVolume_clicked(bool mute)
{
    if (commandOut()) {
        m_wVolume->setMute(!mute); // the press waits for nothing: undone
        return;
    }
    // After success nothing is left to do on the dial, and m_bMute waits for the next record. A
    // failure sets the dial to the opposite of the state asked for.
    controlMute(mute, [this, mute](bool success) {
        if (!success)
            m_wVolume->setMute(!mute);
    });
}
