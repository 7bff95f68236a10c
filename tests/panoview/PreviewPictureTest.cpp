// The display-region panel's preview with what a decoder may send: the
// picture size it reports and the bytes of its capture, at each preview tick.
// A picture the panel can show is shown at the display's size; one beyond it
// is refused before it is decoded (or before a buffer for it is asked), and
// the panel says so; bytes that hold no picture leave the display as it was.
// Every case stays within the bounds set for anything a device can send:
// under 30 s and under 1 GiB for the whole process.
#include "RefusingTvWall.h"

#include "settings/DisplayRegionWidget.h"

#include <SanitizerSlowdown.h>
#include <services/tvwall/IRealPlay.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QValidator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

// A decoder's real-play module that reports one picture size and answers
// captures with one picture.
class PictureDecoder : public Panolink::IRealPlay {
public:
    int type() override { return Panolink::SDK_FUNC_REALPLAY; }
    int addPreviewRequest(long long, int, int, int, WId, const char*, int) override { return 1; }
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
    int captures = 0;
};

// A 32-bit bitmap file image as the decode SDK makes it (rows bottom-up for a positive height).
QByteArray Bitmap(int width, int height, int dataRows = -1)
{
    const int rows = height < 0 ? -height : height;
    const int stored = dataRows < 0 ? rows : dataRows;
    const int pixels = width * 4 * stored;
    unsigned char header[54] = {'B', 'M'};
    qToLittleEndian<quint32>(static_cast<quint32>(54 + pixels), header + 2);
    qToLittleEndian<quint32>(54, header + 10);
    qToLittleEndian<quint32>(40, header + 14);
    qToLittleEndian<quint32>(static_cast<quint32>(width), header + 18);
    qToLittleEndian<quint32>(static_cast<quint32>(height), header + 22);
    qToLittleEndian<quint16>(1, header + 26);
    qToLittleEndian<quint16>(32, header + 28);
    return QByteArray(reinterpret_cast<const char*>(header), sizeof header) + QByteArray(pixels, '\x40');
}

QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage Gray(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(128);
    return image;
}

// A small greyscale JPEG whose frame header claims width x height, cut
// after its scan header: a few hundred bytes that decode to a whole frame.
QByteArray JpegClaiming(int width, int height)
{
    QByteArray bytes = Encoded(Gray(16, 16), "JPG", 50);
    const int frame = bytes.indexOf("\xFF\xC0");
    const int scan = bytes.indexOf("\xFF\xDA");
    if (frame < 0 || scan < 0)
        return QByteArray();
    qToBigEndian(static_cast<quint16>(height), bytes.data() + frame + 5);
    qToBigEndian(static_cast<quint16>(width), bytes.data() + frame + 7);
    const int scanLength = qFromBigEndian<quint16>(bytes.constData() + scan + 2);
    return bytes.left(scan + 2 + scanLength + 16);
}

// A greyscale PNG whose header claims width x height, its data cut short.
QByteArray PngClaiming(int width, int height)
{
    QByteArray bytes = Encoded(Gray(16, 16), "PNG");
    const int header = bytes.indexOf("IHDR");
    if (header < 0)
        return QByteArray();
    qToBigEndian(static_cast<quint32>(width), bytes.data() + header + 4);
    qToBigEndian(static_cast<quint32>(height), bytes.data() + header + 8);
    const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + header), 4 + 13));
    qToBigEndian(crc, bytes.data() + header + 4 + 13);
    const int data = bytes.indexOf("IDAT");
    return bytes.left(data + 12);
}

// The process's peak resident size in KiB, and a fresh start for it.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

enum class Shows {
    Picture,
    Refusal,
    Nothing
};

struct PictureCase {
    const char* label;
    int width; // as the decoder reports it
    int height;
    std::function<QByteArray()> picture;
    Shows shows;
    bool captured = true; // the panel asked for the picture
};

} // namespace

