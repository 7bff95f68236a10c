// The world file: the shipped default parses, malformed files are refused
// with a message naming the place, and a refused file changes nothing.
#include "SimTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

#include <sys/stat.h>

using simtest::SimControl;
using velmora::sim::SimDecoder;
using velmora::sim::SimPlatform;

// Checks the shipped file through a few landmarks. The number of devices is only a lower bound, so
// the file can gain devices, but the tables and groups looked at below must keep their exact
// sizes.
TEST(WorldFile, DefaultWorldShipsInConfigFolderAndParses)
{
    const char* appDir = std::getenv("VELMORA_APP_DIR");
    // This has to stop the test, as building a std::string from a null pointer is undefined.
    ASSERT_NE(appDir, nullptr);
    const std::string path = std::string(appDir) + "/Config/default-world.json";
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldFile(path, &error)) << error;
    const auto ids = SimControl::deviceIds();
    EXPECT_GE(ids.size(), 4u);
    SimDecoder wall;
    ASSERT_TRUE(SimControl::decoder("wall-controller", &wall));
    EXPECT_EQ(wall.model, "FENWICK-A");
    // If the table were missing, operator[] would add an empty one to the local record, and the
    // check would fail with size 0.
    EXPECT_EQ(wall.configs["RemoteDevice"].size(), 2);
    SimPlatform city;
    ASSERT_TRUE(SimControl::platform("platform-city", &city));
    EXPECT_EQ(city.root.groups.size(), 2u);
    // The path leads to the second top group, then to its first subgroup, so reordering groups in
    // the shipped file breaks this line.
    EXPECT_EQ(city.root.groups[1].groups[0].devices.size(), 12u);
}

// Looks at the outcome of the process start, not at the world now in place, so worlds loaded by
// earlier tests do not matter.
TEST(WorldFile, ProcessStartsWithDefaultWorldWhenNoneIsChosen)
{
    // A variable that is set but empty also skips the test, since getenv then returns a non-null
    // pointer.
    if (std::getenv("VELMORA_SIM_WORLD"))
        GTEST_SKIP() << "a world is chosen through the environment";
    EXPECT_EQ(SimControl::startupError(), "");
    EXPECT_NE(SimControl::defaultWorldPath().find("/Config/default-world.json"), std::string::npos);
}

// One refused text. It is a std::string because some cases are assembled at run time, while the
// other two fields point at literals.
struct BadWorld {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* what;
    std::string text;
    const char* message; // expected part of the error
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of BadWorld.
// Without it, a failure would print the raw bytes of the record.
static void PrintTo(const BadWorld& c, std::ostream* os)
{
    *os << c.what;
}

// A platform whose organisation has `groups` groups, each generating `count`
// devices of `channels` channels.
std::string GeneratingPlatform(int groups, int count, int channels)
{
    // Collects the groups as JSON objects with a comma before each but the first: two groups give
    // codes g0 and g1 with one comma between them. Distinct codes keep the generated limit the
    // only thing wrong with the text.
    std::string list;
    for (int i = 0; i < groups; ++i) {
        list += std::string(i ? ", " : "") + "{\"code\": \"g" + std::to_string(i) +
                "\", \"generateDevices\": {\"count\": " + std::to_string(count) +
                ", \"channels\": " + std::to_string(channels) + "}}";
    }
    return R"({"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}], "organisation": {"code": "r", "groups": [)" +
           list + "]}}";
}

// A decoder whose one wall (one block of 16 windows) is copied by 128
// collections without blocks of their own.
std::string DecoderWithWallCopies()
{
    // The 16 windows have ids 0 to 15 and all cover the same full area, as only their number
    // matters here.
    std::string windows;
    for (int i = 0; i < 16; ++i)
        windows += std::string(i ? ", " : "") + "{\"id\": " + std::to_string(i) + ", \"rect\": [0, 0, 8192, 8192]}";
    std::string collections;
    for (int i = 0; i < 128; ++i)
        collections += std::string(i ? ", " : "") + "{\"name\": \"c" + std::to_string(i) + "\"}";
    // The address differs from the one in GeneratingPlatform, so a file that holds both has no
    // address twice.
    return R"({"ip": "1.2.3.5", "users": [{"name": "a", "password": "b"}], "walls": [{"name": "w", "blocks": [)"
           R"({"id": "b", "outputs": [{"channel": 0}], "windows": [)" +
           windows + "]}], \"collections\": [" + collections + "]}]}";
}

// Holds no state; it only ties the parameter type to the test below.
class MalformedWorld : public ::testing::TestWithParam<BadWorld> {};

// A good world is loaded first, so that there is something to lose. None of the refused texts has
// a decoder called "dec", so finding it afterwards shows that the earlier world is still there.
TEST_P(MalformedWorld, IsRefusedWithThePlaceNamed)
{
    simtest::loadSmallWorld();
    std::string error;
    EXPECT_FALSE(SimControl::loadWorldText(GetParam().text, &error)) << "no failure";
    // A substring is enough, which lets a case give just the start of a message, as the one for
    // the transport does.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // The world in place stays as it was.
    SimDecoder dec;
    EXPECT_TRUE(SimControl::decoder("dec", &dec));
}

