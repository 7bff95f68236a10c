#pragma once

// The device-manager module through the program's loader (NodolinkBusFixture),
// by default on a world with one wall decoder.

#include <NodolinkBusFixture.h>

#include <cstddef>
#include <string>

// Waits of the tests, in real ms; simulated time runs a thousand times faster.
const int kEventTimeoutMs = 10000;

// A decoder object of the world file with the test account admin/admin123.
std::string DecoderJson(const std::string& ip, int port, const std::string& extra = std::string());

class NodolinkFixture : public NodolinkBusFixture {
protected:
    std::string WorldText() override;

    // Waits until the pool is idle and at least count events arrived.
    bool Settle(std::size_t count);
    // Adds a device and waits until its login attempt (and, when it
    // succeeded, its channel load) ended.
    long long AddAndWait(const std::string& ip, int port, int kind, const std::string& password = "admin123");
};
