// Test module lacking ClearModule: the loader must refuse it.
#include <foundation/ModuleExport.h>

VELMORA_MODULE_API int CheckModule()
{
    return Foundation::ModuleSupport::PrintConsoleLine("-----Run TestNoClear------\n");
}

VELMORA_MODULE_API bool LoadImplObjects(Foundation::SvrBusContext*, int)
{
    return true;
}
