#pragma once
// The reads of devices that the pre-plan lists make on the bus's pool: a
// TV-wall device's walls and pre-plans, a controller's scene modes. The
// devices asked for together are read one after another in a few pool calls
// side by side (chains), each told as it ends: the back end keeps wall
// records (megabytes a device) for two reads at a time, and decoders read
// side by side beyond that take fresh records each and several times as long
// as the same reads in turn, and hold more of the pool's workers. Controllers
// are each asked in a call of their own, so that a silent one holds back no
// other.
#include "MainPlanRecords.h"

#include <formkit/base/PoolCalls.h>

#include <QString>
#include <QVector>

#include <algorithm>
#include <cstddef>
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
    // Reads the devices in at most `chains` pool calls side by side, every
    // chains-th device in one, each in the order given.
    void read(std::vector<Request> devices, const DeviceReader<Read>& reader, std::size_t chains = 1)
    {
        if (devices.empty() || !reader)
            return;
        chains = std::max<std::size_t>(1, std::min(chains, devices.size()));
        for (std::size_t first = 0; first < chains; ++first) {
            std::vector<Request> chain;
            for (std::size_t i = first; i < devices.size(); i += chains)
                chain.push_back(std::move(devices[i]));
            readInTurn(std::move(chain), reader);
        }
    }

private:
    void readInTurn(std::vector<Request> devices, const DeviceReader<Read>& reader)
    {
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
