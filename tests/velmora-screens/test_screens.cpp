// The screens an operator meets, in both skins under a real X server: the home page,
// the device manager, the TV wall with every tool panel and dialog, the plan pages
// and the room equipment. No text left in the source language where a translation
// exists, every text readable (contrast at least 3:1 against what lies behind it),
// none clipped or elided while room is left; every check box, switch and scroll bar
// stands out from its ground and follows the skin, and no list lies on a light
// ground in the dark skin. The pictures stay in build/screens/ to look at.
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

struct Skin {
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const Skin& skin)
{
    return out << skin.name;
}

class ScreensUnderX11 : public ::testing::TestWithParam<Skin> {};

TEST_P(ScreensUnderX11, EveryTextIsTranslatedReadableAndFits)
{
    const QString unavailable = TestSupport::VirtualXUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    const QString skin = GetParam().name;
    const QString out = SCREENS_OUT;
    ASSERT_TRUE(QDir().mkpath(out));
    const QString done = QString("%1/about-dialog-%2.png").arg(out, skin);
    QFile::remove(done);
    QStringList args{out, skin};
    args << QString(TS_FILES).split('|');
    // Some forty screens, each judged pixel by pixel: minutes on a loaded machine.
    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        PROBE_PATH, args, QProcessEnvironment::systemEnvironment(), QString(), done, false, 480000);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    const QStringList lines = run.output.split('\n');
    const QStringList findings =
        lines.filter(QRegularExpression("^(untranslated|low contrast|not drawn|clipped|elided without tool tip|"
                                        "light in the dark skin|dark in the light skin|faint control|off centre|"
                                        "FAILED): "));
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    for (const char* screen : {"home",
                               "home-plan-editor",
                               "devices",
                               "add-dialog",
                               "add-dialog-types",
                               "add-dialog-controller",
                               "information-dialog",
                               "search-dialog",
                               "file-dialog",
                               "device-export-box",
                               "device-cards",
                               "tvwall",
                               "tvwall-clear-question",
                               "tvwall-eagle-eye",
                               "tvwall-preview",
                               "tvwall-split",
                               "tvwall-split-question",
                               "tvwall-split-closed",
                               "tvwall-window-list",
                               "tvwall-power",
                               "tvwall-power-schedule",
                               "tvwall-power-schedule-overlap",
                               "tvwall-pictures",
                               "tvwall-pictures-manage",
                               "tvwall-pictures-tip",
                               "tvwall-captions",
                               "tvwall-caption-editor",
                               "tvwall-caption-editor-red",
                               "tvwall-caption-hover",
                               "tvwall-caption-left",
                               "tvwall-selected-window",
                               "tvwall-further-tools",
                               "tvwall-decode-policy",
                               "tvwall-decode-policy-drag",
                               "tvwall-display-region",
                               "tvwall-window-menu",
                               "tvwall-window-info",
                               "tvwall-channel-list",
                               "tvwall-window-split",
                               "tvwall-scene-preview",
                               "tvwall-plans-video",
                               "tvwall-plans-extra",
                               "tvwall-plans-combined",
                               "tvwall-plan-combine-chooser",
                               "tvwall-plans-tour",
                               "tvwall-plan-tour-chooser",
                               "tvwall-tour-delete-box",
                               "room-blank",
                               "room-import-file-dialog",
                               "room-import-box",
                               "room-panel",
                               "room-config",
                               "room-config-plans",
                               "room-new-plan",
                               "log-search",
                               "log-types",
                               "backup",
                               "backup-file-dialog",
                               "backup-export-box",
                               "backup-import-box",
                               "skin-chooser",
                               "skin-restart-box",
                               "user-menu",
                               "help-box",
                               "about-dialog"}) {
        EXPECT_TRUE(run.output.contains(QString("inspected: %1 ").arg(screen))) << screen;
        EXPECT_TRUE(run.output.contains(QString("controls: %1 ").arg(screen))) << screen;
        const QImage image(QString("%1/%2-%3.png").arg(out, screen, skin));
        EXPECT_FALSE(image.isNull()) << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, ScreensUnderX11, ::testing::Values(Skin{"DustyBlue"}, Skin{"Dark"}),
                         [](const ::testing::TestParamInfo<Skin>& info) { return std::string(info.param.name); });

} // namespace
