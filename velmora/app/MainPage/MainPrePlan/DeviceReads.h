#pragma once
// The reads of devices that the pre-plan lists make on the bus's pool: a
// TV-wall device's walls and pre-plans, a controller's scene modes. The
// devices asked for together are read one after another in one pool call,
// each told as it ends: decoders read side by side fight over the back end's
// wall records (megabytes a device) and take several times as long as the
// same reads in turn. Controllers are each asked in a call of their own, so
// that a silent one holds back no other.
#include "MainPlanRecords.h"

#include <formkit/base/PoolCalls.h>

#include <QString>
#include <QVector>

#include <functional>
#include <utility>
#include <vector>

// Reads what the device of that address holds; false with the reason in error.
template <class Read>
using DeviceReader = std::function<bool(const QString& devIP, Read& read, QString& error)>;

// How one device's read ended.
template <class Read>
struct DeviceRead {
    unsigned number = 0; // the request's, from DeviceReads::number()
    QString devIP;
    bool ok = false;
    Read read;
    QString error;
};

template <class Read>
class DeviceReads : public PoolCalls<DeviceRead<Read>> {
    using Base = PoolCalls<DeviceRead<Read>>;

public:
    using Base::Base;
    using Request = std::pair<unsigned, QString>; // number, device address

    // A number for the next request.
    unsigned number() { return this->nextNumber(); }
    // Reads the devices in the order given.
    void read(std::vector<Request> devices, const DeviceReader<Read>& reader)
    {
        if (devices.empty() || !reader)
            return;
        this->post([devices = std::move(devices), reader](typename Base::Ends& ends) {
            for (const Request& device : devices) {
                // Dropped, or the lists are gone: the rest is not asked for.
                if (!ends.live())
                    return;
                DeviceRead<Read> end;
                end.number = device.first;
                end.devIP = device.second;
                end.ok = reader(end.devIP, end.read, end.error);
                ends.tell(std::move(end));
            }
        });
    }
};

using TvWallDeviceReader = DeviceReader<TvWallDevInfo>;
using DeviceWallsRead = DeviceRead<TvWallDevInfo>;
using DeviceWallReads = DeviceReads<TvWallDevInfo>;

// The scene modes of one controller.
using ControllerScenes = QVector<AmbixPlanInfo>;
using SceneReader = DeviceReader<ControllerScenes>;
using ControllerScenesRead = DeviceRead<ControllerScenes>;
using ControllerSceneReads = DeviceReads<ControllerScenes>;
