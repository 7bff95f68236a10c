// Home page: the application list read by position, the buttons it makes, the page's
// halves, and every malformed list.
#include "LogLines.h"
#include "MainPage/AppsFile.h"
#include "MainPage/HomePageDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanDlg.h"
#include "MainPage/ToolButton.h"

#include <formkit/base/NxSetting.h>
#include <host/PlatSvrMgr.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each page test writes an XML list into a temporary directory, constructs a HomePageDlg on it and
// then checks its buttons, name and logo lookups, signals and geometry. Build does the writing and
// construction and leaves the page in m_page, which Buttons searches, so a page has to exist
// before Buttons is called. The skin is kept in a settings singleton that outlives each fixture;
// it has to be set before the page is constructed. The number and shipped-list tests also call the
// parsing functions directly, to see field values without a page.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Writes one element with nine attributes, in the order the reader relies on; swapping two of them
// would change their meaning. Text and logo go into a single arg call, so a percent sequence
// inside the text is not taken for the logo's placeholder. Nothing is escaped, so the text has to
// be valid inside an XML attribute.
QByteArray App(const char* name, int index, const char* text, const char* logo = ":/MainPage/TabTvWall")
{
    return QString(
               "<%1 index=\"%2\" iconPath=\":/MainPage/AppTvWall\" iconWith=\"64\" iconHeigth=\"48\" btnWith=\"150\" "
               "btnHeigth=\"120\" btnText=\"%3\" btnFontSize=\"14\" logoPath=\"%4\"/>\n")
        .arg(name)
        .arg(index)
        .arg(QString::fromUtf8(text), logo)
        .toUtf8();
}

class HomePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // directory.
        ASSERT_TRUE(m_dir.isValid());
        SetSkin("DustyBlue");
    }
    // Restores the skin for the next test, whichever one this test left set.
    void TearDown() override { SetSkin("DustyBlue"); }

    static void SetSkin(const char* folder)
    {
        NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", folder);
    }

    // Returns void because ASSERT_TRUE needs it. The QFile destructor flushes and closes the file
    // on return, so a page constructed afterwards reads the whole text.
    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Writes to Apps.xml under either skin; the page itself switches to the dark name. The
    // returned pointer stays owned by m_page and is valid until the next Build or reset.
    HomePageDlg* Build(const QByteArray& text)
    {
        Write("Apps.xml", text);
        m_page.reset(new HomePageDlg(nullptr, m_dir.filePath("Apps.xml"), true));
        return m_page.get();
    }

    QList<ToolButton*> Buttons() const { return m_page->findChildren<ToolButton*>(); }

    // Declared before m_page, so it is destroyed after it and the directory outlasts the page.
    QTemporaryDir m_dir;
    std::unique_ptr<HomePageDlg> m_page;
};

TEST_F(HomePageTest, AttributesAreReadByPositionWhateverTheirNames)
{
    const QByteArray renamed =
        QByteArray(kHeader) +
        "<Anything><Wall a=\"1\" b=\":/MainPage/AppTvWall\" c=\"64\" d=\"48\" e=\"150\" f=\"120\" "
        "g=\"Wall\" h=\"14\" i=\":/MainPage/TabTvWall\"/></Anything>";
    HomePageDlg* page = Build(renamed);
    ASSERT_EQ(Buttons().size(), 1);
    ToolButton* button = Buttons().first();
    EXPECT_EQ(button->objectName(), "Wall");
    EXPECT_EQ(button->index(), 1);
    EXPECT_EQ(button->iconPath(), ":/MainPage/AppTvWall");
    EXPECT_EQ(button->iconSize(), QSize(64, 48));
    EXPECT_EQ(button->size(), QSize(150, 120));
    EXPECT_EQ(button->minimumSize(), QSize(150, 120));
    EXPECT_EQ(button->maximumSize(), QSize(150, 120));
    EXPECT_EQ(button->text(), "Wall");
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->logoPath(), ":/MainPage/TabTvWall");
    EXPECT_EQ(page->getAppName(1), "Wall");
    EXPECT_EQ(page->getAppLogo(1), ":/MainPage/TabTvWall");
    // An index that no element carries gives an empty string.
    EXPECT_EQ(page->getAppName(2), QString());
    EXPECT_EQ(page->getAppLogo(2), QString());
}

TEST_F(HomePageTest, DuplicateIndexGivesTwoButtonsAndTheFirstNamesTheTab)
{
    HomePageDlg* page = Build(QByteArray(kHeader) + "<Apps>" + App("First", 2, "Lamps", ":/MainPage/TabEnvironment") +
                              App("Second", 2, "Other") + App("Third", 4, "Devices") + "</Apps>");
    // The spy has to be connected before the clicks, since it records only later signals.
    QSignalSpy sent(page, &HomePageDlg::sgTransAppIndex);
    const QList<ToolButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 3);
    for (ToolButton* button : buttons)
        QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 3);
    QList<int> indices;
    for (const QList<QVariant>& args : sent)
        indices << args.at(0).toInt();
    EXPECT_EQ(indices, QList<int>({2, 2, 4}));
    // The name comes from the button text of the first match, not from the element name "First".
    EXPECT_EQ(page->getAppName(2), "Lamps");
    EXPECT_EQ(page->getAppLogo(2), ":/MainPage/TabEnvironment");
}

