// Home-page pre-plans: the file store on a temporary data directory, operation by
// operation against the file's expected bytes, and every file it must refuse.
#include "HomePlanFiles.h"
#include "HostileXml.h"
#include "LogLines.h"
#include "MainPage/MainPrePlan/MainPlanText.h"
#include "MainPage/MainPrePlan/MainPrePlanConfg.h"

#include <FileOverride.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <KilledSave.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every expected file is compared byte for byte, so the carriage return and line feed that end
// each line here are part of the format the store must write.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// A store without plans is one self-closing root element. This is not what File gives for an empty
// argument, which is an opening and a closing tag on two lines, so tests that end with no plans
// must compare with this constant.
const QByteArray kEmptyFile = kDecl + "<MainPagePreplan/>\r\n";

// Wraps plan text in the declaration and the root element. The argument must already be indented
// and must end each line with a carriage return and line feed, as EmptyPlan and FullPlan do.
QByteArray File(const QByteArray& plans)
{
    return kDecl + "<MainPagePreplan>\r\n" + plans + "</MainPagePreplan>\r\n";
}

// The name goes in as it is given, without escaping, so a caller passes the form expected in the
// file, such as a&#13;b for a name holding a carriage return. The status is text and not a number
// so that a test can also write words such as "junk" into the file.
QByteArray EmptyPlan(const QByteArray& name, const QByteArray& status = "-1")
{
    return "    <MainPlan ScreenStatus=\"" + status + "\" MainPlanName=\"" + name + "\"/>\r\n";
}

// The fixed lists here are the printed form of kWalls and kScenes: the AddFull row saves those two
// vectors and expects these bytes. A change to either side needs the same change in the other. The
// attribute order matters too, because the store reads entries by position.
QByteArray FullPlan(const QByteArray& name, const QByteArray& status)
{
    return "    <MainPlan ScreenStatus=\"" + status + "\" MainPlanName=\"" + name + "\">\r\n" +
           "        <TVWallPrePlans>\r\n"
           "            <TVWallPlan TVWallPlanName=\"Day\" DevIP=\"10.4.0.1\" TVWallName=\"Hall\"/>\r\n"
           "            <TVWallPlan TVWallPlanName=\"Patrol\" DevIP=\"10.4.0.50\" TVWallName=\"City\"/>\r\n"
           "        </TVWallPrePlans>\r\n"
           "        <AMBIXPrePlans>\r\n"
           "            <AMBIXPlan AMBIXPlanName=\"Meeting\" DevIP=\"127.0.0.1\"/>\r\n"
           "        </AMBIXPrePlans>\r\n"
           "    </MainPlan>\r\n";
}

const QVector<TvWallPlanInfo> kWalls = {{"10.4.0.1", "Hall", "Day"}, {"10.4.0.50", "City", "Patrol"}};
// The third value is the plan id. It has no attribute in the file, so "scene-9" must not appear in
// any expected bytes, and a scene read back has an empty id.
const QVector<AmbixPlanInfo> kScenes = {{"127.0.0.1", "Meeting", "scene-9"}};

// Gives each test its own temporary directory, removed with the fixture, and reaches the file
// without going through the store. A test thus sets up the bytes with Write, works through a store
// on Path(), and checks the outcome with Bytes, which would also show a change the store itself
// did not report.
class HomePlanStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a path
    // without a directory behind it.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path() const { return m_dir.filePath("MainPagePrePlan.xml"); }
    QByteArray Bytes() const
    {
        // Existence is asked first because a missing file is not a regular file either, and it has
        // to reach the "<missing>" answer below.
        if (QFileInfo(Path()).exists() && !QFileInfo(Path()).isFile())
            return "<not a regular file>"; // opening a FIFO would wait for a writer
        QFile file(Path());
        // A marker stands for a file that cannot be opened, so that a missing file does not
        // compare equal to one of zero bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Replaces the whole content. The file object closes at the end of the function, so the bytes
    // have reached the file before a store opens it. A failed ASSERT here leaves only this helper,
    // not the calling test.
    void Write(const QByteArray& bytes)
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Reads every plan through the store and reports a failed read with the store's own text. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value, so after a
    // failure the caller still gets a vector and must check its size before indexing.
    QVector<MainPlanInfo> All(CMainPrePlanConfg& store)
    {
        QVector<MainPlanInfo> plans;
        QString error;
        EXPECT_TRUE(store.getAllMainPlanInfo(plans, error)) << qPrintable(error);
        return plans;
    }

    QTemporaryDir m_dir;
};

TEST_F(HomePlanStoreTest, AFreshDataDirectoryGetsAnEmptyFile)
{
    CMainPrePlanConfg store(Path(), nullptr);
    // Looked at before any operation is called, which shows that the constructor alone creates the
    // file.
    EXPECT_EQ(Bytes(), kEmptyFile);
    EXPECT_TRUE(All(store).isEmpty());
    EXPECT_TRUE(store.fileProblem().isEmpty());
}

TEST_F(HomePlanStoreTest, TheDataDirectoryOfTheEnvironmentHoldsTheFile)
{
    const QByteArray before = qgetenv("VELMORA_USER_DIR");
    qputenv("VELMORA_USER_DIR", m_dir.path().toUtf8());
    {
        // The constructor without arguments takes the directory from VELMORA_USER_DIR, so the
        // variable has to be set before this line. The inner scope ends the store before the
        // variable is put back.
        CMainPrePlanConfg store;
        EXPECT_EQ(store.filePath(), m_dir.path() + "/MainPagePrePlan.xml");
        EXPECT_EQ(Bytes(), kEmptyFile);
    }
    qputenv("VELMORA_USER_DIR", before);
}

// One row per operation: what the store does and the file it leaves.
struct StoreCase {
    const char* name;
    QByteArray before; // empty: a fresh file
    // Gets the store and the error text to fill. Operations without an error parameter ignore the
    // second argument, and the text then stays empty.
    std::function<bool(CMainPrePlanConfg&, QString&)> operation;
    bool result;
    QByteArray after;
    QString error = QString(); // the error text, when the operation has one
};

