#pragma once

// Failures of the platform SDK that the back ends both print on the console
// and write to the program log.

#include "../PrintAndLog.h"

#define ZEK_PRINT_AND_LOG(...) PANOLINK_PRINT_AND_LOG(__VA_ARGS__)
