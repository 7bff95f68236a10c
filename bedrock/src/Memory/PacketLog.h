#pragma once

#include <bedrock/Log.h>

// Log lines of the packet library name their source and function as below.
#define PACKET_LOG(level, source, function, ...) \
    ::Varnak::Bedrock::logFilter(level, "Unknown", source, function, __LINE__, "Unknown", __VA_ARGS__)
