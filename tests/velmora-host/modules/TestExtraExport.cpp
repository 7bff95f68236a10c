// A library built without the module rules: it exports more than the three
// entry points, so the export check must reject it.
#include <foundation/ModuleExport.h>

VELMORA_MODULE_ENTRY_POINTS("TestExtraExport")

VELMORA_MODULE_API int ExtraExport()
{
    return 42;
}
