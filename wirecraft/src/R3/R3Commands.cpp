/*
 * Defines five debug commands and hands them to R3Register while the library's static objects are
 * initialised. Four of them turn their first argument into a trace level and pass it to the class
 * they concern; the fifth prints a version line. A handler returns 0 whatever it was given.
 */
#include "R3.h"

#include "Core/Message.h"
#include "Tool/ReceiverPool.h"

#include <wirecraft/MediaBuffer.h>
#include <wirecraft/R3.h>
#include <wirecraft/StreamSender.h>

#include <cstdlib>

namespace Varnak {
namespace Wirecraft {

namespace {

// A missing or null argument, or text that does not start with a number, gives 0, which the help
// texts describe as off; "1" gives 1.
int FirstArgument(int argc, char** argv)
{
    return argc > 0 && argv[0] != nullptr ? std::atoi(argv[0]) : 0;
}

int threadpool(int argc, char** argv)
{
    CMessage::sm_trace.store(FirstArgument(argc, argv));
    return 0;
}

int mediastreamreceiver(int argc, char** argv)
{
    CReceiverPool::SetTrace(FirstArgument(argc, argv));
    return 0;
}

int MediaBufferPrt(int argc, char** argv)
{
    CMediaBuffer::SetTrace(FirstArgument(argc, argv));
    return 0;
}

int streamsender(int argc, char** argv)
{
    CStreamSender::SetTrace(FirstArgument(argc, argv));
    return 0;
}

int wirecraftversion(int, char**)
{
    R3Printf("%s | %s %s\n", "<Wirecraft> 1.0.0", "Nov 19 2018", "10:03:29");
    return 0;
}

// R3Register is given the handler as a data pointer, so an explicit cast is needed; it has to be
// cast back to R3Command before it is called.
void* asPointer(R3Command command)
{
    return reinterpret_cast<void*>(command);
}

// Registered when the library is loaded.
const bool g_registered = [] {
    R3Register(asPointer(&threadpool), "threadpool", "调整Thread打印级别(threadpool 0-关闭，threadpool 1-打印)");
    R3Register(asPointer(&wirecraftversion), "wirecraftversion", "显示Wirecraft版本及编译时间");
    R3Register(asPointer(&mediastreamreceiver), "mediastreamreceiver",
               "调整MediaStreamReceiver打印级别(mediastreamreceiver 0-关闭，mediastreamreceiver 1-打印)");
    R3Register(asPointer(&MediaBufferPrt), "MediaBufferPrt",
               "调整MediaBuffer打印级别(MediaBufferPrt 0-关闭，MediaBufferPrt 1-打印)");
    R3Register(asPointer(&streamsender), "streamsender",
               "调整StreamSender打印级别(streamsender 0-关闭，streamsender 1-打印)");
    return true;
}();

} // namespace

} // namespace Wirecraft
} // namespace Varnak
