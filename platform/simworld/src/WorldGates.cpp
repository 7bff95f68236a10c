// Test hooks of the world that make a device stand still or talk nonsense:
// gates that hold calls until released, configuration texts answered in
// place of the decoder's own, and a count of notifications handed out.
#include "WorldImpl.h"

namespace velmora {
namespace sim {

bool World::Impl::passGate(const char* call, const std::string& target, bool afterWork)
{
    auto matches = [&](const Gate& g) {
        return g.call == call && g.afterWork == afterWork && (g.target.empty() || g.target == target);
    };
    {
        // No gate of this call: nothing to change, and other calls pass beside it.
        std::shared_lock<WorldMutex> shared(mutex);
        if (std::none_of(gates.begin(), gates.end(), matches))
            return false;
    }
    std::unique_lock<WorldMutex> lock(mutex);
    // A gate with room stops this call; the call then waits until every
    // gate of its name is released.
    auto gate = std::find_if(gates.begin(), gates.end(), [&](const Gate& g) { return matches(g) && g.room != 0; });
    if (gate == gates.end())
        return false;
    if (gate->room > 0)
        --gate->room;
    auto held = [&] { return std::any_of(gates.begin(), gates.end(), matches); };
    const uint64_t sessionsEnded = sessionEnds[target];
    auto ended = [&] { return !target.empty() && sessionEnds[target] != sessionsEnded; };
    ++heldCalls[call];
    gatesChanged.notify_all();
    gatesChanged.wait(lock, [&] { return !held() || ended(); });
    --heldCalls[call];
    gatesChanged.notify_all();
    return ended();
}

void World::answerGate(const char* call, const std::string& target)
{
    d->passGate(call, target, true);
}

void World::holdCalls(const std::string& call, bool afterWork, const std::string& target, int count)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->gates.push_back(Gate{call, target, afterWork, count < 0 ? -1 : count});
}

bool World::waitForHeldCalls(const std::string& call, int count, int timeoutMs)
{
    std::unique_lock<WorldMutex> lock(d->mutex);
    return d->gatesChanged.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                                    [&] { return d->heldCalls[call] >= count; });
}

void World::releaseCalls(const std::string& call)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->gates.erase(std::remove_if(d->gates.begin(), d->gates.end(), [&](const Gate& g) { return g.call == call; }),
                   d->gates.end());
    d->gatesChanged.notify_all();
}

void World::releaseCalls(const std::string& call, bool afterWork)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->gates.erase(std::remove_if(d->gates.begin(), d->gates.end(),
                                  [&](const Gate& g) { return g.call == call && g.afterWork == afterWork; }),
                   d->gates.end());
    d->gatesChanged.notify_all();
}

bool World::setConfigAnswer(const std::string& id, const std::string& name, const std::string& text)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    if (!d->decoderById(id))
        return false;
    if (text.empty())
        d->configAnswers.erase({id, name});
    else
        d->configAnswers[{id, name}] = text;
    return true;
}

int World::noticesBegun(const std::string& id) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    auto it = d->noticesBegun.find(id);
    return it == d->noticesBegun.end() ? 0 : it->second;
}

} // namespace sim
} // namespace velmora
