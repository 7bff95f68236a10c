// The gallery program renders every control in both skins to real pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Looks at every second pixel in both directions, so the result is a lower bound that costs a
// quarter of the reads. The conversion to one format makes the pixel values comparable whatever
// the picture was stored as.
int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); y += 2)
        for (int x = 0; x < argb.width(); x += 2)
            colours.insert(argb.pixel(x, y));
    return colours.size();
}

TEST(Gallery, WritesNonBlankPicturesForBothSkins)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gallery;
    // Error output is merged in, so the readAll() in the failure message below shows what the
    // program complained about.
    gallery.setProcessChannelMode(QProcess::MergedChannels);
    gallery.start(GALLERY_PATH, {"--out", out.path()});
    // Every picture of both skins: over a minute under the address sanitizer on a busy machine.
    ASSERT_TRUE(gallery.waitForFinished(240000));
    ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAll().toStdString();

    // These pictures must exist in both skins. The list is a minimum: any further picture in the
    // folder goes through the same checks for content below.
    const QStringList mine{"NxCheckBox",
                           "NxLineEdit",
                           "NxListView",
                           "NxListWidget",
                           "NxScrollBar",
                           "NxTipLabel-above",
                           "NxTipLabel-right",
                           "NxTableView",
                           "NxTableViewSvg",
                           "NxTVWallOperateWnd",
                           "NxComboBox-open",
                           "NxCascadingListComBox-open",
                           "NxMenuCustomCombox-menu",
                           "NxPathComboBox",
                           "NxMenu-actions"};
    QMap<QString, QImage> dusty;
    // DustyBlue has to come first: its pictures are collected in the map, and the Dark ones are
    // compared with them by file name.
    for (const char* skin : {"DustyBlue", "Dark"}) {
        const QDir dir(out.filePath(skin));
        const QStringList files = dir.entryList({"*.png"}, QDir::Files);
        for (const QString& name : mine)
            EXPECT_TRUE(files.contains(name + ".png")) << skin << "/" << name.toStdString();
        for (const QString& file : files) {
            const QImage image(dir.filePath(file));
            ASSERT_FALSE(image.isNull()) << skin << "/" << file.toStdString();
            // At least four different colours are needed among the sampled pixels; a plain area
            // with a one-colour frame has only two and fails.
            EXPECT_GT(DistinctColours(image), 3) << skin << "/" << file.toStdString() << " looks blank";
            if (QString(skin) == "DustyBlue") {
                dusty.insert(file, image);
            } else if (dusty.contains(file) && file != "all.png") {
                EXPECT_NE(dusty.value(file), image) << file.toStdString() << " is the same in both skins";
            }
        }
    }
}

// The child process gets its own working directory, and "shots" must be resolved against it even
// if the program changes its current directory later. The picture is then expected in a subfolder
// named after the skin.
TEST(Gallery, RelativeOutputFolderIsTakenFromTheStartingDirectory)
{
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    QProcess gallery;
    gallery.setProcessChannelMode(QProcess::MergedChannels);
    gallery.setWorkingDirectory(start.path());
    gallery.start(GALLERY_PATH, {"--out", "shots", "--only", "NxCheckBox", "--skin", "Dark"});
    // Every picture of both skins: over a minute under the address sanitizer on a busy machine.
    ASSERT_TRUE(gallery.waitForFinished(240000));
    ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAll().toStdString();
    // A null image covers both a missing file and one that cannot be decoded.
    EXPECT_FALSE(QImage(start.filePath("shots/Dark/NxCheckBox.png")).isNull());
}

TEST(Gallery, RefusesUnknownOptions)
{
    QProcess gallery;
    gallery.start(GALLERY_PATH, {"--bogus", "x"});
    ASSERT_TRUE(gallery.waitForFinished(30000));
    // Finishing is not enough: the exit code must tell the caller that the option was refused.
    EXPECT_NE(gallery.exitCode(), 0);
}

} // namespace
