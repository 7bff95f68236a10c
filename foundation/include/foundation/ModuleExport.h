#pragma once

// The module contract: every module library exports exactly CheckModule,
// LoadImplObjects and ClearModule (the build's version script hides all else).
//
// In one source file of the module:
//     VELMORA_MODULE_ENTRY_POINTS("Nodora")
// prints "-----Run Nodora------\n" from CheckModule and "----End Nodora-----"
// from ClearModule, and runs the module's creators from LoadImplObjects.
//
// Next to each object the module provides (in the module's own sources, not
// in a static library, so the linker cannot drop it):
//     static void CreateDevMgr(SvrBusContext* pContext, const char*) { ... }
//     VELMORA_REGISTER_IMPL_OBJECT(CreateDevMgr);

#include <foundation/ImplObjectRegistry.h>
#include <foundation/Log.h>
#include <foundation/SvrBusContext.h>

#include <exception>

namespace Foundation VELMORA_SHARED {

// The signatures the loader looks up.
typedef int (*CheckModuleFn)();
typedef bool (*LoadImplObjectsFn)(SvrBusContext* pContext, int nReserved);
typedef int (*ClearModuleFn)();

// Keeps the calling module in memory until the process ends, as it stays in
// the program: a module that registers Qt meta-types must call it, since Qt's
// registry keeps pointers into the module that must not dangle should a host
// free the library and load it again.
void PinModule();

} // namespace Foundation

#define VELMORA_MODULE_API extern "C" __attribute__((visibility("default")))

#define VELMORA_MODULE_ENTRY_POINTS(DisplayName) VELMORA_MODULE_ENTRY_POINTS_CLEARING(DisplayName, (void)0)

// The same, with a statement ClearModule runs after its line: what the module
// must end before the host drains the bus's pool and releases its objects.
#define VELMORA_MODULE_ENTRY_POINTS_CLEARING(DisplayName, ClearStatement)                           \
    VELMORA_MODULE_API int CheckModule()                                                              \
    {                                                                                                 \
        ::Foundation::Console("%s", "-----Run " DisplayName "------\n");                              \
        return 0;                                                                                     \
    }                                                                                                 \
    /* No exception crosses the module boundary: a throwing creator is logged */                  \
    /* and the load answers false.                                             */                  \
    VELMORA_MODULE_API bool LoadImplObjects(::Foundation::SvrBusContext* pContext, int /*nReserved*/) \
    {                                                                                                 \
        try {                                                                                         \
            return ::Foundation::ImplObjectRegistry::Instance().LoadAll(pContext, "");                \
        } catch (const std::exception& e) {                                                           \
            ::Foundation::Log(::Foundation::LogLevel::Error, "[ERR][%s] LoadImplObjects: %s",         \
                              DisplayName, e.what());                                                 \
        } catch (...) {                                                                               \
            ::Foundation::Log(::Foundation::LogLevel::Error, "[ERR][%s] LoadImplObjects: %s",         \
                              DisplayName, "unknown exception");                                      \
        }                                                                                             \
        return false;                                                                                 \
    }                                                                                                 \
    VELMORA_MODULE_API int ClearModule()                                                              \
    {                                                                                                 \
        ::Foundation::Console("%s", "----End " DisplayName "-----");                                  \
        ClearStatement;                                                                               \
        return 0;                                                                                     \
    }

#define VELMORA_IMPL_CONCAT2(a, b) a##b
#define VELMORA_IMPL_CONCAT(a, b)  VELMORA_IMPL_CONCAT2(a, b)

// Registers a creator `void (SvrBusContext*, const char*)` at static
// initialisation of the module.
#define VELMORA_REGISTER_IMPL_OBJECT(Creator)                                                       \
    [[maybe_unused]] static const bool VELMORA_IMPL_CONCAT(s_bImplObjectRegistered_, __COUNTER__) = \
        ::Foundation::ImplObjectRegistry::Instance().Register(&(Creator))
