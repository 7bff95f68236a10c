// System settings, "Log" page: searching a real log.db by time range and type and
// paging through the result with the page buttons, the arrows and the page field.
#include "MainPage/SystemConfig.h"

#include <MessageBoxScript.h>
#include <chronica/QOperatorDB.h>
#include <formkit/views/NxTableView.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QHeaderView>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// A log.db of its own for each test, filled with rows of chosen times.
class LogSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldUserDir = qgetenv("VELMORA_USER_DIR");
        // The variable is set before the connection opens because Insert writes to log.db in this
        // same directory, and the dialog's queries have to meet the seeded rows there.
        qputenv("VELMORA_USER_DIR", m_dir.path().toUtf8());
        ASSERT_TRUE(QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "Velmora"));
        ASSERT_TRUE(QOperatorDB::GetInstance()->createTable());
        m_dialog.reset(new QSystemConfig(nullptr));
        // The dialog has to be shown, as QWidget::isVisible() is false for a child whose window is
        // hidden, and VisibleButtons and Shown rely on it.
        m_dialog->show();
    }
    void TearDown() override
    {
        // Teardown runs against the order of SetUp: the dialog goes while its database is still
        // open, and m_dir, a member, removes the directory after this method, once the database is
        // closed.
        m_dialog.reset();
        QOperatorDB::GetInstance()->closeDataBase();
        qputenv("VELMORA_USER_DIR", m_oldUserDir);
    }

    // Rows "row 000", "row 001", ... one second apart from the given time of today.
    void Seed(int count, const QTime& from = QTime(8, 0, 0), const char* type = "operatorLog")
    {
        // With the default start, row i lies i seconds after 08:00:00 today, so "row 119" is at
        // 08:01:59. That is inside the range the dialog starts with, and a test can search without
        // setting a time.
        QDateTime at(QDate::currentDate(), from);
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < count; ++i)
            rows.emplace_back(at.addSecs(i).toString("yyyy-MM-dd hh:mm:ss"),
                              QString("row %1").arg(i, 3, 10, QChar('0')));
        Insert(rows, type);
    }
    void Insert(const std::vector<std::pair<QString, QString>>& rows, const char* type)
    {
        {
            // A second connection, named "seed", writes to the file beside the one the store
            // holds. The inner block ends the lives of db and query before removeDatabase, which
            // needs that no object still uses the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
            db.setDatabaseName(m_dir.filePath("log.db"));
            ASSERT_TRUE(db.open());
            // One transaction around the loop saves SQLite a commit to disk per row, and the
            // store's connection sees the rows together at the commit.
            db.transaction();
            QSqlQuery query(db);
            // The statement is prepared once and run for each row. Values bind by position, so the
            // addBindValue calls must keep the order time, type, content; after exec the next call
            // starts again at the first placeholder.
            query.prepare("insert into VELMORA_LOG(time, user, type, content) values (?, 'admin', ?, ?)");
            for (const auto& row : rows) {
                query.addBindValue(row.first);
                query.addBindValue(type);
                query.addBindValue(row.second);
                ASSERT_TRUE(query.exec());
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase("seed");
    }

    // Searches the dialog's children by object name at any depth. A missing one is reported with
    // EXPECT, since ASSERT cannot be used in a function that returns a value, so the null pointer
    // still reaches the caller.
    template <typename T>
    T* Find(const char* name) const
    {
        T* widget = m_dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    // The model is asked from the table at each call rather than kept, so the helpers stay right
    // if a search gives the table another model.
    QStandardItemModel* Model() const
    {
        return qobject_cast<QStandardItemModel*>(m_dialog->findChild<NXGUI::NxTableView*>("treeView")->model());
    }
    // The contents of the table's rows, and whether "No." counts 1, 2, ... on the page.
    QStringList Contents() const
    {
        // Numbering starts again on each page: with 11 rows the second page holds "row 010" under
        // number 1. Column 4 is the log content.
        QStringList contents;
        for (int r = 0; r < Model()->rowCount(); ++r) {
            EXPECT_EQ(Model()->item(r, 0)->text(), QString::number(r + 1));
            contents << Model()->item(r, 4)->text();
        }
        return contents;
    }
    // Texts of the visible page buttons, then the checked one.
    QStringList VisibleButtons() const
    {
        // btn1 to btn5 are five fixed places whose texts change with the window of pages shown: on
        // pages 6 to 10, btn1 reads "6".
        QStringList texts;
        for (int k = 1; k <= 5; ++k) {
            auto* button = m_dialog->findChild<QPushButton*>(QString("btn%1").arg(k));
            if (button->isVisible())
                texts << button->text();
        }
        return texts;
    }
    // Returns the object name of the first checked place, not its text, and an empty string when
    // none is checked, as after "00" in the page field.
    QString Checked() const
    {
        for (int k = 1; k <= 5; ++k) {
            auto* button = m_dialog->findChild<QPushButton*>(QString("btn%1").arg(k));
            if (button->isChecked())
                return QString("btn%1").arg(k);
        }
        return QString();
    }
    bool Shown(const char* name) { return Find<QWidget>(name)->isVisible(); }
    // Types into the emptied page field. A lone "0" is taken away as it is typed, so
    // two zeros come in around another digit: "10", a zero before it, the "1" deleted.
    void Type(const QString& text)
    {
        QLineEdit* field = Find<QLineEdit>("letPage");
        field->clear();
        if (text != "00") {
            QTest::keyClicks(field, text);
            return;
        }
        // Home puts the cursor before "10", the typed zero makes it "010" with the cursor after
        // that zero, and Delete then takes the "1", leaving "00". The "10" must survive the
        // field's limit on the way, so the result needs at least ten pages; both callers have 12.
        QTest::keyClicks(field, "10");
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, "0");
        QTest::keyClick(field, Qt::Key_Delete);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldUserDir;
    std::unique_ptr<QSystemConfig> m_dialog;
};

// Both ends are included, so Rows(10, 10) gives one string. The padding must match Seed's, or no
// page would compare equal.
QStringList Rows(int from, int to)
{
    QStringList rows;
    for (int i = from; i <= to; ++i)
        rows << QString("row %1").arg(i, 3, 10, QChar('0'));
    return rows;
}

// One action and the full state expected after it. N in "page:N" is the place of the button, not
// the page number: on the window 11, 12, "page:2" presses the button reading 12. Rows are counted
// from 0 over the whole result.
struct PagingStep {
    const char* action;  // "search", "right", "left", "page:N" (a page button), "type:T" (then Return)
    QStringList buttons; // visible page buttons
    const char* checked;
    bool left, right, field; // btnLeft; btnRight; letPage and btnGo
    int firstRow, lastRow;   // rows shown (-1: none)
};

// The name becomes the end of the test's name, for which GoogleTest takes letters, digits and
// underscores.
struct PagingCase {
    const char* name;
    int rows;
    std::vector<PagingStep> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const PagingCase& c, std::ostream* os)
{
    *os << c.name;
}

// LogSearchTest already brings in ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class LogPagingTest : public LogSearchTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(LogPagingTest, ButtonsArrowsAndTableAfterEachStep)
{
    const PagingCase& c = GetParam();
    Seed(c.rows);
    int n = 0;
    // The steps share one dialog, each starting from the state the last one left, so their order
    // within a case matters. The checks are EXPECTs, and the step number tells which one failed.
    for (const PagingStep& s : c.steps) {
        ++n;
        const QString action = s.action;
        if (action == "search")
            Click("btnSearchDevice");
        else if (action == "right")
            Click("btnRight");
        else if (action == "left")
            Click("btnLeft");
        else if (action.startsWith("page:"))
            Click(("btn" + action.mid(5)).toLatin1().constData());
        else if (action.startsWith("type:")) {
            // Both prefixes are five characters long, hence mid(5): "type:13" types "13". Return
            // then makes the jump.
            Type(action.mid(5));
            QTest::keyClick(Find<QLineEdit>("letPage"), Qt::Key_Return);
        }
        EXPECT_EQ(VisibleButtons(), s.buttons) << "step " << n;
        EXPECT_EQ(Checked(), s.checked) << "step " << n;
        EXPECT_EQ(Shown("btnLeft"), s.left) << "step " << n;
        EXPECT_EQ(Shown("btnRight"), s.right) << "step " << n;
        EXPECT_EQ(Shown("letPage"), s.field) << "step " << n;
        EXPECT_EQ(Shown("btnGo"), s.field) << "step " << n;
        // The -1 needs its own branch, as Rows(-1, -1) would give one string instead of an empty
        // list.
        EXPECT_EQ(Contents(), s.firstRow < 0 ? QStringList() : Rows(s.firstRow, s.lastRow)) << "step " << n;
    }
    // The total covers the whole result, not the page, so paging leaves it alone; an empty result
    // still shows the label, with "SearchTotal0".
    EXPECT_EQ(Find<QLabel>("labelNum")->text(), QString("SearchTotal%1").arg(c.rows));
    EXPECT_TRUE(Shown("labelNum"));
}

const QStringList k1to5 = {"1", "2", "3", "4", "5"};
const QStringList k6to10 = {"6", "7", "8", "9", "10"};

// The counts sit on the edges of ten rows a page and five pages a window. 50 rows fill one window
// without arrows; 51 need a sixth page, which brings up the right arrow and the page field. An
// arrow lands on the first page of the next window: from page 3, right goes to page 6, rows 50 to
// 59. A jump picks the page's place in its window: page 7 is btn2 of 6 to 10.
INSTANTIATE_TEST_SUITE_P(
    Paging, LogPagingTest,
    ::testing::Values(PagingCase{"NoRows", 0, {{"search", {}, "btn1", false, false, false, -1, -1}}},
                      PagingCase{"TenRows", 10, {{"search", {"1"}, "btn1", false, false, false, 0, 9}}},
                      PagingCase{"ElevenRows",
                                 11,
                                 {{"search", {"1", "2"}, "btn1", false, false, false, 0, 9},
                                  {"page:2", {"1", "2"}, "btn2", false, false, false, 10, 10}}},
                      PagingCase{"FiftyRows",
                                 50,
                                 {{"search", k1to5, "btn1", false, false, false, 0, 9},
                                  {"page:5", k1to5, "btn5", false, false, false, 40, 49}}},
                      PagingCase{"FiftyOneRows", 51, {{"search", k1to5, "btn1", false, true, true, 0, 9}}},
                      PagingCase{"HundredTwentyRowsArrows",
                                 120,
                                 {{"search", k1to5, "btn1", false, true, true, 0, 9},
                                  {"page:3", k1to5, "btn3", false, true, true, 20, 29},
                                  {"right", k6to10, "btn1", true, true, true, 50, 59},
                                  {"right", {"11", "12"}, "btn1", true, false, true, 100, 109},
                                  {"page:2", {"11", "12"}, "btn2", true, false, true, 110, 119},
                                  {"left", k6to10, "btn1", true, true, true, 50, 59},
                                  {"left", k1to5, "btn1", false, true, true, 0, 9}}},
                      PagingCase{"HundredTwentyRowsJump",
                                 120,
                                 {{"search", k1to5, "btn1", false, true, true, 0, 9},
                                  // 13 is lowered to the last page, 12.
                                  {"type:13", {"11", "12"}, "btn2", true, false, true, 110, 119},
                                  {"type:7", k6to10, "btn2", true, true, true, 60, 69},
                                  // Two zeros stay and show nothing on the first window.
                                  {"type:00", k1to5, "", false, true, true, -1, -1}}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST_F(LogSearchTest, PageFieldTakesDigitsUpToTheLastPageAndNoSingleZero)
{
    // 120 rows make 12 pages, the limit the field applies. The search comes first because it is
    // what brings up the field.
    Seed(120);
    Click("btnSearchDevice");
    QLineEdit* field = Find<QLineEdit>("letPage");
    // The limit works while typing: "13" passes through "1" and is lowered to 12 at the second
    // digit. Letters and the minus sign are dropped, so "-3" leaves "3".
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"13", "12"}, {"12", "12"}, {"99", "12"}, {"0", ""}, {"00", "00"}, {"4a", "4"}, {"-3", "3"}};
    for (const auto& c : cases) {
        Type(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
    }
}

TEST_F(LogSearchTest, RowsAtTheRangeBoundariesAreLeftOutAndTheTypeFilters)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The range is left as the dialog sets it, today from 00:00:00 to 23:59:59, with both ends
    // exclusive: a row one second inside either end is found, a row on the end is not.
    Insert({{today + " 00:00:00", "at begin"},
            {today + " 00:00:01", "after begin"},
            {today + " 23:59:58", "before end"},
            {today + " 23:59:59", "at end"}},
           "operatorLog");
    Insert({{today + " 12:00:00", "system"}}, "sysLog");
    const struct {
        int type;
        QStringList contents;
    } cases[] = {{0, {"after begin", "before end", "system"}}, {1, {"system"}}, {2, {"after begin", "before end"}}};
    // Index 0 takes every type, 1 takes sysLog and 2 takes operatorLog. Both texts are sorted
    // alphabetically, so this test does not depend on the table's order.
    for (const auto& c : cases) {
        Find<QComboBox>("cbxLogType")->setCurrentIndex(c.type);
        Click("btnSearchDevice");
        QStringList contents;
        for (int r = 0; r < Model()->rowCount(); ++r)
            contents << Model()->item(r, 4)->text();
        contents.sort();
        EXPECT_EQ(contents, c.contents) << c.type;
    }
}

TEST_F(LogSearchTest, TheDialogStartsOnTheLogPageWithTodaysRange)
{
    EXPECT_EQ(m_dialog->size(), QSize(890, 620));
    EXPECT_EQ(Find<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    EXPECT_FALSE(Shown("labelNum"));
    for (const char* hidden : {"btn1", "btnLeft", "btnRight", "letPage", "btnGo", "btnDel"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    QComboBox* types = Find<QComboBox>("cbxLogType");
    ASSERT_EQ(types->count(), 3);
    EXPECT_EQ(types->itemText(0), "AllType");
    QStringList headers;
    for (int column = 0; column < 5; ++column)
        headers << Model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"No.", "LogTime", "User", "LogType", "LogContent"}));

    // The list on the left switches the pages.
    QListView* list = Find<QListView>("listView");
    // An item view takes its mouse events on the viewport, and visualRect is in the viewport's
    // coordinates. Row 1 is the second entry, which leads to page index 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(Find<QStackedWidget>("stackedWidget")->currentIndex(), 1);
}

TEST_F(LogSearchTest, AFailedQueryTellsTheOperatorAndKeepsTheTable)
{
    Seed(3);
    Click("btnSearchDevice");
    ASSERT_EQ(Model()->rowCount(), 3);
    // The first search has put three rows in the table; closing the store's database under the
    // open dialog makes the second query fail.
    QOperatorDB::GetInstance()->closeDataBase();
    // Must exist before the click, so that the box the failed search raises is recorded in
    // Texts().
    TestSupport::MessageBoxScript boxes;
    Click("btnSearchDevice");
    ASSERT_EQ(boxes.Texts(), QStringList({"query log fail"}));
    EXPECT_EQ(Model()->rowCount(), 3);
    // The result is gone: a page button now shows nothing.
    EXPECT_TRUE(m_dialog->logs().empty());
}

// The content, a row's longest text, has the room "No." and the type do not
// need; a line longer than that is cut with "..." on the page and the pointer
// resting on it shows it whole (wrapped into lines of a readable width).
TEST_F(LogSearchTest, ThePointerOnACutLineShowsItWhole)
{
    // (The store keeps 128 bytes of a line.)
    const QString line = "add device Meeting room controller at 127.0.0.1 port 5050 success[manual add] "
                         "after the first start of the day";
    // The line is 110 characters long: under the 128 bytes mentioned above, yet too wide for its
    // column.
    Insert({{QDateTime(QDate::currentDate(), QTime(9, 0, 0)).toString("yyyy-MM-dd hh:mm:ss"), line}},
           "operatorLog");
    Click("btnSearchDevice");
    ASSERT_EQ(Contents(), QStringList({line})) << Contents().join("|").toStdString();
    auto* table = m_dialog->findChild<NXGUI::NxTableView*>("treeView");
    const QFontMetrics header = table->header()->fontMetrics();
    // "No." and the type may take their header's text width plus less than 40 pixels.
    for (int column : {0, 3}) {
        const QString title = Model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_LT(table->columnWidth(column), header.horizontalAdvance(title) + 40)
            << "column " << column << " keeps room its texts do not need";
    }
    // The content column must fill what the other four leave of the viewport, give or take one
    // pixel for rounding.
    EXPECT_GE(table->columnWidth(4), table->viewport()->width() - table->columnWidth(0) - table->columnWidth(1) -
                                         table->columnWidth(2) - table->columnWidth(3) - 1)
        << "the content does not take the rest";
    const QRect cell = table->visualRect(Model()->index(0, 4));
    ASSERT_FALSE(cell.isEmpty());
    // Guards the check below: with a wide window or a narrow font nothing would be cut, and the
    // tooltip would prove nothing.
    ASSERT_GT(table->fontMetrics().horizontalAdvance(line), cell.width()) << "the line fits: nothing to show";
    // The event is sent directly, which spares the wait for the hover delay. It needs the position
    // twice, in the viewport's coordinates and on the screen.
    QHelpEvent hover(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(table->viewport(), &hover);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    // Wrapping may put line breaks anywhere between words, so whitespace is removed from both
    // sides before comparing.
    EXPECT_EQ(QString(tip).remove(QRegularExpression("\\s")), QString(line).remove(QRegularExpression("\\s")))
        << tip.toStdString();
}

TEST_F(LogSearchTest, OkAndCancelCloseTheDialog)
{
    for (const char* button : {"OkButton", "CancelButton"}) {
        // The first button has hidden the dialog by the second round, so it is shown again each
        // time.
        m_dialog->show();
        ASSERT_TRUE(m_dialog->isVisible());
        auto* found = m_dialog->findChild<QPushButton*>(button);
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
        // The dialog fades out before it hides.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialog->isVisible(); }, 5000)) << button;
    }
}

} // namespace