// GoogleTest prints a parameter with this function when a case is listed or fails. Without it the
// raw bytes of the object would be printed, which say nothing about the case.
void PrintTo(const StoreCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the fixture with the parameter interface, so that each row runs with a fresh directory of
// its own.
class HomePlanStoreTable : public HomePlanStoreTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(HomePlanStoreTable, LeavesTheExpectedBytes)
{
    const StoreCase& c = GetParam();
    // The file has to be there before the store is made, since the constructor puts an empty plan
    // file where it finds none. Rows with no starting bytes rely on exactly that.
    if (!c.before.isEmpty())
        Write(c.before);
    CMainPrePlanConfg store(Path(), nullptr);
    QString error;
    EXPECT_EQ(c.operation(store, error), c.result);
    // Both sides are decoded from UTF-8 first. That is exact for the valid text used in these
    // rows, but different invalid bytes can decode to the same replacement character, so a case
    // with such bytes belongs in a test that compares the raw bytes.
    EXPECT_EQ(QString::fromUtf8(Bytes()), QString::fromUtf8(c.after));
    // The text is matched in full, and a row that gives none also checks that the operation left
    // the error empty.
    EXPECT_EQ(error, c.error);
}

// Puts the status ahead of the lists so that most calls can leave the lists out. The store's own
// method takes the walls, the scenes and then the status.
bool Add(CMainPrePlanConfg& s, const QString& name, int status = -1, const QVector<TvWallPlanInfo>& walls = {},
         const QVector<AmbixPlanInfo>& scenes = {})
{
    return s.addOneMainPagePlan(name, walls, scenes, status);
}

// The common starting file: A has no lists and B has both. One file therefore serves for changing,
// replacing or deleting a plan next to another, and for asking for a list that a plan does not
// have.
const QByteArray kTwoPlans = File(EmptyPlan("A", "0") + FullPlan("B", "1"));

// In these rows modifyMainPlanName takes the new name first and the old one second, and
// deleteSubPlans takes 0 for the wall list and 1 for the scene list. A status of 5 passed to the
// store is written as -1, but a word found in the file reads as 0. Deleting an unknown plan
// succeeds and still writes the file: "junk" comes back as "0", which is how the row can see the
// write.
INSTANTIATE_TEST_SUITE_P(
    Operations, HomePlanStoreTable,
    ::testing::Values(
        StoreCase{"AddFull", {}, [](CMainPrePlanConfg& s, QString&) { return Add(s, "B", 1, kWalls, kScenes); },
                  true, File(FullPlan("B", "1"))},
        StoreCase{"AddWithoutListsIsOneLine", {}, [](CMainPrePlanConfg& s, QString&) { return Add(s, "A", 0); },
                  true, File(EmptyPlan("A", "0"))},
        StoreCase{"OnlyScenesLeavesOutTheWallList", {},
                  [](CMainPrePlanConfg& s, QString&) { return Add(s, "S", -1, {}, kScenes); }, true,
                  File("    <MainPlan ScreenStatus=\"-1\" MainPlanName=\"S\">\r\n"
                       "        <AMBIXPrePlans>\r\n"
                       "            <AMBIXPlan AMBIXPlanName=\"Meeting\" DevIP=\"127.0.0.1\"/>\r\n"
                       "        </AMBIXPrePlans>\r\n"
                       "    </MainPlan>\r\n")},
        StoreCase{"StatusFiveIsStoredAsMinusOne", {}, [](CMainPrePlanConfg& s, QString&) { return Add(s, "A", 5); },
                  true, File(EmptyPlan("A", "-1"))},
        StoreCase{"ReplacingMovesThePlanToTheEnd", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString&) { return Add(s, "A", 1); }, true,
                  File(FullPlan("B", "1") + EmptyPlan("A", "1"))},
        StoreCase{"NamesDifferingInCaseAreTwoPlans", File(EmptyPlan("a")),
                  [](CMainPrePlanConfg& s, QString&) { return Add(s, "A"); }, true,
                  File(EmptyPlan("a") + EmptyPlan("A"))},
        StoreCase{"ChineseNames", {},
                  [](CMainPrePlanConfg& s, QString&) {
                      // One wall entry and no scenes, so the expected text has no AMBIXPrePlans
                      // element. The names must appear in the file as plain UTF-8, not as
                      // character references.
                      return Add(s, QString::fromUtf8("早班"), 0, {{"10.4.0.1", QString::fromUtf8("大厅"), QString::fromUtf8("白天")}});
                  },
                  true,
                  File("    <MainPlan ScreenStatus=\"0\" MainPlanName=\"早班\">\r\n"
                       "        <TVWallPrePlans>\r\n"
                       "            <TVWallPlan TVWallPlanName=\"白天\" DevIP=\"10.4.0.1\" TVWallName=\"大厅\"/>\r\n"
                       "        </TVWallPrePlans>\r\n"
                       "    </MainPlan>\r\n")},
        StoreCase{"NamesAreEscaped", {}, [](CMainPrePlanConfg& s, QString&) { return Add(s, "<a & \"b\">"); }, true,
                  File(EmptyPlan("&lt;a &amp; &quot;b&quot;&gt;"))},
        StoreCase{"WhiteSpaceInNamesIsWrittenAsReferences", {},
                  [](CMainPrePlanConfg& s, QString&) {
                      // An XML reader turns a raw tab or line end inside an attribute into a
                      // space, so these characters survive only as references. The name
                      // "a\rb\nc\td" has to be written as a&#13;b&#10;c&#9;d, and the same holds
                      // for the texts of both lists.
                      return Add(s, "a\rb\nc\td", 0, {{"10.4.0.1", "Ha\rll", "D\nay"}}, {{"127.0.0.1", "Me\teting", ""}});
                  },
                  true,
                  File("    <MainPlan ScreenStatus=\"0\" MainPlanName=\"a&#13;b&#10;c&#9;d\">\r\n"
                       "        <TVWallPrePlans>\r\n"
                       "            <TVWallPlan TVWallPlanName=\"D&#10;ay\" DevIP=\"10.4.0.1\" TVWallName=\"Ha&#13;ll\"/>\r\n"
                       "        </TVWallPrePlans>\r\n"
                       "        <AMBIXPrePlans>\r\n"
                       "            <AMBIXPlan AMBIXPlanName=\"Me&#9;eting\" DevIP=\"127.0.0.1\"/>\r\n"
                       "        </AMBIXPrePlans>\r\n"
                       "    </MainPlan>\r\n")},
        StoreCase{"AddWithoutANameWritesNothing", kTwoPlans, [](CMainPrePlanConfg& s, QString&) { return Add(s, ""); },
                  false, kTwoPlans},
        StoreCase{"ModifyInPlaceKeepsThePlace", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyOneMainPagePlan("A", kWalls, kScenes, 1, e); },
                  true, File(FullPlan("A", "1") + FullPlan("B", "1"))},
        StoreCase{"ModifyAnUnknownPlan", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyOneMainPagePlan("X", {}, {}, 1, e); }, false,
                  kTwoPlans, "can not find planX"},
        StoreCase{"ModifyScreenStatus", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyScreenStatus("B", 0, e); }, true,
                  File(EmptyPlan("A", "0") + FullPlan("B", "0"))},
        StoreCase{"ModifyScreenStatusOfAnUnknownPlan", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyScreenStatus("X", 0, e); }, false, kTwoPlans,
                  "Xis not exist"},
        StoreCase{"ModifyScreenStatusWithoutAName", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyScreenStatus("", 0, e); }, false, kTwoPlans,
                  "Empty inputs"},
        StoreCase{"RenameInPlace", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyMainPlanName("C", "A", e); }, true,
                  File(EmptyPlan("C", "0") + FullPlan("B", "1"))},
        StoreCase{"RenameToItsOwnName", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyMainPlanName("A", "A", e); }, false,
                  kTwoPlans, "Aalready exist"},
        StoreCase{"RenameToAnotherPlansName", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyMainPlanName("B", "A", e); }, false,
                  kTwoPlans, "Balready exist"},
        StoreCase{"RenameAnUnknownPlan", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyMainPlanName("C", "X", e); }, false,
                  kTwoPlans, "Xis not exist"},
        StoreCase{"RenameWithoutANewName", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) { return s.modifyMainPlanName("", "A", e); }, false,
                  kTwoPlans, "Empty inputs"},
        StoreCase{"Delete", kTwoPlans, [](CMainPrePlanConfg& s, QString&) { return s.deleteOneMainPagePlan("A"); },
                  true, File(FullPlan("B", "1"))},
        StoreCase{"DeleteTheLastPlan", File(EmptyPlan("A")),
                  [](CMainPrePlanConfg& s, QString&) { return s.deleteOneMainPagePlan("A"); }, true, kEmptyFile},
        StoreCase{"DeleteAnUnknownPlanWritesTheFileBack", File(EmptyPlan("A", "junk")),
                  [](CMainPrePlanConfg& s, QString&) { return s.deleteOneMainPagePlan("X"); }, true,
                  File(EmptyPlan("A", "0"))},
        StoreCase{"DeleteTheSceneList", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString&) { return s.deleteSubPlans("B", 1); }, true,
                  File(EmptyPlan("A", "0") +
                       "    <MainPlan ScreenStatus=\"1\" MainPlanName=\"B\">\r\n"
                       "        <TVWallPrePlans>\r\n"
                       "            <TVWallPlan TVWallPlanName=\"Day\" DevIP=\"10.4.0.1\" TVWallName=\"Hall\"/>\r\n"
                       "            <TVWallPlan TVWallPlanName=\"Patrol\" DevIP=\"10.4.0.50\" TVWallName=\"City\"/>\r\n"
                       "        </TVWallPrePlans>\r\n"
                       "    </MainPlan>\r\n")},
        StoreCase{"DeleteTheWallListOfAPlanWithout", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString&) { return s.deleteSubPlans("A", 0); }, false, kTwoPlans},
        StoreCase{"HandEditedAttributesAreReadByPosition",
                  File("    <MainPlan ScreenStatus=\"0\" MainPlanName=\"P\">\r\n"
                       "        <TVWallPrePlans>\r\n"
                       "            <TVWallPlan DevIP=\"10.4.0.1\" TVWallPlanName=\"Day\" TVWallName=\"Hall\"/>\r\n"
                       "        </TVWallPrePlans>\r\n"
                       "    </MainPlan>\r\n"),
                  [](CMainPrePlanConfg& s, QString& e) {
                      MainPlanInfo plan;
                      return s.getOneMainPlanInfo("P", plan, e) && plan.tvWallPlans.size() == 1 &&
                             plan.tvWallPlans[0].tvWallPlanName == "10.4.0.1" && plan.tvWallPlans[0].devIP == "Day";
                  },
                  true,
                  File("    <MainPlan ScreenStatus=\"0\" MainPlanName=\"P\">\r\n"
                       "        <TVWallPrePlans>\r\n"
                       "            <TVWallPlan DevIP=\"10.4.0.1\" TVWallPlanName=\"Day\" TVWallName=\"Hall\"/>\r\n"
                       "        </TVWallPrePlans>\r\n"
                       "    </MainPlan>\r\n")},
        StoreCase{"GetAnUnknownPlan", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) {
                      MainPlanInfo plan;
                      return s.getOneMainPlanInfo("X", plan, e);
                  },
                  false, kTwoPlans, "X not exist"},
        StoreCase{"GetWithoutAName", kTwoPlans,
                  [](CMainPrePlanConfg& s, QString& e) {
                      MainPlanInfo plan;
                      return s.getOneMainPlanInfo("", plan, e);
                  },
                  false, kTwoPlans, "Empty input params"}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(HomePlanStoreTest, PlansComeBackInFileOrderWithTheirLists)
{
    // The third plan has a word for its status, to show that a bad status costs only the number
    // and not the plan.
    Write(File(EmptyPlan("A", "0") + FullPlan("B", "1") + EmptyPlan("W", "word")));
    CMainPrePlanConfg store(Path(), nullptr);
    const QVector<MainPlanInfo> plans = All(store);
    // The size is asserted and not merely expected, because the indexing below would run past the
    // end of a shorter vector.
    ASSERT_EQ(plans.size(), 3);
    EXPECT_EQ(plans[0].mainPlanName, "A");
    EXPECT_EQ(plans[0].screenStatus, 0);
    EXPECT_EQ(plans[1].mainPlanName, "B");
    EXPECT_EQ(plans[1].screenStatus, 1);
    ASSERT_EQ(plans[1].tvWallPlans.size(), 2);
    EXPECT_EQ(plans[1].tvWallPlans[1].devIP, "10.4.0.50");
    EXPECT_EQ(plans[1].tvWallPlans[1].tvWallName, "City");
    EXPECT_EQ(plans[1].tvWallPlans[1].tvWallPlanName, "Patrol");
    ASSERT_EQ(plans[1].ambixPlans.size(), 1);
    EXPECT_EQ(plans[1].ambixPlans[0].planName, "Meeting");
    EXPECT_TRUE(plans[1].ambixPlans[0].planId.isEmpty()); // never stored
    EXPECT_EQ(plans[2].screenStatus, 0);                  // a word reads 0
    EXPECT_TRUE(store.isMainPlanExist("B"));
    // Names are matched by case, in line with the table row that keeps "a" and "A" as two plans.
    EXPECT_FALSE(store.isMainPlanExist("b"));
    EXPECT_TRUE(store.isSubPlanExist("B", 0));
    EXPECT_TRUE(store.isSubPlanExist("B", 1));
    // The second argument picks the list, 0 for walls and 1 for scenes. Plan A exists but has no
    // wall list, so a known name alone is not enough for a yes.
    EXPECT_FALSE(store.isSubPlanExist("A", 0));
}

