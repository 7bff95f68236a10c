#pragma once

// Symbols of the Bedrock shared library; everything else is built hidden.
#define BEDROCK_API __attribute__((visibility("default")))

// printf-style format checking for the log entry points.
#define BEDROCK_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
