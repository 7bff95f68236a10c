// Login dialog, login flow (unattended and through the dialog) and the plug-in itself.
#include <CredentialStore.h>
#include <LoginDialog.h>
#include <LoginFlow.h>
#include <portalon/IMyPlugin.h>

#include <FullDisk.h>
#include <MessageBoxScript.h>
#include <formkit/feedback/NxTipLabel.h>
#include <formkit/inputs/NxLineEdit.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using portalon::CredentialStore;
using portalon::LoginDialog;
using portalon::LoginFlow;

namespace {

// Passed to each CredentialStore and LoginFlow that the tests build themselves. The plug-in test
// builds neither, so this value has no say there.
constexpr int kFastIterations = CredentialStore::kMinimumIterations;

// Gives each test its own empty directory for the credential file and a process environment
// without login variables. gtest builds a new fixture for each test, so the directory isolates the
// stores by itself. The environment belongs to the whole process and has to be cleared by hand,
// before and after each test.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // unusable directory.
        ASSERT_TRUE(m_dir.isValid());
        // Values inherited from the shell that started the tests would answer the login
        // unattended, and the tests that wait for a dialog or a message box would not get one.
        qunsetenv(portalon::kLoginUserVar);
        qunsetenv(portalon::kLoginPasswordVar);
    }
    void TearDown() override
    {
        // TearDown also runs after an ASSERT has ended the test body early, so values from SetEnv
        // do not reach the next test.
        qunsetenv(portalon::kLoginUserVar);
        qunsetenv(portalon::kLoginPasswordVar);
    }
    // The values hold until the next call or TearDown. They are set for the whole process, so a
    // plug-in loaded into it sees them too.
    void SetEnv(const char* user, const char* password)
    {
        qputenv(portalon::kLoginUserVar, user);
        qputenv(portalon::kLoginPasswordVar, password);
    }
    // Several stores or flows opened on this path within one test share the same file, which is
    // how the tests check what was really saved. The directory and its contents are removed with
    // the fixture.
    QTemporaryDir m_dir;
};

// Three attempts on one dialog, since a refusal leaves it usable: passwords that differ in their
// last letter, a matching pair that is too short, then a valid pair. Only the third may reach the
// store.
TEST_F(LoginTest, SetUpDialogStoresTheFirstOperator)
{
    CredentialStore store(m_dir.path(), kFastIterations);
    LoginDialog dialog(&store, LoginDialog::Mode::SetUp, false);
    dialog.UserEdit()->setText("operator");
    dialog.PasswordEdit()->setText("first password");
    dialog.ConfirmEdit()->setText("first passwort");
    dialog.sltOk();
    EXPECT_TRUE(dialog.ConfirmEdit()->errorState());
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Both fields agree here, so length is the only reason left to refuse, and the mark moves from
    // the confirmation to the password.
    dialog.PasswordEdit()->setText("short");
    dialog.ConfirmEdit()->setText("short");
    dialog.sltOk();
    EXPECT_TRUE(dialog.PasswordEdit()->errorState());
    EXPECT_TRUE(store.IsEmpty());

    dialog.PasswordEdit()->setText("first password");
    dialog.ConfirmEdit()->setText("first password");
    dialog.sltOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty()); // not kept in the widget
    // A second store has to read the file, so this proves the password was written and not just
    // held in the memory of the first store.
    CredentialStore reread(m_dir.path(), kFastIterations);
    ASSERT_EQ(reread.Load(), CredentialStore::LoadResult::Loaded);
    EXPECT_TRUE(reread.Verify("operator", "first password"));
}

