#pragma once

// The creators of one module library. Each module has its own registry: the
// class is hidden and Instance() lives in a function-local static of a
// non-inline function, so the dynamic linker never merges two modules'
// registries. Creators are registered by static initialisers in the module's
// own sources (see VELMORA_REGISTER_IMPL_OBJECT in ModuleExport.h) and run by
// LoadImplObjects.

#include <vector>

#include <foundation/SvrBusContext.h>
#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {

class VELMORA_PRIVATE ImplObjectRegistry {
public:
    typedef void (*Creator)(SvrBusContext* pContext, const char* pszName);
    typedef void (*IntCallback)(int);

    static ImplObjectRegistry& Instance();

    // False for a null creator; otherwise appends it.
    bool Register(Creator pfnCreator);
    // False for a null name; otherwise calls every creator in registration
    // order with (context, name).
    bool LoadAll(SvrBusContext* pContext, const char* pszName);

    // Two further callback lists, kept for the module contract; no module
    // of the system fills them.
    bool RegisterInitCallback(IntCallback pfn);
    void RunInitCallbacks(int nValue);
    bool RegisterExitCallback(IntCallback pfn);
    void RunExitCallbacks(int nValue);

    std::size_t CreatorCount() const { return m_creators.size(); }

    // Empties and frees the lists.
    void Clear();

private:
    ImplObjectRegistry() = default;
    ~ImplObjectRegistry() = default;
    ImplObjectRegistry(const ImplObjectRegistry&) = delete;
    ImplObjectRegistry& operator=(const ImplObjectRegistry&) = delete;

    std::vector<Creator> m_creators;
    std::vector<IntCallback> m_initCallbacks;
    std::vector<IntCallback> m_exitCallbacks;
};

} // namespace Foundation
