#include "PreviewFetch.h"

#include <services/tvwall/IRealPlay.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace WallSettings {

// What a fetch shares with the object: the capture buffer (touched only by
// the one fetch under way, or by Release while none is), and the end waiting
// for the GUI thread with whom to tell (null once the object is gone), under
// the mutex.
struct PreviewFetch::Shared {
    std::vector<char> buffer;
    std::mutex mutex;
    PreviewFetch* owner = nullptr;
    PreviewFetchEnd end;
    bool release = false; // the buffer goes once the fetch under way has ended

    void tell(PreviewFetchEnd ended)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (release)
            std::vector<char>().swap(buffer);
        if (!owner)
            return;
        end = std::move(ended);
        QMetaObject::invokeMethod(owner, "takeEnd", Qt::QueuedConnection);
    }
};

namespace {

PreviewFetchEnd Fetch(std::vector<char>& buffer, Panolink::IRealPlay* realPlay, long long deviceId, int index,
                      const QSize& display)
{
    PreviewFetchEnd end;
    int w = 0;
    int h = 0;
    if (!realPlay->getPictureSize(deviceId, index, &w, &h) || w <= 0 || h <= 0)
        return end;
    // The buffer is as large as the decoder says its picture is: beyond what
    // the panel shows, nothing is asked for.
    if (!PictureSizeShown(w, h)) {
        end.kind = PreviewFetchEnd::Refused;
        return end;
    }
    const long long bytes = static_cast<long long>(w) * h * 4 + 54;
    // Grown when a larger picture comes, never cleared: a capture writes
    // what it says it wrote.
    if (static_cast<long long>(buffer.size()) < bytes)
        buffer.resize(static_cast<std::size_t>(bytes));
    int length = 0;
    if (!realPlay->capturePicture(deviceId, index, buffer.data(), static_cast<int>(bytes), &length))
        return end;
    const PreviewPicture picture = PreviewFromCapture(
        buffer.data(), static_cast<int>(std::min<long long>(length > 0 ? length : bytes, bytes)), display);
    switch (picture.result) {
    case PreviewPicture::Shown:
        end.kind = PreviewFetchEnd::Shown;
        end.image = picture.image;
        break;
    case PreviewPicture::TooLarge:
        end.kind = PreviewFetchEnd::Refused;
        break;
    case PreviewPicture::NoPicture:
        end.kind = PreviewFetchEnd::Unreadable;
        break;
    }
    return end;
}

} // namespace

PreviewFetch::PreviewFetch(Done done, QObject* parent)
    : QObject(parent), m_done(std::move(done)), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

PreviewFetch::~PreviewFetch()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->owner = nullptr;
        m_shared->release = true;
    }
    if (m_pPool)
        m_pPool->ClearPending(this);
}

bool PreviewFetch::Start(Foundation::TaskPool* pool, Panolink::IRealPlay* realPlay, long long deviceId, int index,
                         const QSize& display, int tag)
{
    if (m_bBusy || !realPlay)
        return false;
    m_bBusy = true;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->release = false;
    }
    auto run = [shared = m_shared, realPlay, deviceId, index, display, tag] {
        PreviewFetchEnd end = Fetch(shared->buffer, realPlay, deviceId, index, display);
        end.tag = tag;
        shared->tell(std::move(end));
    };
    if (pool) {
        m_pPool = pool;
        pool->Schedule(std::move(run), this);
    } else {
        run();
    }
    return true;
}

void PreviewFetch::Release()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_bBusy)
        m_shared->release = true;
    else
        std::vector<char>().swap(m_shared->buffer);
}

void PreviewFetch::takeEnd()
{
    PreviewFetchEnd end;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        end = std::move(m_shared->end);
    }
    m_bBusy = false;
    m_done(end);
}

} // namespace WallSettings