TEST_F(HomePlanStoreTest, ShortElementsAreSkippedAndAnyLineEndIsRead)
{
    // One plan of two survives: the first element has a single attribute and no name to read,
    // while x has two, read as status and name "ok". A wall entry needs three attributes and a
    // scene two, so the shorter one in each list is dropped. The root r and the plan element x
    // show that those element names are not checked, and the lines end once in a line feed and
    // once in a lone carriage return.
    Write("<r>\n<MainPlan ScreenStatus=\"0\"/>\r<x a=\"1\" b=\"ok\">"
          "<TVWallPrePlans><e a=\"p\" b=\"ip\"/><e a=\"p\" b=\"ip\" c=\"w\"/></TVWallPrePlans>"
          "<AMBIXPrePlans><e a=\"s\"/><e a=\"s\" b=\"ip\"/></AMBIXPrePlans></x></r>");
    CMainPrePlanConfg store(Path(), nullptr);
    const QVector<MainPlanInfo> plans = All(store);
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].mainPlanName, "ok");
    EXPECT_EQ(plans[0].tvWallPlans.size(), 1);
    EXPECT_EQ(plans[0].ambixPlans.size(), 1);
}

// A name holding what XML folds (a carriage return, a line end, a tab) comes
// back as it was after any number of saves, so the plan keeps its name and
// answers to it.
TEST_F(HomePlanStoreTest, ANameRoundTripsByteForByte)
{
    const QStringList names{"a\rb", "a\r\nb", "\r", "x\ty\n", " <&>\"' ", QString::fromUtf8("早\r班")};
    for (const QString& name : names) {
        // Every name starts from a file holding only "Other" and from a new store, which keeps the
        // tested plan at index 1 for all the checks below.
        Write(File(EmptyPlan("Other")));
        CMainPrePlanConfg store(Path(), nullptr);
        ASSERT_TRUE(Add(store, name, 1, {{"10.4.0.1", name, name}}, {{"127.0.0.1", name, ""}}));
        for (int save = 0; save < 3; ++save) {
            // Each further save reads the tested plan from the file and writes it out again.
            // Escaping that is not undone exactly, such as an ampersand escaped twice, would show
            // up as a name that changes from one pass to the next.
            ASSERT_TRUE(Add(store, QString("Save %1").arg(save)));
            const QVector<MainPlanInfo> plans = All(store);
            // "Other", the tested plan and the saves so far: after the first pass, with save at 0,
            // that is 3 plans.
            ASSERT_EQ(plans.size(), save + 3);
            EXPECT_EQ(plans[1].mainPlanName.toUtf8(), name.toUtf8());
            ASSERT_EQ(plans[1].tvWallPlans.size(), 1);
            EXPECT_EQ(plans[1].tvWallPlans[0].tvWallName.toUtf8(), name.toUtf8());
            EXPECT_EQ(plans[1].tvWallPlans[0].tvWallPlanName.toUtf8(), name.toUtf8());
            EXPECT_EQ(plans[1].ambixPlans[0].planName.toUtf8(), name.toUtf8());
        }
        QString error;
        // Finding the plan by its original text shows that the name in memory is the real one and
        // not its escaped form.
        EXPECT_TRUE(store.modifyMainPlanName("Renamed", name, error)) << qPrintable(error);
        EXPECT_TRUE(store.isMainPlanExist("Renamed"));
    }
}

