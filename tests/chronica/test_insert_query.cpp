/*
 * Checks what QOperatorDB writes with insertTable() and hands back with queryTable(): time bounds,
 * type texts, user names, long or quoted texts and character encoding. Rows go in through the
 * store and come back through its query or, where the stored form matters, through the fixture's
 * sqlite3 tool. The store object, the installed translator and the locale codec are shared by the
 * whole program, so what a test changes there has to be put back.
 */
#include "LogStoreFixture.h"

#include <QCoreApplication>
#include <QTextCodec>
#include <QTranslator>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Starts from an empty vector, so the result holds just this search's rows. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<tagOperatorLog> query(const std::string& begin, const std::string& end, E_LOG_TYPE type)
{
    std::vector<tagOperatorLog> rows;
    EXPECT_TRUE(QOperatorDB::GetInstance()->queryTable(begin.c_str(), end.c_str(), type, rows));
    return rows;
}

// Bounds are compared with the stored time as text. These two sort before and after any date the
// store writes, so the pair covers the whole table even though bounds are exclusive.
const char kEver[] = "0000-00-00 00:00:00";
const char kNever[] = "9999-12-31 23:59:59";

TEST_F(LogStoreTest, BoundsAreExclusiveAndEmptyBoundsMatchNothing)
{
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "the row"));
    const std::vector<tagOperatorLog> all = query(kEver, kNever, E_LOG_ALL);
    ASSERT_EQ(all.size(), 1u);
    const std::string t = all[0].time;
    ASSERT_EQ(t.size(), 19u);

    struct Case {
        std::string begin, end;
        size_t expected;
    };
    // For a row at 12:00:05, the bounds 12:00:04 and 12:00:06 find it, while 12:00:05 as either
    // bound leaves it out.
    const Case cases[] = {
        {t, shiftedTime(t.c_str(), 1), 0},  // at the begin bound
        {shiftedTime(t.c_str(), -1), t, 0}, // at the end bound
        {t, t, 0},
        {shiftedTime(t.c_str(), -1), shiftedTime(t.c_str(), 1), 1},
        {"", "", 0},
        {"", kNever, 1},
    };
    for (const Case& c : cases) {
        for (E_LOG_TYPE type : {E_LOG_ALL, E_LOG_OPERATOR})
            EXPECT_EQ(query(c.begin, c.end, type).size(), c.expected)
                << "begin '" << c.begin << "' end '" << c.end << "' type " << type;
    }
}

TEST_F(LogStoreTest, EveryTypeButSystemIsStoredAsOperatorRow)
{
    ASSERT_TRUE(db()->insertTable(static_cast<E_LOG_TYPE>(0), "type 0"));
    ASSERT_TRUE(db()->insertTable(E_LOG_SYS, "type 1"));
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "type 2"));
    ASSERT_TRUE(db()->insertTable(static_cast<E_LOG_TYPE>(5), "type 5"));

    // Ordering by rowid gives the order of insertion, so the lines match the four inserts above.
    EXPECT_EQ(sqliteCli(QStringLiteral("select content, type from VELMORA_LOG order by rowid")).toStdString(),
              "type 0|operatorLog\ntype 1|sysLog\ntype 2|operatorLog\ntype 5|operatorLog\n");

    // Collects into a set, so the checks below do not depend on the order of the rows.
    auto contents = [](const std::vector<tagOperatorLog>& rows) {
        std::set<std::string> s;
        for (const tagOperatorLog& r : rows)
            s.insert(r.content);
        return s;
    };
    using Set = std::set<std::string>;
    EXPECT_EQ(contents(query(kEver, kNever, E_LOG_ALL)), (Set{"type 0", "type 1", "type 2", "type 5"}));
    EXPECT_EQ(contents(query(kEver, kNever, E_LOG_SYS)), (Set{"type 1"}));
    EXPECT_EQ(contents(query(kEver, kNever, E_LOG_OPERATOR)), (Set{"type 0", "type 2", "type 5"}));
    // An unknown type is treated in a search as it is on insert: 7 finds the same rows as
    // E_LOG_OPERATOR.
    EXPECT_EQ(contents(query(kEver, kNever, static_cast<E_LOG_TYPE>(7))), (Set{"type 0", "type 2", "type 5"}));

    const std::vector<tagOperatorLog> sys = query(kEver, kNever, E_LOG_SYS);
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_STREQ(sys[0].user, ""); // nobody logged in
    EXPECT_STREQ(sys[0].type, "sysLog");
}

