// The configuration dialog ("管理"): its page switches and their checks, the
// component rows with the devices they propose, their layout, and the
// refusal of a device another row holds.
#include "ClimoraFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The id, name and type are set here and the rest of the record keeps the values it was made with.
// The type has to be the controller's own word, such as "CommLight", for a row to list the device.
AmbixSim::SimDevice SimDev(const char* id, const char* name, const char* type)
{
    AmbixSim::SimDevice d;
    d.id = id;
    d.name = name;
    d.type = type;
    return d;
}

class ConfigDialog : public ClimoraFixture {
protected:
    // The page with a layout of these components (imported by the operator).
    void PageWithLayout(const std::vector<std::string>& components)
    {
        ASSERT_NE(RequestPage(), nullptr);
        // The file answer is queued before the click, because the import asks for its file while
        // the click is still being handled.
        m_files.PushAnswer(WriteLayout("room.json", LayoutJson(components)));
        Click(Button("btnImport"));
        ASSERT_EQ(Stack()->currentIndex(), 1);
        m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    }

    // The rows are found by object name and put in reading order, top line first and left to right
    // within a line; findChildren promises no order by place. Positions are relative to the
    // parent, so they compare only among rows of one page.
    static QList<QWidget*> Rows(QWidget* dialog)
    {
        QList<QWidget*> rows;
        for (QWidget* w : dialog->findChildren<QWidget*>("QComponentWidget"))
            rows.append(w);
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return rows;
    }

    // A row without the combo box gives an empty list, so a comparison fails instead of the test
    // crashing.
    static QStringList Items(QWidget* row)
    {
        QStringList items;
        auto* box = row->findChild<QComboBox*>("cbxDevice");
        for (int i = 0; box && i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }

    static QString Current(QWidget* row) { return row->findChild<QComboBox*>("cbxDevice")->currentText(); }
};

TEST_F(ConfigDialog, SwitchingAndConfirmingNeedAControllerThatIsOnline)
{
    PageWithLayout({LayoutComponent(7, 0, 0, 331, 230)});
    m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    // The boxes so far are counted, so that mid() below yields the texts of this dialog's run
    // alone.
    const int boxesBefore = m_boxes.Boxes().size();
    bool stayedOpen = false;
    RunConfigDialog([&](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 0) << "opens on page 0";
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        EXPECT_EQ(dialog->findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 0);
        // A checkable button checks itself on the click, so a refused switch has to uncheck it
        // again.
        EXPECT_FALSE(dialog->findChild<QPushButton*>("btnProgram")->isChecked());
        Click(dialog->findChild<QPushButton*>("btnConform"));
        stayedOpen = dialog->isVisible();
    });
    EXPECT_TRUE(stayedOpen) << "a refused confirm keeps the dialog open";
    EXPECT_EQ(m_boxes.Texts().mid(boxesBefore), QStringList({"device is not exist", "device is not exist"}));
    EXPECT_EQ(m_boxes.Boxes().last().title, "Prompt");

    AddController();
    LogoutController();
    const int offlineFrom = m_boxes.Boxes().size();
    RunConfigDialog([&](QWidget* dialog) {
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        // A press on the button of the page already shown is checked as well, which gives the
        // second box.
        Click(dialog->findChild<QPushButton*>("btnComponent"));
    });
    EXPECT_EQ(m_boxes.Texts().mid(offlineFrom), QStringList({"device is offline", "device is offline"}));

    LoginController();
    const int onlineFrom = m_boxes.Boxes().size();
    bool onPlans = false;
    RunConfigDialog([&](QWidget* dialog) {
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        onPlans = dialog->findChild<QStackedWidget*>("stackedWidget")->currentIndex() == 1 &&
                  dialog->findChild<QPushButton*>("btnProgram")->isChecked() &&
                  !dialog->findChild<QPushButton*>("btnComponent")->isChecked();
        Click(dialog->findChild<QPushButton*>("btnConform")); // the plan page confirms without checks
    });
    EXPECT_TRUE(onPlans);
    EXPECT_EQ(m_boxes.Boxes().size(), onlineFrom) << "no box while the controller is online";
}

TEST_F(ConfigDialog, RowsProposeTheDevicesOfTheirTypeInTurn)
{
    PageWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(7, 110, 0, 100, 100),
                    LayoutComponent(7, 220, 0, 100, 100), LayoutComponent(11, 330, 0, 100, 100)});
    // Lamp A goes to the first row of type 7 and Lamp B to the second; the third is left with "无",
    // as a device is proposed once. The dimmer is of another type and appears in no row here.
    AddController({SimDev("lamp-a", "Lamp A", "CommLight"), SimDev("lamp-b", "Lamp B", "CommLight"),
                   SimDev("dim-1", "Dimmer", "LevelLight")});
    RunConfigDialog([&](QWidget* dialog) {
        const QList<QWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(Items(rows[0]), QStringList({"无", "Lamp A", "Lamp B"}));
        EXPECT_EQ(Current(rows[0]), "Lamp A");
        EXPECT_EQ(Current(rows[1]), "Lamp B");
        EXPECT_EQ(Current(rows[2]), "无") << "fewer lamps than rows";
        EXPECT_EQ(rows[0]->findChild<QLabel*>("labelID")->text(), "lamp-a");
        EXPECT_EQ(rows[0]->findChild<QLabel*>("labelIP")->text(), "127.0.0.1");
        EXPECT_EQ(rows[0]->findChild<QLabel*>("labelType")->text(), "普通灯");
        EXPECT_EQ(Items(rows[3]), QStringList({"无"})) << "no environment monitor on the controller";
        EXPECT_EQ(rows[3]->findChild<QLabel*>("labelType")->text(), "环境监测器");
        // A proposed device sets the tool tip without a choice by hand, as the test of the long
        // name shows; this row had nothing to propose.
        EXPECT_EQ(rows[3]->findChild<QComboBox*>("cbxDevice")->toolTip(), QString()) << "untouched row";
    });
}

