// The manual's log chapter tells the operator which device logins the
// operator log holds: its table under "| 设备登录 | 操作日志 |" gives, for each
// kind of login, the row written ("<地址>" standing for the device's address)
// or "不记录". A day's logins, automatic and by the row's button, at a device
// that answers and at one that cannot be reached, must leave just those rows,
// in the program's Chinese texts, and no box beyond the confirmation.
#include "ChineseTexts.h"
#include "DialogSteps.h"
#include "PageFixture.h"

#include <ModalDriver.h>

#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const QString kNotLogged = QStringLiteral("不记录");

QMap<QString, QString> ManualLoginTable()
{
    QFile file(MANUAL_PATH);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QMap<QString, QString> table;
    const int header = lines.indexOf("| 设备登录 | 操作日志 |");
    if (header < 0)
        return table;
    for (int i = header + 2; i < lines.size() && lines[i].startsWith('|'); ++i) {
        const QStringList cells = lines[i].split('|');
        if (cells.size() == 4)
            table.insert(cells[1].trimmed(), cells[2].trimmed());
    }
    return table;
}

// Devices the world does not hold: every login of theirs fails.
const QString kGhost = "10.1.9.9";
const QString kNewGhost = "10.1.9.8";

class LoginLogTest : public PageFixture {
protected:
    QByteArray InitialFile() override
    {
        return FileWith({{7, "Alpha", "10.1.0.1", 37777, 1}, {9, "Ghost", kGhost, 37777, 1}});
    }

    // Login and logout rows of the operator log, oldest first.
    QStringList LoginRows() const { return LogTexts(2).filter(QRegularExpression("登录|登出")); }

    // Answers of the service about one device so far.
    int Answers(const QString& address) const
    {
        return Events().filter(QString("update u%1 ").arg(IdAt(RowOf(address)))).size();
    }

    // Adds a device through the page's add dialog, as the operator does.
    void AddInDialog(const QString& title, const QString& address)
    {
        ModalDriver::WhenModal([=](QWidget* modal) {
            RunDialogSteps(modal, {{DialogStep::Type, "editDevName", title},
                                   {DialogStep::Address, "editTxtIP", address},
                                   {DialogStep::Type, "editUserName", "admin"},
                                   {DialogStep::Type, "editPassWord", "admin123"},
                                   {DialogStep::Click, "OkButton"}});
        });
        Click(Button("btnAdd"));
        ASSERT_TRUE(WaitFor([&] { return RowOf(address) >= 0 && Answers(address) > 0; })) << address.toStdString();
    }

    // Presses the row's login or logout picture and waits for the device's answer.
    void PressLoginPicture(const QString& address, bool waitForAnswer)
    {
        const int before = Answers(address);
        ClickPicture(RowOf(address), 3);
        if (waitForAnswer) {
            ASSERT_TRUE(WaitFor([&] { return Answers(address) > before; })) << address.toStdString();
        }
        Settle();
    }
};

TEST_F(LoginLogTest, ADaysLoginsLeaveTheRowsTheManualSays)
{
    const QMap<QString, QString> manual = ManualLoginTable();
    ASSERT_FALSE(manual.isEmpty()) << "the manual's log chapter has no table of device logins";
    ChineseTexts chinese;
    ASSERT_EQ(chinese.Count(), 2u) << "the Chinese texts are not built";

    QStringList said;  // the login rows the manual says the day leaves
    QStringList steps; // the manual's rows the day went through
    auto step = [&](const QString& what, const QStringList& addresses) {
        ASSERT_TRUE(manual.contains(what)) << "the manual's table has no row " << what.toStdString();
        steps.append(what);
        if (manual[what] != kNotLogged)
            for (const QString& address : addresses)
                said.append(QString(manual[what]).replace("<地址>", address));
        EXPECT_EQ(LoginRows(), said) << what.toStdString();
    };

    // The start logs in the device file's devices; one answers, one cannot be reached.
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Answers("10.1.0.1") > 0 && Answers(kGhost) > 0; }));
    Settle();
    ASSERT_TRUE(Online(RowOf("10.1.0.1")));
    ASSERT_FALSE(Online(RowOf(kGhost)));
    step("程序启动时自动登录列表中的设备", {"10.1.0.1", kGhost});

    ASSERT_NO_FATAL_FAILURE(AddInDialog("Bravo", "10.1.0.2"));
    ASSERT_NO_FATAL_FAILURE(AddInDialog("Ghost 2", kNewGhost));
    Settle();
    ASSERT_TRUE(Online(RowOf("10.1.0.2")));
    ASSERT_FALSE(Online(RowOf(kNewGhost)));
    step("添加设备后程序自动登录", {"10.1.0.2", kNewGhost});

    // Login pressed at the unreachable devices, the one just added among them.
    const int boxesBefore = m_boxes.Texts().size();
    ASSERT_NO_FATAL_FAILURE(PressLoginPicture(kNewGhost, true));
    ASSERT_NO_FATAL_FAILURE(PressLoginPicture(kGhost, true));
    EXPECT_FALSE(Online(RowOf(kNewGhost)));
    step("点击「手动登录」，设备登录失败", {kNewGhost, kGhost});
    // Only the two confirmations: a failed login shows its reason in the row.
    EXPECT_EQ(m_boxes.Texts().mid(boxesBefore), QStringList({"确定手动登录该设备吗？", "确定手动登录该设备吗？"}));
    EXPECT_NE(Cell(RowOf(kGhost), 6), "离线");

    ASSERT_NO_FATAL_FAILURE(PressLoginPicture("10.1.0.1", false));
    ASSERT_FALSE(Online(RowOf("10.1.0.1")));
    step("点击「手动登出」，设备登出", {"10.1.0.1"});
    ASSERT_NO_FATAL_FAILURE(PressLoginPicture("10.1.0.1", true));
    ASSERT_TRUE(Online(RowOf("10.1.0.1")));
    step("点击「手动登录」，设备登录成功", {"10.1.0.1"});

    // Every row of the manual's table was gone through.
    QStringList rows = manual.keys();
    rows.sort();
    steps.sort();
    EXPECT_EQ(steps, rows);
}

} // namespace
