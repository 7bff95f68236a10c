#pragma once

// The control of an ordinary lamp (component type 7, "CommLight"): a switch
// and the lamp's picture, on or off.

#include "QControlFrame.h"
#include "SwitchStatus.h"


class QCheckBox;
class QLabel;

class QCentrolLightControl : public QControlFrame {
    Q_OBJECT
public:
    explicit QCentrolLightControl(QWidget* parent = nullptr);
    ~QCentrolLightControl() override;

    void setBindStatus(bool bound) override;
    void setOnlineStatus(bool online) override;
    void initControl(tagAmbixBaseControl* record) override;
    int ownDeviceType() const override;

    // 0 on (picture lit, switch checked), 1 off; any other value changes no
    // picture. Announced by switchStatusChanged in every case.
    void setSwitchStatus(SwitchStatus status);
    SwitchStatus switchStatus() const { return m_eSwitch; }

signals:
    void switchStatusChanged(SwitchStatus status);

private slots:
    void on_m_btnSwitch_clicked();

private:
    void initializationUi();
    void initStyle();

    SwitchStatus m_eSwitch = SwitchOn;
    QWidget* m_wLeft = nullptr;
    QCheckBox* m_btnSwitch = nullptr;
    QWidget* m_wRight = nullptr;
    QLabel* m_labLight = nullptr;
};
