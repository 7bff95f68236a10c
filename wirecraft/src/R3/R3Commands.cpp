#include "R3.h"

#include "Core/Message.h"

#include <wirecraft/R3.h>

#include <cstdlib>

namespace Varnak {
namespace Wirecraft {

namespace {

int threadpool(int argc, char** argv)
{
    CMessage::sm_trace.store(argc > 0 && argv[0] != nullptr ? std::atoi(argv[0]) : 0);
    return 0;
}

int wirecraftversion(int, char**)
{
    R3Printf("%s | %s %s\n", "<Wirecraft> 1.0.0", "Nov 19 2018", "10:03:29");
    return 0;
}

void* asPointer(R3Command command)
{
    return reinterpret_cast<void*>(command);
}

// Registered when the library is loaded.
const bool g_registered = [] {
    R3Register(asPointer(&threadpool), "threadpool", "调整Thread打印级别(threadpool 0-关闭，threadpool 1-打印)");
    R3Register(asPointer(&wirecraftversion), "wirecraftversion", "显示Wirecraft版本及编译时间");
    return true;
}();

} // namespace

} // namespace Wirecraft
} // namespace Varnak
