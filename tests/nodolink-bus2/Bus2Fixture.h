#pragma once

// The device-manager module through the program's loader (NodolinkBusFixture)
// on a simulated world with two video platforms and three decoders; device
// records are recorded with their type and kind, organisation loads whole.

#include <NodolinkBusFixture.h>
#include <OrgRecorder.h>

#include <memory>
#include <string>
#include <vector>

const int kWaitMs = 20000; // bound of every wait; tests end far sooner

class Bus2Fixture : public NodolinkBusFixture {
protected:
    std::string WorldText() override;
    bool RecordDeviceTypes() override { return true; }
    void PrepareWorld() override;
    void SetUp() override;
    void TearDown() override;

    // Adds a platform record (kind 4) and waits for the end of its login.
    // Returns its unique id, -1 when no record was added.
    long long AddPlatform(const std::string& ip, const std::string& password = "platform123");
    // Starts the organisation load of the device and waits for its end.
    std::vector<LoadSummary> LoadTree(DeviceMgr::IDevice& device);

    std::unique_ptr<OrgRecorder> m_orgs;
};
