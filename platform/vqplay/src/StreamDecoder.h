#pragma once
// H.264 elementary stream in, pictures out: FFmpeg's parser cuts the bytes
// (split anywhere) into access units, the decoder turns them into pictures.
// After a gap in the input, a lost frame or a damaged one, everything up to
// the next key frame is thrown away, so only whole, correct pictures come
// out. Used by one thread at a time.

#include "H264Headers.h"

#include <cstdint>

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;

namespace vqplay {

class DecoderEvents {
public:
    virtual void picture(const AVFrame* frame, bool key) = 0;
    virtual void dropped() = 0; // a frame thrown away while skipping to a key frame
    virtual void damaged() = 0; // a frame the decoder rejected
protected:
    ~DecoderEvents() = default;
};

class StreamDecoder {
public:
    StreamDecoder() = default;
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // False when this libavcodec has no H.264 decoder or parser.
    bool open();
    // data holds AV_INPUT_BUFFER_PADDING_SIZE readable bytes past size.
    void feed(const uint8_t* data, int size, DecoderEvents& events);
    // Bytes are missing before the next feed: what the parser holds is lost
    // and the stream resumes at the next key frame.
    void gap(DecoderEvents& events);

private:
    void accessUnit(const uint8_t* data, int size, DecoderEvents& events);
    void skipToKeyFrame();
    bool resetParser();

    AVCodecContext* m_codec = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    FrameNumbering m_numbering;
    bool m_skipping = true; // a stream begins at a key frame
    int64_t m_buffered = 0; // bytes the parser holds back
};

} // namespace vqplay
