#pragma once

// The library's diagnostics go through Bedrock's levelled log (standard
// output, library and module "Unknown"). Per-read chatter is at trace level,
// below the log's threshold, so it costs nothing unless asked for.

#include <bedrock/Log.h>

#define AMBIX_LOG(level, format, ...) \
    ::Varnak::Bedrock::logFilter(level, "Unknown", __FILE__, __func__, __LINE__, "Unknown", format, ##__VA_ARGS__)
#define AMBIX_INFO(format, ...)  AMBIX_LOG(::Varnak::Bedrock::LogInfo, format, ##__VA_ARGS__)
#define AMBIX_WARN(format, ...)  AMBIX_LOG(::Varnak::Bedrock::LogWarn, format, ##__VA_ARGS__)
#define AMBIX_TRACE(format, ...) AMBIX_LOG(::Varnak::Bedrock::LogTrace, format, ##__VA_ARGS__)
