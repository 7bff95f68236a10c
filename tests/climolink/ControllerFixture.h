#pragma once

// A fake controller on 127.0.0.1 per test and a session logged in to it
// through the library's exports. The library is initialised once per
// program; every test logs its own session out.

#include <ambixsim/FakeController.h>
#include <climolink/AmbixApi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ClimolinkTest {

// Polls `condition` every millisecond for at most `ms`.
template <class F>
bool eventually(F condition, int ms = 3000)
{
    for (int i = 0; i < ms; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

inline long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

template <typename Record>
Record Zeroed()
{
    Record record;
    std::memset(&record, 0, sizeof record);
    return record;
}

template <typename Record>
Record Device(const char* id, const char* type)
{
    Record record = Zeroed<Record>();
    std::strcpy(record.DeviceID, id);
    std::strcpy(record.DeviceType, type);
    return record;
}

inline void Set(tagAmbixOptional& field, int value)
{
    field.Set = true;
    field.Value = value;
}

class ControllerFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(AMBIX_API_Init(nullptr, nullptr), 1); }

    void SetUp() override { StartController(AmbixSim::DefaultDevices()); }

    void StartController(std::vector<AmbixSim::SimDevice> devices)
    {
        LogoutAll();
        m_controller = std::make_unique<AmbixSim::FakeController>(std::move(devices));
        ASSERT_TRUE(m_controller->Start());
        int error = -1;
        m_handle = AMBIX_API_Login("127.0.0.1", m_controller->Port(), &error);
        ASSERT_NE(m_handle, 0);
        ASSERT_EQ(error, 0);
        // The login does not wait for its Register: the test's requests count
        // from the moment the controller has it.
        ASSERT_TRUE(eventually([this] { return !m_controller->Requests().empty(); }));
    }

    void TearDown() override
    {
        LogoutAll();
        m_controller.reset();
    }

    void LogoutAll()
    {
        if (m_handle != 0)
            AMBIX_API_Logout(m_handle);
        m_handle = 0;
    }

    std::unique_ptr<AmbixSim::FakeController> m_controller;
    long m_handle = 0;
};

} // namespace ClimolinkTest
