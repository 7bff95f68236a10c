#pragma once

// The control of an environment monitor (component type 11,
// "EnvironmentMonitor"): temperature, humidity and PM2.5 of the room on
// three painted read-outs. It sends no commands.

#include "QControlFrame.h"

class QCpuControl;
class QHumidityWidget;
class QTemperatureWidget;

class QEnvironmentalDetectorControl : public QControlFrame {
    Q_OBJECT
public:
    explicit QEnvironmentalDetectorControl(QWidget* parent = nullptr);
    ~QEnvironmentalDetectorControl() override;

    void setBindStatus(bool bound) override;
    void setOnlineStatus(bool online) override;
    // Shows the record; it does not set the exists flag (nothing reads it here).
    void initControl(tagAmbixBaseControl* record) override;
    int ownDeviceType() const override;

    void setTemperature(int temperature);
    void setHumidity(int humidity);
    void setPM(int value);
    int getTemperature() const { return m_nTemperature; }
    int getHumidity() const { return m_nHumidity; }
    int getPM() const { return m_nPM; }

signals:
    void temperatureChanged(int nTemperature);
    void humidityChanged(int nPercent);
    void PMChanged(int nValue);

private:
    void initializationUi();
    void initStyle();
    // Binding and online state both drive the read-outs' colours; the last call wins.
    void setReadoutsOnline(bool online);

    int m_nTemperature = 0;
    int m_nHumidity = 0;
    int m_nPM = 0;
    QTemperatureWidget* m_wTemperature = nullptr;
    QHumidityWidget* m_wHumidity = nullptr;
    QCpuControl* m_wPM25 = nullptr;
};