TEST_F(HomePlanStoreTest, AReferencedCarriageReturnIsKeptThroughASave)
{
    Write(File(EmptyPlan("a&#13;b")));
    CMainPrePlanConfg store(Path(), nullptr);
    ASSERT_TRUE(Add(store, "B"));
    // The reference has to come back as a reference. A raw carriage return in its place would be
    // read as white space the next time, and the plan would no longer answer to its name.
    EXPECT_EQ(Bytes(), File(EmptyPlan("a&#13;b") + EmptyPlan("B")));
    QString error;
    // The lookup uses a real carriage return, which is what the reference stands for once it is
    // read.
    EXPECT_TRUE(store.modifyMainPlanName("C", "a\rb", error)) << qPrintable(error);
}

// A plan of that name with that many entries, each text of that many bytes.
MainPlanInfo PlanOf(const QString& name, int entries, int textBytes = 4)
{
    MainPlanInfo plan;
    plan.mainPlanName = name;
    // The letter is ASCII, so the count of characters is also the count of bytes in UTF-8, the
    // unit of the text bound.
    const QString text(textBytes, 't');
    for (int i = 0; i < entries; ++i) {
        // Entries alternate between the lists, starting with a wall, because the bound counts both
        // lists together. With 1025 entries the plan gets 513 walls and 512 scenes, and neither
        // list alone is over 1024.
        if (i % 2)
            plan.ambixPlans << AmbixPlanInfo{text, text, QString()};
        else
            plan.tvWallPlans << TvWallPlanInfo{text, text, text};
    }
    return plan;
}

