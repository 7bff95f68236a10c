#pragma once

// A list of function objects that are called from any thread: attaching an
// equal one twice is refused, and callers run a copy taken under the lock,
// so a called function may attach or detach without deadlock.

#include <bedrock/Mutex.h>

#include <vector>

namespace Varnak {
namespace Bedrock {
namespace Detail {

template <class F>
class FunctionList {
public:
    bool attach(const F& function)
    {
        CGuard guard(m_mutex);
        for (const F& attached : m_functions)
            if (attached == function)
                return false;
        m_functions.push_back(function);
        return true;
    }

    bool detach(const F& function)
    {
        CGuard guard(m_mutex);
        for (auto it = m_functions.begin(); it != m_functions.end(); ++it) {
            if (*it == function) {
                m_functions.erase(it);
                return true;
            }
        }
        return false;
    }

    std::vector<F> snapshot()
    {
        CGuard guard(m_mutex);
        return m_functions;
    }

private:
    CMutex m_mutex;
    std::vector<F> m_functions;
};

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak
