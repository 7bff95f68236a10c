#include <foundation/ImplObjectRegistry.h>

namespace Foundation {

// Deliberately not inline: the static stays a local symbol of the library
// this file is linked into, one registry per module.
ImplObjectRegistry& ImplObjectRegistry::Instance()
{
    static ImplObjectRegistry s_registry;
    return s_registry;
}

bool ImplObjectRegistry::Register(Creator pfnCreator)
{
    if (pfnCreator == nullptr)
        return false;
    m_creators.push_back(pfnCreator);
    return true;
}

bool ImplObjectRegistry::LoadAll(SvrBusContext* pContext, const char* pszName)
{
    if (pszName == nullptr)
        return false;
    // A creator may register further creators; index so they are not missed.
    for (std::size_t i = 0; i < m_creators.size(); ++i)
        m_creators[i](pContext, pszName);
    return true;
}

bool ImplObjectRegistry::RegisterInitCallback(IntCallback pfn)
{
    if (pfn == nullptr)
        return false;
    m_initCallbacks.push_back(pfn);
    return true;
}

void ImplObjectRegistry::RunInitCallbacks(int nValue)
{
    for (IntCallback pfn : m_initCallbacks)
        pfn(nValue);
}

bool ImplObjectRegistry::RegisterExitCallback(IntCallback pfn)
{
    if (pfn == nullptr)
        return false;
    m_exitCallbacks.push_back(pfn);
    return true;
}

void ImplObjectRegistry::RunExitCallbacks(int nValue)
{
    for (IntCallback pfn : m_exitCallbacks)
        pfn(nValue);
}

void ImplObjectRegistry::Clear()
{
    std::vector<Creator>().swap(m_creators);
    std::vector<IntCallback>().swap(m_initCallbacks);
    std::vector<IntCallback>().swap(m_exitCallbacks);
}

} // namespace Foundation
