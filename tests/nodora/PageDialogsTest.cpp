// Dialogs the page opens from real clicks: the information dialog of a
// decoder and of a platform, the add dialog from the tool band, and the
// waiting dialog that covers a delete and an import.
#include "ChineseTexts.h"
#include "PageFixture.h"

#include <algorithm>

#include <ModalDriver.h>
#include <formkit/dialogs/NxDialog.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class PageDialogsTest : public PageFixture {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [{\"id\": \"Alpha\", \"name\": \"Alpha\", \"ip\": \"10.1.0.1\", \"port\": 37777, "
               "\"vendorType\": 26, \"channels\": 2, \"model\": \"NVD0905\", \"serialNumber\": \"SN-ALPHA-7\", "
               "\"softwareVersion\": \"" +
               kLongVersion +
               "\", \"buildDate\": \"2025-03-14\", "
               "\"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}], "
               "\"platforms\": [{\"id\": \"Echo\", \"name\": \"Echo\", \"ip\": \"10.1.0.6\", \"port\": 443, "
               "\"serverType\": 1, \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}]}";
    }

    void SetUp() override
    {
        PageFixture::SetUp();
        OpenPage();
        ASSERT_TRUE(AddFromThread("10.1.0.1"));
        ASSERT_TRUE(AddFromThread("10.1.0.6", 443, 4));
        ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Online(RowOf("10.1.0.1")) && Online(RowOf("10.1.0.6")); }));
        Settle();
    }

    static const std::string kLongVersion;
};

const std::string PageDialogsTest::kLongVersion = "4.001.0000000.7.R.250314-long-build-suffix";

struct InfoCase {
    const char* address;
    QString version, versionTip, date, model, serial;
};

// Each text stands whole in its label, and the serial number's column right of
// the version's.
void ExpectWholeTexts(QWidget* modal)
{
    for (const char* name : {"label_Ver", "label_Date", "label_Sn"}) {
        const QLabel* label = modal->findChild<QLabel*>(name);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry())) << name;
    }
    const QLabel* version = modal->findChild<QLabel*>("label_Ver");
    EXPECT_GE(modal->findChild<QLabel*>("label_Sn")->x(), version->x() + version->width());
}

TEST_F(PageDialogsTest, InformationShowsTheServiceRecord)
{
    const QString longVersion = "V" + QString::fromStdString(kLongVersion);
    const InfoCase cases[] = {
        {"10.1.0.1", longVersion, longVersion, "Build:2025-03-14", "NVD0905", "SN-ALPHA-7"},
        {"10.1.0.6", "V: N/A", QString(), "Build: N/A", "N/A", "N/A"},
    };
    bool first = true;
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.address);
        // The second time the process stands elsewhere (its pictures are then not found).
        if (!first)
            QDir::setCurrent(QDir::tempPath());
        const QString currentBefore = QDir::currentPath();
        QString version, tip, date, model, serial, title;
        bool picture = false;
        ModalDriver::WhenModal([&](QWidget* modal) {
            title = modal->findChild<QWidget*>("CDeviceInfo") ? "CDeviceInfo" : modal->objectName();
            version = modal->findChild<QLabel*>("label_Ver")->text();
            tip = modal->findChild<QLabel*>("label_Ver")->toolTip();
            date = modal->findChild<QLabel*>("label_Date")->text();
            model = modal->findChild<QLabel*>("label_Modle")->text();
            serial = modal->findChild<QLabel*>("label_Sn")->text();
            picture = !modal->findChild<QLabel*>("label_Pic")->pixmap(Qt::ReturnByValue).isNull();
            ExpectWholeTexts(modal);
            qobject_cast<QDialog*>(modal)->reject();
        });
        ClickPicture(RowOf(c.address), 2);
        Settle();
        EXPECT_EQ(title, "CDeviceInfo");
        // A long version is shown whole (the dialog grows), and whole in the tool tip.
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(tip, c.versionTip);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(serial, c.serial);
        EXPECT_EQ(picture, first);
        first = false;
        // The dialog leaves the program's working directory as it found it.
        EXPECT_EQ(QDir::currentPath(), currentBefore);
    }
    QDir::setCurrent(QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR")));
    EXPECT_TRUE(LogTexts(2).isEmpty());
}

// In the program's Chinese the two captions read alike: each a bold word and a
// colon before its value.
TEST_F(PageDialogsTest, InformationCaptionsEndAlike)
{
    ChineseTexts chinese;
    ASSERT_EQ(chinese.Count(), 2u);
    QString version, serial;
    ModalDriver::WhenModal([&](QWidget* modal) {
        version = modal->findChild<QLabel*>("label_V")->text();
        serial = modal->findChild<QLabel*>("label_SN")->text();
        ExpectWholeTexts(modal);
        EXPECT_GE(modal->findChild<QLabel*>("label_V")->width(),
                  modal->findChild<QLabel*>("label_V")->fontMetrics().horizontalAdvance(version));
        qobject_cast<QDialog*>(modal)->reject();
    });
    ClickPicture(RowOf("10.1.0.1"), 2);
    Settle();
    EXPECT_EQ(serial, QString::fromUtf8("序列号："));
    EXPECT_EQ(version, QString::fromUtf8("软件版本："));
}