TEST_F(HomePageTest, OnlyALeftPressSendsTheIndex)
{
    HomePageDlg* page = Build(QByteArray(kHeader) + "<Apps>" + App("Wall", 1, "Wall") + "</Apps>");
    QSignalSpy sent(page, &HomePageDlg::sgTransAppIndex);
    ToolButton* button = Buttons().first();
    QTest::mouseClick(button, Qt::RightButton);
    QTest::mouseClick(button, Qt::MiddleButton);
    EXPECT_EQ(sent.size(), 0);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(sent.size(), 1); // on the press, not the release
    // The press is not kept as a held-down state, so the release that follows has nothing to
    // complete and sends no second signal.
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(HomePageTest, TheDarkSkinReadsTheDarkList)
{
    // Written once, because Build rewrites only Apps.xml; both files are therefore present in both
    // rounds and only the skin decides between them.
    Write("Apps_Dark.xml", QByteArray(kHeader) + "<Apps>" + App("DarkWall", 1, "Dark wall") + "</Apps>");
    for (const char* skin : {"Dark", "DustyBlue"}) {
        SetSkin(skin);
        HomePageDlg* page = Build(QByteArray(kHeader) + "<Apps>" + App("LightWall", 1, "Light wall") + "</Apps>");
        const bool dark = QByteArray(skin) == "Dark";
        EXPECT_EQ(page->appsCfgPath(), m_dir.filePath(dark ? "Apps_Dark.xml" : "Apps.xml")) << skin;
        EXPECT_EQ(page->getAppName(1), dark ? "Dark wall" : "Light wall") << skin;
    }
}

TEST_F(HomePageTest, ButtonsTakeTheTopHalfAndWithoutModulesTheBottomHalfStaysEmpty)
{
    HomePageDlg* page =
        Build(QByteArray(kHeader) + "<Apps>" + App("Wall", 1, "Wall") + App("Room", 2, "Room") + "</Apps>");
    page->initPrePlanDlg(nullptr);
    EXPECT_EQ(page->prePlanArea(), nullptr);
    // The odd height shows the rounding: 801 / 2 gives 400, so the top half covers rows 0 to 399
    // and the rest, 401 rows, starts at 400.
    page->resize(900, 801);
    page->show();
    EXPECT_EQ(page->buttonArea()->geometry(), QRect(0, 0, 900, 400));
    // Nothing of the page reaches into the bottom half.
    const QRect bottom(0, 400, 900, 401);
    for (QWidget* child : page->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->isWindow())
            continue;
        // A widget's own position is relative to its parent, so nested children are mapped into
        // page coordinates before the comparison.
        const QRect inPage(child->mapTo(page, QPoint(0, 0)), child->size());
        EXPECT_FALSE(inPage.intersects(bottom)) << child->objectName().toStdString();
    }
}

TEST_F(HomePageTest, OnceTheModulesLoadedThePrePlanAreaTakesTheBottomHalf)
{
    HomePageDlg* page = Build(QByteArray(kHeader) + "<Apps>" + App("Wall", 1, "Wall") + "</Apps>");
    nsPlatSvrMgr::CPlatSvrMgr loader(m_dir.path()); // a bus without modules
    page->initPrePlanDlg(&loader);
    ASSERT_NE(page->prePlanArea(), nullptr);
    page->initPrePlanDlg(&loader); // built once
    EXPECT_EQ(page->findChildren<CMainPrePlanDlg*>().size(), 1);
    page->resize(900, 801);
    page->show();
    EXPECT_EQ(page->buttonArea()->geometry(), QRect(0, 0, 900, 400));
    // Both halves get 400 rows; the last of the 801 belongs to neither.
    EXPECT_EQ(page->prePlanArea()->geometry(), QRect(0, 400, 900, 400));
    EXPECT_TRUE(page->prePlanArea()->isVisible());
    // The loader is a local and dies at the end of this body, while m_page would live on until the
    // fixture is destroyed.
    m_page.reset(); // before the bus it was given
}

// Malformed lists: a clear log line, no crash; what can be read is read.
struct BadList {
    // Also becomes the suffix of the test name, so it has to be unique and made of characters
    // allowed there.
    const char* name;
    // The test checks for null: QByteArray() writes no file, while QByteArray("") writes one of
    // zero bytes.
    QByteArray text; // empty: no file at all
    int buttons;
    const char* logText; // a line of the log holds this
};

// GoogleTest finds this overload through the namespace of BadList and prints the short name
// instead of the whole parameter.
void PrintTo(const BadList& c, std::ostream* os)
{
    *os << c.name;
}

class HomePageBadListTest : public HomePageTest, public ::testing::WithParamInterface<BadList> {};

