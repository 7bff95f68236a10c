/*
 * Builds the simulated world for the wall tests and connects a test to it. SetUp starts the base
 * fixture, attaches the event and log recorders, fetches the wall interface and only then logs the
 * decoders in, so the recorders are in place before the first wall call. The world text and the
 * login are virtual and depend on each other: a subclass that replaces the world must log in its
 * own decoders. Tests call through Wall() and then wait with Answered before they look at the
 * recorded events.
 */
#include "NetWallFixture.h"

#include <simworld/SimControl.h>

using namespace Panolink;
using velmora::sim::SimControl;

// These must equal the "id" values in the world text, since the simulator finds a decoder by id,
// while the login goes by address.
const char* const kDecoderA = "deca";
const char* const kDecoderB = "decb";

std::string NetWallFixture::WorldText()
{
    // The schedule of "lobby-top" has seven empty days and one range on the eighth. With six
    // ranges of seven values a day, that range begins at value 7 * 6 * 7 = 294, where the schedule
    // test looks for its leading 1.
    return R"({
  "decoders": [
    { "id": "deca", "ip": "10.4.0.1", "port": 37777, "vendorType": 26,
      "users": [ {"name": "admin", "password": "admin123"} ],
      "showOutputNumbers": true,
      "netInterfaces": [ {"name": "eth1", "type": "RJ45", "firstChannel": 5, "lastChannel": 5} ],
      "walls": [
        { "name": "Lobby",
          "blocks": [
            { "id": "lobby-top", "name": "Top", "rect": [0, 0, 1, 0],
              "outputs": [ {"channel": 0, "name": "OUT 1", "width": 1920, "height": 1080, "windowLimit": 4},
                           {"channel": 1, "name": "OUT 2", "state": false, "windowLimit": 4},
                           {"channel": 6, "name": "OUT 7", "windowLimit": 4},
                           {"channel": 7, "name": "OUT 8", "windowLimit": 4} ],
              "windows": [ {"id": 0, "name": "Door", "rect": [0, 0, 4096, 8192],
                            "source": {"address": "10.4.0.2", "port": 37777, "user": "viewer", "password": "pw",
                                       "channel": 1, "channelA": 1, "streamType": 1,
                                       "region": [0, 0, 8192, 8192]}} ],
              "captions": [ {"text": "Welcome", "enabled": true, "fontColor": [255, 0, 0, 10],
                             "fontRect": [100, 200, 4000, 1000], "backRect": [0, 0, 8191, 1200],
                             "fontSize": 30, "fontType": "simSun"} ],
              "schedule": [ [], [], [], [], [], [], [], [ [1, 8, 0, 0, 9, 0, 0] ] ] },
            { "id": "lobby-net", "name": "Net", "rect": [0, 1, 1, 1],
              "outputs": [ {"channel": 5, "name": "NET 1", "network": true, "width": 3840, "height": 2160,
                            "windowLimit": 4} ] } ] },
        { "name": "Side",
          "blocks": [ {"id": "side-1", "rect": [0, 0, 0, 0], "outputs": [ {"channel": 2} ],
                       "windows": [ {"id": 0, "rect": [0, 0, 8192, 8192],
                                     "source": {"address": "10.4.0.2", "port": 37777, "channel": 1, "channelA": 4,
                                                "remote": false, "streamOption": 7, "region": [1, 2, 3, 4]}} ]} ] },
        { "name": "Empty", "blocks": [] },
        { "name": "Spare", "disabled": true,
          "blocks": [ {"id": "spare-1", "rect": [0, 0, 0, 0], "outputs": [ {"channel": 3} ]} ] } ] },
    { "id": "decb", "ip": "10.4.0.2", "port": 37777, "vendorType": 26,
      "users": [ {"name": "admin", "password": "admin123"} ],
      "channels": 2, "channelTitles": ["Cam one", "Cam two"],
      "walls": [
        { "name": "Yard",
          "blocks": [ {"id": "yard-1", "rect": [0, 0, 0, 0], "outputs": [ {"channel": 0, "windowLimit": 4} ],
                       "captions": [ {"text": "Gate", "enabled": true} ]} ] } ] }
  ]
})";
}

void NetWallFixture::SetUp()
{
    PanolinkFixture::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so without this check the lines
    // below would use a bus and a module that may not have been created.
    if (HasFatalFailure())
        return;
    m_events.reset(new WallEventLog(m_bus->GetEventBus(), m_bus->GetTaskPool()));
    m_log.reset(new LogCapture());
    m_pWall = dynamic_cast<ITVWall*>(m_tvWall->getFuncMdl(SDK_FUNC_TVWALL));
    ASSERT_NE(m_pWall, nullptr);
    LogInDecoders();
}

void NetWallFixture::LogInDecoders()
{
    m_deviceA = LoginDecoder("10.4.0.1", kWallDevice);
    m_deviceB = LoginDecoder("10.4.0.2", kWallDevice);
    // An ASSERT leaves only this function. That is enough because the login is SetUp's last step,
    // and GoogleTest skips the test body after a fatal failure.
    ASSERT_GT(m_deviceA, 0);
    ASSERT_GT(m_deviceB, 0);
}

void NetWallFixture::TearDown()
{
    SimControl::clearFaults(); // no call stays held while the modules end
    m_log.reset();
    PanolinkFixture::TearDown();
    // The event log is released after the base teardown, so it still exists while the modules end.
    m_events.reset();
}

bool NetWallFixture::Answered(std::size_t count)
{
    // The pool is drained before events are counted, so Answered(0) serves as a plain wait for
    // queued work.
    Settle();
    return m_events->WaitFor(count);
}

velmora::sim::SimDecoder NetWallFixture::Decoder(const std::string& id)
{
    // The result is a copy of the state at this moment; a test that compares before and after has
    // to call twice. An unknown id records a failure and gives a default decoder.
    velmora::sim::SimDecoder decoder;
    EXPECT_TRUE(SimControl::decoder(id, &decoder)) << id;
    return decoder;
}
