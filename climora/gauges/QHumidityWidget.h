#pragma once

// The relative humidity read-out of the environment monitor (percent).

#include "QReadoutWidget.h"

class QHumidityWidget : public QReadoutWidget {
    Q_OBJECT
public:
    explicit QHumidityWidget(QWidget* parent = nullptr);
    void setHumidity(int humidity) { setValue(humidity); }
};
