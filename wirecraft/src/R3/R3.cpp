/*
 * Keeps a table of named debug functions and counts how often remote debugging was enabled.
 * R3Register creates the table on first use, FindR3Command reads it and R3ServerExit throws it
 * away, all under the mutex in R3State, as TFuncBox does no locking. The enable count lives in the
 * framework state under the global mutex. R3ServerStart refuses to start, so EnableR3 fails while
 * the count is zero.
 */
#include "R3.h"

#include "Core/Framework.h"
#include "Core/WirecraftLog.h"

#include <wirecraft/NetThread.h>
#include <wirecraft/R3.h>

#include <string>
#include <vector>

namespace Varnak {
namespace Wirecraft {

namespace {

// The registry of remote-debug commands.
class TFuncBox {
public:
    static constexpr int kCapacity = 1024;

    int Register(void* function, const char* name, const char* help)
    {
        if (static_cast<int>(m_entries.size()) >= kCapacity) {
            WC_LOG_THIS(Bedrock::LogError, "CR3Daemon::Register func box full!\n");
            return -1;
        }
        // Names are compared as text, and the first registration stands. A full box is reported
        // before duplicates are looked for.
        for (const Entry& entry : m_entries)
            if (entry.name == name) {
                WC_LOG_THIS(Bedrock::LogError, "TFuncBox::Register already exist!\n");
                return -1;
            }
        // A null help becomes "", since std::string must not be built from null.
        m_entries.push_back({function, name, help != nullptr ? help : ""});
        return 0;
    }

    void* Find(const char* name) const
    {
        for (const Entry& entry : m_entries)
            if (entry.name == name)
                return entry.function;
        return nullptr;
    }

private:
    struct Entry {
        void* function;
        std::string name;
        std::string help;
    };
    std::vector<Entry> m_entries;
};

struct R3State {
    Bedrock::CMutex mutex;
    TFuncBox* box = nullptr;
};

R3State& r3()
{
    // Never deleted, so the mutex remains usable for calls made during static destruction.
    static R3State* const state = new R3State;
    return *state;
}

} // namespace

R3Command FindR3Command(const char* name)
{
    R3State& state = r3();
    Bedrock::CGuard guard(state.mutex);
    if (state.box == nullptr || name == nullptr)
        return nullptr;
    return reinterpret_cast<R3Command>(state.box->Find(name));
}

int CNetThread::EnableR3()
{
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    WC_ASSERT(state.pubPoolRef);
    // A failed start leaves the count unchanged.
    if (state.r3Count == 0 && R3ServerStart(42323, nullptr, true) != 0) {
        WC_LOG(Bedrock::LogError, "R3ServerStart failed!!\n\n");
        return -1;
    }
    state.r3Count += 1;
    return 0;
}

int CNetThread::DisableR3()
{
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    WC_ASSERT(state.pubPoolRef);
    state.r3Count -= 1;
    if (state.r3Count == 0)
        return R3ServerExit();
    return 0;
}

} // namespace Wirecraft
} // namespace Varnak

using Varnak::Wirecraft::r3;

int R3Register(void* function, const char* name, const char* help)
{
    if (function == nullptr || name == nullptr)
        return -1;
    auto& state = r3();
    Varnak::Bedrock::CGuard guard(state.mutex);
    if (state.box == nullptr)
        state.box = new Varnak::Wirecraft::TFuncBox;
    return state.box->Register(function, name, help);
}

int R3ServerStart(unsigned short, const char*, bool)
{
    WC_LOG(Varnak::Bedrock::LogInfo, "R3 has been disable.\n");
    return -1;
}

int R3ServerExit()
{
    auto& state = r3();
    Varnak::Bedrock::CGuard guard(state.mutex);
    // Drops all registrations; deleting null does nothing, so repeated calls also return 0.
    delete state.box;
    state.box = nullptr;
    return 0;
}

// There is no server in this build to send the text to: nothing is formatted.
void R3Printf(const char*, ...) {}
