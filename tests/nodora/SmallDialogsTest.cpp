// The login-information dialog and the waiting dialog, driven by real keys
// and clicks: the tips, Return and Cancel, the password's byte limit, and the
// waiting dialog's time-out and Escape under the kit's time scale.
#include "LoginInfoWidget.h"
#include "WaitingWidget.h"

#include <ModalDriver.h>
#include <formkit/base/NxKitTime.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One step of the operator: type into a field, press Return there, or click a button.
struct LoginStep {
    enum Kind {
        Type,
        Return,
        Click
    } kind;
    const char* target; // field or button object name
    // Only Type steps read this; the default lets Return and Click steps leave it out.
    const char* text = "";
};

struct LoginCase {
    const char* name;
    std::vector<LoginStep> steps;
    // The expected state after the last step: which tips show, whether the login was accepted, and
    // whether the dialog is still open.
    bool userTip, passTip, accepted, open;
    // What the getters should return, not what was typed: the Cancel case types "u" and "p" and
    // still expects both to be empty.
    const char* user = "";
    const char* password = "";
};

void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoginInfoTest : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginInfoTest, TipsAndAcceptance)
{
    const LoginCase& c = GetParam();
    LoginInfoWidget dialog;
    dialog.show();
    // Keyboard focus belongs to the active window, so the focus check below means something only
    // once the dialog has been activated.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("editUser")->hasFocus());
    for (const LoginStep& step : c.steps) {
        if (step.kind == LoginStep::Click) {
            QPushButton* button = dialog.findChild<QPushButton*>(step.target);
            // A mistyped object name in the table ends the case here instead of passing a null
            // button to the click.
            ASSERT_NE(button, nullptr) << step.target;
            QTest::mouseClick(button, Qt::LeftButton);
            continue;
        }
        QLineEdit* field = dialog.findChild<QLineEdit*>(step.target);
        ASSERT_NE(field, nullptr) << step.target;
        if (step.kind == LoginStep::Type)
            QTest::keyClicks(field, QString::fromUtf8(step.text));
        else
            QTest::keyClick(field, Qt::Key_Return);
    }
    // A closing dialog fades out first.
    if (!c.open)
        ModalDriver::WaitFor([&] { return !dialog.isVisible(); });
    // Qt reports a child of a hidden window as not visible, so cases that close the dialog have to
    // expect false for both tips.
    EXPECT_EQ(dialog.findChild<QLabel*>("lblUserTipName")->isVisible(), c.userTip);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblUserTipPass")->isVisible(), c.passTip);
    EXPECT_EQ(dialog.IsAccepted(), c.accepted);
    // A dialog that is fading out is still visible, so being open also requires that it has not
    // begun to close.
    EXPECT_EQ(dialog.isVisible() && !dialog.isClosing(), c.open);
    EXPECT_EQ(dialog.GetUserName().toStdString(), c.user);
    EXPECT_EQ(dialog.GetPassword().toStdString(), c.password);
}