TEST_F(PageDialogsTest, AddButtonOpensAnEmptyAddDialog)
{
    QString title, port, name;
    ModalDriver::WhenModal([&](QWidget* modal) {
        title = qobject_cast<NXGUI::NxDialog*>(modal)->GetTitle();
        port = modal->findChild<QLineEdit*>("editDevPort")->text();
        name = modal->findChild<QLineEdit*>("editDevName")->text();
        // Only OK: the Other button is not offered.
        EXPECT_EQ(modal->findChild<QPushButton*>("OtherButton"), nullptr);
        qobject_cast<QDialog*>(modal)->reject();
    });
    Click(Button("btnAdd"));
    EXPECT_EQ(title, "Manual Add");
    EXPECT_EQ(port, "37777");
    EXPECT_EQ(name, "");
}

// The required-field stars of the add dialog stand in one column; a room
// controller takes no user and password, and the dialog closes up where
// they were (and opens again for another kind).
TEST_F(PageDialogsTest, TheAddDialogsStarsStandInAColumnAndAControllerLeavesNoGap)
{
    QList<int> stars;
    int full = 0, controller = 0, again = 0, gapBelowPort = 0;
    ModalDriver::WhenModal([&](QWidget* modal) {
        QApplication::processEvents();
        for (QLabel* star : modal->findChildren<QLabel*>()) {
            if (star->text() == "*" && star->isVisible())
                stars << star->mapTo(modal, QPoint(0, 0)).x();
        }
        full = modal->height();
        auto* kinds = modal->findChild<QComboBox*>("cmbDevType");
        kinds->setCurrentIndex(2);
        QApplication::processEvents();
        controller = modal->height();
        QWidget* port = modal->findChild<QWidget*>("editDevPort");
        QWidget* ok = modal->findChild<QWidget*>("OkButton");
        gapBelowPort = ok->mapTo(modal, QPoint(0, 0)).y() - port->mapTo(modal, QPoint(0, port->height())).y();
        kinds->setCurrentIndex(0);
        QApplication::processEvents();
        again = modal->height();
        qobject_cast<QDialog*>(modal)->reject();
    });
    Click(Button("btnAdd"));
    ASSERT_EQ(stars.size(), 6);
    EXPECT_EQ(std::count(stars.begin(), stars.end(), stars.first()), 6) << stars.size();
    EXPECT_LE(controller, full - 70);
    EXPECT_LT(gapBelowPort, 100);
    EXPECT_EQ(again, full);
}

// The cards say what the table says, in the table's order: "Local" for this
// machine, and the rows' order whatever column sorts them.
TEST_F(PageDialogsTest, CardsFollowTheTablesWordsAndOrder)
{
    for (const char* ip : {"10.1.0.3", "127.0.0.1", "10.1.0.5"})
        ASSERT_TRUE(AddFromThread(ip));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 5; }));
    Settle();
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        ShowCards();
        Click(Button("btnList"));
        ClickHeader(column);
        Settle();
        const QStringList table = Column(2);
        ShowCards();
        QList<QWidget*> cards = Cards();
        std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) {
            return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
        });
        QStringList shown;
        for (QWidget* card : cards)
            shown << card->findChild<QLabel*>("label_let_Ip")->text();
        EXPECT_EQ(shown, table);
        EXPECT_TRUE(table.contains("Local"));
        Click(Button("btnList"));
    }
}

// The waiting dialog opens over a delete and over an import, and their end closes it.
TEST_F(PageDialogsTest, DeleteAndImportWaitInTheWaitingDialog)
{
    int waits = 0;
    auto watch = [&] {
        ModalDriver::WhenModal([&](QWidget* modal) {
            if (modal->objectName() == "WaitingWidget")
                ++waits;
        });
    };
    const QString path = m_userDir.path() + "/device.xml";
    m_files.PushAnswer(path);
    Click(Button("btnExportDev"));
    Settle();
    QDialog* waiting = m_page->findChild<QDialog*>("WaitingWidget");
    ASSERT_NE(waiting, nullptr);

    watch();
    CheckRow(RowOf("10.1.0.1"));
    Click(Button("btnDel"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1; }));
    Settle();
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(waiting->isVisible());

    watch();
    m_files.PushAnswer(path);
    Click(Button("btnImportDev"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2; }));
    Settle();
    EXPECT_EQ(waits, 2);
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_EQ(LogTexts(2).filter(QRegExp("delete|adds")),
              QStringList({"delete device10.1.0.1[deletes]", "add device10.1.0.1[adds]"}));
}

} // namespace
