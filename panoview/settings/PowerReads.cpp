#include "PowerReads.h"

#include <services/tvwall/ITVWall.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace WallSettings {

// What a round's worker shares with the object: the answers waiting for the
// GUI thread and whom to tell (null once the round is dropped), under the
// mutex; `ended` stops the reads not yet begun.
struct PowerReads::Round {
    Panolink::ITVWall* tvWall = nullptr;
    long deviceId = -1;
    int wallId = -1;
    std::vector<std::string> compositeIds;

    std::atomic<bool> ended{false};
    std::mutex mutex;
    PowerReads* owner = nullptr;
    std::vector<PowerAnswer> answers;
    bool told = false; // a takeAnswers is on its way

    void read()
    {
        for (std::size_t block = 0; block < compositeIds.size() && !ended; ++block) {
            PowerAnswer answer;
            answer.block = static_cast<int>(block);
            answer.read = tvWall->getScreenPower(deviceId, compositeIds[block].c_str(), wallId, &answer.on) == 0;
            if (!answer.read)
                answer.on = false;
            tell(answer);
        }
    }

    void tell(const PowerAnswer& answer)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!owner)
            return;
        answers.push_back(answer);
        if (!told) {
            told = true;
            QMetaObject::invokeMethod(owner, "takeAnswers", Qt::QueuedConnection);
        }
    }

    void disown()
    {
        ended = true;
        std::lock_guard<std::mutex> lock(mutex);
        owner = nullptr;
    }
};

PowerReads::PowerReads(Answered answered, QObject* parent) : QObject(parent), m_answered(std::move(answered)) {}

PowerReads::~PowerReads()
{
    Drop();
}

void PowerReads::Start(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
                       std::vector<std::string> compositeIds)
{
    Drop();
    if (!tvWall)
        return;
    auto round = std::make_shared<Round>();
    round->tvWall = tvWall;
    round->deviceId = deviceId;
    round->wallId = wallId;
    round->compositeIds = std::move(compositeIds);
    round->owner = this;
    m_round = round;
    if (pool) {
        m_pPool = pool;
        pool->Schedule([round] { round->read(); }, this);
    } else {
        round->read();
    }
}

void PowerReads::Drop()
{
    if (m_pPool)
        m_pPool->ClearPending(this);
    if (m_round)
        m_round->disown();
    m_round.reset();
}

void PowerReads::takeAnswers()
{
    // A wake-up of a round dropped since finds the new round's answers, or none.
    if (!m_round)
        return;
    const std::shared_ptr<Round> round = m_round;
    std::vector<PowerAnswer> answers;
    {
        std::lock_guard<std::mutex> lock(round->mutex);
        answers.swap(round->answers);
        round->told = false;
    }
    for (const PowerAnswer& answer : answers) {
        // `answered` may start or drop a round.
        if (m_round != round)
            return;
        m_answered(answer);
    }
}

} // namespace WallSettings
