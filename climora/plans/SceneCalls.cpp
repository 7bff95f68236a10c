#include "SceneCalls.h"

#include <utility>

SceneCalls::SceneCalls(Done done, QObject* parent)
    : QObject(parent), m_done(std::move(done)), m_ends(std::make_shared<Ends>(this, "takeEnded"))
{
}

SceneCalls::~SceneCalls()
{
    m_ends->ownerGone();
    if (m_pPool)
        m_pPool->ClearPending(this);
}

void SceneCalls::setPool(Foundation::TaskPool* pool)
{
    // One bus, one pool: a later proxy names the same one.
    if (pool)
        m_pPool = pool;
}

unsigned SceneCalls::manage(std::weak_ptr<DeviceMgr::IDevice> device, std::unique_ptr<tagAmbixSceneMode> mode,
                            int attempts, Tried tried)
{
    Call call;
    call.mode = std::move(mode);
    return start(std::move(device), std::move(call), attempts, tried);
}

unsigned SceneCalls::run(std::weak_ptr<DeviceMgr::IDevice> device, const QByteArray& sceneId)
{
    Call call;
    call.sceneId = sceneId;
    return start(std::move(device), std::move(call), 1, nullptr);
}

void SceneCalls::dropAll()
{
    m_ends->drop();
    m_ends = std::make_shared<Ends>(this, "takeEnded");
    if (m_pPool)
        m_pPool->ClearPending(this);
}

unsigned SceneCalls::start(std::weak_ptr<DeviceMgr::IDevice> device, Call call, int attempts, Tried tried)
{
    if (++m_nLastRequest == 0)
        ++m_nLastRequest; // 0 stands for no call
    call.request = m_nLastRequest;
    auto make = [ends = m_ends, device = std::move(device), call = std::move(call), attempts, tried]() mutable {
        std::shared_ptr<DeviceMgr::IDevice> found = device.lock();
        while (found && call.tries < attempts && call.result != 0 && ends->live()) {
            ++call.tries;
            if (call.mode) {
                call.result = found->ManagerSceneMode(call.mode.get());
            } else {
                // The library takes the scene's ID through a pointer to its text.
                const char* id = call.sceneId.constData();
                call.result = found->ControlSceneMode(&id);
            }
            if (tried)
                tried(call.tries, call.result);
        }
        ends->tell(std::move(call));
    };
    if (m_pPool)
        m_pPool->Schedule(std::move(make), this);
    else
        make();
    return m_nLastRequest;
}

void SceneCalls::takeEnded()
{
    // Taken from the object the ends were told to, so a wake-up of dropped
    // calls finds the current ones' ends, or none.
    for (const Call& call : m_ends->take())
        m_done(call);
}
