// The binding file names its layout by the layout's ordered controls (each
// control's name and type): a layout file saved again with other spacing or
// key order keeps its bindings; a file naming the layout by the digest of
// its bytes, as the previous version wrote it, is taken once and rewritten;
// a layout whose controls changed binds nothing and keeps the file.
// A room-layout import ("导入") is whole: it stores the layout choice, then
// empties the binding file naming the new layout. A run cut off between the
// two writes (the process ends at the binding file's rename, as a power cut
// would end it) leaves the next start with the new layout and the old
// layout's bindings: it binds none of the new layout's controls, keeps the
// file as it is, and says so.
#include "CaseName.h"
#include "PanelFixture.h"
#include "ProbeControls.h"

#include <IoFaults.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>

#include <ostream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::vector<Binding> kLampAndDimmerBound = {{"lamp-1", "Ceiling lamp", "CommLight", "1"},
                                                  {"dimmer-1", "Desk dimmer", "LevelLight", "1"}};

QString ByteDigest(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

class ImportCut : public PanelFixture {
protected:
    // Imports `layout` in a child process that ends at the binding file's
    // rename, as a power cut would end it.
    void ImportCutAtTheBindingFile(const QString& layout)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60); // never left waiting
            testsupport::IoFault cut(testsupport::IoCall::Rename, QFile::encodeName(BindingFilePath()).toStdString(),
                                     testsupport::IoFault::kEndProcess);
            m_files.PushAnswer(layout);
            Click(Button("btnImport"));
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        ASSERT_EQ(WEXITSTATUS(status), testsupport::IoFault::kEndedStatus) << "not cut at the binding file";
    }

    ProbeControl* Control(int i) const { return static_cast<ProbeControl*>(Operator()->control(i)); }

    // The lamp and dimmer bound, in a file naming the layout at `path` as
    // the previous version did: by the digest of its bytes.
    void WriteBindingsNamedByBytes(const QString& path)
    {
        WriteBindings(kLampAndDimmerBound);
        QByteArray older = BindingBytes();
        const QByteArray root = "<AmbixComponentBindInfo";
        older.replace(root, root + " layout=\"" + QFile::encodeName(path) + "\" layoutDigest=\"" +
                                ByteDigest(path).toLatin1() + "\"");
        QFile file(BindingFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
};

// The second layout: another lamp and dimmer in the same places and a
// curtain; or another file of the same ordered controls, as two identical
// rooms have them (the common case).
struct CutCase {
    const char* what;
    const char* file;
    std::vector<std::string> components;
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.what;
}

class ImportCutBetweenWrites : public ImportCut, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ImportCutBetweenWrites, ANextStartAfterAnImportCutBetweenItsWritesBindsNothingAndKeepsTheFile)
{
    // The first layout's lamp and dimmer, bound as a run of an older version left them.
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}, {"dimmer-1", "Desk dimmer", "LevelLight", "1"}});
    ASSERT_NO_FATAL_FAILURE(
        StartWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(12, 110, 0, 100, 100)}));
    ASSERT_TRUE(Control(0)->m_bound);
    ASSERT_TRUE(Control(1)->m_bound);
    const QString first = StoredLayoutPath();
    const QByteArray bindings = BindingBytes();
    const QString second = WriteLayout(GetParam().file, LayoutJson(GetParam().components));
    const int controls = static_cast<int>(GetParam().components.size());
    Pump();

    ASSERT_NO_FATAL_FAILURE(ImportCutAtTheBindingFile(second));
    ASSERT_EQ(StoredLayoutPath(), second) << "the layout choice was written";
    ASSERT_EQ(BindingBytes(), bindings) << "the bindings were not";
    ASSERT_NE(first, second);

    // The next start shows the new layout and binds none of its controls.
    int seen = m_boxes.Texts().size();
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == controls; }));
    Pump();
    for (int i = 0; i < controls; ++i) {
        EXPECT_FALSE(Control(i)->m_bound) << "control " << i;
        EXPECT_STREQ(Control(i)->getDeviceInfo()->ID, "") << "control " << i;
    }
    EXPECT_EQ(BindingBytes(), bindings) << "the file is kept as it is";
    EXPECT_EQ(m_boxes.Texts().mid(seen),
              QStringList{QCoreApplication::translate(
                              "QAmbixMainWidget",
                              "The bindings in %1 were made for the room layout %2, not for %3. No control is "
                              "bound, and the file is kept as it is: bind the controls again in the configuration "
                              "dialog.")
                              .arg(QDir::toNativeSeparators(BindingFilePath()), QDir::toNativeSeparators(first),
                                   QDir::toNativeSeparators(second))});

    // And so at every start, until the operator binds again.
    seen = m_boxes.Texts().size();
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == controls; }));
    Pump();
    EXPECT_FALSE(Control(0)->m_bound);
    EXPECT_FALSE(Control(1)->m_bound);
    EXPECT_EQ(m_boxes.Texts().size(), seen + 1);
    EXPECT_EQ(BindingBytes(), bindings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportCutBetweenWrites,
    ::testing::Values(CutCase{"another lamp and dimmer and a curtain",
                              "hall.json",
                              {LayoutComponent(7, 0, 0, 120, 90), LayoutComponent(12, 130, 0, 120, 90),
                               LayoutComponent(10, 260, 0, 120, 90)}},
                      CutCase{"another file of the same controls",
                              "room2.json",
                              {LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(12, 110, 0, 100, 100)}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return CaseName(info.param.what); });

// An import that is not cut off starts the new layout unbound, and the next
// start shows it so, without a word.
TEST_F(ImportCut, AWholeImportStartsTheNewLayoutUnboundAndTheNextStartSaysNothing)
{
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}});
    ASSERT_NO_FATAL_FAILURE(StartWithLayout({LayoutComponent(7, 0, 0, 100, 100)}));
    ASSERT_TRUE(Control(0)->m_bound);
    const QString second = WriteLayout("hall.json", LayoutJson({LayoutComponent(7, 0, 0, 120, 90)}));
    m_files.PushAnswer(second);
    Click(Button("btnImport"));
    ASSERT_TRUE(WaitFor([&] { return Operator()->controlCount() == 1 && !Control(0)->m_bound; }));
    EXPECT_EQ(m_boxes.Texts(), QStringList{"import file success"});
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 1; }));
    Pump();
    EXPECT_FALSE(Control(0)->m_bound);
    EXPECT_EQ(m_boxes.Texts(), QStringList{"import file success"}) << "nothing more said";
    EXPECT_TRUE(BindingBytes().contains("layoutDigest")) << BindingBytes().constData();
}

