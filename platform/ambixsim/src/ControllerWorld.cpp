/*
 * Turns a JSON world file into controller specs that a fake controller can be set up from. For
 * each controller the devices are read first, because ReadScenes looks up each step's device among
 * them to check the id and copy its type. Scene steps are printed as the same "Device" XML that
 * the controller stores and parses again when a scene runs. Reading stops at the first error, with
 * a message that gives the path to the bad entry.
 */
#include "ControllerWorld.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

namespace AmbixSim {
namespace {

// A step's state as elements: {"Power": "On", "Bright": 60} gives
// <Power>On</Power><Bright>60</Bright>; an object value nests.
void WriteState(QXmlStreamWriter& xml, const QJsonObject& state)
{
    // Whole numbers print without decimals, a bool as "true" or "false", and an object becomes an
    // element around its own members.
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (it.value().isObject()) {
            xml.writeStartElement(it.key());
            WriteState(xml, it.value().toObject());
            xml.writeEndElement();
        } else {
            xml.writeTextElement(it.key(), it.value().isDouble() ? QString::number(it.value().toInt())
                                                                 : it.value().toVariant().toString());
        }
    }
}

// One scene step as the controller keeps it: a "Device" element.
std::string StepText(const std::string& deviceId, const std::string& type, const QJsonObject& step)
{
    // No document start is written, so the text is a bare element that can be put inside a
    // "Scene". A missing "delay" becomes 0, and a missing "state" an empty "State" element.
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartElement("Device");
    xml.writeTextElement("DeviceID", QString::fromStdString(deviceId));
    xml.writeTextElement("Type", QString::fromStdString(type));
    xml.writeTextElement("DelayTime", QString::number(step.value("delay").toInt(0)));
    xml.writeStartElement("State");
    WriteState(xml, step.value("state").toObject());
    xml.writeEndElement();
    xml.writeEndElement();
    return text.toStdString();
}

// Appends the scenes to spec->scenes; spec->devices must be filled before. Place is the prefix for
// messages, so a bad step reads like "world.json: controllers[0].scenes[1].steps[2].device: ...".
bool ReadScenes(const QJsonArray& scenes, const std::string& place, ControllerSpec* spec, std::string* error)
{
    for (int s = 0; s < scenes.size(); ++s) {
        const QJsonObject scene = scenes.at(s).toObject();
        const std::string where = place + ".scenes[" + std::to_string(s) + "]";
        SceneSpec read;
        read.name = scene.value("name").toString().toStdString();
        const QJsonArray steps = scene.value("steps").toArray();
        // The client library lists only scenes with a name and a step.
        if (read.name.empty() || steps.isEmpty()) {
            *error = where + ": needs a name and at least one step";
            return false;
        }
        for (int k = 0; k < steps.size(); ++k) {
            const QJsonObject step = steps.at(k).toObject();
            const std::string id = step.value("device").toString().toStdString();
            const SimDevice* device = nullptr;
            // The loop runs to the end, so among devices with the same id the last one gives the
            // type.
            for (const SimDevice& d : spec->devices)
                device = d.id == id ? &d : device;
            if (!device) {
                *error = where + ".steps[" + std::to_string(k) + "].device: no device \"" + id + "\"";
                return false;
            }
            read.steps.push_back(StepText(id, device->type, step));
        }
        spec->scenes.push_back(read);
    }
    return true;
}

} // namespace

// Appends to *out without clearing it. When a later controller fails, those read before it stay in
// *out, so a caller should use the list only after true.
bool ReadControllerWorld(const std::string& path, std::vector<ControllerSpec>* out, std::string* error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": cannot be read";
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // The top level must be an object; a bare array is refused too.
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = path + ": " + parse.errorString().toStdString() + " at offset " + std::to_string(parse.offset);
        return false;
    }
    // A missing "controllers" gives an empty array, so the call succeeds and adds nothing.
    const QJsonArray controllers = doc.object().value("controllers").toArray();
    for (int i = 0; i < controllers.size(); ++i) {
        const QJsonObject c = controllers.at(i).toObject();
        const std::string place = path + ": controllers[" + std::to_string(i) + "]";
        ControllerSpec spec;
        spec.name = c.value("name").toString().toStdString();
        // A missing or non-numeric port becomes -1 and fails the range check below. 0 passes and
        // lets the system choose a port when it is given to FakeController::Start.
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
            // Passing the field's current value as the default keeps the one from SimDevice when
            // the key is missing, such as a temperature of 26.
            device.bright = d.value("bright").toInt(device.bright);
            device.shading = d.value("shading").toInt(device.shading);
            device.temperature = d.value("temperature").toInt(device.temperature);
            const QJsonValue online = d.value("online");
            // Takes true/false as well as numbers: 0 is offline, another whole number is online,
            // and a missing value means online.
            device.online = (online.isBool() ? online.toBool() : online.toInt(1) != 0) ? 1 : 0;
            device.flapMs = d.value("flapMs").toInt(0);
            // One volume serves all channels of the device; it is checked even when there are
            // none.
            const int volume = d.value("volume").toInt(kSimStartVolume);
            if (volume < -56 || volume > 12 || device.flapMs < 0) {
                *error = place + ".devices[" + std::to_string(k) + "]: volume runs from -56 to 12, flapMs from 0";
                return false;
            }
            // "channels" is a count, not a list: 3 gives channels 0, 1 and 2, unmuted.
            for (int ch = 0; ch < d.value("channels").toInt(0); ++ch)
                device.channels.push_back(SimChannel{0, ch, volume, 0});
            spec.devices.push_back(device);
        }
        if (!ReadScenes(c.value("scenes").toArray(), place, &spec, error))
            return false;
        out->push_back(spec);
    }
    return true;
}

} // namespace AmbixSim