// The messages carry the path to the faulty value, with indexes from 0, so the second of two equal
// addresses is reported as decoders[1]. A generated device counts as one item plus its channels:
// 1000 devices of 255 channels make 256,000. Three such groups reach 768,000 and the fourth
// 1,024,000, hence groups[3]. In the last case 9000 x 111 gives 999,000, and the 2,304 copied
// items lift the sum to 1,001,304. Its product of 9000 x 110 is 990,000, so the group passes its
// own bound and only the total for the file refuses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedWorld,
    ::testing::Values(
        BadWorld{"notJson", "{ \"decoders\": [ ", "not valid JSON at byte"},
        BadWorld{"topArray", "[1, 2]", "expected a JSON object at the top"},
        BadWorld{"decodersNotArray", R"({"decoders": {}})", "decoders: expected an array"},
        BadWorld{"portRange",
                 R"({"decoders": [{"ip": "1.2.3.4", "port": 70000, "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer from 1 to 65535"},
        BadWorld{"portText",
                 R"({"decoders": [{"ip": "1.2.3.4", "port": "80", "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer"},
        BadWorld{"portHuge",
                 R"({"decoders": [{"ip": "1.2.3.4", "port": 1e300, "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer from 1 to 65535"},
        BadWorld{"portFraction",
                 R"({"decoders": [{"ip": "1.2.3.4", "port": 80.5, "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].port: expected an integer from 1 to 65535"},
        BadWorld{"answerTimeNegative",
                 R"({"decoders": [{"ip": "1.2.3.4", "answerMs": -1, "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].answerMs: expected an integer from 0 to 60000"},
        BadWorld{"missingIp", R"({"decoders": [{"users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[0].ip: missing"},
        BadWorld{"noUsers", R"({"decoders": [{"ip": "1.2.3.4", "users": []}]})",
                 "decoders[0].users: expected at least one user"},
        BadWorld{
            "badDate",
            R"({"decoders": [{"ip": "1.2.3.4", "buildDate": "15.03.2024", "users": [{"name": "a", "password": "b"}]}]})",
            "decoders[0].buildDate: expected a date as YYYY-MM-DD"},
        BadWorld{
            "configNotTable",
            R"({"decoders": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}], "configs": {"VideoIn": {}}}]})",
            "decoders[0].configs.VideoIn: expected an array"},
        BadWorld{"sameAddress", R"({"decoders": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}]},
                                                 {"ip": "1.2.3.4", "id": "other", "users": [{"name": "a", "password": "b"}]}]})",
                 "decoders[1]: address 1.2.3.4:37777 appears twice"},
        BadWorld{"groupWithoutCode", R"({"platforms": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}],
                                                        "organisation": {"code": "r", "groups": [{"name": "x"}]}}]})",
                 "platforms[0].organisation.groups[0].code: missing"},
        BadWorld{"badTransport",
                 R"({"platforms": [{"ip": "1.2.3.4", "transport": "ftp", "users": [{"name": "a", "password": "b"}]}]})",
                 "platforms[0].transport"},
        BadWorld{"duplicateDevice", R"({"platforms": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}],
                   "organisation": {"code": "r", "devices": [{"code": "d"}], "groups": [{"code": "g", "devices": [{"code": "d"}]}]}}]})",
                 "device code \"d\" appears twice"},
        BadWorld{"generatorTooLarge", R"({"platforms": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}],
                   "organisation": {"code": "r", "generateDevices": {"count": 100000, "channels": 256}}}]})",
                 "platforms[0].organisation.generateDevices: count x channels must not exceed 1000000"},
        // Each group within its own bound, together far beyond it (40 x 256,000 items).
        BadWorld{"generatedItemsOfTheWholeFile", "{\"platforms\": [" + GeneratingPlatform(40, 1000, 255) + "]}",
                 "platforms[0].organisation.groups[3].generateDevices: generated items of the file must not exceed "
                 "1000000"},
        // 128 copies of the wall (2,304 items) leave too little for 999,000 generated ones.
        BadWorld{"collectionWallCopiesCountToo",
                 "{\"decoders\": [" + DecoderWithWallCopies() + "], \"platforms\": [" +
                     GeneratingPlatform(1, 9000, 110) + "]}",
                 "platforms[0].organisation.groups[0].generateDevices: generated items of the file must not exceed"}),
    [](const ::testing::TestParamInfo<BadWorld>& info) { return std::string(info.param.what); });

// What lies at the world file's path; the error names the file.
struct WorldOnDisk {
    // Used as the test's name, under the same rules as in BadWorld.
    const char* what;
    // Makes the file in dir and returns its path.
    QString (*make)(const QDir& dir);
    // Starts with the bare file name, since the temporary folder in front of it differs from run
    // to run.
    const char* message; // expected part of the error
};

// Keeps failure output to the case's name instead of the bytes of three pointers.
static void PrintTo(const WorldOnDisk& c, std::ostream* os)
{
    *os << c.what;
}

