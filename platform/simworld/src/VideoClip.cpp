#include "VideoClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace velmora {
namespace sim {

namespace {

struct Yuv {
    uint8_t y, u, v;
};

// BT.601, limited range: what a decoder converting back to RGB assumes.
Yuv toYuv(VideoRgb c)
{
    const double r = c.r, g = c.g, b = c.b;
    auto clamp = [](double x) { return static_cast<uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x + 0.5); };
    return {clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

void fillRect(AVFrame* f, int x0, int y0, int x1, int y1, Yuv c)
{
    for (int y = y0; y < y1; ++y)
        std::memset(f->data[0] + y * f->linesize[0] + x0, c.y, x1 - x0);
    // Chroma at half resolution; rectangles here start and end on even pixels
    // or are wide enough that a half-pixel edge does not matter.
    for (int y = y0 / 2; y < (y1 + 1) / 2; ++y) {
        std::memset(f->data[1] + y * f->linesize[1] + x0 / 2, c.u, (x1 + 1) / 2 - x0 / 2);
        std::memset(f->data[2] + y * f->linesize[2] + x0 / 2, c.v, (x1 + 1) / 2 - x0 / 2);
    }
}

void drawNumber(AVFrame* f, const PatternLayout& l, int left, int digits, int value)
{
    const Yuv on = toYuv({255, 255, 255});
    const Yuv off = toYuv({0, 0, 0});
    for (int i = digits - 1; i >= 0; --i, value /= 10) {
        const int digit = value % 10;
        const int x = l.digitLeft(left, i);
        for (int row = 0; row < kGlyphRows; ++row)
            for (int col = 0; col < kGlyphColumns; ++col)
                fillRect(f, x + col * l.cell, l.digitsTop + row * l.cell, x + (col + 1) * l.cell,
                         l.digitsTop + (row + 1) * l.cell, glyphCellOn(digit, row, col) ? on : off);
    }
}

void drawStill(AVFrame* f, int channel)
{
    const int w = f->width, h = f->height;
    const PatternLayout l = patternLayout(w, h);
    for (int bar = 0; bar < kPatternBars; ++bar)
        fillRect(f, l.barLeft(bar, w), 0, l.barLeft(bar + 1, w), l.barsBottom, toYuv(kPatternBarColours[bar]));
    fillRect(f, 0, l.barsBottom, w, h, toYuv({0, 0, 0}));
    drawNumber(f, l, l.channelLeft, kChannelDigits, channel);
}

// Our contexts log their errors at the verbose level, out of the way of the
// program's own console.
constexpr int kQuietLogOffset = 24;

AVCodecContext* openEncoder(const SimVideo& v)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return nullptr;
    ctx->width = v.width;
    ctx->height = v.height;
    ctx->time_base = AVRational{1, v.fps};
    ctx->framerate = AVRational{v.fps, 1};
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->color_range = AVCOL_RANGE_MPEG;
    ctx->colorspace = AVCOL_SPC_BT470BG;
    ctx->gop_size = gopFrames(v);
    ctx->keyint_min = gopFrames(v);
    ctx->max_b_frames = 0;
    ctx->thread_count = 1;
    ctx->log_level_offset = kQuietLogOffset;
    if (std::strcmp(codec->name, "libx264") == 0) {
        const std::string params = "keyint=" + std::to_string(gopFrames(v)) +
                                   ":min-keyint=" + std::to_string(gopFrames(v)) +
                                   ":scenecut=0:bframes=0:open-gop=0:repeat-headers=1";
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(ctx->priv_data, "x264-params", params.c_str(), 0);
    }
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        avcodec_free_context(&ctx);
    return ctx;
}

} // namespace

VideoClip::VideoClip(const SimVideo& video, int channel) : m_video(video), m_channel(channel)
{
    m_thread = std::thread([this] { encode(); });
}

VideoClip::~VideoClip()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abort = true;
    }
    m_thread.join();
}

std::shared_ptr<VideoClip> VideoClip::get(const SimVideo& video, int channel)
{
    // Clips are small (mostly skipped blocks) and kept for the process; at
    // its end each one stops and joins its encoder.
    struct Cache {
        std::mutex mutex;
        std::map<std::tuple<int, int, int, int>, std::shared_ptr<VideoClip>> clips;
    };
    static Cache cache;
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto& clip = cache.clips[std::make_tuple(video.width, video.height, video.fps, channel)];
    if (!clip)
        clip = std::make_shared<VideoClip>(video, channel);
    return clip;
}

const EncodedFrame* VideoClip::frame(int index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [&] { return static_cast<int>(m_frames.size()) > index || m_failed; });
    return static_cast<int>(m_frames.size()) > index ? m_frames[index].get() : nullptr;
}

bool VideoClip::failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

void VideoClip::encode()
{
    AVCodecContext* ctx = openEncoder(m_video);
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = ctx && picture && packet;
    if (ok) {
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = m_video.width;
        picture->height = m_video.height;
        ok = av_frame_get_buffer(picture, 0) >= 0;
    }
    if (ok)
        drawStill(picture, m_channel);
    const PatternLayout layout = patternLayout(m_video.width, m_video.height);
    const int total = frameCount();
    int received = 0;
    for (int i = 0; ok && received < total; ++i) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_abort)
                break;
        }
        int sent;
        if (i < total) {
            ok = av_frame_make_writable(picture) >= 0;
            if (!ok)
                break;
            drawNumber(picture, layout, layout.counterLeft, kCounterDigits, i);
            picture->pts = i;
            // Every group of pictures starts with a key frame, whatever the encoder thinks.
            picture->pict_type = i % gopFrames(m_video) == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
            sent = avcodec_send_frame(ctx, picture);
        } else {
            sent = avcodec_send_frame(ctx, nullptr);
        }
        if (sent < 0 && sent != AVERROR_EOF) {
            ok = false;
            break;
        }
        while (avcodec_receive_packet(ctx, packet) == 0) {
            auto out = std::make_unique<EncodedFrame>();
            out->data.assign(packet->data, packet->data + packet->size);
            out->key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            av_packet_unref(packet);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frames.push_back(std::move(out));
            ++received;
            m_ready.notify_all();
        }
        if (i >= total && received < total) {
            ok = false; // drained without every frame
        }
    }
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&ctx);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ok || received < total) {
        if (!m_abort && !ok)
            std::fprintf(stderr, "simulated camera: no H.264 encoder could encode %dx%d at %d fps\n", m_video.width,
                         m_video.height, m_video.fps);
        m_failed = !ok || received < total;
    }
    m_ready.notify_all();
}

} // namespace sim
} // namespace velmora
