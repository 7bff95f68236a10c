/*
 * Keeps sent requests in a map keyed by their number: Add stores one and Take hands it out and
 * erases it, so a number is matched once.
 */
#include "WindowRequests.h"

void WindowRequests::Add(unsigned number, Kind kind, long devId, const QString& compositeId, int windowId,
                         QObject* window)
{
    // Entries asked without a window object stay until Take collects them, since their null
    // pointer does not mean a destroyed window.
    for (auto it = m_out.begin(); it != m_out.end();)
        it = it->second.named && !it->second.window ? m_out.erase(it) : std::next(it);
    Asked& asked = m_out[number];
    asked.kind = kind;
    asked.devId = devId;
    asked.compositeId = compositeId;
    asked.windowId = windowId;
    asked.window = window;
    asked.named = window != nullptr;
}

bool WindowRequests::Take(unsigned number, Asked& out)
{
    const auto it = m_out.find(number);
    if (it == m_out.end())
        return false;
    out = it->second;
    m_out.erase(it);
    return true;
}

bool WindowRequests::IsOut(Kind kind, const QObject* window) const
{
    if (!window)
        return false;
    for (const auto& entry : m_out)
        if (entry.second.kind == kind && entry.second.window == window)
            return true;
    return false;
}
