#pragma once

// Pictures a decoder may send to the display-region panel, made in memory
// (the hostile ones take a few MiB at most however much work they ask), and
// a decoder's real-play module that answers with one of them.

#include <services/tvwall/IRealPlay.h>

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <atomic>
#include <cstring>

namespace DecoderPictures {

// A decoder's real-play module that reports one picture size and answers
// captures with one picture.
class PictureDecoder : public Panolink::IRealPlay {
public:
    int type() override { return Panolink::SDK_FUNC_REALPLAY; }
    int addPreviewRequest(long long, int, int, int, WId, const char*, int) override { return previewAnswer; }
    bool closeAllPreview(long long, int, WId, int) override { return true; }
    bool setDisplayRegion(long long, int, int, int, int, int) override { return true; }
    bool capturePicture(long long, int, char* buffer, int bufferSize, int* pictureSize) override
    {
        ++captures;
        *pictureSize = picture.size();
        if (picture.size() > bufferSize)
            return false;
        std::memcpy(buffer, picture.constData(), static_cast<std::size_t>(picture.size()));
        return true;
    }
    bool getPictureSize(long long, int, int* w, int* h) override
    {
        *w = width;
        *h = height;
        return true;
    }
    bool OpenPlayVideo(long long, int, int, WId, int, int, const char*, int) override { return false; }
    bool ClosePlayVideo(long long, int, int, WId, int) override { return false; }
    bool refreshPlayVideo(long long, int, int, WId) override { return false; }
    bool closePreview(long long, int, WId, int) override { return true; }

    int width = 0;
    int height = 0;
    QByteArray picture;
    std::atomic<int> captures{0};
    int previewAnswer = 1; // 0: the preview is refused, and the panel's timer never starts
};

// A bitmap file image of 24 or 32 bits, as decoders make it (rows bottom-up
// for a positive height; dataRows < 0: all rows stored): red above, blue
// below, as shown upright.
QByteArray Bitmap(int width, int height, int dataRows = -1, int bits = 32);
QByteArray Encoded(const QImage& image, const char* format, int quality = -1);
QImage Gray(int width, int height);
// A small greyscale JPEG whose frame header claims width x height, cut after
// its scan header: a few hundred bytes that decode to a whole frame.
QByteArray JpegClaiming(int width, int height);
// A greyscale PNG whose header claims width x height, its data cut short.
QByteArray PngClaiming(int width, int height);
// A progressive JPEG of a plain picture whose last scan is repeated until it
// has `scans` scans: each repetition is a few bytes, and a pass of its
// decoder over the whole picture.
QByteArray ProgressiveJpeg(int width, int height, int scans);
// A greyscale PNG of width x height whose image data goes on past its rows
// with `extraMiB` MiB of zeros (about 1 KiB per MiB).
QByteArray PngWithExtraData(int width, int height, int extraMiB);
// An ordinary 320 x 240 PNG carrying a compressed comment of `textMiB` MiB.
QByteArray PngWithCompressedText(int textMiB);
// True when the picture shows red above and blue below.
bool ShownUpright(const QPixmap& shown);

} // namespace DecoderPictures
