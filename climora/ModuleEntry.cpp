// Entry points of the Climora module; its objects register their creators
// with VELMORA_REGISTER_IMPL_OBJECT next to their own code.
#include <foundation/ModuleExport.h>

VELMORA_MODULE_ENTRY_POINTS("Climora")
