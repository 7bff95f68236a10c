// Any bytes as the state the simulated devices kept, over a small world with
// a decoder's wall and a platform's tasks. "@file@" and "@digest@" in the input
// stand for the world file's path and digest, so that inputs reach past the
// check that the state grew from this world. Every input ends in a clear
// answer; a state taken up is written again unchanged.

#include <simworld/KeptState.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

using namespace velmora::sim;

const char kWorld[] =
    R"({"version":1,"decoders":[{"id":"d1","ip":"10.0.0.1","users":[{"name":"a","password":"b"}],"channels":4,)"
    R"("walls":[{"name":"W","blocks":[{"id":"b1","rect":[0,0,1,0],"outputs":[{"channel":0,"windowLimit":4},)"
    R"({"channel":1}],"splitModes":[1,4,2000],"splitMode":2000,"windows":[{"id":0,"rect":[0,0,4096,8192],)"
    R"("source":{"address":"10.0.0.9","port":37777,"channel":1}}]}],"collections":[{"name":"Morning","type":1}]}]}],)"
    R"("platforms":[{"id":"p1","ip":"10.0.0.50","users":[{"name":"a","password":"b"}],"walls":[{"id":1,"name":"City",)"
    R"("screens":[{"code":"S1","id":1,"rect":[0,0,1920,1080],"splitCapability":4,"outputs":[{"id":101}]}],)"
    R"("tasks":[{"id":1,"name":"Morning","screens":[{"id":1,"windows":[{"id":0,"rect":[0,0,50,100]}]}]}]}]}]})";
const QString kWorldFile = "/fuzz/world.json";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray world(kWorld);
    const QByteArray digest = worldDigest(world);
    QByteArray state(reinterpret_cast<const char*>(data), static_cast<int>(size));
    state.replace("@file@", kWorldFile.toUtf8()).replace("@digest@", digest);

    SimWorldData taken;
    QString error;
    if (!applyKeptState(world, kWorldFile, state, "state.json", &taken, &error)) {
        // A refused state always says why, naming itself.
        if (!error.startsWith("state.json: "))
            __builtin_trap();
        return 0;
    }
    const QByteArray written = keptStateText(taken, kWorldFile, digest);
    SimWorldData again;
    if (!applyKeptState(world, kWorldFile, written, "state.json", &again, &error) ||
        keptStateText(again, kWorldFile, digest) != written)
        __builtin_trap();
    return 0;
}
