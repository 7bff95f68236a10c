// The room-equipment page under a real X server: the blank page, the plan
// buttons after an import, the configuration dialog, the bound controls with
// a pop-up open, the new-plan dialog and the plan page, in both skins,
// nothing left blank (see ScreenProbe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(RoomEquipmentUnderX11, BothSkinsShowTheBlankPageThePlansAndTheDialog)
{
    const QString unavailable = TestSupport::VirtualXUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const TestSupport::VirtualXRun run = TestSupport::RunScreenProbe(PROBE_PATH, out.path(), "plan-page-Dark.png");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    for (const char* skin : {"DustyBlue", "Dark"}) {
        for (const char* check :
             {" blank page drawn", " plan buttons shown", " sample layout imported", " plan buttons drawn",
              " configuration dialog drawn", " full plan rows drawn", " a row's list names each device's controller", " controls bound",
              " bound controls drawn", " mode pop-up drawn", " new-plan dialog drawn", " plan page drawn",
              " lost-controller boxes drawn whole"})
            EXPECT_TRUE(run.output.contains(QString("ok: ") + skin + check)) << skin << check << "\n"
                                                                             << run.output.toStdString();
        for (const char* view :
             {"blank-", "plans-", "dialog-", "dialog-list-", "controls-", "popup-", "new-plan-", "plan-page-"}) {
            const QImage image(out.filePath(QString(view) + skin + ".png"));
            ASSERT_FALSE(image.isNull()) << view << skin;
            EXPECT_TRUE(TestSupport::LooksDrawn(image)) << view << skin;
        }
    }
    const QImage light(out.filePath("blank-DustyBlue.png"));
    const QImage dark(out.filePath("blank-Dark.png"));
    EXPECT_NE(light.pixel(light.width() / 2, light.height() - 20), dark.pixel(dark.width() / 2, dark.height() - 20))
        << "the skins look alike";
}

} // namespace