TEST_F(HomePlanStoreTest, AFileAtEveryBoundIsRead)
{
    QVector<MainPlanInfo> plans;
    // One plan fewer than the bound, which leaves the last place for the plan that reaches the
    // other bounds.
    for (int i = 0; i < kMainPlanMaxPlans - 1; ++i)
        plans << PlanOf(QString("Plan %1").arg(i), 0);
    // This plan has the longest allowed name and 1024 entries whose texts are all 1024 bytes long.
    // With 512 walls of three texts and 512 scenes of two, that is 2560 texts or 2,621,440 bytes,
    // which the byte bound still has to let through.
    plans << PlanOf(HomePlanFiles::NameOfBytes(kMainPlanMaxTextBytes, 1), kMainPlanMaxEntries, kMainPlanMaxTextBytes);
    Write(PrintMainPlans(plans));
    CMainPrePlanConfg store(Path(), nullptr);
    const QVector<MainPlanInfo> read = All(store);
    ASSERT_EQ(read.size(), kMainPlanMaxPlans);
    EXPECT_EQ(read.last().mainPlanName.toUtf8().size(), kMainPlanMaxTextBytes);
    EXPECT_EQ(read.last().tvWallPlans.size() + read.last().ambixPlans.size(), kMainPlanMaxEntries);
    EXPECT_TRUE(store.fileProblem().isEmpty());

    // The largest file accepted: the byte bound's worth of entries.
    Write(HomePlanFiles::LargestAccepted());
    EXPECT_LE(Bytes().size(), static_cast<int>(kMainPlanFileMaxBytes));
    // Guards the test itself: a helper file well below the bound would be accepted without proving
    // anything about the bound, so it has to come within one percent of it.
    EXPECT_GT(Bytes().size(), static_cast<int>(kMainPlanFileMaxBytes) * 99 / 100);
    // The same store read the earlier file before, so this also shows that a read goes to the file
    // again and does not answer from what was loaded first.
    EXPECT_EQ(All(store).size(), kMainPlanMaxPlans);
}

// Nor does the store write a file beyond the bounds: the change fails and the
// file stays as it was.
TEST_F(HomePlanStoreTest, AChangeBeyondTheBoundsWritesNothing)
{
    QVector<MainPlanInfo> plans;
    for (int i = 0; i < kMainPlanMaxPlans; ++i)
        plans << PlanOf(QString("Plan %1").arg(i), 0);
    Write(PrintMainPlans(plans));
    const QByteArray full = Bytes();
    CMainPrePlanConfg store(Path(), nullptr);
    // The file already has 1000 plans, and this one would be the 1001st.
    EXPECT_FALSE(Add(store, "One more"));
    EXPECT_TRUE(Add(store, "Plan 1", 0)); // replacing one keeps the count
    // Takes the count down to 999. The refusals that follow can then come only from the entry and
    // text bounds, and not from the number of plans.
    ASSERT_TRUE(store.deleteOneMainPagePlan("Plan 1"));
    const QByteArray room = Bytes();
    const MainPlanInfo many = PlanOf("Many", kMainPlanMaxEntries + 1);
    EXPECT_FALSE(Add(store, "Many", -1, many.tvWallPlans, many.ambixPlans));
    // A single entry is enough here, since each of its texts has 1025 bytes, one more than
    // allowed.
    const MainPlanInfo wide = PlanOf("Wide", 1, kMainPlanMaxTextBytes + 1);
    EXPECT_FALSE(Add(store, "Wide", -1, wide.tvWallPlans, wide.ambixPlans));
    EXPECT_FALSE(Add(store, QString(kMainPlanMaxTextBytes + 1, 'n')));
    EXPECT_EQ(Bytes(), room);
    // Shows that the allowed changes really reached the file, so the unchanged bytes checked above
    // are not the result of a store that never writes.
    EXPECT_NE(room, full);
}

// A change whose file would pass the byte bound is refused, says so, and
// leaves the file as it was: the store never writes a file it would refuse.
struct TooLargeCase {
    const char* name;
    std::function<bool(CMainPrePlanConfg&)> change;
};

