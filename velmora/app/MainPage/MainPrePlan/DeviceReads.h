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
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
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
    // Reads the devices in at most `chains` pool calls side by side, each
    // taking the next device of the list as it ends one. The reads end close
    // to the order asked, as the list shows them, and a slow device holds
    // back none after it: the other chains go on down the list. (Rows that
    // join in order cost the list's view little; a chain that fell behind
    // made every late row join above thousands already shown.)
    void read(std::vector<Request> devices, const DeviceReader<Read>& reader, std::size_t chains = 1)
    {
        if (devices.empty() || !reader)
            return;
        chains = std::max<std::size_t>(1, std::min(chains, devices.size()));
        auto list = std::make_shared<SharedList>(std::move(devices));
        for (std::size_t chain = 0; chain < chains; ++chain)
            readInTurn(list, reader);
    }

private:
    struct SharedList {
        explicit SharedList(std::vector<Request> all) : devices(std::move(all)) {}
        const std::vector<Request> devices;
        std::atomic<std::size_t> next{0};
    };

    void readInTurn(const std::shared_ptr<SharedList>& list, const DeviceReader<Read>& reader)
    {
        this->post([list, reader](typename Base::Ends& ends) {
            for (std::size_t i = list->next++; i < list->devices.size(); i = list->next++) {
                // Dropped, or the lists are gone: the rest is not asked for.
                if (!ends.live())
                    return;
                const Request& device = list->devices[i];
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
