#pragma once

// Under a sanitizer our code runs several times slower, and so does the
// whole suite beside it: a test's wait multiplies its limit by this.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSanitizerSlowdown = 4;
#else
constexpr int kSanitizerSlowdown = 1;
#endif
