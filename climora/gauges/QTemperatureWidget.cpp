/*
 * Gives the base read-out its Celsius unit, caption and red light-skin colour.
 */
#include "QTemperatureWidget.h"

QTemperatureWidget::QTemperatureWidget(QWidget* parent)
    : QReadoutWidget(QStringLiteral("℃"), QStringLiteral("温度"), QColor("#d64539"), parent)
{
}
