#include <simworld/SimStreams.h>

#include <simworld/World.h>

#include "LiveView.h"
#include "VideoClip.h"

#include <simworld/SimCameras.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// How often a silent stream looks at its session's link again.
constexpr auto kLinkPoll = std::chrono::milliseconds(20);
// A stream that fell this far behind (a slow receiver) takes up its pace
// from now instead of sending the missed frames in a burst.
constexpr auto kMaxLag = std::chrono::seconds(1);

struct Stream {
    long handle = 0;
    long session = 0;
    std::shared_ptr<VideoClip> clip;
    int shown = 0;
    std::string deviceId;
    std::string cameraKey;
    std::unique_ptr<LiveView> live; // while the camera is away from home; the stream's thread only

    std::mutex mutex;
    std::condition_variable wake; // stop, sink changes
    std::condition_variable idle; // the sink has returned
    FrameSink sink = nullptr;
    void* a = nullptr;
    void* b = nullptr;
    bool stopping = false;
    bool inSink = false;
    std::thread::id threadId;
    std::thread thread;

    bool onOwnThread() const { return std::this_thread::get_id() == threadId; }
    // Frame next: of the clip while the camera is at home, else of its view.
    const EncodedFrame* frame(int next, EncodedFrame* drawn);
    void waitWhileInSink(std::unique_lock<std::mutex>& lock)
    {
        if (!onOwnThread())
            idle.wait(lock, [&] { return !inSink; });
    }
    void run();
};

enum class Link {
    Up,
    Down,
    Gone
};

Link linkOf(long session)
{
    World& world = World::instance();
    if (world.sessionConnected(session))
        return Link::Up;
    const bool gone = world.deviceTarget(session).empty() && world.platformTarget(static_cast<int>(session)).empty();
    return gone ? Link::Gone : Link::Down;
}

SimView viewOf(const SimCamera& camera)
{
    return SimView{camera.position[kPtzPan], camera.position[kPtzTilt], camera.position[kPtzZoom]};
}

const EncodedFrame* Stream::frame(int next, EncodedFrame* drawn)
{
    const SimView view = viewOf(SimCameras::instance().camera(deviceId, cameraKey));
    const bool atKey = next % gopFrames(clip->video()) == 0;
    // The clip's pictures go on from a picture of the clip or from a key frame:
    // back at home, the clip takes over at its next key frame.
    const bool clipMayFollow = !live || atKey;
    if (view.home() && clipMayFollow) {
        live.reset();
        return clip->frame(next);
    }
    if (!live)
        live = LiveView::open(clip->video(), shown);
    if (live && live->encode(view, next, atKey, drawn))
        return drawn;
    live.reset(); // no encoder for views: the clip's pictures (from its next key frame)
    return clipMayFollow ? clip->frame(next) : nullptr;
}

void Stream::run()
{
    const int frames = clip->frameCount();
    const int gop = gopFrames(clip->video());
    const auto period = std::chrono::microseconds(1000000 / clip->video().fps);
    int next = 0;
    bool needKey = true;
    int64_t sent = 0;
    Clock::time_point due;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        if (!sink) {
            needKey = true;
            wake.wait(lock, [&] { return stopping || sink; });
            continue;
        }
        lock.unlock();
        const Link link = linkOf(session);
        lock.lock();
        if (link == Link::Gone)
            break;
        if (link == Link::Down) {
            needKey = true;
            wake.wait_for(lock, kLinkPoll, [&] { return stopping; });
            continue;
        }
        if (needKey) {
            // Streams open on a key frame: the next group of pictures.
            next = (next + gop - 1) / gop * gop % frames;
            due = Clock::now();
            needKey = false;
        }
        lock.unlock();
        EncodedFrame drawn;
        const EncodedFrame* frame = this->frame(next, &drawn);
        lock.lock();
        if (!frame && clip->failed())
            break; // no encoder: the stream stays silent
        if (wake.wait_until(lock, due, [&] { return stopping || !sink; }))
            continue;
        const FrameSink target = sink;
        void* const ta = a;
        void* const tb = b;
        inSink = true;
        lock.unlock();
        if (frame)
            target(handle, SimFrame{frame->data.data(), static_cast<int>(frame->data.size()), frame->key, sent}, ta,
                   tb);
        lock.lock();
        inSink = false;
        idle.notify_all();
        if (frame)
            ++sent;
        next = (next + 1) % frames;
        due += period;
        if (Clock::now() - due > kMaxLag)
            due = Clock::now();
    }
}

} // namespace

struct SimStreams::Impl {
    mutable std::mutex mutex;
    std::map<long, std::shared_ptr<Stream>> streams;
    int started = 0;

    std::shared_ptr<Stream> find(long handle) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = streams.find(handle);
        return it == streams.end() ? nullptr : it->second;
    }

    static void end(const std::shared_ptr<Stream>& s)
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->stopping = true;
        s->wake.notify_all();
        if (s->onOwnThread()) {
            // Stopped from inside its own sink: the thread ends when the sink
            // returns and keeps the stream alive until then.
            s->thread.detach();
            return;
        }
        lock.unlock();
        s->thread.join();
    }
};

SimStreams& SimStreams::instance()
{
    static SimStreams streams;
    return streams;
}

SimStreams::SimStreams() : d(new Impl) {}

SimStreams::~SimStreams()
{
    stopRange(0, 0x7fffffffL);
    delete d;
}

bool SimStreams::start(long handle, long session, const SimVideo& video, int shown, const std::string& deviceId,
                       const std::string& cameraKey)
{
    auto s = std::make_shared<Stream>();
    s->handle = handle;
    s->session = session;
    s->clip = VideoClip::get(video, shown);
    s->shown = shown;
    s->deviceId = deviceId;
    s->cameraKey = cameraKey;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->streams.emplace(handle, s).second)
            return false;
        ++d->started;
        std::lock_guard<std::mutex> streamLock(s->mutex);
        s->thread = std::thread([s] { s->run(); });
        s->threadId = s->thread.get_id();
    }
    return true;
}

bool SimStreams::setSink(long handle, FrameSink sink, void* a, void* b)
{
    const std::shared_ptr<Stream> s = d->find(handle);
    if (!s)
        return false;
    std::unique_lock<std::mutex> lock(s->mutex);
    s->sink = sink;
    s->a = a;
    s->b = b;
    s->wake.notify_all();
    s->waitWhileInSink(lock);
    return true;
}

bool SimStreams::stop(long handle)
{
    std::shared_ptr<Stream> s;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        auto it = d->streams.find(handle);
        if (it == d->streams.end())
            return false;
        s = it->second;
        d->streams.erase(it);
    }
    Impl::end(s);
    return true;
}

void SimStreams::stopRange(long first, long last)
{
    std::vector<std::shared_ptr<Stream>> ending;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (auto it = d->streams.begin(); it != d->streams.end();) {
            if (it->first >= first && it->first < last) {
                ending.push_back(it->second);
                it = d->streams.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& s : ending)
        Impl::end(s);
}

bool SimStreams::exists(long handle) const
{
    return d->find(handle) != nullptr;
}

long SimStreams::sessionOf(long handle) const
{
    const std::shared_ptr<Stream> s = d->find(handle);
    return s ? s->session : 0;
}

int SimStreams::count() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return static_cast<int>(d->streams.size());
}

int SimStreams::started() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->started;
}

} // namespace sim
} // namespace velmora