void PrintTo(const TooLargeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlanTooLarge : public HomePlanStoreTest, public ::testing::WithParamInterface<TooLargeCase> {};

TEST_P(HomePlanTooLarge, WritesNothing)
{
    // Leaves exactly 10 bytes of room, so every change in the table has to need more than that.
    Write(HomePlanFiles::FilledTo(static_cast<qint64>(kMainPlanFileMaxBytes) - 10));
    const QByteArray full = Bytes();
    ASSERT_EQ(full.size(), static_cast<int>(kMainPlanFileMaxBytes) - 10);
    CMainPrePlanConfg store(Path(), nullptr);
    const QVector<MainPlanInfo> before = All(store);
    // The rows change the plan P1 by name, and the rename further down relies on it as well.
    ASSERT_EQ(before.first().mainPlanName, "P1");
    EXPECT_FALSE(GetParam().change(store));
    // This flag tells a refusal because of size from any other failure, which the plain false of
    // the change cannot do.
    EXPECT_TRUE(store.beyondBounds());
    EXPECT_EQ(Bytes(), full);
    EXPECT_EQ(All(store).size(), before.size());
    // A change that fits is written, and says nothing of the bounds.
    QString error;
    // P2 is as long as P1, so the file keeps its size and fits. The success must also clear the
    // flag that the refused change set.
    EXPECT_TRUE(store.modifyMainPlanName("P2", "P1", error)) << qPrintable(error);
    EXPECT_FALSE(store.beyondBounds());
    EXPECT_EQ(Bytes().size(), full.size());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HomePlanTooLarge,
    ::testing::Values(
        TooLargeCase{"ASixthPlanOfLongNames",
                     [](CMainPrePlanConfg& s) {
                         // The new plan keeps to the entry and text bounds, with 1024 entries and
                         // texts of 300 bytes, so it is the size of the file that refuses it. The
                         // two texts of each entry alone come to 614,400 bytes.
                         const QString text = HomePlanFiles::NameOfBytes(300, 1);
                         return Add(s, "Sixth", -1, QVector<TvWallPlanInfo>(kMainPlanMaxEntries, {"10.9.0.2", text, text}));
                     }},
        TooLargeCase{"AnEmptyPlan", [](CMainPrePlanConfg& s) { return Add(s, "New"); }},
        TooLargeCase{"ALongerName",
                     [](CMainPrePlanConfg& s) {
                         // The new name has 15 bytes where P1 has 2. The file would grow by 13
                         // bytes with only 10 to spare.
                         QString error;
                         return s.modifyMainPlanName("Plan one longer", "P1", error);
                     }},
        TooLargeCase{"AnEntryMore",
                     [](CMainPrePlanConfg& s) {
                         // This call replaces the lists of P1 and does not add to them. The file
                         // outgrows its spare bytes only because P1 takes less room in the
                         // prepared file than it would with this entry.
                         QString error;
                         return s.modifyOneMainPagePlan("P1", {{"10.4.0.1", "Hall", "Day"}}, {}, -1, error);
                     }}),
    [](const ::testing::TestParamInfo<TooLargeCase>& info) { return std::string(info.param.name); });

// Names restored from another system may hold bytes that are no UTF-8: each
// keeps its bytes through the saves of other plans, and two such names stay
// two plans that are found, renamed and deleted each by its own name.
TEST_F(HomePlanStoreTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    const QByteArray first = "Shift \xE9";      // Latin-1
    const QByteArray second = "Shift \xE8";     // Latin-1, one byte away
    const QByteArray third = "Cut \xE6\x97";    // a character cut short
    // The byte FF never occurs in UTF-8, and C0 AF is an overlong form that decoders must reject.
    // The entry therefore tests the texts inside a list in the same way as the three plan names.
    const QByteArray entry = "            <TVWallPlan TVWallPlanName=\"Day \xFF\" DevIP=\"10.4.0.1\" "
                             "TVWallName=\"Hall \xC0\xAF\"/>\r\n";
    const QByteArray withEntry = "    <MainPlan ScreenStatus=\"-1\" MainPlanName=\"" + third +
                                 "\">\r\n        <TVWallPrePlans>\r\n" + entry +
                                 "        </TVWallPrePlans>\r\n    </MainPlan>\r\n";
    Write(File(EmptyPlan(first) + EmptyPlan(second) + withEntry));
    CMainPrePlanConfg store(Path(), nullptr);
    QVector<MainPlanInfo> plans = All(store);
    ASSERT_EQ(plans.size(), 3);
    // Plain decoding would turn both E9 and E8 into the same replacement character and make two
    // plans into one name. The names have to stay different in memory for the delete and rename
    // below to reach the right plan.
    EXPECT_NE(plans[0].mainPlanName, plans[1].mainPlanName);

    ASSERT_TRUE(Add(store, "Other"));
    EXPECT_EQ(Bytes(), File(EmptyPlan(first) + EmptyPlan(second) + withEntry + EmptyPlan("Other")));
    // Uses the name exactly as the store returned it, the only form in which a caller can hold
    // such a name. Only the second plan may go, although the first differs from it by a single
    // byte.
    EXPECT_TRUE(store.deleteOneMainPagePlan(plans[1].mainPlanName));
    EXPECT_EQ(Bytes(), File(EmptyPlan(first) + withEntry + EmptyPlan("Other")));
    QString error;
    EXPECT_TRUE(store.modifyMainPlanName("Renamed", plans[0].mainPlanName, error)) << qPrintable(error);
    EXPECT_EQ(Bytes(), File(EmptyPlan("Renamed") + withEntry + EmptyPlan("Other")));
    // The plan saved again as it was read keeps its entry's bytes.
    ASSERT_TRUE(Add(store, plans[2].mainPlanName, -1, plans[2].tvWallPlans));
    // Saving an existing name moves the plan to the end, so only the order differs here, while
    // every byte of the entry stays the same.
    EXPECT_EQ(Bytes(), File(EmptyPlan("Renamed") + EmptyPlan("Other") + withEntry));
}

// A file that cannot be read: every operation fails, nothing is written, and the
// cause is named once in the log.
struct DamagedCase {
    const char* name;
    // Creates the damaged file at the given path. It runs before the store is made, so the store's
    // constructor already meets the damage.
    std::function<void(const QString& path)> make;
    const char* problem; // a part of the cause (empty: any cause)
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlanDamagedFile : public HomePlanStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

// Also checks the number of bytes written, because a file cut short could be refused for a
// different reason than the row means to test.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST_P(HomePlanDamagedFile, IsLeftAsItIsAndNamed)
{
    GetParam().make(Path());
    // For a pipe this is only the marker text from Bytes, so in that row the comparison at the end
    // shows that the path still holds something other than a regular file.
    const QByteArray before = Bytes();
    // Has to exist before the store, so that a line logged by the constructor is counted too.
    LogLines log;
    CMainPrePlanConfg store(Path(), nullptr);
    QVector<MainPlanInfo> plans;
    QString error;
    EXPECT_FALSE(store.getAllMainPlanInfo(plans, error));
    EXPECT_EQ(error, "Prase xml failed");
    // Needed next to the check below, because every text contains the empty string: a row that
    // names no cause would otherwise pass with no problem reported at all.
    EXPECT_FALSE(store.fileProblem().isEmpty());
    EXPECT_TRUE(store.fileProblem().contains(GetParam().problem)) << qPrintable(store.fileProblem());
    EXPECT_FALSE(Add(store, "A"));
    EXPECT_FALSE(store.deleteOneMainPagePlan("A"));
    EXPECT_FALSE(store.deleteSubPlans("A", 0));
    EXPECT_FALSE(store.isMainPlanExist("A"));
    EXPECT_FALSE(store.modifyMainPlanName("B", "A", error));
    // The error text depends on the operation and not on the kind of damage, and is matched letter
    // by letter here and in the two checks that follow.
    EXPECT_EQ(error, "Prase xml failed");
    EXPECT_FALSE(store.modifyScreenStatus("A", 1, error));
    EXPECT_EQ(error, "Parse xml failed");
    EXPECT_FALSE(store.modifyOneMainPagePlan("A", {}, {}, 1, error));
    EXPECT_EQ(error, Path() + " is empty");
    EXPECT_EQ(Bytes(), before);
    // The constructor and all the operations above met the same damage, yet the path may appear in
    // just one log line.
    EXPECT_EQ(log.Containing(Path()).size(), 1) << qPrintable(log.Containing(Path()).join('\n'));
    // Only the damaged file may be in the directory, with no scratch file or copy beside it. The
    // System filter is needed for the row with the pipe, which QDir would otherwise leave out.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

// An existing file of zero bytes counts as damaged, unlike a missing one, which the store creates.
// Two rows show how the bounds divide the work: 100,000 plans are refused for the size of the
// file, while 60,000 still fit in it and are refused for their number.
INSTANTIATE_TEST_SUITE_P(
    Files, HomePlanDamagedFile,
    ::testing::Values(DamagedCase{"ZeroBytes", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); },
                                  ""},
                      DamagedCase{"BrokenXml",
                                  [](const QString& p) {
                                      // The text stops inside plan A, with neither the plan nor
                                      // the root closed. The part that could be read must not be
                                      // returned as a plan.
                                      QFile f(p);
                                      f.open(QIODevice::WriteOnly);
                                      f.write("<MainPagePreplan>\r\n    <MainPlan ScreenStatus=\"0\" MainPlanName=\"A\">");
                                  },
                                  ""},
                      DamagedCase{"DocumentType",
                                  [](const QString& p) {
                                      QFile f(p);
                                      f.open(QIODevice::WriteOnly);
                                      f.write("<!DOCTYPE r [<!ENTITY e \"x\">]><r/>");
                                  },
                                  "document type"},
                      DamagedCase{"NestedThirtyThousandLevels",
                                  [](const QString& p) {
                                      QFile f(p);
                                      f.open(QIODevice::WriteOnly);
                                      f.write(HostileXml::Nested(30000).c_str());
                                  },
                                  "deeper than 64 levels"},
                      DamagedCase{"EntityBlowUp",
                                  [](const QString& p) {
                                      QFile f(p);
                                      f.open(QIODevice::WriteOnly);
                                      f.write(HostileXml::Laughs(5000).c_str());
                                  },
                                  "entity declaration"},
                      DamagedCase{"NotARegularFile", [](const QString& p) { ::mkfifo(QFile::encodeName(p), 0600); },
                                  "not a regular file"},
                      DamagedCase{"ASecondRootElement",
                                  [](const QString& p) {
                                      Put(p, File(EmptyPlan("A")) + "<MainPagePreplan>\r\n" + EmptyPlan("B") +
                                                 "</MainPagePreplan>\r\n");
                                  },
                                  "content after the root element (line 5)"},
                      DamagedCase{"TextAfterTheRoot",
                                  [](const QString& p) { Put(p, File(EmptyPlan("A")) + "  and more\r\n"); },
                                  "(line 5)"},
                      DamagedCase{"TooManyPlans",
                                  [](const QString& p) {
                                      QByteArray plans;
                                      // The loop includes the bound itself and so writes 1001
                                      // plans, one too many.
                                      for (int i = 0; i <= kMainPlanMaxPlans; ++i)
                                          plans += EmptyPlan(QByteArray::number(i));
                                      Put(p, File(plans));
                                  },
                                  "more than 1000 plans"},
                      DamagedCase{"APlanOfTooManyEntries",
                                  [](const QString& p) {
                                      Put(p, PrintMainPlans({PlanOf("A", 0), PlanOf("B", kMainPlanMaxEntries + 1)}));
                                  },
                                  "a plan of more than 1024 entries (line 4)"},
                      DamagedCase{"ANameTooLong",
                                  [](const QString& p) {
                                      Put(p, File(EmptyPlan(HomePlanFiles::NameOfBytes(kMainPlanMaxTextBytes + 1, 0)
                                                                .toUtf8())));
                                  },
                                  "a name longer than 1024 bytes (line 3)"},
                      DamagedCase{"AnEntryNameTooLong",
                                  [](const QString& p) {
                                      Put(p, PrintMainPlans({PlanOf("A", 3, kMainPlanMaxTextBytes + 1)}));
                                  },
                                  "a name longer than 1024 bytes (line 5)"},
                      DamagedCase{"HundredThousandPlans",
                                  [](const QString& p) { Put(p, HomePlanFiles::ManyPlans(100000)); },
                                  "larger than"},
                      DamagedCase{"SixtyThousandPlans",
                                  [](const QString& p) { Put(p, HomePlanFiles::ManyPlans(60000)); },
                                  "more than 1000 plans"},
                      DamagedCase{"AFifteenMebibyteName",
                                  [](const QString& p) { Put(p, HomePlanFiles::FifteenMebibyteName()); },
                                  "larger than"},
                      DamagedCase{"TooLarge",
                                  [](const QString& p) {
                                      QFile f(p);
                                      f.open(QIODevice::WriteOnly);
                                      // Sets the length to one byte over the bound without writing
                                      // any content.
                                      f.resize(static_cast<qint64>(kMainPlanFileMaxBytes) + 1);
                                  },
                                  "larger than"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(HomePlanStoreTest, WithoutADataDirectoryThereIsNoFile)
{
    // An empty path stands for a missing data directory. Every operation has to fail without
    // falling back to some other place.
    CMainPrePlanConfg store(QString(), nullptr);
    QVector<MainPlanInfo> plans;
    QString error;
    EXPECT_FALSE(store.getAllMainPlanInfo(plans, error));
    EXPECT_EQ(error, "file path is empty");
    EXPECT_FALSE(Add(store, "A"));
    EXPECT_FALSE(store.deleteOneMainPagePlan("A"));
    EXPECT_FALSE(store.modifyMainPlanName("B", "A", error));
    // Both names are given here, so this text comes from the missing path. A rename reports that
    // in the same words as a missing name.
    EXPECT_EQ(error, "Empty inputs");
    // A file name joined to an empty directory would end up in the root directory, and a bare one
    // in the working directory. Neither may appear.
    EXPECT_FALSE(QFile::exists("/MainPagePrePlan.xml"));
    EXPECT_FALSE(QFile::exists("MainPagePrePlan.xml"));
}

// A save killed before its rename leaves its scratch file: the next start
// removes it, keeps the file as it was, and the next change is written whole.
TEST_F(HomePlanStoreTest, AKilledSaveLeavesNothingAfterTheNextStart)
{
    {
        CMainPrePlanConfg store(Path(), nullptr);
        ASSERT_TRUE(Add(store, "A"));
    }
    const QByteArray before = Bytes();
    // The save of B is cut off after its scratch file is written and before the rename, so the
    // real file must still hold only A.
    ASSERT_TRUE(testsupport::SaveKilledBeforeItsRename([&] {
        CMainPrePlanConfg store(Path(), nullptr);
        Add(store, "B");
    }));
    // Checks the starting point: without a scratch file left behind, the clean-up tested below
    // would have nothing to remove.
    ASSERT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the killed save left nothing";

    CMainPrePlanConfg store(Path(), nullptr);
    // No operation has been called on the new store yet, so the removal has to be the work of its
    // constructor.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MainPagePrePlan.xml"});
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(Add(store, "B"));
    QTemporaryDir control;
    // A second store in another directory goes through the same two changes without a break. Its
    // file shows what the recovered one must look like, down to the byte.
    CMainPrePlanConfg unbroken(control.filePath("MainPagePrePlan.xml"), nullptr);
    ASSERT_TRUE(Add(unbroken, "A"));
    ASSERT_TRUE(Add(unbroken, "B"));
    QFile expected(control.filePath("MainPagePrePlan.xml"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(Bytes(), expected.readAll());
}

TEST_F(HomePlanStoreTest, AFileThatCannotBeWrittenKeepsItsBytes)
{
    CMainPrePlanConfg store(Path(), nullptr);
    ASSERT_TRUE(Add(store, "A"));
    const QByteArray before = Bytes();
    // The directory is closed to writing and not the file, because a save creates a scratch file
    // there and renames it over the old one, and both need write access to the directory. The mode
    // is put back afterwards so that the temporary directory can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()), 0500), 0);
    {
        // Permission bits do not hold back a process that may override them, such as one run by
        // root. The scope limits this to the one change that has to fail.
        const testsupport::WithoutFileOverride obeyModes;
        EXPECT_FALSE(Add(store, "B"));
    }
    ::chmod(QFile::encodeName(m_dir.path()), 0700);
    EXPECT_EQ(Bytes(), before);
}

// The disk takes no more: the store says so, and the file keeps every byte.
TEST_F(HomePlanStoreTest, AChangeTheFullDiskRefusesKeepsTheFileAndSaysWhy)
{
    CMainPrePlanConfg store(Path(), nullptr);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(Add(store, name, 1, kWalls, kScenes));
    const QByteArray before = Bytes();
    bool added, deleted;
    {
        // Half the old size is chosen so that the deletion fails as well. Without A the file still
        // holds two of three equal plans, about two thirds of its size, which is more than the
        // limit.
        testsupport::FullDisk disk(before.size() / 2);
        ASSERT_TRUE(disk.active());
        added = Add(store, "D", 1, kWalls, kScenes);
        deleted = store.deleteOneMainPagePlan("A");
    }
    EXPECT_FALSE(added);
    EXPECT_FALSE(deleted);
    // The reason stays available after the failed changes and after the disk has room again.
    EXPECT_EQ(store.writeProblem(), "the disk is full");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MainPagePrePlan.xml"});
    EXPECT_EQ(All(store).size(), 3);
}

// The plan file the disk will not give back, from the store's first read or
// only while a change reads it: every change is refused, the file keeps its
// bytes with nothing beside it, the store says the system failed the read,
// and once it reads again a change keeps every plan.
class HomePlanUnreadFile : public HomePlanStoreTest, public ::testing::WithParamInterface<testsupport::ReadFault> {};

TEST_P(HomePlanUnreadFile, RefusesEveryChangeAndKeepsTheFile)
{
    CMainPrePlanConfg writer(Path(), nullptr);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(Add(writer, name, 1, kWalls, kScenes));
    const QByteArray before = Bytes();
    std::unique_ptr<CMainPrePlanConfg> store;
    // For faults that begin later, the store first reads the file successfully. It then knows
    // three plans and must still refuse to change them once the file cannot be read.
    if (!GetParam().atStart) {
        store.reset(new CMainPrePlanConfg(Path(), nullptr));
        ASSERT_EQ(All(*store).size(), 3);
    }
    QString error;
    {
        // The fault repeats on every matching call, because each operation below reads the file
        // again and a single failure would let the later ones through.
        testsupport::IoFault fault(GetParam().call, QFile::encodeName(Path()).toStdString(), EIO, 0,
                                   testsupport::IoFault::kEveryTime);
        // For faults at the start, the constructor itself meets the failing read. It must not take
        // the file for a missing one and put an empty file in its place.
        if (!store)
            store.reset(new CMainPrePlanConfg(Path(), nullptr));
        QVector<MainPlanInfo> plans;
        EXPECT_FALSE(store->getAllMainPlanInfo(plans, error));
        EXPECT_TRUE(store->readFailed());
        EXPECT_EQ(store->readError(), EIO);
        EXPECT_FALSE(Add(*store, "D"));
        EXPECT_FALSE(store->deleteOneMainPagePlan("A"));
        EXPECT_FALSE(store->modifyMainPlanName("Z", "B", error));
        // Shows that the fault was really met, so the refusals above are not due to something
        // else.
        EXPECT_GT(fault.failures(), 0);
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MainPagePrePlan.xml"});
    // The same store is used and no new one is made, so a failed read must not leave it refusing
    // for good.
    ASSERT_TRUE(Add(*store, "D"));
    EXPECT_FALSE(store->readFailed());
    const QVector<MainPlanInfo> plans = All(*store);
    ASSERT_EQ(plans.size(), 4);
    EXPECT_EQ(plans[0].mainPlanName, "A");
    EXPECT_EQ(plans[2].mainPlanName, "C");
    EXPECT_EQ(plans[2].tvWallPlans.size(), 2);
    EXPECT_EQ(plans[3].mainPlanName, "D");
}

INSTANTIATE_TEST_SUITE_P(Reads, HomePlanUnreadFile, ::testing::ValuesIn(testsupport::kReadFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Each call of the save failed in turn: the file keeps its bytes, the reason
// is given, nothing is left beside it, and the next change keeps every plan.
class HomePlanStoreFaultTest : public HomePlanStoreTest, public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(HomePlanStoreFaultTest, KeepsTheOldFileAndEveryPlan)
{
    CMainPrePlanConfg store(Path(), nullptr);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(Add(store, name, 1, kWalls, kScenes));
    const QByteArray before = Bytes();
    bool added;
    {
        // The fault is set on the directory and not on the plan file alone, so that it also covers
        // the scratch file a save writes there.
        testsupport::IoFault fault(GetParam(), m_dir.path().toStdString(), EIO);
        added = Add(store, "D", 1, kWalls, kScenes);
        // A save that never makes the chosen call would go through untouched, and the row would
        // test nothing.
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(added);
    // The text follows from the error code: EIO gives this one, while a full disk is reported in
    // other words.
    EXPECT_EQ(store.writeProblem(), "the disk reported a fault");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MainPagePrePlan.xml"});
    ASSERT_TRUE(Add(store, "E", 1, kWalls, kScenes));
    QStringList names;
    for (const MainPlanInfo& plan : All(store))
        names << plan.mainPlanName;
    // D must be absent. The refused plan may not linger in memory and slip into the file with the
    // next successful save.
    EXPECT_EQ(names, QStringList({"A", "B", "C", "E"}));
}

INSTANTIATE_TEST_SUITE_P(EachCall, HomePlanStoreFaultTest, ::testing::ValuesIn(testsupport::kSaveCalls),
                         testsupport::IoCallCaseName());

} // namespace