// The lamp and dimmer layout, and the same saved again by another tool:
// other spacing, other key order, the same controls in the same order.
const std::vector<std::string> kLampAndDimmer = {LayoutComponent(7, 0, 0, 100, 100),
                                                 LayoutComponent(12, 110, 0, 100, 100)};
const QByteArray kLampAndDimmerResaved =
    "{\n    \"pages\": [\n        {\"components\": [\n"
    "            {\"height\": 100, \"width\": 100, \"y\": 0, \"x\": 0, \"type\": 7},\n"
    "            {\"height\": 100, \"width\": 100, \"y\": 0, \"x\": 110, \"type\": 12}\n"
    "        ]}\n    ],\n    \"kind\": 0\n}\n";

QString DigestIn(const QByteArray& bindingFile)
{
    QDomDocument doc;
    doc.setContent(bindingFile);
    return doc.documentElement().attribute("layoutDigest");
}

TEST_F(ImportCut, ALayoutSavedAgainWithOtherSpacingAndKeyOrderKeepsItsBindings)
{
    WriteBindings(kLampAndDimmerBound);
    ASSERT_NO_FATAL_FAILURE(StartWithLayout(kLampAndDimmer));
    ASSERT_TRUE(WaitFor([this] { return !DigestIn(BindingBytes()).isEmpty(); })) << BindingBytes().constData();
    const QByteArray bindings = BindingBytes();
    const QString path = StoredLayoutPath();
    ASSERT_EQ(WriteLayout("room.json", kLampAndDimmerResaved), path);
    ASSERT_NE(ByteDigest(path), DigestIn(bindings)) << "the bytes differ";

    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 2; }));
    Pump();
    EXPECT_TRUE(Control(0)->m_bound);
    EXPECT_TRUE(Control(1)->m_bound);
    EXPECT_STREQ(Control(1)->getDeviceInfo()->ID, "dimmer-1");
    EXPECT_EQ(m_boxes.Texts(), QStringList()) << "nothing said";
    EXPECT_EQ(BindingBytes(), bindings);
    EXPECT_TRUE(BindingBytes().contains(QFile::encodeName(path))) << "the layout's path is still named";
}

