// The path box: its arrow opens a file dialog in the mode set, and the
// chosen paths become its items. An operator script answers the dialog, or
// the kit's file-chooser script answers open and save.
#include "MenuTestKit.h"

#include <gtest/gtest.h>

#include <FileChooserScript.h>
#include <formkit/menus/NxPathComboBox.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct DialogSeen {
    bool shown = false;
    QString title;
    QString directory;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};

// Answers the next file dialog: selects the paths and accepts, or cancels when there are none.
void Answer(DialogSeen& seen, const QStringList& paths)
{
    MenuTest::Script({[&seen, paths](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.directory = dialog->directory().absolutePath();
        seen.mode = dialog->fileMode();
        if (paths.isEmpty()) {
            dialog->reject();
            return;
        }
        if (QFileInfo(paths.first()).isDir()) {
            // A directory is chosen from inside it.
            dialog->setDirectory(paths.first());
        } else {
            // The names typed into the dialog's name field, quoted when several.
            dialog->setDirectory(QFileInfo(paths.first()).absolutePath());
            QStringList names;
            for (const QString& path : paths)
                names << (paths.size() == 1 ? QFileInfo(path).fileName()
                                            : QString("\"%1\"").arg(QFileInfo(path).fileName()));
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(names.join(' '));
        }
        // The operator's click on Open, Save or Choose, once the dialog has
        // read the folder and lets it be clicked.
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 5000)) {
                    ADD_FAILURE() << "the dialog refuses "
                                  << dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
                    dialog->reject();
                    return;
                }
                button->click();
                return;
            }
        }
    }});
}

struct PathBox {
    PathBox()
    {
        for (const char* name : {"a.xml", "b.xml", "c.xml"}) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(QDir(dir.path()).mkdir("plans"));
        box.resize(260, 28);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    QPoint Arrow() const { return QPoint(box.width() - 10, box.height() / 2); }
    void ClickArrow() { QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, Arrow()); }

    QTemporaryDir dir;
    NXGUI::NxPathComboBox box;
};

TEST(PathCombo, OpenFileByDefault)
{
    PathBox p;
    p.box.SetDirectory(p.dir.path());
    DialogSeen seen;
    Answer(seen, {p.dir.filePath("b.xml")});
    p.ClickArrow();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen.directory, QDir(p.dir.path()).absolutePath());
    EXPECT_EQ(p.box.count(), 1);
    EXPECT_EQ(p.box.currentText(), p.dir.filePath("b.xml"));
    EXPECT_EQ(p.box.toolTip(), p.dir.filePath("b.xml"));

    // Cancelled: everything stays.
    DialogSeen again;
    Answer(again, {});
    p.ClickArrow();
    ASSERT_TRUE(again.shown);
    EXPECT_EQ(p.box.currentText(), p.dir.filePath("b.xml"));
    EXPECT_EQ(p.box.toolTip(), p.dir.filePath("b.xml"));
}

TEST(PathCombo, DirectoryGetsATitleForGoodAndATrailingSlash)
{
    PathBox p;
    p.box.SetFileMode(QFileDialog::Directory);
    p.box.SetDirectory(p.dir.path());
    DialogSeen seen;
    Answer(seen, {p.dir.filePath("plans")});
    p.ClickArrow();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Select Directory");
    EXPECT_EQ(p.box.currentText(), p.dir.filePath("plans") + "/");
    EXPECT_EQ(p.box.toolTip(), p.dir.filePath("plans") + "/");

    // The next opening starts where the item points.
    DialogSeen again;
    Answer(again, {});
    p.ClickArrow();
    EXPECT_EQ(again.title, "Select Directory");
    EXPECT_EQ(again.directory, p.dir.filePath("plans"));
}

