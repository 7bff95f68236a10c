#pragma once

// The control of a dimmable lamp (component type 12, "LevelLight"): a
// switch, dim and brighten buttons (steps of 8) and the lamp's picture,
// which follows the switch and the brightness.

#include "QControlFrame.h"
#include "SwitchStatus.h"


class QCheckBox;
class QLabel;
class QPushButton;

class QLightControl : public QControlFrame {
    Q_OBJECT
public:
    explicit QLightControl(QWidget* parent = nullptr);
    ~QLightControl() override;

    void setBindStatus(bool bound) override;
    void setOnlineStatus(bool online) override;
    void initControl(tagAmbixBaseControl* record) override;
    int ownDeviceType() const override;

    void setSwitchStatus(SwitchStatus status);
    SwitchStatus switchStatus() const { return m_eSwitch; }
    // Keeps the level and shows it: the picture by level / 33 while the lamp
    // is online and on, the tool tip "亮度<level>" always.
    void setLightBrightness(int level);
    int getLightBrightness() const { return m_nBrightness; }

signals:
    void switchStatusChanged(SwitchStatus status);
    void brightnessIncrease();
    void brightnessDecrease();

private slots:
    void on_m_btnDim_clicked();
    void on_m_btnBrighten_clicked();
    void on_m_btnSwitch_clicked();

private:
    void initializationUi();
    void initStyle();
    // The lamp's picture for its switch, level and reach.
    void showLamp();
    // Sends the level; once the controller took it, the control shows it.
    void setBright(int level);

    SwitchStatus m_eSwitch = SwitchOn;
    int m_nBrightness = 0;
    QCheckBox* m_btnSwitch = nullptr;
    QPushButton* m_btnDim = nullptr;
    QPushButton* m_btnBrighten = nullptr;
    QLabel* m_labLight = nullptr;
};
