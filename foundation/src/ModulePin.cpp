#include <foundation/ModuleExport.h>

#include <dlfcn.h>

namespace Foundation {

// This file is compiled into each module, so the address below lies in the
// module that calls it.
void PinModule()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&PinModule), &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace Foundation
