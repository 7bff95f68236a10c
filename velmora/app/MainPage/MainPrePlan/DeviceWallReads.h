#pragma once
// The reads of TV-wall devices' walls and pre-plans that the pre-plan lists
// make on the bus's pool. The devices asked for together are read one after
// another in one pool call, each told as it ends: reads side by side fight
// over the back end's wall records (megabytes a device) and take several
// times as long as the same reads in turn.
#include "MainPlanRecords.h"

#include <formkit/base/PoolCalls.h>

#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Reads the walls and pre-plans of the device of that address; false with the
// reason in error.
using TvWallDeviceReader = std::function<bool(const QString& devIP, TvWallDevInfo& device, QString& error)>;

// How one device's read ended.
struct DeviceWallsRead {
    unsigned number = 0; // the request's, from DeviceWallReads::number()
    QString devIP;
    bool ok = false;
    TvWallDevInfo read;
    QString error;
};

class DeviceWallReads : public PoolCalls<DeviceWallsRead> {
public:
    using PoolCalls::PoolCalls;
    using Request = std::pair<unsigned, QString>; // number, device address

    // A number for the next request.
    unsigned number() { return nextNumber(); }
    // Reads the devices in the order given.
    void read(std::vector<Request> devices, const TvWallDeviceReader& reader);
};
