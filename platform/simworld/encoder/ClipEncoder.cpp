// The camera clips' encoder: draws the test pattern frame after frame and
// encodes it through libavcodec (libx264 where it is there) as H.264, Annex B,
// closed groups of pictures, no B-frames, parameter sets before every key
// frame. Loaded by the simulated world on a camera's first stream.
#include "../src/ClipEncoderApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <string>
#include <vector>
#include <type_traits>

namespace velmora {
namespace sim {

namespace {

struct Yuv {
    uint8_t y, u, v;
};

// BT.601, limited range: what a decoder converting back to RGB assumes.
Yuv toYuv(VideoRgb c)
{
    // The weights expect components from 0 to 255. White gives y = 16 + 219 = 235 and black gives
    // 16, both with u and v at 128. Adding 0.5 before the cast rounds to the nearest value.
    const double r = c.r, g = c.g, b = c.b;
    auto clamp = [](double x) { return static_cast<uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x + 0.5); };
    return {clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

// Fills columns x0 to x1 - 1 and rows y0 to y1 - 1 in all three planes. Nothing is clipped: the
// rectangle must lie inside the picture and x1 must not be below x0, since a negative width would
// become a huge memset size.
void fillRect(AVFrame* f, int x0, int y0, int x1, int y1, Yuv c)
{
    for (int y = y0; y < y1; ++y)
        std::memset(f->data[0] + y * f->linesize[0] + x0, c.y, x1 - x0);
    // Chroma at half resolution; rectangles here start and end on even pixels
    // or are wide enough that a half-pixel edge does not matter.
    for (int y = y0 / 2; y < (y1 + 1) / 2; ++y) {
        // The left edge rounds down and the right edge up, so a partly covered sample is filled
        // too: x0 = 3 and x1 = 7 fill samples 1 to 3.
        std::memset(f->data[1] + y * f->linesize[1] + x0 / 2, c.u, (x1 + 1) / 2 - x0 / 2);
        std::memset(f->data[2] + y * f->linesize[2] + x0 / 2, c.v, (x1 + 1) / 2 - x0 / 2);
    }
}

void drawNumber(AVFrame* f, const PatternLayout& l, int left, int digits, int value)
{
    const Yuv on = toYuv({255, 255, 255});
    const Yuv off = toYuv({0, 0, 0});
    // Takes digits from the right, which pads with leading zeros and drops what does not fit: 7 in
    // three places gives 007, and 1234 gives 234. value must not be negative, or the remainder
    // would be a negative digit.
    for (int i = digits - 1; i >= 0; --i, value /= 10) {
        const int digit = value % 10;
        const int x = l.digitLeft(left, i);
        // Cells that are off are painted as well, so a new number replaces the old one without
        // clearing the area first.
        for (int row = 0; row < kGlyphRows; ++row)
            for (int col = 0; col < kGlyphColumns; ++col)
                fillRect(f, x + col * l.cell, l.digitsTop + row * l.cell, x + (col + 1) * l.cell,
                         l.digitsTop + (row + 1) * l.cell, glyphCellOn(digit, row, col) ? on : off);
    }
}

// Blacks out everything below the bars before drawing the channel, so the frame counter has to be
// drawn after this call or it would be wiped.
void drawDigits(AVFrame* f, const PatternLayout& l, int channel)
{
    fillRect(f, 0, l.barsBottom, f->width, f->height, toYuv({0, 0, 0}));
    drawNumber(f, l, l.channelLeft, kChannelDigits, channel);
}

// Draws what stays the same through a clip. encodeClip calls it once and then repaints just the
// counter.
void drawStill(AVFrame* f, int channel)
{
    const int w = f->width;
    const PatternLayout l = patternLayout(w, f->height);
    // Each bar ends where the next begins, so rounding in barLeft leaves no gap between them.
    for (int bar = 0; bar < kPatternBars; ++bar)
        fillRect(f, l.barLeft(bar, w), 0, l.barLeft(bar + 1, w), l.barsBottom, toYuv(kPatternBarColours[bar]));
    drawDigits(f, l, channel);
}

// The bars band for a view: a bar row is the same in every row that shows
// bars, so it is made once and copied; sky and ground rows are plain.
void drawScene(AVFrame* f, const PatternLayout& l, const SimView& view)
{
    const int w = f->width;
    // The chroma rows round up, so an odd width keeps a sample for its last column: w = 5 gives 3
    // samples.
    std::vector<uint8_t> barY(w), barU((w + 1) / 2), barV((w + 1) / 2);
    for (int x = 0; x < w; ++x) {
        const Yuv c = toYuv(kPatternBarColours[sceneBar(view, w, x)]);
        barY[x] = c.y;
        // A chroma sample spans two columns and takes the colour of the left, even one.
        if (x % 2 == 0) {
            barU[x / 2] = c.u;
            barV[x / 2] = c.v;
        }
    }
    const Yuv sky = toYuv(kSceneSky), ground = toYuv(kSceneGround);
    for (int y = 0; y < l.barsBottom; ++y) {
        const SceneRow row = sceneRow(view, l, y);
        uint8_t* luma = f->data[0] + y * f->linesize[0];
        if (row == SceneRow::Bars)
            std::memcpy(luma, barY.data(), w);
        else
            std::memset(luma, row == SceneRow::Sky ? sky.y : ground.y, w);
        // Chroma has one row for two luma rows, filled from the even one.
        if (y % 2 != 0)
            continue;
        uint8_t* u = f->data[1] + y / 2 * f->linesize[1];
        uint8_t* v = f->data[2] + y / 2 * f->linesize[2];
        if (row == SceneRow::Bars) {
            std::memcpy(u, barU.data(), barU.size());
            std::memcpy(v, barV.data(), barV.size());
        } else {
            std::memset(u, row == SceneRow::Sky ? sky.u : ground.u, barU.size());
            std::memset(v, row == SceneRow::Sky ? sky.v : ground.v, barV.size());
        }
    }
}

void drawGlyph(AVFrame* f, const ViewCaptionLayout& c, int i, const uint8_t* rows)
{
    const Yuv on = toYuv({255, 255, 255});
    const Yuv off = toYuv({0, 0, 0});
    const int x = c.charLeft(i);
    // A byte holds one glyph row with its leftmost column in the highest used bit: column 0 is
    // shifted down by kGlyphColumns - 1, the last column by 0.
    for (int row = 0; row < kGlyphRows; ++row)
        for (int col = 0; col < kGlyphColumns; ++col)
            fillRect(f, x + col * c.cell, c.top + row * c.cell, x + (col + 1) * c.cell, c.top + (row + 1) * c.cell,
                     (rows[row] >> (kGlyphColumns - 1 - col)) & 1 ? on : off);
}

void drawCaption(AVFrame* f, const PatternLayout& l, const SimView& view)
{
    const ViewCaptionLayout c = viewCaptionLayout(l);
    const ViewCaption values = viewCaption(view);
    // The black box reaches one cell past the text to the right and below, which keeps the caption
    // readable over the bars.
    fillRect(f, 0, 0, c.right() + c.cell, c.bottom() + c.cell, toYuv({0, 0, 0}));
    const int tilt = values.tilt < 0 ? -values.tilt : values.tilt;
    // The -1 marks the place of the sign, as no digit is negative. Pan 45, tilt -7 and zoom 12
    // give 045, the sign, 07 and 012. Pan and zoom must stay within 0 to 999, because their
    // hundreds are used as an index without being reduced.
    const int digits[kViewCaptionChars] = {values.pan / 100,  values.pan / 10 % 10,  values.pan % 10,
                                           -1,                tilt / 10 % 10,        tilt % 10,
                                           values.zoom / 100, values.zoom / 10 % 10, values.zoom % 10};
    for (int i = 0; i < kViewCaptionChars; ++i)
        drawGlyph(f, c, i, digits[i] < 0 ? kSignGlyphs[values.tilt < 0 ? 0 : 1] : kDigitGlyphs[digits[i]]);
}

// Our contexts log their errors at the verbose level, out of the way of the
// program's own console.
constexpr int kQuietLogOffset = 24;

// live: each picture gives its access unit at once (no look-ahead).
AVCodecContext* openEncoder(const SimVideo& v, bool live)
{
    // libx264 is preferred because the private options below are meant for it. Another H.264
    // encoder gets the general fields only.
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
        // Equal key frame limits with scene cuts off keep the groups regular, and repeat-headers
        // writes the parameter sets before each key frame. A group of 25 starts the text with
        // keyint=25:min-keyint=25.
        const std::string params = "keyint=" + std::to_string(gopFrames(v)) +
                                   ":min-keyint=" + std::to_string(gopFrames(v)) +
                                   ":scenecut=0:bframes=0:open-gop=0:repeat-headers=1";
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        if (live)
            av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "x264-params", params.c_str(), 0);
    }
    // Freeing also sets ctx to null, so the caller gets null instead of a context that never
    // opened.
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        avcodec_free_context(&ctx);
    return ctx;
}

// Encodes a whole clip and hands its packets to sink in the order the encoder gives them. It
// returns true only when sink accepted each packet and as many came out as there are frames. After
// a failure, sink may already have received part of the clip.
bool encodeClip(const SimVideo& video, int channel, ClipSink sink, void* user)
{
    AVCodecContext* ctx = openEncoder(video, false);
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = ctx && picture && packet;
    if (ok) {
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = video.width;
        picture->height = video.height;
        ok = av_frame_get_buffer(picture, 0) >= 0;
    }
    if (ok)
        drawStill(picture, channel);
    const PatternLayout layout = patternLayout(video.width, video.height);
    const int total = clipFrames(video);
    int received = 0;
    // Turns below total send a picture, and the one after them sends null to flush what the
    // encoder held back. With total = 50 and 10 packets held back, turns 0 to 49 yield 40 packets
    // and turn 50 the last 10.
    for (int i = 0; ok && received < total; ++i) {
        int sent;
        if (i < total) {
            // The encoder may still hold a reference to this buffer. If so, the picture gets its
            // own copy, still parts included, before the counter is changed.
            ok = av_frame_make_writable(picture) >= 0;
            if (!ok)
                break;
            drawNumber(picture, layout, layout.counterLeft, kCounterDigits, i);
            picture->pts = i;
            // Every group of pictures starts with a key frame, whatever the encoder thinks.
            picture->pict_type = i % gopFrames(video) == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
            sent = avcodec_send_frame(ctx, picture);
        } else {
            sent = avcodec_send_frame(ctx, nullptr);
        }
        if (sent < 0 && sent != AVERROR_EOF) {
            ok = false;
            break;
        }
        // A nonzero result normally means that the encoder wants more input or is drained. A real
        // error ends the loop too and shows up as a missing packet in the final count.
        while (ok && avcodec_receive_packet(ctx, packet) == 0) {
            // The bytes are released right after the call, so sink must use or copy them before it
            // returns.
            ok = sink(user, packet->data, packet->size, (packet->flags & AV_PKT_FLAG_KEY) != 0);
            av_packet_unref(packet);
            ++received;
        }
        if (i >= total && received < total)
            ok = false; // drained without every frame
    }
    // These calls accept a null pointer, so this clean-up also serves when an allocation failed.
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&ctx);
    return ok && received == total;
}

// One moved camera's encoder and picture.
struct Live {
    AVCodecContext* ctx = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    PatternLayout layout;
    int channel = 0;
    // Timestamp of the next picture, in steps of 1/fps. It rises by one per picture whatever
    // counter the caller shows, because the encoder needs rising timestamps.
    int64_t pts = 0;