TEST_P(HomePageBadListTest, GivesALogLineAndNoCrash)
{
    const BadList& c = GetParam();
    LogLines log;
    if (!c.text.isNull())
        Write("Apps.xml", c.text);
    // Constructed directly, because Build would always write a file and the missing case needs
    // none.
    m_page.reset(new HomePageDlg(nullptr, m_dir.filePath("Apps.xml"), true));
    EXPECT_EQ(Buttons().size(), c.buttons);
    EXPECT_FALSE(log.Containing(c.logText).isEmpty()) << c.logText;
    // Holds for the short element too: it carries index 1 but is skipped, and the good one beside
    // it has index 2.
    EXPECT_EQ(m_page->getAppName(1), QString());
}

// The nested case never closes its elements, yet expects the depth message, so the limit has to
// act before the end of the text is reached. In the entities case, 20000 references to 20000
// characters would expand to 400 million; the expected line names the declaration instead.
INSTANTIATE_TEST_SUITE_P(
    Lists, HomePageBadListTest,
    ::testing::Values(
        BadList{"missing", QByteArray(), 0, "[ERROR]loadAppsInfo err"},
        BadList{"notXml", "this is not XML", 0, "[ERROR]loadAppsInfo err"},
        BadList{"unclosed", QByteArray(kHeader) + "<Apps><Wall index=\"1\"", 0, "[ERROR]loadAppsInfo err"},
        BadList{"noRoot", QByteArray(kHeader) + "<!-- only a comment -->", 0, "[ERROR]loadAppsInfo err"},
        BadList{"empty", QByteArray(""), 0, "[ERROR]loadAppsInfo err"},
        BadList{"shortElement",
                QByteArray(kHeader) +
                    "<Apps><Short index=\"1\" iconPath=\"x\" iconWith=\"1\" iconHeigth=\"1\" btnWith=\"1\" "
                    "btnHeigth=\"1\" btnText=\"Short\" btnFontSize=\"1\"/>" +
                    App("Good", 2, "Good") + "</Apps>",
                1, "application Short skipped: 8 of 9 attributes"},
        BadList{"bareElement", QByteArray(kHeader) + "<Apps><Bare/></Apps>", 0,
                "application Bare skipped: 0 of 9 attributes"},
        BadList{"nested30000", QByteArray(kHeader) + QByteArray("<Apps>").repeated(30000), 0,
                "nests elements deeper than 64 levels"},
        BadList{"entities",
                QByteArray(kHeader) + "<!DOCTYPE Apps [<!ENTITY e \"" + QByteArray(20000, 'x') + "\">]><Apps>" +
                    QByteArray("&e;").repeated(20000) + "</Apps>",
                0, "document type or entity declaration"}),
    [](const ::testing::TestParamInfo<BadList>& info) { return std::string(info.param.name); });

TEST_F(HomePageTest, NonNumericAttributesReadAsZero)
{
    const QByteArray text =
        QByteArray(kHeader) +
        "<Apps><Odd index=\"two\" iconPath=\":/MainPage/AppTvWall\" iconWith=\"wide\" iconHeigth=\"\" "
        "btnWith=\"x\" btnHeigth=\"-\" btnText=\"Odd\" btnFontSize=\"big\" logoPath=\"\"/></Apps>";
    std::vector<tagAppInfo> apps;
    QString error;
    // Parsing still succeeds: all nine attributes are present, and an unreadable number does not
    // cause the element to be skipped.
    ASSERT_TRUE(ParseAppsText(text.constData(), size_t(text.size()), &apps, &error));
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].index, 0);
    EXPECT_EQ(apps[0].iconWith, 0);
    EXPECT_EQ(apps[0].iconHeigth, 0);
    EXPECT_EQ(apps[0].btnWith, 0);
    EXPECT_EQ(apps[0].btnHeigth, 0);
    EXPECT_EQ(apps[0].btnFontSize, 0);
    HomePageDlg* page = Build(text);
    ASSERT_EQ(Buttons().size(), 1);
    EXPECT_EQ(Buttons().first()->size(), QSize(0, 0)); // applied unchanged
    // The index "two" became 0, so the entry is found under 0.
    EXPECT_EQ(page->getAppName(0), "Odd");
}

TEST_F(HomePageTest, ShippedListsNameEveryPageWithPicturesThatExist)
{
    for (const char* list : {"Apps.xml", "Apps_Dark.xml"}) {
        std::vector<tagAppInfo> apps;
        QString error;
        ASSERT_TRUE(ReadAppsFile(QStringLiteral(VELMORA_APP_BIN_DIR "/Config/") + list, &apps, &error))
            << list << " " << error.toStdString();
        QList<int> indices;
        for (const tagAppInfo& app : apps) {
            indices << app.index;
            EXPECT_FALSE(QPixmap(app.iconPath).isNull()) << app.iconPath.toStdString();
            EXPECT_FALSE(QPixmap(app.logoPath).isNull()) << app.logoPath.toStdString();
            EXPECT_FALSE(app.btnText.isEmpty());
        }
        // Compares order as well as content, and a list with an entry for 3 would fail.
        EXPECT_EQ(indices, QList<int>({1, 2, 4})) << list;
    }
}

} // namespace
