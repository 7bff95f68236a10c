#pragma once

// A wall of the hall decoder as the simulated decoder holds it now.
#include <simworld/SimControl.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

inline QJsonObject HallWall(int index = 0)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(velmora::sim::SimControl::wallsJson("decoder-hall")))
        .object()
        .value("walls")
        .toArray()
        .at(index)
        .toObject();
}
