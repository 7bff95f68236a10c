#pragma once

// The room temperature read-out of the environment monitor (degrees Celsius).

#include "QReadoutWidget.h"

class QTemperatureWidget : public QReadoutWidget {
    Q_OBJECT
public:
    explicit QTemperatureWidget(QWidget* parent = nullptr);
    void setTemperature(int temperature) { setValue(temperature); }
};
