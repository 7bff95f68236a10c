// Importing a room layout: chosen by the operator (the file chooser, the
// import button or a click on the blank page) or the stored one at start.
#include "CaseName.h"
#include "ClimoraFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using Import = ClimoraFixture;

// Two controls side by side, the first ending at x = 331 and the second starting at 340, well
// within the pixel limit, so tests using it see no refusal from the layout itself.
const QByteArray kGoodLayout = LayoutJson({LayoutComponent(7, 0, 0, 331, 230), LayoutComponent(12, 340, 0, 350, 242)});

// A file that cannot be opened gives empty bytes, the same result as an empty file.
QByteArray BindingFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(Import, CancellingTheFileChooserChangesNothing)
{
    ASSERT_NE(RequestPage(), nullptr);
    // An empty answer stands for a cancelled chooser. Answers are queued before the click, because
    // the import asks for the file while the click is handled.
    m_files.PushAnswer(QString());
    Click(Button("btnImport"));
    ASSERT_EQ(m_files.Requests().size(), 1);
    EXPECT_EQ(m_files.Requests()[0].caption, "Open File");
    EXPECT_EQ(m_files.Requests()[0].filter, "json File (*.json)");
    // Index 0 of the stack is the blank page, index 1 the panel.
    EXPECT_EQ(Stack()->currentIndex(), 0);
    EXPECT_TRUE(m_boxes.Boxes().isEmpty());
    EXPECT_TRUE(StoredLayoutPath().isEmpty());
}

TEST_F(Import, AGoodLayoutShowsThePanelAndIsRemembered)
{
    ASSERT_NE(RequestPage(), nullptr);
    const QString path = WriteLayout("room.json", kGoodLayout);
    QFile(BindingFilePath()).remove();
    {
        // The inner block closes the file, and so writes it out, before the import touches it. Its
        // bound device gives the import something to clear.
        QFile file(BindingFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AmbixComponentBindInfo>\n    <Device ID=\"lamp-1\" "
                   "name=\"Lamp\" type=\"CommLight\" bBind=\"1\"/>\n</AmbixComponentBindInfo>\n");
    }
    m_files.PushAnswer(path);
    // A click on the blank page's invitation imports as the import button does.
    Click(m_page->findChild<QWidget*>("wgtImport"));
    EXPECT_EQ(Stack()->currentIndex(), 1);
    EXPECT_EQ(StoredLayoutPath(), path);
    EXPECT_EQ(m_boxes.Texts(), QStringList({"import file success"}));
    EXPECT_EQ(m_boxes.Boxes()[0].title, "Prompt");
    EXPECT_TRUE(TestSupport::IsSuccessBox(m_boxes.Boxes()[0])) << "the information icon and OK";
    // The operator log gets exactly one row, naming the full path of the file.
    EXPECT_EQ(OperatorLog(), QStringList({"Ambix Import Config[" + path + "]"}));
    EXPECT_FALSE(BindingFileBytes(BindingFilePath()).contains("<Device")) << "the new controls start unbound";
}

// `box` is the whole text of the one box expected, not a part of it.
struct RefusedImport {
    const char* what;
    QByteArray json;
    QString box;
};

// Lets googletest name the case in its messages instead of printing the bytes of the struct.
void PrintTo(const RefusedImport& c, std::ostream* os)
{
    *os << c.what;
}

class RefusedImports : public ClimoraFixture, public ::testing::WithParamInterface<RefusedImport> {};

TEST_P(RefusedImports, ShowTheReasonAndChangeNothing)
{
    ASSERT_NE(RequestPage(), nullptr);
    // Stored after the page is requested, unlike in the tests of the start. The path differs from
    // the imported file's, so a refusal that replaced or cleared it would be noticed.
    StoreLayoutPath("/earlier/room.json");
    m_files.PushAnswer(WriteLayout("room.json", GetParam().json));
    Click(Button("btnImport"));
    EXPECT_EQ(m_boxes.Texts(), QStringList({GetParam().box}));
    EXPECT_EQ(Stack()->currentIndex(), 0);
    EXPECT_EQ(StoredLayoutPath(), "/earlier/room.json") << "a manual import keeps the stored path";
    EXPECT_TRUE(OperatorLog().isEmpty());
}

// The broken JSON is 11 bytes long, so the error is reported at its very end. The rectangle
// reaches x = 16000 + 1000 = 17000, past 16384. The tablet layout has a valid rectangle, so only
// its kind, the 1 passed to LayoutJson, can cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedImports,
    ::testing::Values(RefusedImport{"not JSON", "{\"pages\": [", "room.json: not valid JSON (at byte 11)"},
                      RefusedImport{"a rectangle past the limit",
                                    LayoutJson({LayoutComponent(7, 16000, 0, 1000, 100)}),
                                    "room.json: pages[0].components[0]: the rectangle reaches past 16384 pixels"},
                      RefusedImport{"a tablet layout", LayoutJson({LayoutComponent(7, 0, 0, 10, 10)}, 1),
                                    "This config is pad config,not pc config"}),
    [](const ::testing::TestParamInfo<RefusedImport>& info) { return CaseName(info.param.what); });

