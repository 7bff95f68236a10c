// skinforge: builds one skin file from its source at build time.
//
//   skinforge png --palette P [--size WxH] in.svg out.png
//   skinforge svg --palette P in.svg out.svg
//   skinforge gif --palette P in.svg out.gif   (frames from data-frames/data-delay,
//                                               @angle@ and @frame@ per frame)
//   skinforge qss --palette P out.css fragment...
//   skinforge batch JOBS                       the jobs of a file, one a line in the forms
//                                              above, words separated by tabs: one start
//                                              of the tool for many files
//
// Each job makes its output's folder.
#include "GifWriter.h"
#include "SkinPalette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

// Under the address sanitizer: Qt 5.15's offscreen platform plug-in never frees
// its screen objects at exit. Only those allocations are excused.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    // Each line pairs "leak:" with a pattern that the sanitizer matches against the function and
    // module names in an allocation's stack. In builds without the sanitizer nothing calls this
    // function.
    return "leak:libqoffscreen.so\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
// The tool runs many times a build: keep the build log quiet.
extern "C" __attribute__((used)) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

namespace {

// Returns 1 so that callers can write "return Fail(...)"; the value travels through RunJob and
// main to become the exit code.
int Fail(const QString& message)
{
    std::fprintf(stderr, "skinforge: %s\n", qPrintable(message));
    return 1;
}

bool ReadFile(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

// Writes through QSaveFile, which fills a temporary file and renames it onto the path at commit.
// Until then an earlier output stays whole, so a failed job never leaves half a file for the build
// to pick up.
bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The flush is checked: commit() alone renames a file whose buffered
    // bytes the disk refused.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// Draws the SVG stretched over the whole image: a 24x24 drawing with --size 48x48 comes out
// doubled. A default-constructed size is invalid, which is how RunJob asks for the drawing's own
// size.
bool Render(const QByteArray& svg, const QSize& wanted, QImage* image)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    const QSize size = wanted.isValid() ? wanted : renderer.defaultSize();
    if (size.isEmpty())
        return false;
    *image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before anything is blended
    // onto it.
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return true;
}

// QSaveFile does not create folders, so this has to run before the output is opened. mkpath also
// succeeds when the folder already exists.
bool MakeFolderOf(const QString& path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

// Takes the first match anywhere in the text, not just on the root element. data-frames = '8'
// gives 8; a missing or negative value gives the fallback; digits too large for an int read as 0,
// which the caller's qBound lifts to its minimum.
int AttributeInt(const QByteArray& svg, const char* name, int fallback)
{
    const QRegularExpression re(QString("%1\\s*=\\s*[\"'](\\d+)[\"']").arg(name));
    const auto m = re.match(QString::fromUtf8(svg));
    return m.hasMatch() ? m.captured(1).toInt() : fallback;
}

int RunJob(QStringList args)
{
    if (args.isEmpty())
        return Fail("usage: skinforge png|svg|gif|qss|batch ...");
    const QString mode = args.takeFirst();
    SkinPalette palette;
    QSize size;
    // Options count only between the mode and the first path; after that every word is a file
    // name.
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (args.isEmpty())
            return Fail(opt + " needs a value");
        const QString value = args.takeFirst();
        QString error;
        if (opt == "--palette") {
            if (!palette.Load(value, &error))
                return Fail(error);
            // @skin@ names the skin the palette belongs to (for url() paths).
            palette.Set("skin", QFileInfo(value).completeBaseName().toUtf8());
        } else if (opt == "--size") {
            // toInt gives 0 for text that is no number, so the one test rejects "ax32" as well as
            // "0x32"; "64" and "64x32x1" fail on the number of parts.
            const QStringList wh = value.split('x');
            if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0)
                return Fail("bad size " + value);
            size = QSize(wh[0].toInt(), wh[1].toInt());
        } else {
            return Fail("unknown option " + opt);
        }
    }