TEST_F(LogStoreTest, RowsNameTheOperatorLoggedInWhenTheyAreWritten)
{
    db()->setUserName("operator");
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "by operator"));
    db()->setUserName("王工");
    ASSERT_TRUE(db()->insertTable(E_LOG_SYS, "by Wang"));
    // db() hands out the same store object each time, so a name left set here could show up in
    // rows of later tests.
    db()->setUserName("");
    ASSERT_TRUE(db()->insertTable(E_LOG_SYS, "by nobody"));

    std::map<std::string, std::string> userOf;
    for (const tagOperatorLog& r : query(kEver, kNever, E_LOG_ALL))
        userOf[r.content] = r.user;
    EXPECT_EQ(userOf, (std::map<std::string, std::string>{
                          {"by operator", "operator"}, {"by Wang", "王工"}, {"by nobody", ""}}));
}

// queryTable() does not clear the vector. A caller that reuses one and wants just the new rows has
// to clear it first.
TEST_F(LogStoreTest, QueryAppendsToRowsAlreadyHeld)
{
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "new row"));
    std::vector<tagOperatorLog> rows(2);
    std::strcpy(rows[0].content, "kept 0");
    std::strcpy(rows[1].content, "kept 1");
    ASSERT_TRUE(db()->queryTable(kEver, kNever, E_LOG_ALL, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0].content, "kept 0");
    EXPECT_STREQ(rows[1].content, "kept 1");
    EXPECT_STREQ(rows[2].content, "new row");
}

// A search into a vector with no room, some room or room enough (the log
// page's vector from the search before): every row once, in the table's
// order, after the rows already held.
class LogStoreRoomTest : public LogStoreTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(LogStoreRoomTest, QueryFillsWhateverRoomTheVectorHas)
{
    const int count = 25;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(db()->insertTable(i % 2 ? E_LOG_SYS : E_LOG_OPERATOR, ("row " + std::to_string(i)).c_str()));
    std::vector<tagOperatorLog> rows(1);
    std::strcpy(rows[0].content, "kept");
    // One row is held already and 25 follow, so 26 is an exact fit. With 1 there is no spare room,
    // with 10 room for nine more, and with 100 more than enough; in the first two the vector must
    // grow without losing the kept row.
    rows.reserve(GetParam());
    ASSERT_TRUE(db()->queryTable(kEver, kNever, E_LOG_ALL, rows));
    ASSERT_EQ(rows.size(), count + 1u);
    EXPECT_STREQ(rows[0].content, "kept");
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(std::string(rows[i + 1].content), "row " + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Room, LogStoreRoomTest, testing::Values(1u, 10u, 26u, 100u));

TEST_F(LogStoreTest, LongContentIsCutInTheRecordButStoredWhole)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string a126(126, 'a');
    const std::string han = "\xe4\xb8\xad"; // 3 bytes
    // The record holds 127 bytes and a terminator. After 126 letters a single byte is left, too
    // little for the 3-byte character, so the text ends at 126 instead of holding a broken
    // character.
    const Case cases[] = {
        {std::string(200, 'x'), std::string(127, 'x')},
        {a126 + han + "tail", a126}, // the character at the cut is left out whole
        {std::string(127, 'y'), std::string(127, 'y')},
        {"short", "short"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, c.text.c_str()));

    const std::vector<tagOperatorLog> rows = query(kEver, kNever, E_LOG_ALL);
    // Stops here on a wrong count, since the loop uses the row index to pick the case.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].content[127], '\0');
        EXPECT_EQ(std::string(rows[i].content), cases[i].expected) << "case " << i;
    }
    // The cast to blob makes length() count bytes, not characters: the second text is 126 + 3 + 4
    // = 133 bytes but only 131 characters.
    EXPECT_EQ(
        sqliteCli(QStringLiteral("select length(cast(content as blob)) from VELMORA_LOG order by rowid")).toStdString(),
        "200\n133\n127\n5\n");
}

TEST_F(LogStoreTest, QuoteInBoundNeitherFailsNorWidensTheMatch)
{
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "one"));
    ASSERT_TRUE(db()->insertTable(E_LOG_SYS, "two"));
    struct Case {
        std::string begin, end;
        size_t expected;
    };
    // Each bound is compared as one plain text. Stored times begin with the current year, so they
    // sort after an end that begins with 1 or is just 2000, and those cases match nothing. They
    // also sort after "2000'", because the third digit already decides, and so that case finds
    // both rows.
    const Case cases[] = {
        {"0", "1' or time>'0", 0},   // pasted, this would match every row
        {"2' or '1'='1", "2000", 0}, // pasted, this too would match every row
        {"2000'", kNever, 2},        // a lone quote is just a character
        {"'; drop table VELMORA_LOG; --", "'", 0},
    };
    for (const Case& c : cases) {
        for (E_LOG_TYPE type : {E_LOG_ALL, E_LOG_SYS}) {
            std::vector<tagOperatorLog> rows;
            EXPECT_TRUE(db()->queryTable(c.begin.c_str(), c.end.c_str(), type, rows)) << c.begin;
            // One of the two rows is a system row, so a search by that type finds half: 2 becomes
            // 1 and 0 stays 0.
            EXPECT_EQ(rows.size(), type == E_LOG_ALL ? c.expected : c.expected / 2) << c.begin;
        }
    }
    // Counted through the sqlite3 tool: the table and both rows are still there after the bound
    // that contains a drop statement.
    EXPECT_EQ(countRows(), 2);
}

