#pragma once

// The framework's log lines: Bedrock's log with library and module "Unknown",
// each text starting with the source file, line and thread id, and with the
// object in member functions.

#include <bedrock/Log.h>
#include <bedrock/Thread.h>

namespace Varnak {
namespace Wirecraft {
namespace Detail {

constexpr const char* baseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/')
            name = p + 1;
    return name;
}

// "Ns::Class::Function" out of a __PRETTY_FUNCTION__ text: no return type,
// no parameters.
struct QualifiedName {
    char text[160];
    explicit QualifiedName(const char* pretty);
};

} // namespace Detail
} // namespace Wirecraft
} // namespace Varnak

#define WC_LOG(level, format, ...)                                                                                     \
    ::Varnak::Bedrock::logFilter(level, "Unknown", __FILE__, __PRETTY_FUNCTION__, __LINE__, "Unknown",                 \
                                 "[%s:%d] tid:%d, " format, ::Varnak::Wirecraft::Detail::baseName(__FILE__), __LINE__, \
                                 ::Varnak::Bedrock::CThread::getCurrentThreadID(), ##__VA_ARGS__)

// The same with an object: `this` in member functions, or the object a helper
// works for.
#define WC_LOG_OBJ(object, level, format, ...)                                                                       \
    ::Varnak::Bedrock::logFilter(level, "Unknown", __FILE__, __PRETTY_FUNCTION__, __LINE__, "Unknown",               \
                                 "[%s:%d] this:%p tid:%d, " format, ::Varnak::Wirecraft::Detail::baseName(__FILE__), \
                                 __LINE__, static_cast<const void*>(object),                                         \
                                 ::Varnak::Bedrock::CThread::getCurrentThreadID(), ##__VA_ARGS__)

#define WC_LOG_THIS(level, format, ...) WC_LOG_OBJ(this, level, format, ##__VA_ARGS__)

// The socket and address classes: the object, then the function's qualified
// name and " : " before the text.
#define WC_LOG_FUNC(level, format, ...)                                                                      \
    WC_LOG_THIS(level, "%s : " format, ::Varnak::Wirecraft::Detail::QualifiedName(__PRETTY_FUNCTION__).text, \
                ##__VA_ARGS__)

// Lines without any prefix (console replies and dumps).
#define WC_LOG_PLAIN(level, format, ...)                                                                       \
    ::Varnak::Bedrock::logFilter(level, "Unknown", __FILE__, __PRETTY_FUNCTION__, __LINE__, "Unknown", format, \
                                 ##__VA_ARGS__)

// A broken invariant ends the process, naming the condition.
#define WC_ASSERT(cond) BEDROCK_ASSERT(cond)
