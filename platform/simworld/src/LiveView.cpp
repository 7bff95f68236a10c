/*
 * Encodes a moving camera's pictures one by one through functions looked up in the encoder
 * library. A LiveView exists only when all of them were found and the encoder opened, so encode
 * and the destructor call them without checking again.
 */
#include "LiveView.h"

#include "ClipEncoderApi.h"

namespace velmora {
namespace sim {

namespace {

struct LiveEntries {
    OpenLiveFn open = nullptr;
    EncodeLiveFn encode = nullptr;
    CloseLiveFn close = nullptr;

    bool ok() const { return open && encode && close; }
};

const LiveEntries& entries()
{
    static const LiveEntries e{reinterpret_cast<OpenLiveFn>(clipEncoderEntry(kOpenLiveEntry)),
                               reinterpret_cast<EncodeLiveFn>(clipEncoderEntry(kEncodeLiveEntry)),
                               reinterpret_cast<CloseLiveFn>(clipEncoderEntry(kCloseLiveEntry))};
    return e;
}

} // namespace

std::unique_ptr<LiveView> LiveView::open(const SimVideo& video, int channel)
{
    if (!entries().ok())
        return nullptr;
    void* live = entries().open(&video, channel);
    return live ? std::unique_ptr<LiveView>(new LiveView(live)) : nullptr;
}

LiveView::~LiveView()
{
    entries().close(m_live);
}

bool LiveView::encode(const SimView& view, int counter, bool key, EncodedFrame* out)
{
    const auto sink = [](void* user, const uint8_t* data, int size, bool isKey) {
        auto* frame = static_cast<EncodedFrame*>(user);
        frame->data.assign(data, data + size);
        frame->key = isKey;
        return true;
    };
    out->data.clear();
    // The first picture is forced to be a key frame because a decoder cannot start on one that
    // refers to earlier pictures. m_started is set only after success, so a failed first attempt
    // leaves the next one forced too.
    if (!entries().encode(m_live, &view, counter, key || !m_started, sink, out) || out->data.empty())
        return false;
    m_started = true;
    return true;
}

} // namespace sim
} // namespace velmora