TEST(DisplayRegionPreview, PicturesOfAnySizeStayWithinTheBounds)
{
    const std::vector<PictureCase> cases = {
        {"a 1920x1080 bitmap", 1920, 1080, [] { return Bitmap(1920, 1080); }, Shows::Picture},
        {"a top-down bitmap", 640, 480, [] { return Bitmap(640, -480); }, Shows::Picture},
        {"the largest bitmap shown, 7680x4320", 7680, 4320, [] { return Bitmap(7680, 4320); }, Shows::Picture},
        {"a 3840x2160 JPEG", 3840, 2160,
         [] {
             QImage frame(3840, 2160, QImage::Format_RGB32);
             frame.fill(Qt::darkCyan);
             return Encoded(frame, "JPG");
         },
         Shows::Picture},
        {"a small PNG", 320, 240, [] { return Encoded(Gray(320, 240), "PNG"); }, Shows::Picture},
        {"a reported size of 16000x16000", 16000, 16000, [] { return QByteArray(); }, Shows::Refusal, false},
        {"a reported size of 30000x10", 30000, 10, [] { return QByteArray(); }, Shows::Refusal, false},
        {"a bitmap header of 9000 columns", 1920, 1080, [] { return Bitmap(9000, 100, 1); }, Shows::Refusal},
        {"a 219-byte JPEG claiming 30000x30000", 1920, 1080, [] { return JpegClaiming(30000, 30000); }, Shows::Refusal},
        {"a JPEG claiming 8000x8000", 1920, 1080, [] { return JpegClaiming(8000, 8000); }, Shows::Refusal},
        {"a PNG claiming 23000x23000", 1920, 1080, [] { return PngClaiming(23000, 23000); }, Shows::Refusal},
        {"an SVG document", 1920, 1080,
         [] {
             return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
                               "<rect width=\"100000\" height=\"100000\"/></svg>");
         },
         Shows::Nothing},
        {"bytes of no picture", 1920, 1080, [] { return QByteArray(4096, '\x5a'); }, Shows::Nothing},
        {"a bitmap cut short", 1920, 1080, [] { return Bitmap(1920, 1080).left(100000); }, Shows::Nothing},
    };
    PictureDecoder decoder;
    StandInTvWallBus bus(&decoder);
    Panolink::SDKTvWallSvr svr(bus.Context());
    DisplayRegionWidget panel(&svr, nullptr);
    panel.init(7, "hall-top", 1, 1920, 1080, Panolink::WindowSource_t());
    QLabel* display = panel.Display();
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.label);
        decoder.width = c.width;
        decoder.height = c.height;
        decoder.picture = c.picture();
        decoder.captures = 0;
        display->clear();
        ResetPeak();
        const long before = PeakKiB();
        QElapsedTimer clock;
        clock.start();
        panel.RefreshPreview();
        const qint64 ms = clock.elapsed();
        const long peak = PeakKiB();
        decoder.picture.clear();
        // The figures of each case, in the report of --gtest_output=xml.
        ::testing::Test::RecordProperty(std::string(c.label) + ", ms", static_cast<int>(ms));
        ::testing::Test::RecordProperty(std::string(c.label) + ", peak KiB", static_cast<int>(peak));
        ::testing::Test::RecordProperty(std::string(c.label) + ", KiB taken", static_cast<int>(peak - before));

        EXPECT_LT(ms, 30000 * kSanitizerSlowdown);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        EXPECT_LT(peak, 1024L * 1024) << "KiB at the peak";
        EXPECT_LT(peak - before, 512L * 1024) << "KiB taken by the tick";
#endif
        EXPECT_EQ(decoder.captures, c.captured ? 1 : 0);
        const QPixmap shown = display->pixmap(Qt::ReturnByValue);
        switch (c.shows) {
        case Shows::Picture:
            EXPECT_EQ(shown.size(), display->size());
            EXPECT_TRUE(display->text().isEmpty());
            break;
        case Shows::Refusal:
            EXPECT_TRUE(shown.isNull());
            EXPECT_EQ(display->text(), DisplayRegionWidget::PictureRefusedText());
            break;
        case Shows::Nothing:
            EXPECT_TRUE(shown.isNull());
            EXPECT_TRUE(display->text().isEmpty());
            break;
        }
    }
}

// The panel opened again and again keeps one validator per edit.
TEST(DisplayRegionPreview, EachOpeningKeepsOneValidatorPerEdit)
{
    PictureDecoder decoder;
    StandInTvWallBus bus(&decoder);
    Panolink::SDKTvWallSvr svr(bus.Context());
    DisplayRegionWidget panel(&svr, nullptr);
    for (int i = 0; i < 5; ++i)
        panel.init(7, "hall-top", i, 1920, 1080, Panolink::WindowSource_t());
    for (QLineEdit* edit : {panel.LeftEdit(), panel.TopEdit(), panel.WidthEdit(), panel.HeightEdit()}) {
        EXPECT_EQ(edit->findChildren<QValidator*>().size(), 1) << edit->objectName().toStdString();
        ASSERT_TRUE(edit->validator());
    }
}