// The first operator's password meets a full disk: the dialog says what was
// not saved and why, stays open, and nobody is set up.
TEST_F(LoginTest, SetUpThatTheFullDiskRefusesSaysSoAndStaysOpen)
{
    CredentialStore store(m_dir.path(), kFastIterations);
    LoginDialog dialog(&store, LoginDialog::Mode::SetUp, false);
    dialog.UserEdit()->setText("operator");
    dialog.PasswordEdit()->setText("first password");
    dialog.ConfirmEdit()->setText("first password");
    {
        // The full disk lasts as long as this object, so the closing brace restores normal writes
        // before the checks below.
        testsupport::FullDisk disk(16);
        // If the simulation did not take hold, the save would succeed and the checks below would
        // fail for a misleading reason.
        ASSERT_TRUE(disk.active());
        dialog.sltOk();
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.PasswordEdit()->errorState());
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->TextBox()->toPlainText(),
              "The password could not be saved: the disk is full");
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_FALSE(QFile::exists(store.FilePath()));
    // Hidden files are listed as well, so a partly written temporary file with a leading dot would
    // also be found.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LoginTest, SignInDialogAcceptsOnlyTheRightPassword)
{
    CredentialStore store(m_dir.path(), kFastIterations);
    ASSERT_TRUE(store.SetPassword("operator", "the password"));
    LoginDialog dialog(&store, LoginDialog::Mode::SignIn, true);
    // Signing in has no confirmation field, so code that handles both modes must test this pointer
    // for null.
    EXPECT_EQ(dialog.ConfirmEdit(), nullptr);
    dialog.UserEdit()->setText("operator");
    dialog.PasswordEdit()->setText("the passwort");
    dialog.sltOk();
    EXPECT_TRUE(dialog.PasswordEdit()->errorState());
    EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.PasswordEdit()->setText("the password");
    dialog.sltOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A refused entry's bubble hides nothing the operator typed: it stands in
// the row of the field it names and over no field that holds text.
TEST_F(LoginTest, ErrorBubbleHidesNoTypedText)
{
    // A null entry in typed means nothing is typed in that field. The sign-in row needs this for
    // its third entry, as that dialog has no confirmation.
    struct Case {
        const char* name;
        LoginDialog::Mode mode;
        const char* typed[3]; // operator, password, confirmation
        int marked;           // the field the bubble names, in that order
    };
    const Case cases[] = {
        {"wrong password", LoginDialog::Mode::SignIn, {"operator", "the passwort", nullptr}, 1},
        {"short password", LoginDialog::Mode::SetUp, {"operator", "short", "short"}, 1},
        {"passwords differ", LoginDialog::Mode::SetUp, {"operator", "first password", "first passwort"}, 2},
        {"name with a blank", LoginDialog::Mode::SetUp, {" operator", "first password", "first password"}, 0},
    };
    CredentialStore store(m_dir.path(), kFastIterations);
    ASSERT_TRUE(store.SetPassword("operator", "the password"));
    // A field's own geometry is relative to its parent, so it is moved to screen coordinates
    // before it is compared with the bubble's.
    auto onScreen = [](const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint()), widget->size()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginDialog dialog(&store, c.mode, false);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const std::vector<NXGUI::NxLineEdit*> fields = {dialog.UserEdit(), dialog.PasswordEdit(), dialog.ConfirmEdit()};
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i] && c.typed[i])
                QTest::keyClicks(fields[i], c.typed[i]);
        }
        // Return goes to the last field of the case: the confirmation (2) where one is typed,
        // otherwise the password (1).
        QTest::keyClick(fields[c.typed[2] ? 2 : 1], Qt::Key_Return);

        NXGUI::NxTipLabel* bubble = NXGUI::NxTipLabel::Instance();
        ASSERT_TRUE(bubble->isVisible());
        EXPECT_TRUE(fields[size_t(c.marked)]->errorState());
        const QRect shown = bubble->geometry();
        const QRect marked = onScreen(fields[size_t(c.marked)]);
        // True when the two vertical spans share at least one pixel row. With a field from 100 to
        // 129, a bubble from 120 to 150 passes and one starting at 130 fails. QRect's bottom() is
        // the last row inside, hence the inclusive comparisons.
        EXPECT_TRUE(shown.top() <= marked.bottom() && shown.bottom() >= marked.top())
            << "the bubble is not beside its field";
        for (NXGUI::NxLineEdit* field : fields) {
            // The text is read after the refusal. A rejected sign-in empties the password field,
            // so the bubble may cover it, and only the operator's name is checked in that case.
            if (field && !field->text().isEmpty()) {
                EXPECT_FALSE(shown.intersects(onScreen(field)))
                    << "the bubble covers " << qPrintable(field->objectName());
            }
        }
        dialog.reject();
        // The bubble is one shared instance. Left visible, it would satisfy the visibility check
        // of the next case even if that dialog showed nothing.
        bubble->hide();
    }
}

// The dialog by the keys alone: it opens with the focus in its first empty
// field, Tab goes field by field to the OK button, Return in any field logs in
// (saves, at the set-up), Escape cancels.
TEST_F(LoginTest, KeysAloneAnswerTheDialog)
{
    struct Case {
        const char* name;
        LoginDialog::Mode mode;
        const char* prefilled; // the operator's name given before the dialog shows
        int returnIn;          // the field Return is pressed in, -1 for Escape
        int expected;          // the dialog's result
    };
    const Case cases[] = {
        {"sign in, Return in the name", LoginDialog::Mode::SignIn, nullptr, 0, QDialog::Accepted},
        {"sign in, Return in the password", LoginDialog::Mode::SignIn, nullptr, 1, QDialog::Accepted},
        {"sign in, name given", LoginDialog::Mode::SignIn, "operator", 1, QDialog::Accepted},
        {"sign in, Escape", LoginDialog::Mode::SignIn, nullptr, -1, QDialog::Rejected},
        {"set-up, Return in the confirmation", LoginDialog::Mode::SetUp, nullptr, 2, QDialog::Accepted},
        {"set-up, Return in the name", LoginDialog::Mode::SetUp, nullptr, 0, QDialog::Accepted},
        {"set-up, Escape", LoginDialog::Mode::SetUp, nullptr, -1, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case instead of m_dir, because an accepted set-up leaves an
        // operator behind and the next set-up must start without one.
        QTemporaryDir dir;
        CredentialStore store(dir.path(), kFastIterations);
        if (c.mode == LoginDialog::Mode::SignIn) {
            ASSERT_TRUE(store.SetPassword("operator", "the password"));
        }
        LoginDialog dialog(&store, c.mode, false);
        if (c.prefilled)
            dialog.UserEdit()->setText(c.prefilled);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        std::vector<QWidget*> fields = {dialog.UserEdit(), dialog.PasswordEdit()};
        if (dialog.ConfirmEdit())
            fields.push_back(dialog.ConfirmEdit());
        QWidget* first = c.prefilled ? fields[1] : fields[0];
        // QWidget::focusWidget() reports the focus kept within this window, so the check does not
        // depend on the window system making the dialog active.
        EXPECT_EQ(dialog.focusWidget(), first);
        // Tab from field to field, then to the OK button; the title bar's close is not in the round.
        for (size_t i = 0; i < fields.size(); ++i) {
            // Focus is placed anew for each step, so one wrong hop does not shift the checks after
            // it.
            fields[i]->setFocus(Qt::TabFocusReason);
            QTest::keyClick(fields[i], Qt::Key_Tab);
            QWidget* next = dialog.focusWidget();
            ASSERT_NE(next, nullptr);
            // When signing in there are two fields: Tab from 0 must reach the password, Tab from 1
            // the OK button. A set-up has one more hop, through the confirmation.
            const QString expected = i + 1 < fields.size() ? fields[i + 1]->objectName() : QStringLiteral("OkButton");
            EXPECT_EQ(next->objectName(), expected);
        }
        if (!c.prefilled)
            QTest::keyClicks(fields[0], "operator");
        QTest::keyClicks(fields[1], "the password");
        if (fields.size() > 2)
            QTest::keyClicks(fields[2], "the password");
        if (c.returnIn >= 0)
            QTest::keyClick(fields[size_t(c.returnIn)], Qt::Key_Return);
        else
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), c.expected);
        // QDialog::Rejected is 0, also the result of a dialog nobody has answered. For the Escape
        // cases it is this check that shows the dialog really closed.
        EXPECT_FALSE(dialog.isVisible());
        // The set-up stores the operator only when it is saved.
        const bool stored = !store.IsEmpty();
        // Sign-in cases are true from the start, as their operator was stored above. A set-up with
        // Escape must come out false.
        EXPECT_EQ(stored, c.mode == LoginDialog::Mode::SignIn || c.expected == QDialog::Accepted);
    }
}