    // Also runs on a half-built object: openLive deletes it when a step failed, and the free calls
    // skip null members.
    ~Live()
    {
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&ctx);
    }
};

// The caller owns the result and gives it back through velmora_sim_close_live. Null means that the
// encoder or the picture could not be made.
Live* openLive(const SimVideo& video, int channel)
{
    auto* live = new Live;
    live->ctx = openEncoder(video, true);
    live->picture = av_frame_alloc();
    live->packet = av_packet_alloc();
    live->layout = patternLayout(video.width, video.height);
    live->channel = channel;
    bool ok = live->ctx && live->picture && live->packet;
    if (ok) {
        live->picture->format = AV_PIX_FMT_YUV420P;
        live->picture->width = video.width;
        live->picture->height = video.height;
        ok = av_frame_get_buffer(live->picture, 0) >= 0;
    }
    if (!ok) {
        delete live;
        return nullptr;
    }
    return live;
}

// Redraws the whole picture, as the view may differ each time. The order matters: drawDigits
// clears the lower band before the counter goes in, and the caption must come after the scene it
// covers.
bool encodeLive(Live* live, const SimView& view, int counter, bool key, ClipSink sink, void* user)
{
    AVFrame* f = live->picture;
    if (av_frame_make_writable(f) < 0)
        return false;
    drawScene(f, live->layout, view);
    drawDigits(f, live->layout, live->channel);
    drawNumber(f, live->layout, live->layout.counterLeft, kCounterDigits, counter);
    drawCaption(f, live->layout, view);
    f->pts = live->pts++;
    f->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(live->ctx, f) < 0)
        return false;
    // Stays false when the encoder gave no packet for this picture, so the caller never takes a
    // missing access unit for a delivered one.
    bool sent = false;
    while (avcodec_receive_packet(live->ctx, live->packet) == 0) {
        sent = sink(user, live->packet->data, live->packet->size, (live->packet->flags & AV_PKT_FLAG_KEY) != 0);
        av_packet_unref(live->packet);
    }
    return sent;
}

} // namespace

} // namespace sim
} // namespace velmora

