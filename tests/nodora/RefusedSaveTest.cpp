// A change of the device list the file refuses (the disk is full): the page
// says what was not saved and shows again what the file holds, whatever the
// change was and whatever row the category filter hides. The page lists Alpha
// (10.1.0.1) and Bravo (10.1.0.2), both online wall decoders.
#include "DialogSteps.h"
#include "PageFixture.h"

#include <FullDisk.h>
#include <ModalDriver.h>
#include <formkit/dialogs/NxMessageBox.h>

#include <QPushButton>

namespace {

const QString kNotSaved = "The device list could not be saved: the disk is full";

class RefusedSaveTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWithAlphaAndBravo());
        ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == 2; }));
        m_before = FileRecords();
        m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    }

    // Runs act on a disk that takes no file larger than the device file now
    // is (or `bytes`), until the page has said what it could not save.
    void OnAFullDisk(const std::function<void()>& act, rlim_t bytes = 0)
    {
        const int boxes = m_boxes.Texts().size();
        {
            testsupport::FullDisk disk(bytes ? bytes : FileBytes().size());
            ASSERT_TRUE(disk.active());
            act();
            ASSERT_TRUE(WaitFor([&] { return m_boxes.Texts().mid(boxes).contains(kNotSaved); }))
                << m_boxes.Texts().join(" | ").toStdString();
        }
        Settle();
        m_said = m_boxes.Texts().mid(boxes);
    }

    QStringList Names() const
    {
        QStringList names;
        for (const QString& address : Column(2))
            names << Cell(RowOf(address), 1);
        return names;
    }
    QStringList FileNames() const
    {
        QStringList names;
        for (const FileRecord& r : FileRecords())
            names << r.name;
        return names;
    }

    std::vector<FileRecord> m_before;
    QStringList m_said;
};

TEST_F(RefusedSaveTest, AModifyShowsTheStoredRecordAgain)
{
    ModalDriver::WhenModal([](QWidget* modal) {
        RunDialogSteps(modal, {{DialogStep::Type, "editDevName", "Bravo with a much longer title"},
                               {DialogStep::Click, "OkButton"}});
    });
    OnAFullDisk([&] { ClickPicture(RowOf("10.1.0.2"), 1); });
    EXPECT_EQ(m_said, QStringList{kNotSaved});
    ASSERT_TRUE(WaitFor([&] { return Cell(RowOf("10.1.0.2"), 1) == "Bravo"; })) << Names().join(", ").toStdString();
    Settle();
    EXPECT_EQ(Column(2), QStringList({"10.1.0.1", "10.1.0.2"}));
    EXPECT_EQ(FileNames(), QStringList({"Alpha", "Bravo"}));
    // What the page shows now is what the file holds: nothing more to write.
    const QByteArray file = FileBytes();
    Settle();
    EXPECT_EQ(FileBytes(), file);
}

// The notice reads as the kit's other notices and questions: the warning
// icon and OK, as the delete question before it.
TEST_F(RefusedSaveTest, TheNoticeShowsTheWarningIconAndOk)
{
    OnAFullDisk([&] { ClickPicture(RowOf("10.1.0.2"), 4); }, 64);
    const QList<TestSupport::SeenMessageBox>& boxes = m_boxes.Boxes();
    ASSERT_GE(boxes.size(), 2);
    const TestSupport::SeenMessageBox& question = boxes[boxes.size() - 2];
    const TestSupport::SeenMessageBox& notice = boxes.last();
    EXPECT_EQ(notice.text, kNotSaved);
    EXPECT_EQ(notice.buttonTexts, QStringList{"OK"});
    EXPECT_EQ(notice.icon, question.icon);
    EXPECT_EQ(notice.icon, int(NXGUI::NxMessageBox::Warning));
    EXPECT_EQ(question.buttonTexts, QStringList({"OK", "Cancel"}));
}

TEST_F(RefusedSaveTest, ADeleteKeepsTheDeviceListed)
{
    const int events = Events().size();
    OnAFullDisk([&] { ClickPicture(RowOf("10.1.0.2"), 4); }, 64);
    EXPECT_EQ(m_said, QStringList({"Are you sure to delete the device?", kNotSaved}));
    EXPECT_EQ(Column(2), QStringList({"10.1.0.1", "10.1.0.2"}));
    EXPECT_EQ(FileNames(), QStringList({"Alpha", "Bravo"}));
    EXPECT_TRUE(Events().mid(events).filter("delete").isEmpty()) << "the service keeps it too";
    EXPECT_TRUE(LogTexts(2).filter("delete device").isEmpty());
}

TEST_F(RefusedSaveTest, AnAddHiddenByTheCategoryFilterLeavesThePage)
{
    // The wall category shows; a device that never logs in has none.
    Click(Button("btnWallDevice"));
    OnAFullDisk([&] { ASSERT_TRUE(AddFromThread("10.1.0.9")); });
    EXPECT_EQ(m_said, QStringList{kNotSaved});
    Click(Button("btnAllDevice"));
    Settle();
    EXPECT_EQ(Column(2), QStringList({"10.1.0.1", "10.1.0.2"}));
    EXPECT_EQ(FileNames(), QStringList({"Alpha", "Bravo"}));
}

} // namespace
