// The skin tool's GIF writer and palette, and the tool itself on bad input.
#include <gtest/gtest.h>

#include "GifWriter.h"
#include "SkinPalette.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Reading stops at the first failed read, so data that does not decode gives a short or empty
// list, not an error. Callers must assert the count before they index a frame. The conversion to
// ARGB32 gives frames from any indexed or RGB format one pixel layout.
QList<QImage> Decode(const QByteArray& gif)
{
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QList<QImage> frames;
    QImage frame;
    while (reader.read(&frame))
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

TEST(GifWriterTest, NoisyFramesRoundTripExactly)
{
    // Many colours and noise: the code table fills and restarts several times.
    QRandomGenerator rng(7);
    QList<QImage> frames;
    for (int f = 0; f < 3; ++f) {
        QImage image(97, 61, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The draw gives 0 to 199: 0 becomes a clear pixel and the rest give 199 opaque
                // colours, for example 3 gives (3, 252, 21). With the clear entry that is at most
                // 200 colours, which fit one GIF table of 256, so the test can ask for exact
                // colours back.
                const int c = int(rng.bounded(200));
                image.setPixel(x, y, (c == 0) ? qRgba(0, 0, 0, 0) : qRgb(c, 255 - c, (c * 7) % 256));
            }
        frames.append(image);
    }
    // The canvas size is fixed before the first frame. Finish comes after the last AddFrame, since
    // it hands over the whole file.
    GifWriter writer(frames.first().size());
    for (const QImage& image : frames)
        writer.AddFrame(image, 50);
    const QList<QImage> decoded = Decode(writer.Finish());
    ASSERT_EQ(decoded.size(), frames.size());
    for (int f = 0; f < frames.size(); ++f)
        for (int y = 0; y < 61; ++y)
            for (int x = 0; x < 97; ++x) {
                // A clear pixel has no colour worth comparing, so only its alpha counts. Where a
                // later frame is clear over an opaque pixel of the frame before, this also checks
                // that the old pixel does not show through.
                const QRgb want = frames[f].pixel(x, y), got = decoded[f].pixel(x, y);
                if (qAlpha(want) == 0)
                    ASSERT_EQ(qAlpha(got), 0) << f << ":" << x << "," << y;
                else
                    ASSERT_EQ(got, want) << f << ":" << x << "," << y;
            }
}

TEST(GifWriterTest, TooManyColoursAreReducedNotLost)
{
    // Red and blue follow x and green is y * 4, so all 256 x 64 = 16384 pixels differ in colour,
    // far more than the 256 a GIF table holds.
    QImage gradient(256, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            gradient.setPixel(x, y, qRgb(x, y * 4, 255 - x));
    GifWriter writer(gradient.size());
    writer.AddFrame(gradient, 100);
    const QList<QImage> decoded = Decode(writer.Finish());
    ASSERT_EQ(decoded.size(), 1);
    // One row is sampled in 18 places, where green should be near 40 * 4 = 160. A channel may be
    // off by 32 after the reduction, but alpha must be exact: no opaque colour may land on the
    // clear entry.
    for (int x = 0; x < 256; x += 15) {
        const QRgb got = decoded[0].pixel(x, 40), want = gradient.pixel(x, 40);
        EXPECT_LE(qAbs(qRed(got) - qRed(want)), 32);
        EXPECT_LE(qAbs(qGreen(got) - qGreen(want)), 32);
        EXPECT_EQ(qAlpha(got), 255);
    }
}

TEST(GifWriterTest, EmptyInputs)
{
    // With no frame added the result is an empty array, not a header without pictures.
    EXPECT_TRUE(GifWriter(QSize(4, 4)).Finish().isEmpty());
    // This frame has no opaque colour to put in a table, yet it must still come out as one
    // readable frame.
    QImage clear(5, 3, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    GifWriter writer(clear.size());
    writer.AddFrame(clear, 10);
    const QList<QImage> decoded = Decode(writer.Finish());
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(qAlpha(decoded[0].pixel(2, 1)), 0);
}

TEST(SkinPaletteTest, NamesAreReplacedAndUnknownNamesRefused)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("T.palette"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text covers a comment line, spaces around the equals sign, a trailing comment, a blank
    // line and an entry with no spaces. The file is closed before Load so that the buffered bytes
    // are on disk.
    file.write("; comment\naccent = #123456 ; trailing\n\nbg=#000\n");
    file.close();
    SkinPalette palette;
    QString error;
    ASSERT_TRUE(palette.Load(file.fileName(), &error)) << error.toStdString();
    QByteArray out;
    // The last @ has no closing partner, so it is ordinary text and must pass through unchanged.
    ASSERT_TRUE(palette.Apply("a{color:@accent@;background:@bg@} b@x.y", &out, &error));
    EXPECT_EQ(out, "a{color:#123456;background:#000} b@x.y");
    // An @name@ pair that the palette lacks makes Apply fail, and the message must carry the name
    // so that the typo can be found.
    EXPECT_FALSE(palette.Apply("c{color:@acent@}", &out, &error));
    EXPECT_TRUE(error.contains("acent"));

    QFile bad(dir.filePath("Bad.palette"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no equals sign\n");
    bad.close();
    SkinPalette broken;
    EXPECT_FALSE(broken.Load(bad.fileName(), &error));
    EXPECT_FALSE(broken.Load(dir.filePath("missing.palette"), &error));
}

// Runs the tool as a separate process on files in a temporary folder. Each test gets a new fixture
// object and so its own folder, which is removed with its contents afterwards; no output of one
// test can satisfy another.
class SkinforgeRun : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The palette gives every test the
    // name fg as pure red.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Write("P.palette", "fg = #ff0000\n");
    }
    // The file object closes on return, so the bytes are flushed before a tool process starts. A
    // failed assertion leaves only this function, not the calling test.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns the tool's exit code, -100 if it did not start or finish within 30 seconds, or -101
    // if it crashed. Neither substitute is 0, so a check for success fails on both.
    int Run(const QStringList& args)
    {
        QProcess p;
        p.start(SKINFORGE_PATH, args);
        if (!p.waitForFinished(30000))
            return -100;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -101;
    }
    QTemporaryDir dir;
};

TEST_F(SkinforgeRun, RendersAtTheRequestedSize)
{
    Write("a.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                   "<rect width='10' height='10' fill='@fg@'/></svg>");
    ASSERT_EQ(Run({"png", "--palette", dir.filePath("P.palette"), "--size", "24x12", dir.filePath("a.svg"),
                   dir.filePath("a.png")}),
              0);
    const QImage image(dir.filePath("a.png"));
    ASSERT_EQ(image.size(), QSize(24, 12));
    // The centre lies inside the red square however the 10x10 drawing is fitted into 24x12. qRgb
    // has alpha 255, so the pixel must be opaque too.
    EXPECT_EQ(image.pixel(12, 6), qRgb(255, 0, 0));
}

TEST_F(SkinforgeRun, BadInputFailsAndWritesNothing)
{
    // The first drawing breaks off inside its root tag and cannot be parsed. The second is well
    // formed and fails only through the unknown name fgg.
    Write("broken.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10'");
    Write("typo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                      "<rect width='10' height='10' fill='@fgg@'/></svg>");
    const QString pal = dir.filePath("P.palette");
    EXPECT_NE(Run({"png", "--palette", pal, dir.filePath("broken.svg"), dir.filePath("o1.png")}), 0);
    EXPECT_NE(Run({"png", "--palette", pal, dir.filePath("typo.svg"), dir.filePath("o2.png")}), 0);
    EXPECT_NE(Run({"gif", "--palette", pal, dir.filePath("broken.svg"), dir.filePath("o3.gif")}), 0);
    EXPECT_NE(Run({"svg", "--palette", pal, dir.filePath("missing.svg"), dir.filePath("o4.svg")}), 0);
    EXPECT_NE(Run({"png", "--palette", pal, "--size", "0x5", dir.filePath("typo.svg"), dir.filePath("o5.png")}), 0);
    EXPECT_NE(Run({"png", "--palette", dir.filePath("none.palette"), dir.filePath("typo.svg"), dir.filePath("o6.png")}),
              0);
    EXPECT_NE(Run({"nonsense"}), 0);
    // Each run has its own output name, so a file that should not exist shows which run left it.
    for (const char* out : {"o1.png", "o2.png", "o3.gif", "o4.svg", "o5.png", "o6.png"})
        EXPECT_FALSE(QFile::exists(dir.filePath(out))) << out;
}

TEST_F(SkinforgeRun, StyleSheetJoinsFragmentsInOrder)
{
    // Only the second fragment ends in a newline, yet the expected sheet has exactly one after
    // each: it is added where absent and not doubled.
    Write("10-a.qss", "a { color: @fg@; }");
    Write("20-b.qss", "b { }\n");
    // For qss the output path comes before the inputs, because the number of inputs varies.
    ASSERT_EQ(Run({"qss", "--palette", dir.filePath("P.palette"), dir.filePath("out.css"), dir.filePath("10-a.qss"),
                   dir.filePath("20-b.qss")}),
              0);
    QFile out(dir.filePath("out.css"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "/* 10-a.qss */\na { color: #ff0000; }\n/* 20-b.qss */\nb { }\n");
}

TEST_F(SkinforgeRun, ABatchRunsEveryJobIntoFoldersItMakes)
{
    Write("a.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                   "<rect width='10' height='10' fill='@fg@'/></svg>");
    Write("10-a.qss", "a { color: @fg@; }");
    const QString pal = dir.filePath("P.palette");
    // A job is one line holding the same arguments as a direct call, split by tabs, so a path with
    // spaces stays whole.
    const QStringList jobs = {
        QStringList{"png", "--palette", pal, "--size", "6x4", dir.filePath("a.svg"), dir.filePath("x/y/a.png")}.join(
            '\t'),
        QStringList{"qss", "--palette", pal, dir.filePath("z/out.css"), dir.filePath("10-a.qss")}.join('\t'),
    };
    // The extra newline leaves an empty line at the end, which must not count as a job.
    Write("ok.jobs", (jobs.join('\n') + "\n\n").toUtf8());
    ASSERT_EQ(Run({"batch", dir.filePath("ok.jobs")}), 0);
    const QImage image(dir.filePath("x/y/a.png"));
    EXPECT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 0, 0));
    QFile sheet(dir.filePath("z/out.css"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(sheet.readAll(), "/* 10-a.qss */\na { color: #ff0000; }\n");

    // A failing job fails the batch and writes nothing of its own; the jobs after it do not run.
    Write("typo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                      "<rect width='10' height='10' fill='@fgg@'/></svg>");
    Write("bad.jobs",
          QStringList{QStringList{"png", "--palette", pal, dir.filePath("typo.svg"), dir.filePath("b1.png")}.join('\t'),
                      QStringList{"png", "--palette", pal, dir.filePath("a.svg"), dir.filePath("b2.png")}.join('\t')}
              .join('\n')
              .toUtf8());
    EXPECT_NE(Run({"batch", dir.filePath("bad.jobs")}), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("b1.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b2.png")));
    EXPECT_NE(Run({"batch", dir.filePath("missing.jobs")}), 0);
    EXPECT_NE(Run({"batch"}), 0);
}

TEST_F(SkinforgeRun, AnimationTurnsPerFrame)
{
    // Four frames split the turn into steps of 360 / 4 = 90 degrees. The tool itself supplies
    // angle; the palette has only fg. At angle 0 the bar covers x 8 to 12 and y 0 to 10; turned by
    // 90 degrees about (10, 10) it covers x 10 to 20 and y 8 to 12.
    Write("spin.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20' data-frames='4' "
                      "data-delay='100'><g transform='rotate(@angle@ 10 10)'><rect x='8' y='0' width='4' "
                      "height='10' fill='@fg@'/></g></svg>");
    ASSERT_EQ(Run({"gif", "--palette", dir.filePath("P.palette"), dir.filePath("spin.svg"), dir.filePath("s.gif")}), 0);
    QFile f(dir.filePath("s.gif"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QImage> frames = Decode(f.readAll());
    ASSERT_EQ(frames.size(), 4);
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_EQ(qAlpha(frames[0].pixel(10, 2)), 255);
    EXPECT_EQ(qAlpha(frames[1].pixel(10, 2)), 0); // a quarter turn later the bar points right
    EXPECT_EQ(qAlpha(frames[1].pixel(17, 10)), 255);
}

} // namespace