TEST_F(ConfigDialog, AnotherRowsDeviceIsRefused)
{
    PageWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(7, 110, 0, 100, 100)});
    AddController({SimDev("lamp-a", "Lamp A", "CommLight"), SimDev("lamp-b", "Lamp B", "CommLight")});
    const int from = m_boxes.Boxes().size();
    RunConfigDialog([&](QWidget* dialog) {
        const QList<QWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 2);
        auto* second = rows[1]->findChild<QComboBox*>("cbxDevice");
        // The entries are "无", Lamp A and Lamp B at 0, 1 and 2. The change signal runs inside
        // setCurrentIndex, so the box and the return to the old entry are over when the call comes
        // back.
        second->setCurrentIndex(1); // Lamp A, which the first row shows
        EXPECT_EQ(second->currentText(), "Lamp B") << "put back";
        second->setCurrentIndex(0); // "无" is never anybody's
        EXPECT_EQ(second->currentText(), "无");
        EXPECT_EQ(second->toolTip(), "无");
        second->setCurrentIndex(2);
        EXPECT_EQ(second->currentText(), "Lamp B");
        EXPECT_EQ(second->toolTip(), "Lamp B");
    });
    // Three changes were made and one was refused; putting the entry back raises no second box.
    // The text names the device by its ID, not by its name.
    EXPECT_EQ(m_boxes.Texts().mid(from), QStringList({"Unbund other com[ID=lamp-a]"}));
}

TEST_F(ConfigDialog, SevenRowsLieInThreeLines)
{
    std::vector<std::string> components;
    // The types run from 7 to 12 and then 7 again, so all seven have a control and with it a row.
    // x grows by 110, which keeps their order. The rows need no controller.
    for (int i = 0; i < 7; ++i)
        components.push_back(LayoutComponent(7 + i % 6, i * 110, 0, 100, 100));
    PageWithLayout(components);
    RunConfigDialog([&](QWidget* dialog) {
        const QList<QWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 7);
        const int w = rows[0]->width();
        const int h = rows[0]->height();
        EXPECT_EQ(rows[0]->pos(), QPoint(5, 5));
        // Three rows go to a line, 10 apart, after a margin of 5, so the seventh (index 6) starts
        // the third line.
        EXPECT_EQ(rows[2]->pos(), QPoint(5 + 2 * (w + 10), 5));
        EXPECT_EQ(rows[3]->pos(), QPoint(5, 5 + h + 10));
        EXPECT_EQ(rows[6]->pos(), QPoint(5, 5 + 2 * (h + 10)));
        QWidget* page = dialog->findChild<QWidget*>("QComManagerWidget");
        ASSERT_NE(page, nullptr);
        // Margins of 5 above and below and two gaps of 10 make up the 30.
        EXPECT_EQ(page->height(), 3 * h + 30);
    });
}

TEST_F(ConfigDialog, ALongDeviceNameIsCutAtItsEnd)
{
    PageWithLayout({LayoutComponent(7, 0, 0, 100, 100)});
    AddController({SimDev("lamp-a", "A lamp with a long name", "CommLight")});
    RunConfigDialog([&](QWidget* dialog) {
        const QList<QWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 1);
        // value() gives an empty text when there is no second entry, so the checks fail rather
        // than crash. Where the cut falls depends on the font, hence only the two ends are
        // compared.
        const QString shown = Items(rows[0]).value(1);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("A lamp")) << shown.toStdString();
        EXPECT_EQ(rows[0]->findChild<QComboBox*>("cbxDevice")->toolTip(), "A lamp with a long name");
    });
}

TEST_F(ConfigDialog, RowsFollowThePanelOrder)
{
    // Given lower first: the upper one (y 0) leads after the sort.
    PageWithLayout({LayoutComponent(7, 0, 100, 100, 50), LayoutComponent(12, 0, 0, 100, 50),
                    LayoutComponent(99, 0, 200, 100, 50)});
    RunConfigDialog([&](QWidget* dialog) {
        QList<QWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 2) << "a component without a control gets no row";
        // Type 12 at y 0 comes before type 7 at y 100 although it was given second; type 99 is the
        // one without a control.
        EXPECT_EQ(rows[0]->findChild<QLabel*>("labelType")->text(), "调光灯");
        EXPECT_EQ(rows[1]->findChild<QLabel*>("labelType")->text(), "普通灯");
    });
}

} // namespace
