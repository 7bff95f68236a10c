// The kit's file choosers: every question reaches the installed capture with
// what the page asked, and a scripted chooser answers in order.
#include <FileChooserScript.h>
#include <formkit/dialogs/NxFileDialog.h>

#include <gtest/gtest.h>

#include <QWidget>

using NXGUI::NxFileDialog;
using NXGUI::NxFileDialogRequest;

// Two answers are queued for three questions, to show both the order of the answers and what
// happens once they run out.
TEST(FileDialogTest, ScriptAnswersInOrderAndRecordsEachQuestion)
{
    QWidget parent;
    TestSupport::FileChooserScript script;
    script.PushAnswer("/tmp/a/device.xml");
    script.PushAnswer(QString()); // the operator cancels the second question

    EXPECT_EQ(NxFileDialog::GetSaveFileName(&parent, "Open File", "device.xml", "XML File(*.xml)"),
              "/tmp/a/device.xml");
    EXPECT_EQ(NxFileDialog::GetOpenFileName(&parent, "Open File", QString(), "XML File (*.xml)"), QString());
    // Nothing queued: cancelled, never a real dialog.
    EXPECT_EQ(NxFileDialog::GetOpenFileName(&parent, "Other", "/tmp", "*"), QString());

    // The unanswered question is recorded too. This is an ASSERT because the indexing below needs
    // all three entries.
    ASSERT_EQ(script.Requests().size(), 3);
    const NxFileDialogRequest& save = script.Requests()[0];
    EXPECT_EQ(save.kind, NxFileDialogRequest::SaveFile);
    EXPECT_EQ(save.caption, "Open File");
    EXPECT_EQ(save.directory, "device.xml");
    // The two filters differ by one space, so a mix-up or a tidied filter would show.
    EXPECT_EQ(save.filter, "XML File(*.xml)");
    EXPECT_EQ(script.Requests()[1].kind, NxFileDialogRequest::OpenFile);
    EXPECT_EQ(script.Requests()[1].filter, "XML File (*.xml)");
    EXPECT_EQ(script.Requests()[2].directory, "/tmp");
}

// A script takes over as the capture when built and puts the former one back when destroyed, so
// scripts must end in reverse order, as nested scopes do.
TEST(FileDialogTest, NestedScriptsPutTheEarlierOneBack)
{
    // Holds only if no earlier test left its script installed.
    EXPECT_EQ(NxFileDialog::Capture(), nullptr);
    TestSupport::FileChooserScript outer;
    {
        TestSupport::FileChooserScript inner;
        inner.PushAnswer("/inner");
        EXPECT_EQ(NxFileDialog::Capture(), &inner);
        EXPECT_EQ(NxFileDialog::GetOpenFileName(nullptr, "c", QString(), QString()), "/inner");
    }
    EXPECT_EQ(NxFileDialog::Capture(), &outer);
    outer.PushAnswer("/outer");
    EXPECT_EQ(NxFileDialog::GetSaveFileName(nullptr, "c", QString(), QString()), "/outer");
    // The question asked while the inner script was installed never reached the outer one.
    EXPECT_TRUE(outer.Requests().size() == 1);
}
