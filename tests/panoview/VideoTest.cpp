// Window video of the TV-wall page under a real X server (see VideoProbe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

// Also a notice and captions over the playing video, the preview strip's first
// seven tiles, the source trees and the open eagle eye, in both skins.
TEST(TvWallVideoUnderX11, EveryWindowPlaysItsCameraInBothSkins)
{
    // The answer is the reason no virtual X server can be used. When it holds text the test ends
    // here as skipped, not failed, with that text as the message.
    const QString unavailable = TestSupport::VirtualXUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    // The probe is given this directory as its argument and its pictures are read back from there.
    // It is deleted with the object, so they must be read before the test returns.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        PROBE_PATH, {out.path()}, QProcessEnvironment::systemEnvironment(), QString(), out.filePath("menu-Dark.png"), false);
    // A run that did not finish stops the test here. A wrong exit code below only records a
    // failure, so the checks after it still name what went wrong.
    ASSERT_TRUE(run.finished);
    const QString& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    // The probe reports a passed check as a line of text. The skin and the check, which begins
    // with a space, are joined to one phrase, such as "ok: Dark every window plays". It is looked
    // for anywhere in the output, so the order of the checks is not tested.
    for (const char* skin : {"DustyBlue", "Dark"}) {
        for (const char* check :
             {" every window requests its video", " every window plays",
              " every window shows its camera with its channel number", " wall with video drawn",
              " the block's caption stays above the video", " a refusal over the video raises a notice",
              " the notice reads over the video as it is drawn", " the notice leaves",
              " captions show the video around their letters or their own colour",
              " after another page the captions show none of its pixels",
              " window list drawn with rows", " window menu drawn with ten items", " window information open",
              " window information drawn with its values",
              " back display off leaves no stream", " back display off leaves no video over the windows",
              " back display on again shows every camera",
              " back display on again plays in the native windows it had",
              " back display off again leaves no stream", " preview strip open with its channels",
              " the first seven tiles show their channels", " eagle eye open", " source tree drawn",
              " eagle eye drawn", " preview strip drawn", " closing the strip leaves no stream"})
            EXPECT_TRUE(output.contains(QString("ok: ") + skin + check)) << skin << check << "\n"
                                                                         << output.toStdString();
        // One picture for each name and skin, for example video-DustyBlue.png.
        for (const char* shot : {"video-", "list-", "menu-", "window-info-", "sources-", "notice-", "captions-"}) {
            const QImage image(out.filePath(QString(shot) + skin + ".png"));
            // A missing or unreadable file gives a null image. That ends the whole test, so the
            // checks further down do not run either.
            ASSERT_FALSE(image.isNull()) << shot << skin;
            EXPECT_TRUE(TestSupport::LooksDrawn(image)) << shot << skin;
        }
    }
    // Every pixel reached its window: the X server refused none of the program's uploads.
    EXPECT_FALSE(output.contains("XCB error")) << output.toStdString();
    // These checks carry the prefix "states: " in place of a skin and are expected once. The
    // prefix also tells apart "back display off leaves no stream", which the skins and the tour
    // report too.
    for (const char* check : {"still requesting after 10 s", "a stale first frame changes nothing",
                              "a four-line refresh parameter changes nothing", "timeout after 11 s",
                              "play keys 1, 2, 3", "a started stream plays", "back display off leaves no stream"})
        EXPECT_TRUE(output.contains(QString("ok: states: ") + check)) << check << "\n" << output.toStdString();
    for (const char* check : {"the stored tour of two plans shows", "the bar and the decoder show Morning",
                              "every window shows its camera at the step Morning", "the bar and the decoder show Day",
                              "every window shows its camera at the step Day", "stopped from the bar",
                              "back display off leaves no stream"})
        EXPECT_TRUE(output.contains(QString("ok: tour: ") + check)) << check << "\n" << output.toStdString();
}

} // namespace
