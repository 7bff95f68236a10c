#pragma once

// A small framed read-out of the environment monitor: a number, its unit and
// a caption. QTemperatureWidget and QHumidityWidget are its two kinds.

#include <QColor>
#include <QString>
#include <QWidget>

class QReadoutWidget : public QWidget {
    Q_OBJECT
public:
    int value() const { return m_nValue; }
    bool isOnline() const { return m_bOnline; }
    // Stored without a repaint: the next repaint shows it.
    void setOnline(bool online) { m_bOnline = online; }

protected:
    QReadoutWidget(const QString& unit, const QString& caption, const QColor& lightColour, QWidget* parent);
    void setValue(int value);
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strUnit;
    QString m_strCaption;
    QColor m_colLight; // the frame and texts online, on the light skin
    int m_nValue = 0;
    bool m_bOnline = false;
};