// The previous version named the layout by the digest of its bytes: the
// layout file as it is then is the file's layout; it binds, and the file
// names the layout's controls from then on, written once.
TEST_F(ImportCut, AFileNamingTheLayoutByItsBytesBindsAndIsRewrittenOnce)
{
    const QString path = WriteLayout("room.json", LayoutJson(kLampAndDimmer));
    ASSERT_NO_FATAL_FAILURE(WriteBindingsNamedByBytes(path));
    ASSERT_NO_FATAL_FAILURE(StartWithLayout(kLampAndDimmer));
    ASSERT_EQ(StoredLayoutPath(), path);
    Pump();
    EXPECT_TRUE(Control(0)->m_bound);
    EXPECT_TRUE(Control(1)->m_bound);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
    const QByteArray rewritten = BindingBytes();
    EXPECT_NE(DigestIn(rewritten), ByteDigest(path)) << "the file names the layout's controls now";
    EXPECT_FALSE(DigestIn(rewritten).isEmpty());
    EXPECT_TRUE(rewritten.contains("lamp-1") && rewritten.contains("dimmer-1")) << rewritten.constData();

    // Saved again by another tool: still the same layout.
    WriteLayout("room.json", kLampAndDimmerResaved);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 2; }));
    Pump();
    EXPECT_TRUE(Control(0)->m_bound);
    EXPECT_TRUE(Control(1)->m_bound);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
    EXPECT_EQ(BindingBytes(), rewritten) << "written once";
}

// The layout file at the same path now holds other controls (a curtain in
// place of the dimmer): the start binds nothing, keeps the file, and says so;
// an old byte digest that is not the present file's is no match either.
struct ChangedLayoutCase {
    const char* what;
    bool byteDigest; // the file names the layout as the previous version did
};

void PrintTo(const ChangedLayoutCase& c, std::ostream* os)
{
    *os << c.what;
}

class ChangedLayout : public ImportCut, public ::testing::WithParamInterface<ChangedLayoutCase> {};

TEST_P(ChangedLayout, BindsNothingKeepsTheFileAndSaysSo)
{
    const QString path = WriteLayout("room.json", LayoutJson(kLampAndDimmer));
    if (GetParam().byteDigest) {
        ASSERT_NO_FATAL_FAILURE(WriteBindingsNamedByBytes(path));
    } else {
        WriteBindings(kLampAndDimmerBound);
        ASSERT_NO_FATAL_FAILURE(StartWithLayout(kLampAndDimmer));
        ASSERT_TRUE(WaitFor([this] { return !DigestIn(BindingBytes()).isEmpty(); }));
    }
    const QByteArray bindings = BindingBytes();
    const int seen = m_boxes.Texts().size();
    ASSERT_NO_FATAL_FAILURE(
        StartWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(10, 110, 0, 100, 100)}));
    ASSERT_EQ(StoredLayoutPath(), path);
    Pump();
    EXPECT_FALSE(Control(0)->m_bound);
    EXPECT_FALSE(Control(1)->m_bound);
    EXPECT_EQ(BindingBytes(), bindings) << "the file is kept as it is";
    EXPECT_EQ(m_boxes.Texts().mid(seen),
              QStringList{QCoreApplication::translate(
                              "QAmbixMainWidget",
                              "The bindings in %1 were made for the room layout %2 as it was before it changed. No "
                              "control is bound, and the file is kept as it is: bind the controls again in the "
                              "configuration dialog.")
                              .arg(QDir::toNativeSeparators(BindingFilePath()), QDir::toNativeSeparators(path))});
}

INSTANTIATE_TEST_SUITE_P(Table, ChangedLayout,
                         ::testing::Values(ChangedLayoutCase{"named by its controls", false},
                                           ChangedLayoutCase{"named by its bytes", true}),
                         [](const ::testing::TestParamInfo<ChangedLayoutCase>& info) {
                             return CaseName(info.param.what);
                         });

} // namespace
