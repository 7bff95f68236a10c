/*
 * Gives the base read-out its percent unit, caption and light-skin colour.
 */
#include "QHumidityWidget.h"

QHumidityWidget::QHumidityWidget(QWidget* parent)
    : QReadoutWidget(QStringLiteral("%"), QStringLiteral("湿度"), QColor("#272e36"), parent)
{
}