// An empty list of pages is a valid layout, not a refused one: it takes the same path as a full
// layout, success box included.
TEST_F(Import, ALayoutWithoutPagesIsRememberedAndShowsTheEmptyPanel)
{
    ASSERT_NE(RequestPage(), nullptr);
    const QString path = WriteLayout("empty.json", "{\"pages\": []}");
    m_files.PushAnswer(path);
    Click(Button("btnImport"));
    EXPECT_EQ(Stack()->currentIndex(), 1);
    EXPECT_EQ(StoredLayoutPath(), path);
    EXPECT_EQ(m_boxes.Texts(), QStringList({"import file success"}));
}

TEST_F(Import, TheStoredLayoutIsImportedAgainAtTheStart)
{
    const QString path = WriteLayout("room.json", kGoodLayout);
    // The path must be stored before the page is requested, since the start reads it.
    StoreLayoutPath(path);
    ASSERT_NE(RequestPage(), nullptr);
    // The import at the start need not be done when RequestPage returns, so its result is waited
    // for.
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1; }));
    EXPECT_TRUE(m_files.Requests().isEmpty()) << "no question";
    EXPECT_TRUE(m_boxes.Boxes().isEmpty()) << "no success box for the automatic import";
    EXPECT_TRUE(OperatorLog().isEmpty()) << "no log row for the automatic import";
    EXPECT_EQ(StoredLayoutPath(), path);
}

TEST_F(Import, AStoredLayoutThatNoLongerImportsIsForgotten)
{
    // This file can be read but its content is refused, which clears the stored path at the start.
    // The same refusal in an import by hand leaves the path alone.
    StoreLayoutPath(WriteLayout("room.json", "no json"));
    ASSERT_NE(RequestPage(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !m_boxes.Boxes().isEmpty(); }));
    EXPECT_EQ(m_boxes.Texts(), QStringList({"room.json: not valid JSON (at byte 1)"}));
    EXPECT_EQ(Stack()->currentIndex(), 0);
    EXPECT_TRUE(StoredLayoutPath().isEmpty()) << "the next start no longer tries it";
}

// A stored layout the start cannot read (a drive not mounted yet, a folder in
// its place) is said and kept: the next start tries it again.
struct UnreadLayout {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // path as their argument.
    void (*make)(const QString& path);
    QString box;
};

void PrintTo(const UnreadLayout& c, std::ostream* os)
{
    *os << c.what;
}

class UnreadLayouts : public ClimoraFixture, public ::testing::WithParamInterface<UnreadLayout> {};

TEST_P(UnreadLayouts, AreKeptForTheNextStart)
{
    const QString path = UserDir() + "/media/room.json";
    // The obstacle is put in place before the page is requested, so the first attempt at the start
    // already meets it.
    GetParam().make(path);
    StoreLayoutPath(path);
    ASSERT_NE(RequestPage(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !m_boxes.Boxes().isEmpty(); }));
    EXPECT_EQ(m_boxes.Texts(), QStringList({GetParam().box}));
    EXPECT_EQ(Stack()->currentIndex(), 0);
    EXPECT_EQ(StoredLayoutPath(), path);
}

// The missing case creates nothing, not even the media folder. In the other, mkpath makes
// room.json itself a directory, so the path exists but is no regular file.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadLayouts,
    ::testing::Values(UnreadLayout{"missing", [](const QString&) {}, "room.json: no such file"},
                      UnreadLayout{"a folder in its place",
                                   [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
                                   "room.json: not a regular file"}),
    [](const ::testing::TestParamInfo<UnreadLayout>& info) { return CaseName(info.param.what); });

TEST_F(Import, ADamagedBindingFileIsMovedAsideAndReportedOnce)
{
    {
        QFile file(BindingFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The XML breaks off inside a tag, so it cannot be parsed.
        file.write("<AmbixComponentBindInfo><Device");
    }
    // The layout itself is good and the automatic import shows no success box, so the one box
    // awaited can only be about the binding file.
    StoreLayoutPath(WriteLayout("room.json", kGoodLayout));
    ASSERT_NE(RequestPage(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !m_boxes.Boxes().isEmpty(); }));
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    // Only the beginning is compared: what follows ".bad-" in the new name is left open.
    EXPECT_TRUE(m_boxes.Texts()[0].startsWith("The binding file could not be read and was moved to " + BindingFilePath() +
                                              ".bad-"))
        << m_boxes.Texts()[0].toStdString();
    m_files.PushAnswer(WriteLayout("other.json", kGoodLayout));
    Click(Button("btnImport"));
    EXPECT_EQ(m_boxes.Texts().size(), 2) << "reported once: the second box is the import's own";
}

} // namespace