TEST_F(LogStoreTest, QuoteAndSqlInContentAreStoredAsText)
{
    const char text[] = "it's \"quoted\"'); delete from VELMORA_LOG; --";
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, text));
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, ""));
    // A null pointer is accepted as content and stored as a text, not as SQL NULL, which the last
    // check confirms.
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, nullptr));
    const std::vector<tagOperatorLog> rows = query(kEver, kNever, E_LOG_ALL);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0].content, text);
    EXPECT_EQ(countRows(QStringLiteral("content is null")), 0);
}

// Stands in for a loaded translation file.
class FixedTranslator : public QTranslator {
public:
    FixedTranslator(QString sys, QString op) : m_sys(std::move(sys)), m_op(std::move(op)) {}
    // The base class reports itself empty when no file was loaded; this tells Qt that there are
    // translations to use.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means no translation from here, and Qt goes on to other translators and at
        // last to the source text. Only the two type texts in the QObject context are answered.
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        if (qstrcmp(source, "sysLog") == 0)
            return m_sys;
        if (qstrcmp(source, "operatorLog") == 0)
            return m_op;
        return QString();
    }

private:
    QString m_sys, m_op;
};

TEST_F(LogStoreTest, TypeTextFollowsTheTranslationInForceWhenWritten)
{
    {
        // Both texts contain a quote and a non-ASCII letter, so writing the type and searching by
        // it must treat them as plain text too.
        FixedTranslator translator(QStringLiteral("syst\u00e8me'"), QStringLiteral("l'op\u00e9rateur"));
        QCoreApplication::installTranslator(&translator);
        ASSERT_TRUE(db()->insertTable(E_LOG_SYS, "translated system row"));
        ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "translated operator row"));

        const std::vector<tagOperatorLog> sys = query(kEver, kNever, E_LOG_SYS);
        ASSERT_EQ(sys.size(), 1u);
        EXPECT_STREQ(sys[0].type, "syst\xc3\xa8me'");
        const std::vector<tagOperatorLog> op = query(kEver, kNever, E_LOG_OPERATOR);
        ASSERT_EQ(op.size(), 1u);
        EXPECT_STREQ(op[0].content, "translated operator row");
        QCoreApplication::removeTranslator(&translator);
    }
    // Back in the source language the earlier rows carry other type texts.
    EXPECT_TRUE(query(kEver, kNever, E_LOG_SYS).empty());
    // The search now looks for "operatorLog", while the row holds the translated text. E_LOG_ALL
    // does not select by type and still finds both rows.
    EXPECT_TRUE(query(kEver, kNever, E_LOG_OPERATOR).empty());
    EXPECT_EQ(query(kEver, kNever, E_LOG_ALL).size(), 2u);
}

} // namespace

namespace {

// Restores the UTF-8 locale codec even when an assertion fails.
struct LocaleCodecGuard {
    explicit LocaleCodecGuard(const char* name) { QTextCodec::setCodecForLocale(QTextCodec::codecForName(name)); }
    // Sets UTF-8 whatever codec was in force before, so guards cannot be nested; the inner one
    // would end the outer one's codec.
    ~LocaleCodecGuard() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }
};

TEST_F(LogStoreTest, TextsFollowTheLocalEncodingBothWays)
{
    {
        LocaleCodecGuard latin1("ISO-8859-1");
        // In ISO-8859-1 the last letter is the single byte e9. It is converted to the two bytes c3
        // a9 for storage and back to e9 by the query under the same codec.
        ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "caf\xe9"));
        const std::vector<tagOperatorLog> rows = query(kEver, kNever, E_LOG_ALL);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_STREQ(rows[0].content, "caf\xe9");
    }
    // Stored as UTF-8 whatever the local encoding.
    EXPECT_EQ(sqliteCli(QStringLiteral("select content from VELMORA_LOG")).toStdString(), "caf\xc3\xa9\n");
    // The same row read under UTF-8 comes out with two bytes for that letter: the conversion
    // follows the codec at the time of the query, not of the insert.
    const std::vector<tagOperatorLog> rows = query(kEver, kNever, E_LOG_ALL);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].content, "caf\xc3\xa9");
}

} // namespace
