#pragma once

// Failures of the platform SDK: warnings, on the console once and in the log.

#include "../PrintAndLog.h"

#define ZEK_PRINT_AND_LOG(...) PANOLINK_WARN_AND_LOG(__VA_ARGS__)
