#pragma once

// The remote-debug commands the framework registers, and their lookup.

namespace Varnak {
namespace Wirecraft {

// A command gets the words typed after its name.
using R3Command = int (*)(int argc, char** argv);

// The registered command of that name, or null.
R3Command FindR3Command(const char* name);

} // namespace Wirecraft
} // namespace Varnak