// Creates nothing; the path is free because every case gets a new, empty folder.
QString AbsentFile(const QDir& dir)
{
    return dir.filePath("absent.json");
}

// The JSON is well formed, but port 0 is one below the lowest allowed value. The expected error
// thus joins the file name with the place inside the file. The QFile closes on return, so the text
// is on disk before it is loaded.
QString BrokenFile(const QDir& dir)
{
    QFile file(dir.filePath("broken.json"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"decoders": [{"ip": "1.2.3.4", "port": 0, "users": [{"name": "a", "password": "b"}]}]})");
    return file.fileName();
}

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
QString Fifo(const QDir& dir)
{
    EXPECT_EQ(mkfifo(QFile::encodeName(dir.filePath("fifo.json")).constData(), 0600), 0);
    return dir.filePath("fifo.json");
}

// The path is a symbolic link to a device that never reaches an end. The refusal must come from
// the kind of the link's target, yet name the link.
QString DeviceFile(const QDir& dir)
{
    EXPECT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.json")));
    return dir.filePath("zero.json");
}

// A folder can have a name ending in .json too, so the name alone does not make it a file.
QString Folder(const QDir& dir)
{
    EXPECT_TRUE(dir.mkdir("folder.json"));
    return dir.filePath("folder.json");
}

// At 257 MiB the file is far over the limit of 16 MiB. It reads as zeros, which are not JSON
// either, so the expected message about the size shows that this limit is applied first.
QString HugeSparseFile(const QDir& dir)
{
    QFile file(dir.filePath("huge.json"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(257LL * 1024 * 1024)); // sparse: costs no disk
    return file.fileName();
}

// The name of 1,048,576 bytes keeps the file well under 16 MiB, so it passes the size limit and
// meets the one for a single text, 65,536 bytes. The quote that opens the name is at offset 40,
// counted from 0, which is the position in the expected message. Changing anything before the name
// moves it.
QString LongNameFile(const QDir& dir)
{
    QFile file(dir.filePath("long.json"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"decoders": [{"ip": "1.2.3.4", "name": ")" + QByteArray(1024 * 1024, 'n') +
               R"(", "users": [{"name": "a", "password": "b"}]}]})");
    return file.fileName();
}

// Separate from MalformedWorld because its parameter makes a file instead of carrying a text.
class WorldFileOnDisk : public ::testing::TestWithParam<WorldOnDisk> {};

// Each case runs the maker, loads the small world and then tries the file. A load that blocked for
// good would hang here, as the time is only compared after the call returns.
TEST_P(WorldFileOnDisk, IsRefusedAtOnceNamingTheFile)
{
    // Removes the folder and its contents when the test ends, so it must outlive the load.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().make(QDir(dir.path()));
    simtest::loadSmallWorld();
    std::string error;
    // The clock starts after the file is made and the small world loaded, so the 2 seconds cover
    // the refusal alone.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SimControl::loadWorldFile(path.toStdString(), &error));
    // Nothing waits for a writer or reads an endless device.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The message must hold the file name directly followed by the reason, so both are checked in
    // one search.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    SimDecoder dec;
    EXPECT_TRUE(SimControl::decoder("dec", &dec)); // the world in place stays
}

// The first cases differ in what the path leads to, the last two in size: one file is too large as
// a whole, the other only in a single text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldFileOnDisk,
    ::testing::Values(WorldOnDisk{"absent", AbsentFile, "absent.json: cannot be read: no such file"},
                      WorldOnDisk{"broken", BrokenFile,
                                  "broken.json: decoders[0].port: expected an integer from 1 to 65535"},
                      WorldOnDisk{"fifo", Fifo, "fifo.json: cannot be read: not a regular file"},
                      WorldOnDisk{"deviceFile", DeviceFile, "zero.json: cannot be read: not a regular file"},
                      WorldOnDisk{"folder", Folder, "folder.json: cannot be read: not a regular file"},
                      WorldOnDisk{"overTheSizeLimit", HugeSparseFile, "huge.json: larger than 16 MiB"},
                      WorldOnDisk{"aNameOfAMebibyte", LongNameFile,
                                  "long.json: a text longer than 65536 bytes at byte 40"}),
    [](const ::testing::TestParamInfo<WorldOnDisk>& info) { return std::string(info.param.what); });

// A key the simulator does not know must neither fail the load nor get lost: "speakers" ends up in
// the decoder's extra.
TEST(WorldFile, UnknownKeysAreKeptForLaterFeatures)
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(
        R"({"decoders": [{"id": "d", "ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}], "speakers": [{"id": 1}]}]})",
        &error))
        << error;
    SimDecoder dec;
    ASSERT_TRUE(SimControl::decoder("d", &dec));
    EXPECT_TRUE(dec.extra.contains("speakers"));
    // Tables every decoder offers exist even when the world leaves them out.
    EXPECT_TRUE(dec.configs.count("RemoteDevice"));
    // Using count, not operator[], matters here, because the latter would create the table it is
    // looking for.
    EXPECT_TRUE(dec.configs.count("VideoInputGroup"));
}
