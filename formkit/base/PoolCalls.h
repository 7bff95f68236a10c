#pragma once

// The GUI-thread side of device calls made on the bus's worker pool: where
// they run (without a pool, at once on the calling thread), the ends they
// tell (PoolEnds) and the hand-over of those ends to `done` on the GUI
// thread, in the order they came. Destroying the object, or dropAll, drops
// what has not come back; a call being made then ends on its worker with
// nobody to tell.

#include <formkit/base/PoolEnds.h>

#include <foundation/ExceptionName.h>
#include <foundation/Log.h>
#include <foundation/RequestNumbers.h>
#include <foundation/TaskPool.h>

#include <QObject>
#include <QPointer>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// What the ends wake: an event of one type, taken on the owner's thread.
class PoolCallsBase : public QObject {
public:
    using QObject::QObject;

protected:
    static QEvent::Type WakeType()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    bool event(QEvent* e) override
    {
        if (e->type() != WakeType())
            return QObject::event(e);
        handEnded();
        return true;
    }

private:
    virtual void handEnded() = 0;
};

template <class End>
class PoolCalls : public PoolCallsBase {
public:
    using Ends = PoolEnds<End>;
    using Done = std::function<void(const End& end)>;

    explicit PoolCalls(Done done, QObject* parent = nullptr)
        : PoolCallsBase(parent), m_done(std::move(done)), m_ends(NewEnds())
    {
    }
    ~PoolCalls() override
    {
        m_ends->ownerGone();
        if (m_pPool)
            m_pPool->ClearPending(this);
    }

    // One bus, one pool: a later proxy names the same one.
    void setPool(Foundation::TaskPool* pool)
    {
        if (pool)
            m_pPool = pool;
    }
    Foundation::TaskPool* pool() const { return m_pPool; }
    // The calls asked for so far count for nothing: those not begun are not
    // made, no end of theirs is told.
    void dropAll()
    {
        m_ends->drop();
        m_ends = NewEnds();
        if (m_pPool)
            m_pPool->ClearPending(this);
    }

protected:
    // Runs work(ends) on the pool, or at once without one.
    void post(std::function<void(Ends& ends)> work)
    {
        auto run = [ends = m_ends, work = std::move(work)]() { work(*ends); };
        if (m_pPool)
            m_pPool->Schedule(std::move(run), this);
        else
            run();
    }
    // Like post, but the works run one at a time, in the order they were
    // posted: a work starts once the one before it has ended, a dropped one
    // still under way included (a device call that waits is never overtaken
    // by a later one). Each work checks ends.live() itself.
    void postInOrder(std::function<void(Ends& ends)> work)
    {
        auto run = [ends = m_ends, work = std::move(work)]() { work(*ends); };
        if (!m_pPool) {
            run();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_lane->mutex);
            m_lane->waiting.push_back(std::move(run));
            if (m_lane->running)
                return;
            m_lane->running = true;
        }
        // Scheduled without an owner: dropping the calls must not take the
        // lane's runner off the pool while the lane counts on it.
        m_pPool->Schedule([lane = m_lane]() { lane->runAll(); });
    }
    // The next call's number; never 0, which stands for no call.
    unsigned nextNumber() { return m_numbers.next(); }

private:
    std::shared_ptr<Ends> NewEnds() { return std::make_shared<Ends>(this, WakeType()); }
    void handEnded() override
    {
        // Taken from the current ends: a wake-up of dropped calls finds the
        // current ones' ends, or none. `done` may show a box whose event loop
        // deletes this object or drops these calls: the batch stops then.
        QPointer<PoolCallsBase> alive(this);
        const std::shared_ptr<Ends> ends = m_ends;
        const Done done = m_done;
        for (const End& end : ends->take()) {
            done(end);
            if (!alive || m_ends != ends)
                return;
        }
    }

    // The works of postInOrder, run by one worker at a time.
    struct Lane {
        std::mutex mutex;
        std::deque<std::function<void()>> waiting;
        bool running = false;
        void runAll()
        {
            for (;;) {
                std::function<void()> next;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (waiting.empty()) {
                        running = false;
                        return;
                    }
                    next = std::move(waiting.front());
                    waiting.pop_front();
                }
                // A work that throws ends alone; the lane goes on.
                try {
                    next();
                } catch (const std::exception& e) {
                    Foundation::Log(Foundation::LogLevel::Fault,
                                    "[PoolCalls] a device call let an exception escape: %s: %s",
                                    Foundation::CaughtExceptionName().c_str(), e.what());
                } catch (...) {
                    Foundation::Log(Foundation::LogLevel::Fault,
                                    "[PoolCalls] a device call let an exception escape: %s",
                                    Foundation::CaughtExceptionName().c_str());
                }
            }
        }
    };

    Done m_done;
    Foundation::TaskPool* m_pPool = nullptr;
    std::shared_ptr<Lane> m_lane = std::make_shared<Lane>();
    std::shared_ptr<Ends> m_ends;
    Foundation::RequestNumbers m_numbers;
};
