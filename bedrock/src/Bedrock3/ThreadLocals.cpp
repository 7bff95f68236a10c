// The per-thread values of the runtime: the last error and the reuse mark of
// function objects.

#include "ThreadLocalSlot.h"

#include <bedrock/Function.h>
#include <bedrock/Thread.h>

#include <cstdio>

namespace Varnak {
namespace Bedrock {

namespace {
Detail::ThreadLocalSlot g_lastError;
Detail::ThreadLocalSlot g_functionReuse;
} // namespace

int getLastError()
{
    return static_cast<int>(g_lastError.get());
}

bool setLastError(int error)
{
    return g_lastError.set(error);
}

namespace Detail {

void setCurrentFunctionReuse(unsigned int mark)
{
    g_functionReuse.set(static_cast<std::intptr_t>(mark));
}

unsigned int getCurrentFunctionReuse()
{
    return static_cast<unsigned int>(g_functionReuse.get());
}

void reportInvalidFunctionKind(unsigned int kind, const char* typeName)
{
    std::printf("FUNCTION_FUNCTION::operator() invalid function type : %u, typeid : %s\n", kind,
                typeName != nullptr ? typeName : "");
}

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak
