// An operator who types at once and never clicks into a field: the first
// set-up and the login answered by the keys alone (name, Tab, password,
// Return), and the dialogs opened by their buttons taking keys at once,
// Ctrl+A and "10" typed straight after they show, with no black frame round
// them. On a bare virtual X server, under a window manager (openbox) and under
// a compositing manager (xcompmgr); each dialog is closed by its own way out
// (Escape, Cancel), and the program must then still be working. The set-up
// and the login answered with the pointer as well, the main window clicked
// as soon as it is on the screen.
#include "OperatorDay.h"

namespace OperatorDayTest {

namespace {

struct KeysRow {
    const char* skin;
    const char* desktop; // empty: a bare X server
};

std::ostream& operator<<(std::ostream& out, const KeysRow& row)
{
    return out << row.skin << ' ' << (*row.desktop ? row.desktop : "bare");
}

} // namespace

class DialogKeys : public OperatorStage, public ::testing::WithParamInterface<KeysRow> {
protected:
    const char* Skin() const override { return GetParam().skin; }
    QString Desktop() const
    {
        return *GetParam().desktop ? QString(GetParam().desktop).replace(' ', '-') : QString("bare");
    }
    // One folder per test: the tests of a row may run side by side.
    QString ShotsFolder() const override
    {
        const QString test =
            QString(::testing::UnitTest::GetInstance()->current_test_info()->name()).section('/', 0, 0);
        return QString("dialog-keys/%1/%2-%3").arg(test, GetParam().skin, Desktop());
    }

    void SetUp() override
    {
        OperatorStage::SetUp();
        if (IsSkipped() || HasFatalFailure() || !*GetParam().desktop)
            return;
        // A window manager, a compositing manager, or both ("openbox xcompmgr").
        for (const QString& program : QString(GetParam().desktop).split(' ', Qt::SkipEmptyParts)) {
            const QString why = m_day.StartDesktop(program);
            ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        }
    }

    // Waits until a modal dialog holding a widget of that name shows and its
    // window is the active one, as an operator sees it come up; that widget.
    ShownWidget ModalUp(const QString& field, const QString& inside = QString())
    {
        ShownWidget found;
        m_day.WaitScreen([&](const Screen& s) {
            const ShownWidget* modal = FindModal(s);
            if (!modal || !modal->active)
                return false;
            const ShownWidget* container = inside.isEmpty() ? nullptr : FindNamed(s, inside);
            for (const ShownWidget& w : s) {
                if (w.window == modal->window && w.name == field && !w.rect.isEmpty() &&
                    (!container || container->rect.contains(w.rect))) {
                    found = w;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Where the keys went instead, for a failure message.
    std::string FocusReport()
    {
        for (const ShownWidget& w : m_day.Look())
            if (w.focus)
                return "the keys went to " + w.classes.section(',', 0, 0).toStdString() + " '" + w.name.toStdString() +
                       "'";
        return "no widget had the keys";
    }

    // No black frame round the dialog that is up: a few pixels round it that
    // show pure black are a translucent window no compositing manager composes.
    void NoBlackFrame(const QString& what)
    {
        const ShownWidget* modal = nullptr;
        const Screen screen = m_day.Look();
        modal = FindModal(screen);
        ASSERT_NE(modal, nullptr) << "no dialog up";
        const QString path = m_shots + "/frame.png";
        ASSERT_TRUE(m_day.Grab(path));
        const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
        QFile::remove(path);
        const QRect inner = modal->rect;
        const QRect outer = inner.adjusted(-4, -4, 4, 4);
        int black = 0;
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x) {
                if (inner.contains(x, y) || !shot.rect().contains(x, y))
                    continue;
                const QRgb pixel = shot.pixel(x, y);
                black += qRed(pixel) + qGreen(pixel) + qBlue(pixel) <= 12 ? 1 : 0;
            }
        EXPECT_EQ(black, 0) << "the " << what.toStdString() << " has a black frame (" << black << " pixels)";
    }

    // Ctrl+A and "10" straight away: the field shows "10".
    void TypeWithoutClick(const QString& what, const ShownWidget& field)
    {
        ASSERT_FALSE(field.classes.isEmpty()) << "the " << what.toStdString() << " did not come up";
        Keep(what + "-open");
        m_day.Hands().Key('a', true);
        m_day.Hands().Type("10");
        const bool typed = m_day.WaitScreen(
            [&](const Screen& s) {
                for (const ShownWidget& w : s)
                    if (w.id == field.id)
                        return w.text == "10";
                return false;
            },
            10000);
        if (!typed)
            Keep(what + "-no-keys");
        // The dialog is closed all the same, and the next one tried.
        EXPECT_TRUE(typed) << "the " << what.toStdString() << " took no keys without a click: " << FocusReport();
        if (typed)
            Keep(what + "-typed");
        // Drawn by now, under a compositing manager too.
        ASSERT_NO_FATAL_FAILURE(NoBlackFrame(what));
    }

    void Key(uint32_t keysym) { m_day.Hands().Key(keysym); }

    // No request of the program refused by the X server on its console: a
    // window activated after it was taken off the screen (a wait that ended
    // before the server reported its window mapped) is refused with BadMatch;
    // under a window manager, a modal dialog closed with the pointer on it had
    // Qt look for the window under the pointer inside the dialog's frame while
    // the manager destroyed it (BadWindow on TranslateCoords).
    void NoRefusedRequests()
    {
        const QStringList refused = m_day.ErrorLines().filter("XCB error");
        EXPECT_TRUE(refused.isEmpty()) << "the X server refused:\n" << refused.join('\n').toStdString();
    }

    // The first start: the set-up form answered by the keys alone.
    void SetUpByKeys()
    {
        ASSERT_TRUE(m_day.StartProgram(Skin())) << m_day.ProgramOutput().toStdString();
        ASSERT_FALSE(ModalUp("LoginConfirmEdit").classes.isEmpty()) << "no set-up form";
        Keep("set-up");
        m_day.Hands().Type(kOperator);
        Key(XTestHands::kTab);
        m_day.Hands().Type(kPassword);
        Key(XTestHands::kTab);
        m_day.Hands().Type(kPassword);
        Key(XTestHands::kReturn);
        ASSERT_FALSE(Named("DevManager", 30000).classes.isEmpty())
            << "no home page after the set-up by keys; " << FocusReport() << "\n"
            << m_day.ProgramOutput().toStdString();
        EXPECT_TRUE(NoModal());
        EXPECT_TRUE(QFile::exists(m_day.DataDir() + "/Operators.json"));
        Keep("set-up-done");
    }

    // The first start: the set-up form answered with the pointer, each field
    // clicked into and 保存 clicked. Nothing waited for after it: the main
    // window's first click comes as soon as it is there.
    void SetUpByClicks()
    {
        ASSERT_TRUE(m_day.StartProgram(Skin())) << m_day.ProgramOutput().toStdString();
        ASSERT_FALSE(ModalUp("LoginConfirmEdit").classes.isEmpty()) << "no set-up form";
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginUserEdit"), kOperator));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginConfirmEdit"), kPassword, false));
        ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    }

    // A later start: the login dialog answered with the pointer, 登录 clicked.
    void LogInByClicks()
    {
        ASSERT_TRUE(m_day.StartProgram(QString())) << m_day.ProgramOutput().toStdString();
        ASSERT_FALSE(ModalUp("LoginUserEdit").classes.isEmpty()) << "no login dialog";
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginUserEdit"), kOperator));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
        ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    }

    // A later start: the login answered by the keys alone.
    void LogInByKeys()
    {
        ASSERT_TRUE(m_day.StartProgram(QString())) << m_day.ProgramOutput().toStdString();
        const ShownWidget user = ModalUp("LoginUserEdit");
        ASSERT_FALSE(user.classes.isEmpty()) << "no login dialog";
        Keep("login");
        m_day.Hands().Type(kOperator);
        Key(XTestHands::kTab);
        m_day.Hands().Type(kPassword);
        Key(XTestHands::kReturn);
        ASSERT_FALSE(Named("DevManager", 30000).classes.isEmpty())
            << "no home page after the login by keys; " << FocusReport() << "\n"
            << m_day.ProgramOutput().toStdString();
        EXPECT_TRUE(NoModal()) << "the login dialog stayed";
        Keep("logged-in");
    }

    // The main window takes what the operator does: the user menu opens and
    // closes, a tile opens its page.
    void MainWindowWorks()
    {
        ASSERT_NO_FATAL_FAILURE(Click(Named("UserButton", 30000)));
        ASSERT_FALSE(m_day.WaitWidget([](const ShownWidget& w) { return w.name == "menu" && !w.items.empty(); })
                         .classes.isEmpty())
            << "the user menu did not open";
        Key(XTestHands::kEscape);
        ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) {
            return std::none_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.popup; });
        })) << "the user menu stayed";
        ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager")));
        ASSERT_FALSE(Named("btnSearch").classes.isEmpty()) << "the device-manager tile did not open its page";
    }

    // The home page's add-plan dialog: its name field takes keys; Escape closes it.
    void AddPlanDialog()
    {
        ASSERT_NO_FATAL_FAILURE(Click(Named("addPrePlanBtn")));
        ASSERT_NO_FATAL_FAILURE(TypeWithoutClick("add-plan dialog", ModalUp("prePlanNameEdit")));
        Key(XTestHands::kEscape);
        const bool closed = NoModal(10000);
        EXPECT_TRUE(closed) << "Escape did not close the add-plan dialog";
        if (!closed) {
            ASSERT_NO_FATAL_FAILURE(Click(InModal("CancelButton")));
        }
        ASSERT_TRUE(NoModal()) << "the add-plan dialog stayed";
        EXPECT_TRUE(m_day.WaitScreen([](const Screen& s) { return !FindNamed(s, "prePlanNameEdit"); }))
            << "the add-plan dialog stayed";
    }

    // The device page's search dialog: its start address takes keys. Then, as
    // the manual tells, the segment of the simulated devices searched: it finds
    // the decoders and the recorder (not the platforms), each once.
    void SearchDialog()
    {
        ASSERT_NO_FATAL_FAILURE(Click(Named("btnSearch")));
        ASSERT_NO_FATAL_FAILURE(TypeWithoutClick("search dialog", ModalUp("ipPart0", "edtNetSectionStart")));
        m_day.Hands().Key('a', true);
        m_day.Hands().Type("192.168.10.1");
        const ShownWidget end = ModalUp("ipPart0", "edtNetSectionEnd");
        ASSERT_NO_FATAL_FAILURE(TypeInto(end, "192", false));
        m_day.Hands().Type(".168.10.255");
        ASSERT_NO_FATAL_FAILURE(Click(InModal("btnSearchDevice")));
        const QStringList expected{"192.168.10.21 NVD", "192.168.10.22 BIGSCREEN", "192.168.10.31 NVR"};
        QStringList found;
        const bool all = m_day.WaitScreen([&](const Screen& s) {
            const ShownWidget* table = FindNamed(s, "tabViewOnlineDev");
            found.clear();
            for (const ShownItem& ip : table ? table->items : std::vector<ShownItem>())
                for (const ShownItem& type : table->items)
                    if (ip.column == 1 && type.column == 2 && type.row == ip.row)
                        found << ip.text + " " + type.text;
            found.sort();
            return found == expected;
        });
        EXPECT_TRUE(all) << "the search of 192.168.10.1-255 found: " << found.join(", ").toStdString();
        Keep("search-found");
        ASSERT_NO_FATAL_FAILURE(Click(InModal("btnCancel")));
        ASSERT_TRUE(NoModal()) << "the search dialog stayed";
    }

    // The device page's add dialog: its name field takes keys; it has no
    // Cancel, and Escape leaves it as its title bar's close button does.
    void AddDeviceDialog()
    {
        ASSERT_NO_FATAL_FAILURE(Click(Named("btnAdd")));
        ASSERT_NO_FATAL_FAILURE(TypeWithoutClick("add-device dialog", ModalUp("editDevName")));
        Key(XTestHands::kEscape);
        const bool closed = NoModal(10000);
        EXPECT_TRUE(closed) << "Escape did not close the add-device dialog";
        if (!closed) {
            ASSERT_NO_FATAL_FAILURE(Click(InModal("pCloseBtn")));
        }
        ASSERT_TRUE(NoModal()) << "the add-device dialog stayed";
    }
};

// The first set-up and a later login by the keys alone; the main window then
// takes what the operator does.
TEST_P(DialogKeys, SetUpAndLoginByKeysAlone)
{
    ASSERT_NO_FATAL_FAILURE(SetUpByKeys());
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    ASSERT_EQ(m_day.WaitForExit(30000), 0);
    ASSERT_NO_FATAL_FAILURE(LogInByKeys());
    ASSERT_NO_FATAL_FAILURE(MainWindowWorks());
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    EXPECT_EQ(m_day.WaitForExit(30000), 0) << "the program did not end by its close button";
    NoRefusedRequests();
}

// The first set-up and a later login answered with the pointer: the main
// window's tiles and buttons take the clicks that follow at once.
TEST_P(DialogKeys, SetUpAndLoginByClicks)
{
    ASSERT_NO_FATAL_FAILURE(SetUpByClicks());
    ASSERT_NO_FATAL_FAILURE(MainWindowWorks());
    EXPECT_TRUE(QFile::exists(m_day.DataDir() + "/Operators.json"));
    Keep("set-up-by-clicks");
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    ASSERT_EQ(m_day.WaitForExit(30000), 0);
    ASSERT_NO_FATAL_FAILURE(LogInByClicks());
    ASSERT_NO_FATAL_FAILURE(MainWindowWorks());
    Keep("logged-in-by-clicks");
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    EXPECT_EQ(m_day.WaitForExit(30000), 0) << "the program did not end by its close button";
    NoRefusedRequests();
}

// Each dialog opened by its button takes keys at once.
TEST_P(DialogKeys, DialogsTakeKeysWithoutAClick)
{
    ASSERT_NO_FATAL_FAILURE(SetUpByKeys());
    ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager")));
    ASSERT_NO_FATAL_FAILURE(AddDeviceDialog());
    ASSERT_NO_FATAL_FAILURE(SearchDialog());
    // The home page's plans need a device online.
    ASSERT_NO_FATAL_FAILURE(AddDevice("Hall decoder", kWallDevice, kHallDecoder, 37777, "admin", "admin123"));
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) { return OnlineRows(s, {kHallDecoder}) == 1; }))
        << "the hall decoder did not come online";
    ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
    ASSERT_NO_FATAL_FAILURE(AddPlanDialog());
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    EXPECT_EQ(m_day.WaitForExit(30000), 0) << "the program did not end by its close button";
    NoRefusedRequests();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DialogKeys,
                         ::testing::Values(KeysRow{"Dark", ""}, KeysRow{"DustyBlue", "openbox"},
                                           KeysRow{"Dark", "openbox xcompmgr"}, KeysRow{"DustyBlue", "xcompmgr"}),
                         [](const ::testing::TestParamInfo<KeysRow>& info) {
                             std::string desktop = *info.param.desktop ? info.param.desktop : "bare";
                             std::replace(desktop.begin(), desktop.end(), ' ', '_');
                             return std::string(info.param.skin) + "_" + desktop;
                         });

} // namespace OperatorDayTest
