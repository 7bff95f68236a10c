#pragma once

// The control of an air conditioner (component type 9, "AirCondition"): the
// switch, the set temperature stepped by one degree, and the mode and fan
// speed chosen from two small pop-up rows of buttons.

#include "QControlFrame.h"
#include "SwitchStatus.h"

#include <QList>

class QAirconditionerDiaplayWidget;
class QIconButton;
class QPushButton;

class QAirconditionerControl : public QControlFrame {
    Q_OBJECT
public:
    // The controller's numbers are kept as they come, an unknown one showing
    // the default look: with a fixed underlying type every int is a value of
    // these enumerations, so no number a controller sends is undefined here.
    enum AirconditionerMode : int {
        ModeAuto = 0,
        ModeCooling = 1,
        ModeHeating = 2,
        ModeVentilation = 3,
        ModeDehumidification = 4,
    };
    enum WindSpeedMode : int {
        WindAuto = 0,
        WindLow = 1,
        WindMiddle = 2,
        WindHigh = 3,
    };

    explicit QAirconditionerControl(QWidget* parent = nullptr);
    ~QAirconditionerControl() override;

    void setBindStatus(bool bound) override;
    void setOnlineStatus(bool online) override;
    void initControl(tagAmbixBaseControl* record) override;
    int ownDeviceType() const override;

    void setSwitchStatus(SwitchStatus status);
    void setCurrentTemperature(int temperature);
    void setAirconditionerMode(AirconditionerMode mode);
    void setWindSpeedMode(WindSpeedMode speed);
    SwitchStatus switchStatus() const { return m_eSwitch; }
    int getCurrentTemperature() const { return m_nTemperature; }
    AirconditionerMode getAirconditionerMode() const { return m_eMode; }
    WindSpeedMode getWindSpeedMode() const { return m_eWindSpeed; }

signals:
    void switchStatusChanged(SwitchStatus airconditionerStatus);
    void temperatureIncrease();
    void temperatureDecrease();
    void airconditionerModeChanged(QAirconditionerControl::AirconditionerMode airconditionerMode);
    void windSpeedModeChanged(QAirconditionerControl::WindSpeedMode windSpeedMode);

protected slots:
    void on_m_btnSwitch_clicked();
    void on_m_btnMode_clicked();
    void on_m_btnSpeed_clicked();
    void on_m_btnDecreaseTmp_clicked();
    void on_m_btnIncreaseTmp_clicked();
    void onModeAutoClicked();
    void onModeRefrigerationClicked();
    void onModeHeatingClicked();
    void onModeVentilationClicked();
    void onModeDehumidificationClicked();
    void onFanAutoClicked();
    void onFanLowClicked();
    void onFanMidClicked();
    void onFanHighClicked();

private:
    // One pop-up row: its widget, its buttons in value order, the one checked.
    struct Popup {
        QWidget* widget = nullptr;
        QList<QPushButton*> buttons;
        QPushButton* current = nullptr;
    };

    void initializationUi();
    void initStyle();
    // Each sends its command; what the answer makes shows once it comes.
    void controlTemperature(int temperature, Answered answered);
    void controlMode(AirconditionerMode mode);
    void controlSpeed(WindSpeedMode speed);
    // Sends a mode or fan-speed choice of the pop-up; `show` shows it once taken.
    void sendChoice(Popup& popup, tagAmbixOptional ControlAirConditioning::*field, int value,
                    std::function<void()> show);
    // Sends one field of a command; `answered` false on any refusal (with its box).
    void sendField(tagAmbixOptional ControlAirConditioning::*field, int value, const char* failureText,
                   Answered answered);
    void stepTemperature(int delta);
    // Builds a pop-up on first use; `which` 0 mode, 1 fan.
    void buildPopup(Popup& popup, int which, int current);
    void showPopup(Popup& popup, int which, QWidget* anchor, int index);
    // Marks `index` of a built pop-up as its current button.
    static void markCurrent(Popup& popup, int index);
    // A pop-up button was clicked: it is pending until its command is answered.
    void choose(Popup& popup, int value);
    // After a refused choice: the pending button unchecked, the current one checked.
    void restoreChoice(Popup& popup);

    AirconditionerMode m_eMode = ModeAuto;
    WindSpeedMode m_eWindSpeed = WindAuto;
    SwitchStatus m_eSwitch = SwitchOff;
    int m_nTemperature = 22;
    Popup m_modePopup;
    Popup m_fanPopup;
    QPushButton* m_pPending = nullptr; // the pop-up button last clicked, of either pop-up
    QWidget* m_wSwitch = nullptr;
    QIconButton* m_btnSwitch = nullptr;
    QAirconditionerDiaplayWidget* m_wAirconditionerTmp = nullptr;
    QWidget* m_wButtonGroup = nullptr;
    QIconButton* m_btnMode = nullptr;
    QIconButton* m_btnSpeed = nullptr;
    QIconButton* m_btnDecreaseTmp = nullptr;
    QIconButton* m_btnIncreaseTmp = nullptr;
};