extern "C" __attribute__((visibility("default"))) void* velmora_sim_open_live(const velmora::sim::SimVideo* video,
                                                                              int channel)
{
    return video ? velmora::sim::openLive(*video, channel) : nullptr;
}

// live must come from velmora_sim_open_live, as the cast cannot check it. A null live, view or
// sink gives false.
extern "C" __attribute__((visibility("default"))) bool velmora_sim_encode_live(void* live,
                                                                               const velmora::sim::SimView* view,
                                                                               int counter, bool key,
                                                                               velmora::sim::ClipSink sink, void* user)
{
    return live && view && sink &&
           velmora::sim::encodeLive(static_cast<velmora::sim::Live*>(live), *view, counter, key, sink, user);
}

// Null is accepted and does nothing. The handle is invalid afterwards.
extern "C" __attribute__((visibility("default"))) void velmora_sim_close_live(void* live)
{
    delete static_cast<velmora::sim::Live*>(live);
}

extern "C" __attribute__((visibility("default"))) bool
velmora_sim_encode_clip(const velmora::sim::SimVideo* video, int channel, velmora::sim::ClipSink sink, void* user)
{
    return video && sink && velmora::sim::encodeClip(*video, channel, sink, user);
}

// The entry points have the types the world looks them up as.
static_assert(std::is_same<decltype(&velmora_sim_encode_clip), velmora::sim::EncodeClipFn>::value,
              "velmora_sim_encode_clip is an EncodeClipFn");
// A function looked up by its C name carries no type, so a changed signature would go unnoticed at
// run time. Here it stops the build.
static_assert(std::is_same<decltype(&velmora_sim_open_live), velmora::sim::OpenLiveFn>::value,
              "velmora_sim_open_live is an OpenLiveFn");
static_assert(std::is_same<decltype(&velmora_sim_encode_live), velmora::sim::EncodeLiveFn>::value,
              "velmora_sim_encode_live is an EncodeLiveFn");
static_assert(std::is_same<decltype(&velmora_sim_close_live), velmora::sim::CloseLiveFn>::value,
              "velmora_sim_close_live is a CloseLiveFn");
