#pragma once

// The control of an ordinary lamp (component type 7, "CommLight"): a switch
// and the lamp's picture, on or off.

#include "ControlParts.h"
#include "QControlComWidget.h"
#include "SwitchStatus.h"

#include <QFrame>

class QCheckBox;
class QLabel;

class QCentrolLightControl : public QFrame, public QControlComWidget {
    Q_OBJECT
public:
    explicit QCentrolLightControl(QWidget* parent = nullptr);
    ~QCentrolLightControl() override;

    void Show() override;
    void SetGeometry() override;
    void setTitle(const QString& title) override;
    void setBindStatus(bool bound) override;
    void setOnlineStatus(bool online) override;
    void initControl(tagAmbixBaseControl* record) override;
    int ownDeviceType() const override;

    bool isOnline() const { return m_bOnline; }
    bool isBinded() const { return m_bBinded; }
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

    QString m_strTitle;
    SwitchStatus m_eSwitch = SwitchOn;
    bool m_bBinded = false;
    bool m_bOnline = false;
    ControlTitleBar m_title;
    QWidget* m_wLeft = nullptr;
    QCheckBox* m_btnSwitch = nullptr;
    QWidget* m_wRight = nullptr;
    QLabel* m_labLight = nullptr;
};
