// The device-manager page under a real X server: the default world's devices
// as a list and as cards, in both skins, no picture left blank (see
// ScreenProbe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(DeviceManagerUnderX11, BothSkinsShowTheWorldsDevicesAsListAndCards)
{
    // An empty string means the virtual X server can be used. Any other text is the reason it
    // can't, and the test is then skipped with that reason instead of failing.
    const QString unavailable = TestSupport::VirtualXUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The probe runs once, and every later check reads either its text output or the pictures it
    // left in the temporary directory, so an unfinished run ends the test here.
    const TestSupport::VirtualXRun run = TestSupport::RunScreenProbe(PROBE_PATH, out.path(), "cards-Dark.png");
    ASSERT_TRUE(run.finished);
    const QString& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    for (const char* skin : {"DustyBlue", "Dark"}) {
        // Each text begins with a space because it is joined to the skin name: "Dark" and " cards
        // drawn" must appear in the output as "ok: Dark cards drawn".
        for (const char* check : {" list shows the world's devices online", " row pictures drawn", " cards drawn",
                                  " add dialog drawn", " information dialog drawn", " search dialog drawn"})
            EXPECT_TRUE(output.contains(QString("ok: ") + skin + check)) << skin << check << "\n"
                                                                         << output.toStdString();
        for (const char* view : {"list-", "cards-"}) {
            const QImage image(out.filePath(QString(view) + skin + ".png"));
            ASSERT_FALSE(image.isNull()) << view << skin;
            EXPECT_TRUE(TestSupport::LooksDrawn(image)) << view << skin;
        }
    }
    // The loop above has already proved that both files load. One pixel is compared, in the middle
    // column 20 rows above the bottom edge, each position taken from that picture's own size.
    const QImage light(out.filePath("list-DustyBlue.png"));
    const QImage dark(out.filePath("list-Dark.png"));
    EXPECT_NE(light.pixel(light.width() / 2, light.height() - 20), dark.pixel(dark.width() / 2, dark.height() - 20))
        << "the skins look alike";
}

} // namespace
