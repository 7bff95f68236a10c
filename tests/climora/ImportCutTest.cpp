// A room-layout import ("导入") is whole: it stores the layout choice, then
// empties the binding file naming the new layout. A run cut off between the
// two writes (the process ends at the binding file's rename, as a power cut
// would end it) leaves the next start with the new layout and the old
// layout's bindings: it binds none of the new layout's controls, keeps the
// file as it is, and says so.
#include "PanelFixture.h"
#include "ProbeControls.h"

#include <IoFaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class ImportCut : public PanelFixture {
protected:
    ProbeControl* Control(int i) const { return static_cast<ProbeControl*>(Operator()->control(i)); }
};

TEST_F(ImportCut, ANextStartAfterAnImportCutBetweenItsWritesBindsNothingAndKeepsTheFile)
{
    // The first layout's lamp and dimmer, bound as a run of an older version left them.
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}, {"dimmer-1", "Desk dimmer", "LevelLight", "1"}});
    ASSERT_NO_FATAL_FAILURE(
        StartWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(12, 110, 0, 100, 100)}));
    ASSERT_TRUE(Control(0)->m_bound);
    ASSERT_TRUE(Control(1)->m_bound);
    const QString first = StoredLayoutPath();
    const QByteArray bindings = BindingBytes();
    // The second layout: another lamp and dimmer in the same places, and a curtain.
    const QString second =
        WriteLayout("hall.json", LayoutJson({LayoutComponent(7, 0, 0, 120, 90), LayoutComponent(12, 130, 0, 120, 90),
                                             LayoutComponent(10, 260, 0, 120, 90)}));
    Pump();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60); // never left waiting
        testsupport::IoFault cut(testsupport::IoCall::Rename, QFile::encodeName(BindingFilePath()).toStdString(),
                                 testsupport::IoFault::kEndProcess);
        m_files.PushAnswer(second);
        Click(Button("btnImport"));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_EQ(WEXITSTATUS(status), testsupport::IoFault::kEndedStatus) << "not cut at the binding file";
    ASSERT_EQ(StoredLayoutPath(), second) << "the layout choice was written";
    ASSERT_EQ(BindingBytes(), bindings) << "the bindings were not";
    ASSERT_NE(first, second);

    // The next start shows the new layout and binds none of its controls.
    int seen = m_boxes.Texts().size();
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 3; }));
    Pump();
    for (int i = 0; i < 3; ++i) {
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
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 3; }));
    Pump();
    EXPECT_FALSE(Control(0)->m_bound);
    EXPECT_EQ(m_boxes.Texts().size(), seen + 1);
    EXPECT_EQ(BindingBytes(), bindings);
}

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

} // namespace
