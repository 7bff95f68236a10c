#include "ControllerWorld.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace AmbixSim {

bool ReadControllerWorld(const std::string& path, std::vector<ControllerSpec>* out, std::string* error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": cannot be read";
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = path + ": " + parse.errorString().toStdString() + " at offset " + std::to_string(parse.offset);
        return false;
    }
    const QJsonArray controllers = doc.object().value("controllers").toArray();
    for (int i = 0; i < controllers.size(); ++i) {
        const QJsonObject c = controllers.at(i).toObject();
        const std::string place = path + ": controllers[" + std::to_string(i) + "]";
        ControllerSpec spec;
        spec.name = c.value("name").toString().toStdString();
        spec.port = c.value("port").toInt(-1);
        spec.driftMs = c.value("driftMs").toInt(0);
        if (spec.port < 0 || spec.port > 65535) {
            *error = place + ".port: expected an integer from 0 to 65535";
            return false;
        }
        const QJsonArray devices = c.value("devices").toArray();
        for (int k = 0; k < devices.size(); ++k) {
            const QJsonObject d = devices.at(k).toObject();
            SimDevice device;
            device.id = d.value("id").toString().toStdString();
            device.name = d.value("name").toString().toStdString();
            device.type = d.value("type").toString().toStdString();
            if (device.id.empty() || device.type.empty()) {
                *error = place + ".devices[" + std::to_string(k) + "]: needs an id and a type";
                return false;
            }
            device.bright = d.value("bright").toInt(device.bright);
            device.shading = d.value("shading").toInt(device.shading);
            device.temperature = d.value("temperature").toInt(device.temperature);
            for (int ch = 0; ch < d.value("channels").toInt(0); ++ch)
                device.channels.push_back(SimChannel{0, ch, 50, 0});
            spec.devices.push_back(device);
        }
        out->push_back(spec);
    }
    return true;
}

} // namespace AmbixSim
