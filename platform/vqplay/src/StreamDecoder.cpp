#include "StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vqplay {

namespace {
// Our contexts log their errors at the verbose level: a garbled stream is
// expected and handled, not news for the program's console.
constexpr int kQuietLogOffset = 24;
} // namespace

StreamDecoder::~StreamDecoder()
{
    av_parser_close(m_parser);
    avcodec_free_context(&m_codec);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
}

bool StreamDecoder::open()
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return false;
    m_codec = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_codec || !m_packet || !m_frame)
        return false;
    // One thread per port: a live stream wants its picture now, not after a
    // pipeline of frame threads fills, and many ports share the cores.
    m_codec->thread_count = 1;
    // A bitstream error fails the frame instead of being concealed, and no
    // frame known to be corrupt is handed out.
    m_codec->err_recognition = AV_EF_EXPLODE;
    m_codec->flags &= ~AV_CODEC_FLAG_OUTPUT_CORRUPT;
    m_codec->log_level_offset = kQuietLogOffset;
    if (avcodec_open2(m_codec, codec, nullptr) < 0)
        return false;
    return resetParser();
}

bool StreamDecoder::resetParser()
{
    av_parser_close(m_parser);
    m_parser = av_parser_init(AV_CODEC_ID_H264);
    m_buffered = 0;
    return m_parser != nullptr;
}

void StreamDecoder::feed(const uint8_t* data, int size, DecoderEvents& events)
{
    while (size > 0 && m_parser) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used =
            av_parser_parse2(m_parser, m_codec, &out, &outSize, data, size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) {
            gap(events);
            return;
        }
        data += used;
        size -= used;
        m_buffered += used - outSize;
        if (outSize > 0)
            accessUnit(out, outSize, events);
    }
}

void StreamDecoder::gap(DecoderEvents& events)
{
    if (m_buffered > 0)
        events.dropped(); // an access unit cut short
    resetParser();
    skipToKeyFrame();
}

void StreamDecoder::skipToKeyFrame()
{
    m_skipping = true;
    m_numbering.reset();
    avcodec_flush_buffers(m_codec);
}

void StreamDecoder::accessUnit(const uint8_t* data, int size, DecoderEvents& events)
{
    bool key = false;
    const FrameNumbering::Verdict verdict = m_numbering.check(data, size, &key);
    if (m_skipping && !key) {
        events.dropped();
        return;
    }
    if (verdict == FrameNumbering::Verdict::Gap) {
        // Decoded against the wrong reference it would look whole but show
        // the wrong picture.
        events.dropped();
        skipToKeyFrame();
        return;
    }
    m_skipping = false;
    m_packet->data = const_cast<uint8_t*>(data);
    m_packet->size = size;
    const int sent = avcodec_send_packet(m_codec, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        events.damaged();
        skipToKeyFrame();
        return;
    }
    while (avcodec_receive_frame(m_codec, m_frame) == 0) {
        const bool damaged = m_frame->decode_error_flags != 0 || (m_frame->flags & AV_FRAME_FLAG_CORRUPT);
        if (damaged) {
            av_frame_unref(m_frame);
            events.damaged();
            skipToKeyFrame();
            return;
        }
        events.picture(m_frame, m_frame->key_frame != 0);
        av_frame_unref(m_frame);
    }
}

} // namespace vqplay
