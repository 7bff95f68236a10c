// The display-region panel's preview with what a decoder may send: the
// picture size it reports and the bytes of its capture, at each preview tick
// (fetched and decoded on the bus's workers). A picture the panel can show is
// shown at the display's size, upright; one beyond it, or one that asks more
// decoding work than the largest picture shown (scans of a JPEG, image data
// of a PNG inflating past its rows), is refused before it is decoded (or
// before a buffer for it is asked), and the panel says so; bytes that hold no
// picture leave the display as it was.
// Every case stays within the bounds set for anything a device can send:
// under 30 s and under 1 GiB for the whole process.
#include "DecoderPictures.h"
#include "RefusingTvWall.h"

#include "settings/DisplayRegionWidget.h"

#include <SanitizerSlowdown.h>
#include <services/tvwall/IRealPlay.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QValidator>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace DecoderPictures;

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
    bool upright = false; // shown red above, blue below
};

// One preview tick as the panel's timer makes it, ended once the fetched
// picture (or its absence) is on the display.
void Tick(DisplayRegionWidget& panel)
{
    panel.RefreshPreview();
    while (panel.IsFetching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

TEST(DisplayRegionPreview, PicturesOfAnySizeStayWithinTheBounds)
{
    const std::vector<PictureCase> cases = {
        {"a 1920x1080 bitmap", 1920, 1080, [] { return Bitmap(1920, 1080); }, Shows::Picture, true, true},
        {"a top-down bitmap", 640, 480, [] { return Bitmap(640, -480); }, Shows::Picture, true, true},
        {"a 24-bit top-down bitmap", 640, 480, [] { return Bitmap(640, -480, -1, 24); }, Shows::Picture, true, true},
        {"a 24-bit bitmap", 642, 480, [] { return Bitmap(642, 480, -1, 24); }, Shows::Picture, true, true},
        {"the largest bitmap shown, 7680x4320", 7680, 4320, [] { return Bitmap(7680, 4320); }, Shows::Picture, true,
         true},
        {"a 3840x2160 JPEG", 3840, 2160,
         [] {
             QImage frame(3840, 2160, QImage::Format_RGB32);
             frame.fill(Qt::darkCyan);
             return Encoded(frame, "JPG");
         },
         Shows::Picture},
        {"the largest JPEG shown, 7680x4320", 7680, 4320,
         [] {
             QImage frame(7680, 4320, QImage::Format_RGB32);
             frame.fill(Qt::darkCyan);
             return Encoded(frame, "JPG");
         },
         Shows::Picture},
        {"a progressive 1920x1080 JPEG", 1920, 1080, [] { return ProgressiveJpeg(1920, 1080, 0); }, Shows::Picture},
        {"a progressive 3840x2160 JPEG", 3840, 2160, [] { return ProgressiveJpeg(3840, 2160, 0); }, Shows::Picture},
        {"a progressive 7680x4320 JPEG (a second's decoding)", 7680, 4320,
         [] { return ProgressiveJpeg(7680, 4320, 0); }, Shows::Refusal},
        {"a progressive 7680x4320 JPEG of 1,900 scans", 7680, 4320, [] { return ProgressiveJpeg(7680, 4320, 1900); },
         Shows::Refusal},
        // Each scan a pass over the picture's blocks: 192 of them ask as much
        // as sixteen baseline 8K pictures (a second and more of a worker).
        {"a progressive 1920x1080 JPEG of 192 scans", 1920, 1080, [] { return ProgressiveJpeg(1920, 1080, 192); },
         Shows::Refusal},
        {"a small PNG", 320, 240, [] { return Encoded(Gray(320, 240), "PNG"); }, Shows::Picture},
        // A PNG is decoded whole at its own size.
        {"a greyscale 7680x4320 PNG", 7680, 4320, [] { return Encoded(Gray(7680, 4320), "PNG"); }, Shows::Refusal},
        {"a 3840x2160 PNG cut short", 3840, 2160, [] { return Encoded(Gray(3840, 2160), "PNG").left(4000); },
         Shows::Nothing},
        {"a PNG with a compressed comment of 4 MiB", 320, 240, [] { return PngWithCompressedText(4); }, Shows::Picture},
        {"a 16x16 PNG followed by 2 GiB of compressed data", 1920, 1080, [] { return PngWithExtraData(16, 16, 2048); },
         Shows::Refusal},
        {"a 7680x4320 PNG whose data inflates past its rows by 2 GiB", 7680, 4320,
         [] { return PngWithExtraData(7680, 4320, 2048); }, Shows::Refusal},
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
    // The ticks are the test's own: the panel's timer never starts.
    decoder.previewAnswer = 0;
    Foundation::TaskPool pool(2);
    StandInTvWallBus bus(&decoder);
    Panolink::SDKTvWallSvr svr(bus.Context());
    DisplayRegionWidget panel(&svr, nullptr, nullptr, &pool);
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
        Tick(panel);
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
        EXPECT_EQ(decoder.captures.load(), c.captured ? 1 : 0);
        const QPixmap shown = display->pixmap(Qt::ReturnByValue);
        switch (c.shows) {
        case Shows::Picture:
            EXPECT_EQ(shown.size(), display->size());
            EXPECT_TRUE(display->text().isEmpty());
            if (c.upright) {
                EXPECT_TRUE(ShownUpright(shown));
            }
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