// Each call uses a new LoginFlow, so only the file in m_dir carries over. The last two logins
// change one thing each: a wrong password for the known operator, then the right password under an
// unknown name, which must not be set up as a second operator.
TEST_F(LoginTest, UnattendedFirstRunSetsUpThenChecks)
{
    SetEnv("operator", "unattended password");
    EXPECT_TRUE(LoginFlow(m_dir.path(), kFastIterations).Login(false)); // sets up
    EXPECT_TRUE(LoginFlow(m_dir.path(), kFastIterations).Login(false)); // checks
    SetEnv("operator", "another password");
    EXPECT_FALSE(LoginFlow(m_dir.path(), kFastIterations).Login(true));
    SetEnv("intruder", "unattended password");
    EXPECT_FALSE(LoginFlow(m_dir.path(), kFastIterations).Login(false));
}

TEST_F(LoginTest, UnattendedSetUpStillFollowsThePasswordRules)
{
    SetEnv("operator", "short");
    EXPECT_FALSE(LoginFlow(m_dir.path(), kFastIterations).Login(false));
    CredentialStore store(m_dir.path(), kFastIterations);
    // Missing, not merely empty: the refused set-up must leave no file at all.
    EXPECT_EQ(store.Load(), CredentialStore::LoadResult::Missing);
}

TEST_F(LoginTest, InteractiveLoginRunsTheDialog)
{
    {
        CredentialStore store(m_dir.path(), kFastIterations);
        ASSERT_TRUE(store.SetPassword("operator", "the password"));
    }
    for (const bool right : {false, true}) {
        // Queued before Login blocks, this runs once the dialog's own event loop turns, when the
        // dialog is the active modal widget. The ASSERT inside leaves only the lambda, not the
        // test.
        QTimer::singleShot(0, [right] {
            auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetMode(), LoginDialog::Mode::SignIn);
            dialog->UserEdit()->setText("operator");
            if (right) {
                dialog->PasswordEdit()->setText("the password");
                dialog->sltOk();
            } else {
                dialog->reject(); // the operator cancels
            }
        });
        EXPECT_EQ(LoginFlow(m_dir.path(), kFastIterations).Login(false), right);
    }
}

TEST_F(LoginTest, DamagedCredentialFileIsShownToTheOperatorAndNoDialogOpens)
{
    CredentialStore store(m_dir.path(), kFastIterations);
    {
        // The inner block closes the file, and so flushes it, before the login reads it.
        QFile file(store.FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Well-formed JSON, but without operators. It must count as damaged and not as a first
        // run, or anyone could set up a new operator over it.
        file.write(R"({"version":1,"operators":[]})");
    }
    TestSupport::MessageBoxScript boxes;
    // Answers the message box by itself, since Login would otherwise wait for a click.
    boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    // A dialog would wait for an operator; fail instead of hanging if one opens.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a login dialog opened";
            dialog->reject();
        }
    });
    EXPECT_FALSE(LoginFlow(m_dir.path(), kFastIterations).Login(false));
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(boxes.Boxes().first().text.contains(store.FilePath())) << qPrintable(boxes.Boxes().first().text);
}

TEST_F(LoginTest, PluginOffersTheLoginInterface)
{
    // The plug-in is handed no path, so its directory comes from the environment, which has to be
    // set before it is loaded.
    qputenv("VELMORA_USER_DIR", m_dir.path().toUtf8());
    SetEnv("operator", "plugin password");
    QPluginLoader loader(PORTALON_PLUGIN);
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << qPrintable(loader.errorString());
    EXPECT_EQ(loader.metaData().value("IID").toString(), "com.IMyPlugin(1.0)");
    // The cast to an interface matches by its IID string and gives null if plug-in and test
    // disagree on it.
    auto* plugin = qobject_cast<IMyPlugin*>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->Login(false)); // sets up the first operator
    EXPECT_TRUE(QFile::exists(m_dir.filePath("Operators.json")));
    SetEnv("operator", "wrong password");
    EXPECT_FALSE(plugin->Login(true));
    // Unloading deletes the root object, so neither instance nor plugin may be used after this.
    loader.unload();
    // TearDown clears only the two login variables, so this one is removed here.
    qunsetenv("VELMORA_USER_DIR");
}

} // namespace
