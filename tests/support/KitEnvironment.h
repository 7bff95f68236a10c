#pragma once

// Where page tests and probes find the program's files: the application
// directory the build names (VELMORA_APP_DIR), where the skins lie.

namespace TestSupport {

// Makes VELMORA_APP_DIR the current directory for Qt and the kit; does
// nothing when it is not set.
void EnterApplicationDirectory();

} // namespace TestSupport
