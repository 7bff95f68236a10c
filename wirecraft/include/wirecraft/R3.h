#pragma once

// Remote-debug commands. The server is disabled in this build: commands are
// registered but not reachable, and R3Printf prints nothing.

#include <wirecraft/Export.h>

extern "C" {
// A command: int (*)(int argc, char** argv). 0, or -1 for a null function or
// name, a name already present, or a full registry (1024 commands).
WIRECRAFT_API int R3Register(void* function, const char* name, const char* help);
WIRECRAFT_API int R3ServerStart(unsigned short port, const char* text, bool flag);
// Forgets every registration; 0.
WIRECRAFT_API int R3ServerExit();
WIRECRAFT_API void R3Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