    QString error;
    // Handled ahead of the other modes because it names its output first and then takes any number
    // of fragments. Their order is kept, and it matters: of equally specific style rules the later
    // one wins.
    if (mode == "qss") {
        if (args.isEmpty())
            return Fail("qss needs an output");
        const QString outPath = args.takeFirst();
        if (!MakeFolderOf(outPath))
            return Fail("cannot make the folder of " + outPath);
        QByteArray sheet;
        for (const QString& fragment : args) {
            QByteArray source, applied;
            if (!ReadFile(fragment, &source))
                return Fail("cannot read " + fragment);
            if (!palette.Apply(source, &applied, &error))
                return Fail(fragment + ": " + error);
            sheet += "/* " + fragment.section('/', -1).toUtf8() + " */\n" + applied;
            if (!sheet.endsWith('\n'))
                sheet += '\n';
        }
        // The sheet is written only after every fragment was read and substituted, so an error
        // leaves the previous sheet in place.
        return WriteWhole(outPath, sheet) ? 0 : Fail("cannot write " + outPath);
    }

    if (args.size() != 2)
        return Fail(mode + " needs an input and an output");
    const QString inPath = args.at(0), outPath = args.at(1);
    if (!MakeFolderOf(outPath))
        return Fail("cannot make the folder of " + outPath);
    QByteArray source, svg;
    if (!ReadFile(inPath, &source))
        return Fail("cannot read " + inPath);

    if (mode == "svg") {
        if (!palette.Apply(source, &svg, &error))
            return Fail(inPath + ": " + error);
        // The output is the substituted text itself; it is parsed only so that a broken drawing
        // stops the build.
        if (!QSvgRenderer(svg).isValid())
            return Fail(inPath + ": not a valid SVG");
        return WriteWhole(outPath, svg) ? 0 : Fail("cannot write " + outPath);
    }
    if (mode == "png") {
        if (!palette.Apply(source, &svg, &error))
            return Fail(inPath + ": " + error);
        QImage image;
        if (!Render(svg, size, &image))
            return Fail(inPath + ": not a valid SVG");
        QSaveFile out(outPath);
        // The chain stops at the first failure, and a QSaveFile destroyed without a commit drops
        // its temporary file.
        if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.flush() || !out.commit())
            return Fail("cannot write " + outPath);
        return 0;
    }
    if (mode == "gif") {
        // Read from the source before substitution, so the attributes must be literal digits:
        // data-frames="@n@" does not match and gives 12 frames. The lower bound of 1 also keeps
        // images.first() below valid.
        const int frames = qBound(1, AttributeInt(source, "data-frames", 12), 360);
        const int delay = qBound(10, AttributeInt(source, "data-delay", 80), 10000);
        QList<QImage> images;
        for (int f = 0; f < frames; ++f) {
            SkinPalette framePalette = palette;
            // With 12 frames the angles run 0, 30 and so on up to 330. 360 is left out because it
            // would repeat frame 0 and make the loop stutter.
            framePalette.Set("angle", QByteArray::number(360.0 * f / frames));
            framePalette.Set("frame", QByteArray::number(f));
            if (!framePalette.Apply(source, &svg, &error))
                return Fail(inPath + ": " + error);
            QImage image;
            if (!Render(svg, size, &image))
                return Fail(inPath + ": not a valid SVG");
            images.append(image);
        }
        GifWriter writer(images.first().size());
        for (const QImage& image : images)
            writer.AddFrame(image, delay);
        return WriteWhole(outPath, writer.Finish()) ? 0 : Fail("cannot write " + outPath);
    }
    return Fail("unknown mode " + mode);
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plug-in is chosen in the QGuiApplication constructor, so this must come before
    // it. Offscreen lets the tool run without a display; a value already set in the environment
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    // value(0) gives an empty string when there are no arguments, so that case reaches the usage
    // message in RunJob.
    if (args.value(0) != "batch")
        return RunJob(args);
    if (args.size() != 2)
        return Fail("batch needs one job file");
    QByteArray jobs;
    if (!ReadFile(args.at(1), &jobs))
        return Fail("cannot read " + args.at(1));
    // Jobs run in file order and the first failure ends the batch; outputs already written stay.
    // Splitting on tabs alone keeps paths with spaces whole.
    for (const QByteArray& line : jobs.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (const int failed = RunJob(QString::fromUtf8(line).split('\t')))
            return failed;
    }
    return 0;
}