TEST(PathCombo, SeveralFilesBecomeItemsAndKeepTheTooltip)
{
    PathBox p;
    p.box.setToolTip("before");
    p.box.SetFileMode(QFileDialog::ExistingFiles);
    p.box.SetTitle("Import");
    p.box.SetFilter("Plans (*.xml)");
    DialogSeen seen;
    Answer(seen, {p.dir.filePath("a.xml"), p.dir.filePath("b.xml"), p.dir.filePath("c.xml")});
    p.ClickArrow();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Import");
    ASSERT_EQ(p.box.count(), 3);
    EXPECT_EQ(p.box.currentIndex(), 0);
    EXPECT_EQ(p.box.toolTip(), "before");
}

TEST(PathCombo, SaveNamesAFileThatNeedNotExist)
{
    PathBox p;
    p.box.SetFileMode(QFileDialog::AnyFile);
    DialogSeen seen;
    Answer(seen, {p.dir.filePath("new.xml")});
    p.ClickArrow();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.mode, QFileDialog::AnyFile);
    EXPECT_EQ(p.box.currentText(), p.dir.filePath("new.xml"));
}

// Open and save ask the kit's file chooser, as pages do: a page's test answers
// them from a script and no dialog shows.
TEST(PathCombo, OpenAndSaveAskTheKitsFileChooser)
{
    PathBox p;
    p.box.SetTitle("Plan file");
    p.box.SetFilter("Plans (*.xml)");
    p.box.SetDirectory(p.dir.path());
    TestSupport::FileChooserScript script;
    script.PushAnswer(p.dir.filePath("a.xml"));
    script.PushAnswer(p.dir.filePath("new.xml"));
    script.PushAnswer(QString());
    // A dialog that shows all the same is counted and closed, not waited on.
    auto dialogsShown = std::make_shared<int>(0);
    const auto click = [&p, dialogsShown] {
        MenuTest::Script({[dialogsShown](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                ++*dialogsShown;
                dialog->reject();
            }
        }});
        p.ClickArrow();
        QTest::qWait(60);
    };
    click();
    EXPECT_EQ(p.box.currentText(), p.dir.filePath("a.xml"));

    p.box.SetFileMode(QFileDialog::AnyFile);
    click();
    EXPECT_EQ(p.box.currentText(), p.dir.filePath("new.xml"));
    EXPECT_EQ(p.box.toolTip(), p.dir.filePath("new.xml"));

    // Cancelled: the path stays.
    click();
    EXPECT_EQ(p.box.count(), 1);
    EXPECT_EQ(p.box.currentText(), p.dir.filePath("new.xml"));
    EXPECT_EQ(*dialogsShown, 0);

    const QList<NXGUI::NxFileDialogRequest>& asked = script.Requests();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].kind, NXGUI::NxFileDialogRequest::OpenFile);
    EXPECT_EQ(asked[0].caption, "Plan file");
    EXPECT_EQ(asked[0].filter, "Plans (*.xml)");
    EXPECT_EQ(asked[0].directory, p.dir.path());
    EXPECT_EQ(asked[1].kind, NXGUI::NxFileDialogRequest::SaveFile);
    // The next question starts where the item points.
    EXPECT_EQ(asked[1].directory, p.dir.filePath("a.xml"));
    EXPECT_EQ(asked[2].kind, NXGUI::NxFileDialogRequest::SaveFile);
}

TEST(PathCombo, OnlyTheArrowStripAndTheBoxKeysOpenTheDialog)
{
    PathBox p;
    QTest::mouseClick(&p.box, Qt::LeftButton, Qt::NoModifier, QPoint(p.box.width() - 30, p.box.height() / 2));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Space opens it on a plain box...
    DialogSeen seen;
    Answer(seen, {});
    QTest::keyClick(&p.box, Qt::Key_Space);
    EXPECT_TRUE(seen.shown);
    // ...but opens nothing and types nothing on an editable one.
    p.box.setEditable(true);
    QTest::keyClick(&p.box, Qt::Key_Space);
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(p.box.lineEdit()->text(), QString());
    DialogSeen editable;
    Answer(editable, {});
    QTest::keyClick(&p.box, Qt::Key_F4);
    EXPECT_TRUE(editable.shown);
}

} // namespace
