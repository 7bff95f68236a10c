#include "DeviceWallReads.h"

void DeviceWallReads::read(std::vector<Request> devices, const TvWallDeviceReader& reader)
{
    if (devices.empty() || !reader)
        return;
    post([devices = std::move(devices), reader](Ends& ends) {
        for (const Request& device : devices) {
            // Dropped, or the lists are gone: the rest is not asked for.
            if (!ends.live())
                return;
            DeviceWallsRead end;
            end.number = device.first;
            end.devIP = device.second;
            end.ok = reader(end.devIP, end.read, end.error);
            ends.tell(std::move(end));
        }
    });
}
