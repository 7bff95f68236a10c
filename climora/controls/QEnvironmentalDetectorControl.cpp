/*
 * Shows the three readings of a status record on gauges. initControl sets the online state and
 * then gives each reading to its setter, which keeps the number for the getter and passes it to
 * the gauge. Going offline runs the same setters with zero, so kept values and gauges stay in
 * step.
 */
#include "QEnvironmentalDetectorControl.h"

#include "AmbixStatusRecord.h"
#include "gauges/QCpuControl.h"
#include "gauges/QHumidityWidget.h"
#include "gauges/QIconTitleButton.h"
#include "gauges/QTemperatureWidget.h"

#include <QGridLayout>
#include <QSplitter>
#include <QVBoxLayout>

QEnvironmentalDetectorControl::QEnvironmentalDetectorControl(QWidget* parent) : QControlFrame(parent)
{
    setObjectName("EnvironmentalDetectorForm");
    resize(616, 235);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_title = MakeControlTitleBar(this, 250, 300);
    grid->addWidget(m_title.bar, 0, 0);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splitter");
    splitter->setHandleWidth(0);
    auto* readouts = new QWidget(splitter);
    readouts->setObjectName("m_wTmpHum");
    readouts->setFixedWidth(100);
    auto* column = new QVBoxLayout(readouts);
    // The margins of 20 and 9 around a read-out 70 wide take 99 of the pane's fixed 100.
    column->setContentsMargins(20, 9, 9, 9);
    m_wTemperature = MakeFixed<QTemperatureWidget>(readouts, "m_wTemperature", 70, 70);
    m_wHumidity = MakeFixed<QHumidityWidget>(readouts, "m_wHumidity", 70, 70);
    column->addWidget(m_wTemperature);
    column->addWidget(m_wHumidity);
    auto* pm = new QWidget(splitter);
    pm->setObjectName("m_wPM");
    auto* pmGrid = new QGridLayout(pm);
    pmGrid->setContentsMargins(10, 10, 10, 10);
    m_wPM25 = MakeFixed<QCpuControl>(pm, "m_wPM25", 166, 166);
    pmGrid->addWidget(m_wPM25, 0, 0);
    // Both panes already have the splitter as parent; adding them in this order puts the read-outs
    // left and the dial right.
    splitter->addWidget(readouts);
    splitter->addWidget(pm);
    grid->addWidget(splitter, 1, 0);

    QMetaObject::connectSlotsByName(this);
    initializationUi();
    initStyle();
}

QEnvironmentalDetectorControl::~QEnvironmentalDetectorControl() = default;

void QEnvironmentalDetectorControl::initializationUi()
{
    // A scale of 270 degrees from lower left (0) over the top (150) to lower right (300).
    m_wPM25->setAngleOffset(-45);
    m_wPM25->setRadius(63);
    m_wPM25->setPointerInset(3);
    // With 300 units on 270 degrees, one unit takes 0.9 degree: a reading of 100 stands 90 degrees
    // from the start.
    m_wPM25->setSpanAngle(270);
}

void QEnvironmentalDetectorControl::initStyle()
{
    m_title.bound->setStyleSheet(UnboundMarkerStyle());
}

int QEnvironmentalDetectorControl::ownDeviceType() const
{
    return AMBIX_ENVIRONMENT_MONITOR;
}

void QEnvironmentalDetectorControl::setReadoutsOnline(bool online)
{
    m_wPM25->setOnline(online);
    m_wTemperature->setOnline(online);
    m_wHumidity->setOnline(online);
}

void QEnvironmentalDetectorControl::setBindStatus(bool bound)
{
    m_bBinded = bound;
    m_title.bar->setEnabled(bound);
    // Binding shows the read-outs as online before a record has come; m_bOnline is not touched,
    // and the next record's Online value decides again.
    setReadoutsOnline(bound);
    update();
}

void QEnvironmentalDetectorControl::setOnlineStatus(bool online)
{
    m_bOnline = online;
    m_title.title->setOnline(online);
    setReadoutsOnline(online);
    if (!online) {
        // The setters are used, not the gauges directly, so the getters also return 0 after the
        // device goes offline instead of the last reading.
        setTemperature(0);
        setHumidity(0);
        setPM(0);
    }
    update();
}

void QEnvironmentalDetectorControl::setTemperature(int temperature)
{
    m_nTemperature = temperature;
    m_wTemperature->setTemperature(temperature);
    update();
}

void QEnvironmentalDetectorControl::setHumidity(int humidity)
{
    m_nHumidity = humidity;
    m_wHumidity->setHumidity(humidity);
    update();
}

void QEnvironmentalDetectorControl::setPM(int value)
{
    m_nPM = value;
    m_wPM25->setValue(value);
    update();
}

void QEnvironmentalDetectorControl::initControl(tagAmbixBaseControl* record)
{
    // A null result leaves the online state and the earlier readings as they are.
    const auto* monitor = ownRecord<EnvironmentMonitor>(record);
    if (!monitor)
        return;
    // This must come before the readings, since going offline zeroes them. For a record with
    // Online 0 and Temperature 24, the gauge goes to 0 here and to 24 on the next line.
    setOnlineStatus(monitor->Online != 0);
    setTemperature(monitor->Temperature);
    setHumidity(monitor->Humidity);
    setPM(monitor->PM25);
}