using S = LoginStep;
// In FirstTipStays the first click finds both fields empty and shows only the user tip. The second
// finds just the password missing and adds its tip, while the first tip remains although a name
// has been typed. Return in either field acts as the Ok button does, and spaces around or inside
// the texts are kept.
INSTANTIATE_TEST_SUITE_P(
    Steps, LoginInfoTest,
    ::testing::Values(
        LoginCase{"BothEmpty", {{S::Click, "OkButton"}}, true, false, false, true},
        LoginCase{"FirstTipStays",
                  {{S::Click, "OkButton"}, {S::Type, "editUser", "admin"}, {S::Click, "OkButton"}},
                  true,
                  true,
                  false,
                  true},
        LoginCase{"OkTakesTextsAsTyped",
                  {{S::Type, "editUser", " admin"}, {S::Type, "editPwd", "pa ss "}, {S::Click, "OkButton"}},
                  false,
                  false,
                  true,
                  false,
                  " admin",
                  "pa ss "},
        LoginCase{"ReturnInUser",
                  {{S::Type, "editUser", "u"}, {S::Type, "editPwd", "p"}, {S::Return, "editUser"}},
                  false,
                  false,
                  true,
                  false,
                  "u",
                  "p"},
        LoginCase{"ReturnInPassword",
                  {{S::Type, "editUser", "u"}, {S::Type, "editPwd", "p"}, {S::Return, "editPwd"}},
                  false,
                  false,
                  true,
                  false,
                  "u",
                  "p"},
        LoginCase{
            "ReturnWithoutPassword", {{S::Type, "editUser", "u"}, {S::Return, "editUser"}}, false, true, false, true},
        LoginCase{"Cancel",
                  {{S::Type, "editUser", "u"}, {S::Type, "editPwd", "p"}, {S::Click, "CancelButton"}},
                  false,
                  false,
                  false,
                  false}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// The device file keeps at most 256 bytes of a password: the field takes no more.
struct PasswordCase {
    const char* name;
    QString typed;
    // Counted in characters while the limit is in UTF-8 bytes, so it depends on the text.
    int keptCharacters;
    bool paste; // through the clipboard with Ctrl+V, else key by key
};

void PrintTo(const PasswordCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasswordLimitTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordLimitTest, FieldKeepsAtMost256Bytes)
{
    LoginInfoWidget dialog;
    dialog.show();
    QLineEdit* password = dialog.findChild<QLineEdit*>("editPwd");
    if (GetParam().paste) {
        QApplication::clipboard()->setText(GetParam().typed);
        QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(password, GetParam().typed);
    }
    // What is kept must be the beginning of the text, so an overlong paste is cut at its end and
    // not refused as a whole.
    EXPECT_EQ(password->text(), GetParam().typed.left(GetParam().keptCharacters));
    EXPECT_LE(password->text().toUtf8().size(), 256);
}

// With two bytes each, 128 characters fill the 256 bytes exactly. With three bytes each, 85
// characters take 255 and one more would make 258, so the field stops a byte short and does not
// split a character.
INSTANTIATE_TEST_SUITE_P(Texts, PasswordLimitTest,
                         ::testing::Values(PasswordCase{"Exactly256", QString(256, 'x'), 256, false},
                                           PasswordCase{"Longer", QString(300, 'y'), 256, false},
                                           PasswordCase{"LongerPasted", QString(1000, 'z'), 256, true},
                                           PasswordCase{"TwoByteCharacters", QString(200, QChar(0xe9)), 128, true},
                                           PasswordCase{"ThreeByteCharacters", QString(90, QChar(0x4e2d)), 85, true}),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) {
                             return std::string(info.param.name);
                         });

// How a wait ends: by its owner, by its time-out, or by Escape.
struct WaitCase {
    const char* name;
    // In kit seconds: under the scale of 0.001 set by the fixture, 15 lasts about 15 ms. The cases
    // with -1 are ended by Escape or by the owner.
    int timeOutSeconds;
    bool escapeAllowed;
    bool pressEscape;
    bool ownerStops; // the owner ends the wait after the key (if any)
    int abnormalExits;
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaitingWidgetTest : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override { NXGUI::SetKitTimeScale(0.001); }
    // Puts the normal speed back, so that tests run later in the same process are not hurried.
    void TearDown() override { NXGUI::SetKitTimeScale(1.0); }
};

TEST_P(WaitingWidgetTest, EndsAsItShould)
{
    const WaitCase& c = GetParam();
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    WaitingWidget waiting(&owner);
    waiting.SetTimeOut(c.timeOutSeconds);
    waiting.SetPressESCToCancel(c.escapeAllowed);
    QSignalSpy abnormal(&waiting, &WaitingWidget::sgnUnNormalExit);
    bool stillOpenAfterKey = false;
    // Registered before StartWaiting, which returns only when the wait is over; the key and the
    // owner's stop therefore have to come from inside the wait.
    ModalDriver::WhenModal([&](QWidget* modal) {
        ASSERT_EQ(modal, &waiting);
        if (c.pressEscape) {
            QTest::keyClick(modal, Qt::Key_Escape);
            // Read before the owner stops the wait, so it shows the effect of the key alone.
            stillOpenAfterKey = waiting.isVisible();
        }
        if (c.ownerStops)
            waiting.StopWaiting(true);
    });
    QElapsedTimer clock;
    clock.start();
    waiting.StartWaiting();
    // Far above the scaled time-outs but below the shortest real one of 15 s, so a wait that
    // ignored the time scale would fail here.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(waiting.isVisible());
    EXPECT_EQ(abnormal.count(), c.abnormalExits);
    // Without a key press the flag keeps its initial false and says nothing about Escape.
    if (c.pressEscape) {
        EXPECT_EQ(stillOpenAfterKey, !c.escapeAllowed);
    }
}

// Only the owner's stop counts as a normal end; a time-out and an allowed Escape each send the
// signal once. EscapeBlocked needs ownerStops as well, since the ignored key leaves the dialog
// open.
INSTANTIATE_TEST_SUITE_P(Ends, WaitingWidgetTest,
                         ::testing::Values(WaitCase{"OwnerStops", -1, false, false, true, 0},
                                           WaitCase{"TimeOut15", 15, false, false, false, 1},
                                           WaitCase{"TimeOut60", 60, false, false, false, 1},
                                           WaitCase{"EscapeBlocked", -1, false, true, true, 0},
                                           WaitCase{"EscapeAllowed", -1, true, true, false, 1}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST(WaitingWidgetPicture, SizedAndShapedByTheAnimation)
{
    WaitingWidget waiting;
    // The path is relative, so the test has to run from the directory that holds Skin.
    const QPixmap picture("./Skin/DustyBlue/DeviceManage/loading.gif", "gif");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(waiting.size(), picture.size());
    // Equal minimum and maximum sizes mean the dialog cannot be resized away from the picture.
    EXPECT_EQ(waiting.minimumSize(), waiting.maximumSize());
    // Only the round picture shows: its corners are cut away, its middle is not.
    EXPECT_FALSE(waiting.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(waiting.mask().contains(QPoint(picture.width() / 2, picture.height() / 2)));
}

TEST(WaitingWidgetPicture, OneObjectServesManyWaits)
{
    NXGUI::SetKitTimeScale(0.001);
    WaitingWidget waiting;
    QSignalSpy abnormal(&waiting, &WaitingWidget::sgnUnNormalExit);
    for (int i = 0; i < 3; ++i) {
        ModalDriver::WhenModal([&](QWidget*) { waiting.StopWaiting(true); });
        waiting.StartWaiting();
    }
    // The time-out is set only after three waits stopped by the owner. The fourth has nobody to
    // stop it and runs out after about 25 ms, which makes it the single abnormal end counted
    // below.
    waiting.SetTimeOut(25);
    waiting.StartWaiting();
    NXGUI::SetKitTimeScale(1.0);
    EXPECT_EQ(abnormal.count(), 1);
}

} // namespace
