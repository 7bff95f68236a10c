// The world file: the shipped default parses, malformed files are refused
// with a message naming the place, and a refused file changes nothing.
#include "SimTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using simtest::SimControl;
using velmora::sim::SimDecoder;
using velmora::sim::SimPlatform;

TEST(WorldFile, DefaultWorldShipsInConfigFolderAndParses)
{
    const char* appDir = std::getenv("VELMORA_APP_DIR");
    ASSERT_NE(appDir, nullptr);
    const std::string path = std::string(appDir) + "/Config/default-world.json";
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldFile(path, &error)) << error;
    const auto ids = SimControl::deviceIds();
    EXPECT_GE(ids.size(), 4u);
    SimDecoder wall;
    ASSERT_TRUE(SimControl::decoder("wall-controller", &wall));
    EXPECT_EQ(wall.model, "FENWICK-A");
    EXPECT_EQ(wall.configs["RemoteDevice"].size(), 2);
    SimPlatform city;
    ASSERT_TRUE(SimControl::platform("platform-city", &city));
    EXPECT_EQ(city.root.groups.size(), 2u);
    EXPECT_EQ(city.root.groups[1].groups[0].devices.size(), 12u);
}

TEST(WorldFile, ProcessStartsWithDefaultWorldWhenNoneIsChosen)
{
    if (std::getenv("VELMORA_SIM_WORLD"))
        GTEST_SKIP() << "a world is chosen through the environment";
    EXPECT_EQ(SimControl::startupError(), "");
    EXPECT_NE(SimControl::defaultWorldPath().find("/Config/default-world.json"), std::string::npos);
}

struct BadWorld {
    const char* what;
    const char* text;
    const char* message; // expected part of the error
};

class MalformedWorld : public ::testing::TestWithParam<BadWorld> {};

TEST_P(MalformedWorld, IsRefusedWithThePlaceNamed)
{
    simtest::loadSmallWorld();
    std::string error;
    EXPECT_FALSE(SimControl::loadWorldText(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // The world in place stays as it was.
    SimDecoder dec;
    EXPECT_TRUE(SimControl::decoder("dec", &dec));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedWorld,
    ::testing::Values(
        BadWorld{"notJson", "{ \"decoders\": [ ", "not valid JSON at byte"},
        BadWorld{"topArray", "[1, 2]", "expected a JSON object at the top"},
        BadWorld{"decodersNotArray", R"({"decoders": {}})", "decoders: expected an array"},
        BadWorld{"portRange", R"({"decoders": [{"ip": "1.2.3.4", "port": 70000, "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer from 1 to 65535"},
        BadWorld{"portText", R"({"decoders": [{"ip": "1.2.3.4", "port": "80", "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer"},
        BadWorld{"portHuge", R"({"decoders": [{"ip": "1.2.3.4", "port": 1e300, "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer from 1 to 65535"},
        BadWorld{"portFraction", R"({"decoders": [{"ip": "1.2.3.4", "port": 80.5, "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer from 1 to 65535"},
        BadWorld{"missingIp", R"({"decoders": [{"users": [{"name": "a", "password": "b"}]}]})", "decoders[0].ip: missing"},
        BadWorld{"noUsers", R"({"decoders": [{"ip": "1.2.3.4", "users": []}]})", "decoders[0].users: expected at least one user"},
        BadWorld{"badDate", R"({"decoders": [{"ip": "1.2.3.4", "buildDate": "15.03.2024", "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].buildDate: expected a date as YYYY-MM-DD"},
        BadWorld{"configNotTable", R"({"decoders": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}], "configs": {"VideoIn": {}}}]})",
                 "decoders[0].configs.VideoIn: expected an array"},
        BadWorld{"sameAddress", R"({"decoders": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}]},
                                                 {"ip": "1.2.3.4", "id": "other", "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[1]: address 1.2.3.4:37777 appears twice"},
        BadWorld{"groupWithoutCode", R"({"platforms": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}],
                                                        "organisation": {"code": "r", "groups": [{"name": "x"}]}}]})",
                 "platforms[0].organisation.groups[0].code: missing"},
        BadWorld{"badTransport", R"({"platforms": [{"ip": "1.2.3.4", "transport": "ftp", "users": [{"name": "a", "password": "b"}]}]})",
                 "platforms[0].transport"},
        BadWorld{"duplicateDevice", R"({"platforms": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}],
                   "organisation": {"code": "r", "devices": [{"code": "d"}], "groups": [{"code": "g", "devices": [{"code": "d"}]}]}}]})",
                 "device code \"d\" appears twice"},
        BadWorld{"generatorTooLarge", R"({"platforms": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}],
                   "organisation": {"code": "r", "generateDevices": {"count": 100000, "channels": 256}}}]})",
                 "platforms[0].organisation.generateDevices: count x channels must not exceed 1000000"}),
    [](const ::testing::TestParamInfo<BadWorld>& info) { return std::string(info.param.what); });

TEST(WorldFile, UnreadableOrBrokenFileNamesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string error;
    EXPECT_FALSE(SimControl::loadWorldFile(dir.filePath("absent.json").toStdString(), &error));
    EXPECT_NE(error.find("absent.json: cannot be read"), std::string::npos) << error;

    QFile file(dir.filePath("broken.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"decoders": [{"ip": "1.2.3.4", "port": 0, "users": [{"name": "a", "password": "b"}]}]})");
    file.close();
    EXPECT_FALSE(SimControl::loadWorldFile(file.fileName().toStdString(), &error));
    EXPECT_EQ(error, "broken.json: decoders[0].port: expected an integer from 1 to 65535");
}

TEST(WorldFile, UnknownKeysAreKeptForLaterFeatures)
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(
        R"({"decoders": [{"id": "d", "ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}], "speakers": [{"id": 1}]}]})",
        &error)) << error;
    SimDecoder dec;
    ASSERT_TRUE(SimControl::decoder("d", &dec));
    EXPECT_TRUE(dec.extra.contains("speakers"));
    // Tables every decoder offers exist even when the world leaves them out.
    EXPECT_TRUE(dec.configs.count("RemoteDevice"));
    EXPECT_TRUE(dec.configs.count("VideoInputGroup"));
}
