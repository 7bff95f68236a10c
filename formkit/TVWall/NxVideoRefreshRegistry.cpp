/*
 * Maps plain function pointers to tokens counted up from 1 in one process-wide table, so a caller
 * can keep a number and have it looked up before the call.
 */
#include <formkit/TVWall/NxVideoRefreshRegistry.h>

#include <QHash>

namespace NXGUI {

namespace {
struct Registry {
    QHash<quint64, NxVideoRefreshCallback> byToken;
    quint64 lastToken = 0;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

quint64 RegisterVideoRefreshCallback(NxVideoRefreshCallback callback)
{
    if (!callback)
        return 0;
    Registry& r = TheRegistry();
    // The search by value gives a function registered twice its first token, so a single
    // unregister ends both registrations.
    for (auto it = r.byToken.cbegin(); it != r.byToken.cend(); ++it) {
        if (it.value() == callback)
            return it.key();
    }
    // Tokens are never reused, so a stale property cannot reach a newer function.
    r.byToken.insert(++r.lastToken, callback);
    return r.lastToken;
}

void UnregisterVideoRefreshCallback(quint64 token)
{
    TheRegistry().byToken.remove(token);
}

NxVideoRefreshCallback FindVideoRefreshCallback(quint64 token)
{
    return TheRegistry().byToken.value(token, nullptr);
}

} // namespace NXGUI
