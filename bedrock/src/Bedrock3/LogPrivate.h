#pragma once

// Bedrock's own log lines: library and module "Unknown", the place of the call.

#include <bedrock/Log.h>

#define BEDROCK_LOG(level, ...) \
    ::Varnak::Bedrock::logFilter(level, "Unknown", __FILE__, __PRETTY_FUNCTION__, __LINE__, "Unknown", __VA_ARGS__)
