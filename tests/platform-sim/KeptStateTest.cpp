// What the simulated devices keep across a restart: a state made from a world
// is taken up by that same world file, everything an operator stored in the
// devices comes back and what only ran does not; a state that cannot be used
// is refused with a reason naming it.
#include <simworld/KeptState.h>
#include <simworld/PlatformWallModel.h>
#include <simworld/WallOps.h>
#include <simworld/WorldLoader.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

using namespace velmora::sim;

namespace {

// Serves as an identity here: the tests hand over the world's text themselves, and this path is
// compared with the one recorded in the state.
const QString kWorldFile = "/srv/velmora/world.json";
// Every expected reason below starts with this name, so a refusal tells which state it is about.
const QString kStateName = "world-0123456789ab.json";

// Gives an empty array when the file cannot be opened, for instance when VELMORA_APP_DIR is not
// set. Tests assert that it is not empty, so that a wrong setup is not mistaken for a fault in the
// state.
QByteArray ShippedWorld()
{
    QFile file(QString::fromLocal8Bit(std::getenv("VELMORA_APP_DIR")) + "/Config/default-world.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SimWorldData Parsed(const QByteArray& text)
{
    SimWorldData world;
    QString error;
    EXPECT_TRUE(parseWorld(text, "world.json", &world, &error)) << error.toStdString();
    return world;
}

// Returns a reference into the world's vector, so it is valid only while the list of decoders is
// not resized. An unknown id is recorded as a failure and the first decoder stands in, so the list
// must not be empty.
SimDecoder& Decoder(SimWorldData& world, const std::string& id)
{
    for (SimDecoder& d : world.decoders)
        if (d.id == id)
            return d;
    ADD_FAILURE() << "no decoder " << id;
    return world.decoders.front();
}

// Follows the same rules as Decoder: a reference into the vector, with the first platform standing
// in for an unknown id.
SimPlatform& Platform(SimWorldData& world, const std::string& id)
{
    for (SimPlatform& p : world.platforms)
        if (p.id == id)
            return p;
    ADD_FAILURE() << "no platform " << id;
    return world.platforms.front();
}

// The shipped world after an operator's day: the hall's wall saved as a plan,
// a caption and a Saturday power range set, the picture switched off, a
// window moved, the plan tour running; a task stored on the city platform.
SimWorldData DayOnShippedWorld(const QByteArray& shipped)
{
    SimWorldData world = Parsed(shipped);
    SimDecoder& hall = Decoder(world, "decoder-hall");
    SimEdit edit{hall, world, {}};
    SimBlockRef top = wallops::blockById(hall, "hall-top");
    EXPECT_TRUE(top);
    EXPECT_FALSE(top.block->windows.empty());
    EXPECT_EQ(wallops::moveWindow(edit, top, top.block->windows.front().id, SimRect{100, 200, 4000, 8000}),
              SimStatus::Ok);
    SimCaption caption;
    caption.enabled = true;
    caption.text = "夜班 Night shift";
    caption.fontRect = caption.backRect = SimRect{0, 0, 8192, 1024};
    EXPECT_EQ(wallops::setCaptions(edit, top, 8, {caption}), SimStatus::Ok);
    // The schedule is one flat array with seven numbers for each range, indexed by day, range and
    // number. Saturday is day 6, so its first range starts at 6 * kSimScheduleRanges * 7, and the
    // first number there is the switch.
    top.block->schedule[(6 * kSimScheduleRanges + 0) * 7 + 0] = 1; // Saturday, range 1, on
    top.block->schedule[(6 * kSimScheduleRanges + 0) * 7 + 1] = 7;
    EXPECT_EQ(wallops::setBackground(edit, wallops::blockById(hall, "hall-br"), false, ""), SimStatus::Ok);
    // The plan is saved after the edits above and must exist before it can be loaded by name.
    // Loading it and starting the tour come last; both are running state that the restart is
    // expected to drop.
    EXPECT_EQ(wallops::saveCollection(edit, 0, "Evening", "", 1), SimStatus::Ok);
    EXPECT_EQ(wallops::loadCollection(edit, 0, "Evening"), SimStatus::Ok);
    EXPECT_EQ(wallops::switchCollectionTour(edit, 0, true), SimStatus::Ok);

    SimPlatformWall& cityWall = Platform(world, "platform-city").walls.front();
    EXPECT_FALSE(cityWall.tasks.empty());
    // Copying a stored task gives the new one a complete set of fields. Its id is changed before
    // it is inserted, so the key in the map and the id inside the task agree.
    SimPlatformTask night = cityWall.tasks.begin()->second;
    night.id = 77;
    night.name = "Night";
    cityWall.tasks[night.id] = night;
    return world;
}

// What a device does not keep: it starts still.
void Stopped(SimWorldData* world)
{
    // Resets tours, tour positions and the loaded plan on every decoder wall and window. The
    // restart test applies this to the world it saved, to get what a restored world should look
    // like. Any further running state that appears in the kept text would need resetting here too,
    // or that comparison fails.
    for (SimDecoder& d : world->decoders)
        for (SimWall& w : d.walls) {
            w.touring = false;
            w.tourIndex = 0;
            w.currentCollection.clear();
            for (SimBlock& b : w.blocks)
                for (SimWindow& win : b.windows) {
                    win.touring = false;
                    win.tourIndex = 0;
                }
        }
}

// The state without the channel names a decoder reports for its sources: a
// restarted decoder names the sources of its stored plans too.
QJsonValue WithoutChannelNames(const QJsonValue& value)
{
    // Walks the value recursively and builds a copy. Arrays keep their order, plain values pass
    // unchanged, and a "channelName" key is dropped at any depth together with its value.
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(WithoutChannelNames(v));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject in = value.toObject();
    for (auto it = in.begin(); it != in.end(); ++it)
        if (it.key() != "channelName")
            out.insert(it.key(), WithoutChannelNames(it.value()));
    return out;
}

// Comparing parsed values and not bytes makes the result independent of spacing and key order.
QJsonValue WithoutChannelNames(const QByteArray& state)
{
    return WithoutChannelNames(QJsonDocument::fromJson(state).object());
}

} // namespace

TEST(KeptState, WhatTheOperatorStoredComesBackAndWhatRanDoesNot)
{
    const QByteArray shipped = ShippedWorld();
    ASSERT_FALSE(shipped.isEmpty());
    SimWorldData day = DayOnShippedWorld(shipped);
    // The state is written while the tour still runs and the plan is loaded, so the checks below
    // show that the restart itself drops both. The digest ties the state to this exact world text.
    const QByteArray state = keptStateText(day, kWorldFile, worldDigest(shipped));

    SimWorldData back;
    QString error;
    ASSERT_TRUE(applyKeptState(shipped, kWorldFile, state, kStateName, &back, &error)) << error.toStdString();
    SimDecoder& hall = Decoder(back, "decoder-hall");
    const SimWall& wall = hall.walls.front();
    ASSERT_FALSE(wall.collections.empty());
    EXPECT_EQ(wall.collections.back().name, "Evening");
    EXPECT_FALSE(wall.touring);
    EXPECT_TRUE(wall.currentCollection.empty());
    SimBlockRef top = wallops::blockById(hall, "hall-top");
    ASSERT_TRUE(top);
    ASSERT_FALSE(top.block->captions.empty());
    EXPECT_EQ(top.block->captions.front().text, "夜班 Night shift");
    EXPECT_FALSE(wallops::blockById(hall, "hall-br").block->backgroundOn);
    EXPECT_EQ(Platform(back, "platform-city").walls.front().tasks.at(77).name, "Night");

    // Everything else the devices keep reads back as it was stored.
    Stopped(&day);
    // Both worlds are written out with the same file name and digest, so a difference can only
    // come from what the devices keep.
    EXPECT_EQ(WithoutChannelNames(keptStateText(back, kWorldFile, worldDigest(shipped))),
              WithoutChannelNames(keptStateText(day, kWorldFile, worldDigest(shipped))));
    // Devices and what they do not keep come from the world file.
    const SimWorldData fromFile = Parsed(shipped);
    ASSERT_EQ(back.decoders.size(), fromFile.decoders.size());
    EXPECT_EQ(hall.accounts.front().password, fromFile.decoders.front().accounts.front().password);
}

TEST(KeptState, AStateThatCannotBeUsedIsRefusedWithItsReason)
{
    const QByteArray shipped = ShippedWorld();
    ASSERT_FALSE(shipped.isEmpty());
    // A state that would be accepted is the starting point for most cases. Each changes one thing,
    // so the refusal has one cause.
    const QJsonObject good =
        QJsonDocument::fromJson(keptStateText(DayOnShippedWorld(shipped), kWorldFile, worldDigest(shipped))).object();
    // Works on a copy, so one case's change does not leak into the next.
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject changed = good;
        changed.insert(key, value);
        return QJsonDocument(changed).toJson();
    };
    // Qt's JSON values are copies, so the changed decoder has to be put back into the array. It
    // sits at index 0, which is the index the expected reason names.
    QJsonArray badWalls = good.value("decoders").toArray();
    QJsonObject hall = badWalls.at(0).toObject();
    hall.insert("walls", 5);
    badWalls[0] = hall;
    // Every row gets the shipped world except the one about a changed file. There a single line
    // break is appended: the JSON still parses to the same world, but its digest differs.
    const struct {
        const char* what;
        QByteArray state;
        QByteArray world;
        QString reason;
    } cases[] = {
        {"cut off", keptStateText(Parsed(shipped), kWorldFile, worldDigest(shipped)).left(200), shipped,
         kStateName + ": the state is not valid JSON at byte"},
        {"not an object", "[1, 2]", shipped, kStateName + ": the state is not a JSON object"},
        {"another version", with("version", 2), shipped, kStateName + ": not a state of version 1"},
        {"another world file", with("worldFile", "/srv/other.json"), shipped,
         kStateName + ": made from another world file (/srv/other.json)"},
        {"the world file changed", QJsonDocument(good).toJson(), shipped + "\n",
         kStateName + ": made from an earlier version of " + kWorldFile},
        {"decoders not a list", with("decoders", "hall"), shipped, kStateName + ": decoders: expected an array"},
        {"walls the world's parser refuses", with("decoders", badWalls), shipped,
         kStateName + ": decoders[0].walls: expected an array"},
    };
    for (const auto& c : cases) {
        SimWorldData out;
        // One empty decoder marks the output. If it is still the only one after the refusal, the
        // call has not filled the caller's world.
        out.decoders.resize(1);
        QString error;
        EXPECT_FALSE(applyKeptState(c.world, kWorldFile, c.state, kStateName, &out, &error)) << c.what;
        // Only the start is compared, because a reason may go on with details such as the byte
        // where the JSON broke off.
        EXPECT_TRUE(error.startsWith(c.reason)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(out.decoders.size(), 1u) << c.what << ": the world was touched";
    }
}

TEST(KeptState, ADeviceTheWorldFileDoesNotHaveIsLeftOut)
{
    const QByteArray shipped = ShippedWorld();
    QJsonObject state = QJsonDocument::fromJson(keptStateText(Parsed(shipped), kWorldFile, worldDigest(shipped))).object();
    QJsonArray decoders = state.value("decoders").toArray();
    // The extra decoder is put into the state, while the world text and so the digest stay the
    // same. The state is therefore still accepted, and just the unknown device is skipped.
    decoders.append(QJsonObject{{"id", "gone"}, {"walls", QJsonArray()}});
    state.insert("decoders", decoders);
    SimWorldData back;
    QString error;
    ASSERT_TRUE(applyKeptState(shipped, kWorldFile, QJsonDocument(state).toJson(), kStateName, &back, &error))
        << error.toStdString();
    EXPECT_EQ(back.decoders.size(), Parsed(shipped).decoders.size());
}
