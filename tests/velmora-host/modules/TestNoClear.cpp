// Test module lacking ClearModule: the loader must refuse it.
#include <foundation/ModuleExport.h>

VELMORA_MODULE_API int CheckModule()
{
    Foundation::Console("-----Run TestNoClear------\n");
    return 0;
}

VELMORA_MODULE_API bool LoadImplObjects(Foundation::SvrBusContext*, int)
{
    return true;
}
