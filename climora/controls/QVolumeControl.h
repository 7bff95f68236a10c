#pragma once

// The control of a background-music processor (component type 8,
// "AudioProcessor"): the first channel's volume on a dial, stepped by 6
// between -56 and 12 with two buttons; a click on the dial mutes or unmutes.

#include "QControlFrame.h"

class QPushButton;
class QVolumeRoundDiaplayWidget;

class QVolumeControl : public QControlFrame {
    Q_OBJECT
public:
    explicit QVolumeControl(QWidget* parent = nullptr);
    ~QVolumeControl() override;

    void setBindStatus(bool bound) override;
    void setOnlineStatus(bool online) override;
    void initControl(tagAmbixBaseControl* record) override;
    int ownDeviceType() const override;

    // Keeps and shows a value limited to 0..100 (not the buttons' range).
    void setVolume(int volume);
    int getVolume() const { return m_nVolume; }
    // Shows the state on the dial only.
    void setMute(bool mute);
    bool isMute() const { return m_bMute; }

signals:
    void volumeIncrease();
    void volumeDecrease();
    void volumeMute(bool bMute);

protected:
    // Sends the kept volume to the first channel, then, once taken, an
    // unmute; `answered` (may be empty) hears the volume's answer.
    void controlVolume(Answered answered);
    void controlMute(bool mute, Answered answered);

private slots:
    void on_m_btnVolumeInc_clicked();
    void on_m_btnVolumeDec_clicked();
    void on_m_wVolume_clicked(bool mute);

private:
    void initializationUi();
    void initStyle();
    void stepVolume(int delta);

    int m_nVolume = 0;
    bool m_bMute = false;
    QVolumeRoundDiaplayWidget* m_wVolume = nullptr;
    QWidget* m_wVolumeControl = nullptr;
    QPushButton* m_btnVolumeInc = nullptr;
    QPushButton* m_btnVolumeDec = nullptr;
};
