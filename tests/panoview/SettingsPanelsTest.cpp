// The wall settings panels on the page, opened from their tool buttons with
// real clicks and keys, against the decoders of the default world (the hall's
// QUILLON and the control room's default ability record), read back from the
// simulated decoder.
#include "PageFixture.h"

#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "module/QPanoview.h"
#include "popups/QTvMenuButton.h"
#include "preview/QRealPlayWidget.h"
#include "selector/QTvWallNavWidget.h"
#include "settings/DecodePolicyWidget.h"
#include "split/QScreenSplitWidget.h"
#include "settings/DisplayRegionWidget.h"
#include "settings/ImageManageWidget.h"
#include "settings/MovableContainer.h"
#include "settings/QScreenInfoWidget.h"
#include "settings/QScreenSwitchWidget.h"
#include "settings/SignalAdjustWidget.h"
#include "settings/SliderEx.h"
#include "settings/SubTitleManageWidget.h"
#include "settings/SubTitleSettingWidget.h"

#include <formkit/base/NxKitTime.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <formkit/feedback/TipWidget.h>
#include <formkit/inputs/NxSwitchButton.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QStyleOptionViewItem>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <FileChooserScript.h>
#include <ModalDriver.h>
#include <QueuedSignalSpy.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

using velmora::sim::SimControl;

namespace {

class SettingsPanelsTest : public PageFixture {
public:
    void SetUp() override
    {
        PageFixture::SetUp();
        ASSERT_TRUE(m_files.isValid());
    }
    // The page wide enough for every tool of the bar.
    void OpenHallWide()
    {
        OpenHall();
        m_host->resize(1900, 900);
        QTest::qWait(20);
    }
    void Press(const char* key)
    {
        QTvMenuButton* tool = m_page->ToolButton(key);
        ASSERT_NE(tool, nullptr) << key;
        if (tool->isVisible())
            QTest::mouseClick(tool, Qt::LeftButton);
        else
            tool->click();
    }
    QJsonObject Decoder(const char* id = "decoder-hall")
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson(id))).object();
    }
    QJsonObject Block(const char* blockId, const char* decoder = "decoder-hall")
    {
        for (const QJsonValue& wall : Decoder(decoder).value("walls").toArray())
            for (const QJsonValue& block : wall.toObject().value("blocks").toArray())
                if (block.toObject().value("id").toString() == blockId)
                    return block.toObject();
        return QJsonObject();
    }
    // The regions of every tour entry of every window the decoder holds.
    QList<QList<int>> TourRegions(const char* decoder = "decoder-hall")
    {
        QList<QList<int>> regions;
        for (const QJsonValue& wall : Decoder(decoder).value("walls").toArray())
            for (const QJsonValue& block : wall.toObject().value("blocks").toArray())
                for (const QJsonValue& window : block.toObject().value("windows").toArray())
                    for (const QJsonValue& entry : window.toObject().value("tour").toArray()) {
                        QList<int> r;
                        for (const QJsonValue& v : entry.toObject().value("region").toArray())
                            r << v.toInt();
                        regions << r;
                    }
        return regions;
    }
    QStringList Files(const char* decoder = "decoder-hall")
    {
        QStringList paths;
        for (const QJsonValue& file : Decoder(decoder).value("files").toArray())
            paths << file.toObject().value("path").toString();
        return paths;
    }
    QJsonObject Background(const char* blockId, const char* decoder = "decoder-hall")
    {
        return Block(blockId, decoder).value("background").toObject();
    }
    QList<bool> Powered(const char* blockId)
    {
        QList<bool> powered;
        for (const QJsonValue& output : Block(blockId).value("outputs").toArray())
            powered << output.toObject().value("powered").toBool();
        return powered;
    }
    QString LocalFile(const QString& name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(2048, 'p'));
        return path;
    }
    // Clicks the check box at the left of a table cell.
    void ClickCheck(QTableWidget* table, int row)
    {
        const QRect cell = table->visualItemRect(table->item(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.left() + 12, cell.center().y()));
    }
    void ClickSwitch(NXGUI::NxSwitchButton* toggle)
    {
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton);
        // A power switch leaves off the GUI thread: its answer taken.
        if (QScreenSwitchWidget* power = m_page->ScreenSwitchPanel())
            Switched(power);
    }
    // The power panel's switch sent and its answer taken.
    void Switched(QScreenSwitchWidget* panel)
    {
        EXPECT_TRUE(WaitFor([panel] { return !panel->IsSwitching(); })) << "the switch still waits";
    }
    // On or Off pressed on the power panel, and its answer taken.
    void PressPower(QScreenSwitchWidget* panel, bool on)
    {
        QTest::mouseClick(on ? panel->OnButton() : panel->OffButton(), Qt::LeftButton);
        Switched(panel);
    }
    // How long the operator's act held the GUI thread. Should it wait for the
    // held calls of that name, they are let go after 3 s, so that it ends.
    static qint64 MsWhileHeld(const char* call, const std::function<void()>& act)
    {
        std::promise<void> acted;
        std::thread keeper([call, done = acted.get_future()] {
            if (done.wait_for(std::chrono::seconds(3)) != std::future_status::ready)
                SimControl::releaseCalls(call);
        });
        QElapsedTimer clock;
        clock.start();
        act();
        const qint64 ms = clock.elapsed();
        acted.set_value();
        keeper.join();
        return ms;
    }
    // The power panel once every block's power has come.
    QScreenSwitchWidget* OpenPower()
    {
        Press("ScreenSwitch");
        QScreenSwitchWidget* panel = m_page->ScreenSwitchPanel();
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(WaitFor([panel] { return !panel->IsReadingPower(); }));
        return panel;
    }
    ImageManageWidget* OpenPictures()
    {
        Press("BGPicture");
        ImageManageWidget* panel = m_page->BackgroundPanel();
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        EXPECT_TRUE(WaitFor([panel] { return panel->isVisible() && panel->ImageNames().size() >= 2; }));
        return panel;
    }
    // The pictures panel of the control room's wall (the default ability record).
    ImageManageWidget* OpenControlRoomPictures()
    {
        OpenPage();
        EXPECT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
        if (!WaitShown())
            return nullptr;
        m_host->resize(1900, 900);
        Press("BGPicture");
        ImageManageWidget* panel = m_page->BackgroundPanel();
        EXPECT_NE(panel, nullptr);
        if (!panel || !WaitFor([panel] { return panel->isVisible() && panel->ImageNames().size() == 2; }))
            return nullptr;
        return panel;
    }
    QStringList ImageRows(ImageManageWidget* panel)
    {
        QStringList names;
        for (int row = 0; row < panel->ImageTable()->rowCount(); ++row)
            names << panel->ImageTable()->item(row, 1)->text();
        return names;
    }
    int Toasts() const { return m_toasts.Toasts().size(); }
    QString LastToast() const { return m_toasts.Toasts().isEmpty() ? QString() : m_toasts.Toasts().last().first; }
    // Selects a window on the canvas as the operator's click does.
    void SelectWindow(int screen, int window)
    {
        // A wall just shown gets its windows with its scene, a little later,
        // and the rest of its loading may select its first screen afresh:
        // the operator clicks again until the window stays selected.
        ASSERT_TRUE(WaitFor([&] {
            if (Canvas()->GetAllWindowIndexs(screen).size() <= window)
                return false;
            Canvas()->SelectWindow(screen, window);
            QTest::qWait(50);
            return Canvas()->GetSelectedScreenIndex() == screen && Canvas()->GetSelectedWindowIndexs().contains(window);
        }));
    }
    // Opens the decode policy of the first window with its read held (on that
    // decoder; any when empty). *handled counts the answers the panel had: an
    // observer queued behind the panel's own handler.
    DecodePolicyWidget* OpenPolicyHeld(int* handled, const std::string& decoder = std::string())
    {
        SelectWindow(0, 0);
        SimControl::holdCalls("VQNET_GetDecodePolicy", false, decoder);
        Press("DecodePolicy");
        DecodePolicyWidget* panel = m_page->DecodePolicyPanel();
        if (!panel)
            return nullptr;
        QObject::connect(Panoview::g_pPanoview, &Panoview::QPanoview::sgGetDecodePolicy, panel,
                         [handled](const Panolink::ITVWall::GetDecodePolicyEvent&) { ++*handled; });
        EXPECT_TRUE(WaitHeld("VQNET_GetDecodePolicy"));
        return panel;
    }

    QTemporaryDir m_files;
};

// ------------------------------------------------------------------ pictures

TEST_F(SettingsPanelsTest, PicturesShowTheDecodersImagesAndEachBlocksBackground)
{
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ImageRows(panel), (QStringList{"hall-logo.jpg", "night.jpg"}));
    QTableWidget* rows = panel->BackgroundTable();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->item(0, 1)->text(), "Top");
    // The bottom right block shows its picture, switched on.
    ASSERT_TRUE(WaitFor([rows] { return rows->item(2, 2)->text() == "hall-logo.jpg"; }));
    EXPECT_TRUE(panel->EnableSwitch(2)->isToggled());
    EXPECT_FALSE(panel->EnableSwitch(0)->isToggled());
    EXPECT_TRUE(rows->item(0, 2)->text().isEmpty());
}

// The pictures panel is a window of its own: Escape, its tool pressed again,
// and the page left each close it, and its tool goes back to normal.
struct PicturesClose {
    const char* name;
    enum Way {
        Escape,
        ToolAgain,
        PageLeft
    } way;
};

void PrintTo(const PicturesClose& c, std::ostream* os)
{
    *os << c.name;
}

class PicturesCloses : public SettingsPanelsTest, public ::testing::WithParamInterface<PicturesClose> {};

TEST_P(PicturesCloses, TheToolGoesBackToNormal)
{
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    QTvMenuButton* tool = m_page->ToolButton("BGPicture");
    ASSERT_EQ(tool->objectName(), "pBGPictureBtn_S");
    switch (GetParam().way) {
    case PicturesClose::Escape:
        QTest::keyClick(panel, Qt::Key_Escape);
        break;
    case PicturesClose::ToolAgain:
        Press("BGPicture");
        break;
    case PicturesClose::PageLeft:
        m_host->hide();
        break;
    }
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(tool->objectName(), "pBGPictureBtn_N");
    if (GetParam().way == PicturesClose::PageLeft) {
        // Back on the page, the panel stays closed until its tool is pressed.
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        EXPECT_FALSE(panel->isVisible());
    }
    Press("BGPicture");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(tool->objectName(), "pBGPictureBtn_S");
}

INSTANTIATE_TEST_SUITE_P(Ways, PicturesCloses,
                         ::testing::Values(PicturesClose{"Escape", PicturesClose::Escape},
                                           PicturesClose{"ToolAgain", PicturesClose::ToolAgain},
                                           PicturesClose{"PageLeft", PicturesClose::PageLeft}),
                         [](const ::testing::TestParamInfo<PicturesClose>& info) {
                             return std::string(info.param.name);
                         });

// The shown decoder logs out or is deleted while the pictures panel is open:
// the page moves to the twin's wall and the panel, opened for the wall that
// went, closes with its tool; opened again it serves the twin.
struct PanelOfAGoneWall {
    const char* name;
    bool deleted; // the device deleted, else logged out
};

void PrintTo(const PanelOfAGoneWall& c, std::ostream* os)
{
    *os << c.name;
}

class PanelsOfAGoneWall : public SettingsPanelsTest, public ::testing::WithParamInterface<PanelOfAGoneWall> {};

TEST_P(PanelsOfAGoneWall, CloseWhenTheWallGoes)
{
    const PanelOfAGoneWall c = GetParam();
    OpenHallWide();
    AddTwinDecoder();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_TRUE(panel && panel->isVisible());
    QTvMenuButton* tool = m_page->ToolButton("BGPicture");
    ASSERT_TRUE(tool->objectName().endsWith("_S"));
    const long long hall = UniqueIdOf(m_hall);
    ASSERT_TRUE(c.deleted ? m_devices->DeleteDevice(hall) : m_devices->LogoutDevice(hall));
    ASSERT_TRUE(WaitFor([&] { return m_page->CurrentDeviceId() == m_twin && WaitShown(); }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(tool->objectName().endsWith("_N")) << tool->objectName().toStdString();
    Press("BGPicture");
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(WaitFor([&] { return panel->ImageNames().size() >= 2; }));
    const int toasts = Toasts();
    QTest::mouseClick(panel->RefreshButton(), Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_GE(panel->ImageNames().size(), 2) << "the twin's pictures";
    EXPECT_EQ(Toasts(), toasts);
}

INSTANTIATE_TEST_SUITE_P(Ways, PanelsOfAGoneWall,
                         ::testing::Values(PanelOfAGoneWall{"Logout", false}, PanelOfAGoneWall{"Deleted", true}),
                         [](const ::testing::TestParamInfo<PanelOfAGoneWall>& info) {
                             return std::string(info.param.name);
                         });

// The delete question still open as the shown decoder logs out: Yes deletes
// nothing anywhere and says why.
TEST_F(SettingsPanelsTest, APictureDeleteConfirmedAfterTheWallWentDeletesNothing)
{
    OpenHallWide();
    AddTwinDecoder();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
    ClickCheck(panel->ImageTable(), 0);
    const QStringList hallFiles = Files();
    const QStringList twinFiles = Files("decoder-twin");
    const long long hall = UniqueIdOf(m_hall);
    m_boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
        ASSERT_TRUE(m_devices->LogoutDevice(hall));
        ASSERT_TRUE(WaitFor([&] { return m_page->CurrentDeviceId() == m_twin && WaitShown(); }));
    });
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(panel->DeleteCheckedButton(), Qt::LeftButton);
    ASSERT_EQ(m_boxes.Boxes().size(), 1);
    EXPECT_TRUE(WaitFor([this] { return LastToast() == "The TvWall changed meanwhile, nothing was deleted."; }))
        << LastToast().toStdString();
    QTest::qWait(100);
    EXPECT_FALSE(m_toasts.Texts().join("|").contains("Delete image failed!"));
    EXPECT_EQ(Files(), hallFiles);
    EXPECT_EQ(Files("decoder-twin"), twinFiles);
    EXPECT_FALSE(panel->isVisible());
}

// The split and screen-power pop-ups closed by a click on their tool, or
// elsewhere on the page: the tool is highlighted exactly while its pop-up shows.
TEST_F(SettingsPanelsTest, APopUpToolIsHighlightedOnlyWhileItsPopUpShows)
{
    OpenHallWide();
    const struct {
        const char* key;
        std::function<QWidget*()> panel;
    } tools[] = {{"SplitScreen", [this] { return m_page->findChild<QScreenSplitWidget*>(); }},
                 {"ScreenSwitch", [this] { return m_page->ScreenSwitchPanel(); }}};
    for (const auto& tool : tools) {
        QTvMenuButton* button = m_page->ToolButton(tool.key);
        ASSERT_NE(button, nullptr) << tool.key;
        const std::function<void()> ways[] = {
            [&] { QTest::mouseClick(button, Qt::LeftButton); },
            [&] { QTest::mouseClick(m_host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, m_host->height() - 5)); },
        };
        for (const auto& closeIt : ways) {
            Press(tool.key);
            QWidget* panel = tool.panel();
            ASSERT_TRUE(panel && panel->isVisible()) << tool.key;
            ASSERT_TRUE(button->objectName().endsWith("_S")) << tool.key;
            closeIt();
            QCoreApplication::processEvents();
            EXPECT_EQ(button->objectName().endsWith("_S"), panel->isVisible())
                << tool.key << " " << button->objectName().toStdString();
            panel->hide();
            EXPECT_TRUE(button->objectName().endsWith("_N")) << tool.key << " " << button->objectName().toStdString();
        }
    }
}

TEST_F(SettingsPanelsTest, UploadsAreCheckedBeforeTheyLeave)
{
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
    const struct {
        QString path;
        const char* toast; // null: accepted and listed
        const char* listed;
    } cases[] = {
        {LocalFile("lobby.jpg"), nullptr, "lobby.jpg"},
        {LocalFile("upper.JPG"), nullptr, "upper.JPG"},
        {LocalFile("mixed.Jpg"), "Not support this image type!", nullptr},
        {LocalFile("page.mag"), "Not support this image type!", nullptr},
        {"noslash.jpg", "Not support this image type!", nullptr},
    };
    for (const auto& c : cases) {
        const int toasts = Toasts();
        panel->PathEdit()->clear();
        QTest::keyClicks(panel->PathEdit(), c.path);
        QTest::mouseClick(panel->UploadButton(), Qt::LeftButton);
        if (c.toast) {
            ASSERT_EQ(Toasts(), toasts + 1) << c.path.toStdString();
            EXPECT_EQ(LastToast(), c.toast);
        } else {
            ASSERT_TRUE(WaitFor([&] { return panel->ImageNames().contains(c.listed); })) << c.path.toStdString();
            EXPECT_TRUE(Files().contains(QString("background/") + c.listed));
            EXPECT_EQ(Toasts(), toasts);
        }
    }
    // A list holding the most the decoder keeps (10 on this model) refuses before anything leaves.
    Panolink::ITVWall::ListRemoteFileEvent full;
    full.deviceId = m_hall;
    full.success = true;
    for (int i = 0; i < 10; ++i)
        full.files.push_back("p" + std::to_string(i) + ".jpg");
    emit Panoview::g_pPanoview->sgListRemoteFile(full);
    ASSERT_TRUE(WaitFor([panel] { return panel->ImageNames().size() == 10; }));
    const QStringList before = Files();
    panel->PathEdit()->setText(LocalFile("more.jpg"));
    QTest::mouseClick(panel->UploadButton(), Qt::LeftButton);
    EXPECT_EQ(LastToast(), "Exceed max image count!");
    QTest::qWait(50);
    EXPECT_EQ(Files(), before);
}

// The default ability record takes bmp too and uploads to the decoder's root,
// where the decoder files the picture under "background".
TEST_F(SettingsPanelsTest, TheDefaultRecordsDecoderUploadsToItsRoot)
{
    ImageManageWidget* panel = OpenControlRoomPictures();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ImageNames(), (QStringList{"control-room.jpg", "standby.bmp"}));
    ASSERT_TRUE(WaitFor([panel] { return panel->BackgroundTable()->item(0, 2)->text() == "control-room.jpg"; }));
    EXPECT_TRUE(panel->EnableSwitch(0)->isToggled());
    QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"plan.Bmp", false}, {"plan.BMP", true}, {"plan.jpg", true}};
    for (const auto& c : cases) {
        const int toasts = Toasts();
        panel->PathEdit()->setText(LocalFile(c.name));
        QTest::mouseClick(panel->UploadButton(), Qt::LeftButton);
        if (!c.accepted) {
            ASSERT_EQ(Toasts(), toasts + 1) << c.name;
            EXPECT_EQ(LastToast(), "Not support this image type!");
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return panel->ImageNames().contains(c.name); })) << c.name;
        EXPECT_TRUE(Files("wall-controller").contains(QString("background/") + c.name)) << c.name;
    }
    // Deleted through the row's own button, without a question.
    const int boxes = m_boxes.Boxes().size();
    const int row = ImageRows(panel).indexOf("plan.jpg");
    ASSERT_GE(row, 0);
    QTest::mouseClick(panel->DeleteButton(row), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([panel] { return !panel->ImageNames().contains("plan.jpg"); }));
    EXPECT_FALSE(Files("wall-controller").contains("background/plan.jpg"));
    EXPECT_TRUE(Files("wall-controller").contains("background/plan.BMP"));
    EXPECT_EQ(m_boxes.Boxes().size(), boxes);
}

// The file dialog offers the types the decoder takes, under a translated
// label: every one chosen there uploads and lands on the decoder, and the
// panel's tip names none it does not offer.
struct PictureTypes {
    const char* name;
    const char* decoder;
    const char* offered; // the dialog's patterns
};

void PrintTo(const PictureTypes& c, std::ostream* os)
{
    *os << c.name;
}

class PictureTypesOffered : public SettingsPanelsTest, public ::testing::WithParamInterface<PictureTypes> {};

TEST_P(PictureTypesOffered, AreThoseTheDecoderTakes)
{
    const PictureTypes& c = GetParam();
    ImageManageWidget* panel = nullptr;
    if (QString(c.decoder) == "decoder-hall") {
        OpenHallWide();
        panel = OpenPictures();
    } else {
        panel = OpenControlRoomPictures();
    }
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);

    TestSupport::FileChooserScript files;
    files.PushAnswer(QString());
    QTest::mouseClick(panel->SelectButton(), Qt::LeftButton);
    ASSERT_EQ(files.Requests().size(), 1);
    const QString filter = files.Requests().first().filter;
    const QString label = QCoreApplication::translate("ImageManageWidget", "Pictures");
    EXPECT_EQ(filter.toStdString(), (label + " (" + c.offered + ")").toStdString());
    const QStringList offered = QString(c.offered).split(' ');
    auto* tip = panel->Tip()->findChild<QLabel*>();
    ASSERT_NE(tip, nullptr);
    for (const QString& extension : tip->text().split(' ', Qt::SkipEmptyParts)) {
        if (extension == "support" || extension == "images.")
            continue;
        EXPECT_TRUE(offered.contains("*." + extension)) << extension.toStdString() << " named but not offered";
    }

    for (const QString& pattern : offered) {
        const QString name = "choice." + pattern.mid(2);
        files.PushAnswer(LocalFile(name));
        QTest::mouseClick(panel->SelectButton(), Qt::LeftButton);
        EXPECT_EQ(panel->PathEdit()->text().toStdString(), m_files.filePath(name).toStdString());
        QTest::mouseClick(panel->UploadButton(), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Files(c.decoder).contains("background/" + name); }))
            << name.toStdString() << " offered but not taken";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, PictureTypesOffered,
    ::testing::Values(PictureTypes{"Quillon", "decoder-hall", "*.jpg *.jpeg *.JPG *.JPEG"},
                      PictureTypes{"DefaultRecord", "wall-controller", "*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP"}),
    [](const ::testing::TestParamInfo<PictureTypes>& info) { return std::string(info.param.name); });

TEST_F(SettingsPanelsTest, ABackgroundIsChosenByComboAndSwitched)
{
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    QTableWidget* rows = panel->BackgroundTable();
    // Switching the top block on without a picture is refused at once, with the reason,
    // and nothing goes to the decoder.
    const QJsonObject before = Background("hall-top");
    ClickSwitch(panel->EnableSwitch(0));
    EXPECT_EQ(LastToast(), "Choose a picture for this block first: a background cannot be switched on without one.");
    EXPECT_FALSE(panel->EnableSwitch(0)->isToggled());
    QTest::qWait(100);
    EXPECT_EQ(Background("hall-top"), before);

    // Chosen in the cell's combo box.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(0, 2)).center());
    auto* combo = rows->findChild<QComboBox*>("cbBackgroundImage");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    ASSERT_TRUE(WaitFor([this] { return Background("hall-top").value("file").toString() == "night.jpg"; }));
    EXPECT_EQ(rows->item(0, 2)->text(), "night.jpg");

    // The switch turns the chosen picture on and off.
    ClickSwitch(panel->EnableSwitch(0));
    ASSERT_TRUE(WaitFor([this] { return Background("hall-top").value("enabled").toBool(); }));
    ClickSwitch(panel->EnableSwitch(0));
    ASSERT_TRUE(WaitFor([this] { return !Background("hall-top").value("enabled").toBool(); }));
    EXPECT_EQ(Background("hall-top").value("file").toString(), "night.jpg");
}

// How the operator leaves the picture cell's open list without picking.
struct LeaveCell {
    const char* name;
    void (*leave)(QTableWidget* rows, QComboBox* combo);
};

void PrintTo(const LeaveCell& c, std::ostream* os)
{
    *os << c.name;
}

class BackgroundCellLeft : public SettingsPanelsTest, public ::testing::WithParamInterface<LeaveCell> {};

// A block without a picture: its cell opens with no picture chosen; looking at
// it and going elsewhere writes nothing to the decoder.
TEST_P(BackgroundCellLeft, WritesNothing)
{
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    QTableWidget* rows = panel->BackgroundTable();
    ASSERT_TRUE(rows->item(0, 2)->text().isEmpty());
    const QJsonObject before = Background("hall-top");
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(0, 2)).center());
    auto* combo = rows->findChild<QComboBox*>("cbBackgroundImage");
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), "");
    GetParam().leave(rows, combo);
    ASSERT_TRUE(WaitFor([rows] { return rows->findChild<QComboBox*>("cbBackgroundImage") == nullptr; }));
    QTest::qWait(100);
    EXPECT_EQ(Background("hall-top"), before);
    EXPECT_TRUE(rows->item(0, 2)->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BackgroundCellLeft,
    ::testing::Values(LeaveCell{"ClickOnAnotherRow",
                                [](QTableWidget* rows, QComboBox*) {
                                    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                      rows->visualItemRect(rows->item(1, 1)).center());
                                }},
                      LeaveCell{"TabKey", [](QTableWidget*, QComboBox* combo) { QTest::keyClick(combo, Qt::Key_Tab); }}),
    [](const ::testing::TestParamInfo<LeaveCell>& info) { return std::string(info.param.name); });

// The question's buttons read "Yes" and "No": the first one deletes the
// checked pictures, the second one and the title bar's close keep them.
TEST_F(SettingsPanelsTest, CheckedPicturesAreDeletedOnlyByTheFirstButton)
{
    using Box = TestSupport::MessageBoxScript;
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
    QTableWidget* images = panel->ImageTable();
    const struct {
        Box::Button press;
        bool deleted;
    } cases[] = {{Box::Second, false}, {Box::TitleClose, false}, {Box::First, true}};
    for (const auto& c : cases) {
        ClickCheck(images, 1);
        ASSERT_EQ(images->item(1, 0)->checkState(), Qt::Checked);
        EXPECT_EQ(panel->CheckAllBox()->checkState(), Qt::PartiallyChecked);
        m_boxes.Press(c.press);
        QTest::mouseClick(panel->DeleteCheckedButton(), Qt::LeftButton);
        if (c.deleted) {
            ASSERT_TRUE(WaitFor([panel] { return panel->ImageNames() == QStringList{"hall-logo.jpg"}; }));
            EXPECT_EQ(Files(), QStringList{"background/hall-logo.jpg"});
        } else {
            QTest::qWait(50);
            EXPECT_EQ(Files().size(), 2) << TestSupport::PressName(c.press);
            ClickCheck(images, 1);
        }
    }
    ASSERT_EQ(m_boxes.Boxes().size(), 3);
    EXPECT_EQ(m_boxes.Boxes().last().text, "Are you sure to delete selected images?");
    EXPECT_EQ(m_boxes.Boxes().last().buttonTexts, QStringList({"Yes", "No"}));
    // All checked through the header box, then unchecked again.
    QTest::mouseClick(panel->CheckAllBox(), Qt::LeftButton);
    EXPECT_EQ(images->item(0, 0)->checkState(), Qt::Checked);
    QTest::mouseClick(panel->CheckAllBox(), Qt::LeftButton);
    EXPECT_EQ(images->item(0, 0)->checkState(), Qt::Unchecked);
}

// The decoder's list comes again while the question is open (as after an
// upload): the rows are made anew, and the picture checked is still the one
// deleted.
TEST_F(SettingsPanelsTest, CheckedPicturesAreDeletedThoughTheListCameAgainMeanwhile)
{
    using Box = TestSupport::MessageBoxScript;
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
    ClickCheck(panel->ImageTable(), 1);
    const QString checked = panel->ImageTable()->item(1, 1)->text();
    bool rebuilt = false;
    m_boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
        Panolink::ITVWall::ListRemoteFileEvent list;
        list.deviceId = m_hall;
        list.success = true;
        for (const QString& name : panel->ImageNames())
            list.files.push_back(name.toStdString());
        emit Panoview::g_pPanoview->sgListRemoteFile(list);
        rebuilt = WaitFor([panel] { return panel->ImageTable()->item(1, 0)->checkState() == Qt::Unchecked; });
    });
    m_boxes.Press(Box::First);
    QTest::mouseClick(panel->DeleteCheckedButton(), Qt::LeftButton);
    ASSERT_TRUE(rebuilt);
    ASSERT_TRUE(WaitFor([&] { return Files().size() == 1; }));
    EXPECT_FALSE(Files().contains("background/" + checked)) << qPrintable(checked);
}

TEST_F(SettingsPanelsTest, AnotherDevicesLateAnswersAreIgnored)
{
    OpenHallWide();
    ImageManageWidget* panel = OpenPictures();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([panel] { return panel->EnableSwitch(2)->isToggled(); }));
    Panolink::ITVWall::ListRemoteFileEvent list;
    list.success = true;
    list.deviceId = m_hall + 1000;
    list.files = {"elsewhere.jpg"};
    emit Panoview::g_pPanoview->sgListRemoteFile(list);
    Panolink::ITVWall::GetTvWallBGEvent background;
    background.deviceId = m_hall + 1000;
    background.success = true;
    background.compositeId = "hall-top";
    background.fileName = "hall-logo.jpg";
    background.enable = true;
    emit Panoview::g_pPanoview->sgGetTvWallBG(background);
    QTest::qWait(50);
    EXPECT_EQ(panel->ImageNames(), (QStringList{"hall-logo.jpg", "night.jpg"}));
    EXPECT_TRUE(panel->EnableSwitch(2)->isToggled());
    EXPECT_TRUE(panel->BackgroundTable()->item(0, 2)->text().isEmpty());
    EXPECT_FALSE(panel->EnableSwitch(0)->isToggled());

    // This device's list without the shown picture clears its row without a send.
    list.deviceId = m_hall;
    list.files = {"night.jpg"};
    emit Panoview::g_pPanoview->sgListRemoteFile(list);
    ASSERT_TRUE(WaitFor([panel] { return !panel->EnableSwitch(2)->isToggled(); }));
    EXPECT_TRUE(panel->BackgroundTable()->item(2, 2)->text().isEmpty());
    QTest::qWait(50);
    EXPECT_TRUE(Background("hall-br").value("enabled").toBool());
}

// ------------------------------------------------------------------ header check boxes

// Where the table's style draws a row's check box, in the table's pixels.
QRect RowCheckIndicator(QTableWidget* table, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = table->item(row, 0)->checkState();
    option.rect = table->visualItemRect(table->item(row, 0));
    const QRect indicator = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    return indicator.translated(table->viewport()->mapTo(table, QPoint(0, 0)));
}

// The header's check box stands straight above the rows' check boxes.
class HeaderCheckBoxes : public SettingsPanelsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeaderCheckBoxes, StandAboveTheRowsCheckBoxes)
{
    OpenHallWide();
    QTableWidget* table = nullptr;
    QCheckBox* header = nullptr;
    if (QString(GetParam()) == "pictures") {
        ImageManageWidget* panel = OpenPictures();
        ASSERT_NE(panel, nullptr);
        QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
        table = panel->ImageTable();
        header = panel->CheckAllBox();
    } else {
        Press("ScreenSwitch");
        QScreenSwitchWidget* panel = m_page->ScreenSwitchPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        table = panel->Table();
        header = panel->HeaderCheckBox();
    }
    ASSERT_GT(table->rowCount(), 0);
    ASSERT_TRUE(header->isVisible());
    const QRect box = QRect(header->mapTo(table, QPoint(0, 0)), header->size());
    for (int row = 0; row < table->rowCount(); ++row) {
        const QRect indicator = RowCheckIndicator(table, row);
        EXPECT_LE(std::abs(box.center().x() - indicator.center().x()), 1)
            << "the header's box at x " << box.x() << ", row " << row << "'s at x " << indicator.x();
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, HeaderCheckBoxes, ::testing::Values("pictures", "power"));

// The right end of what is drawn in an area, its last column of pixels (a grid line) left out.
static int RightmostInk(const QImage& image, const QRect& area)
{
    const QRgb ground = image.pixel(area.right() - 2, area.top() + 1);
    for (int x = area.right() - 2; x >= area.left(); --x)
        for (int y = area.top() + 1; y < area.bottom(); ++y)
            if (image.pixel(x, y) != ground)
                return x - area.left();
    return -1;
}

// The number column's head ends where its numbers end.
TEST_P(HeaderCheckBoxes, TheNumbersHeadStandsOverItsNumbers)
{
    OpenHallWide();
    QTableWidget* table = nullptr;
    if (QString(GetParam()) == "pictures") {
        ImageManageWidget* panel = OpenPictures();
        ASSERT_NE(panel, nullptr);
        QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
        table = panel->ImageTable();
    } else {
        Press("ScreenSwitch");
        QScreenSwitchWidget* panel = m_page->ScreenSwitchPanel();
        ASSERT_NE(panel, nullptr);
        table = panel->Table();
    }
    ASSERT_GT(table->rowCount(), 0);
    QHeaderView* header = table->horizontalHeader();
    const QImage head = header->grab().toImage();
    const int headEnd = RightmostInk(head, QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), head.height()));
    const QImage rows = table->viewport()->grab().toImage();
    for (int row = 0; row < table->rowCount(); ++row) {
        const int numberEnd = RightmostInk(rows, table->visualItemRect(table->item(row, 0)));
        EXPECT_LE(std::abs(headEnd - numberEnd), 2) << "the head ends at x " << headEnd << ", row " << row
                                                    << "'s number at x " << numberEnd;
    }
}

// ------------------------------------------------------------------ screen power

TEST_F(SettingsPanelsTest, AllSwitchesTheCheckedRowsInTheirOrder)
{
    OpenHallWide();
    QScreenSwitchWidget* panel = OpenPower();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    QTableWidget* table = panel->Table();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_TRUE(panel->TimerButton()->isVisibleTo(panel));

    // Nothing checked: On and Off send nothing.
    PressPower(panel, false);
    QTest::qWait(30);
    EXPECT_EQ(Powered("hall-top"), (QList<bool>{true, true}));

    ClickCheck(table, 2);
    ClickCheck(table, 0);
    EXPECT_EQ(panel->CheckedRows(), (std::vector<int>{2, 0}));
    EXPECT_EQ(panel->HeaderCheckBox()->checkState(), Qt::PartiallyChecked);
    PressPower(panel, false);
    EXPECT_EQ(Powered("hall-top"), (QList<bool>{false, false}));
    EXPECT_EQ(Powered("hall-br"), QList<bool>{false});
    EXPECT_EQ(Powered("hall-bl"), QList<bool>{true});

    // The first call (the third block's) refused: its switch stays, the first block's turns on.
    ASSERT_FALSE(panel->RowSwitch(0)->isToggled());
    SimControl::failCall("VQNET_SetWallPower", 0x80000017, 1);
    PressPower(panel, true);
    EXPECT_EQ(Powered("hall-br"), QList<bool>{false});
    EXPECT_EQ(Powered("hall-top"), (QList<bool>{true, true}));
    EXPECT_TRUE(panel->RowSwitch(0)->isToggled());
    EXPECT_FALSE(panel->RowSwitch(2)->isToggled());

    // The header box: all rows, then none.
    QTest::mouseClick(panel->HeaderCheckBox(), Qt::LeftButton);
    EXPECT_EQ(panel->HeaderCheckBox()->checkState(), Qt::Checked);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->item(row, 0)->checkState(), Qt::Checked) << row;
    QTest::mouseClick(panel->HeaderCheckBox(), Qt::LeftButton);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->item(row, 0)->checkState(), Qt::Unchecked) << row;
    EXPECT_TRUE(panel->CheckedRows().empty());
}

TEST_F(SettingsPanelsTest, ARowSwitchRefusedIsPutBack)
{
    OpenHallWide();
    QScreenSwitchWidget* panel = OpenPower();
    ASSERT_NE(panel, nullptr);
    NXGUI::NxSwitchButton* toggle = panel->RowSwitch(1);
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isToggled()); // as the decoder holds the block
    const struct {
        bool fail;
        bool on;
        bool powered;
    } cases[] = {{false, false, false}, {false, true, true}, {true, true, true}, {false, false, false},
                 {true, false, false}};
    for (const auto& c : cases) {
        if (c.fail)
            SimControl::failCall("VQNET_SetWallPower", 0x80000017, 1);
        ClickSwitch(toggle);
        EXPECT_EQ(toggle->isToggled(), c.on) << c.fail;
        EXPECT_EQ(Powered("hall-bl"), QList<bool>{c.powered}) << c.fail;
    }
}

TEST_F(SettingsPanelsTest, SwitchesOpenAsTheDecoderHoldsTheScreens)
{
    OpenHallWide();
    QScreenSwitchWidget* panel = OpenPower();
    ASSERT_NE(panel, nullptr);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(panel->RowSwitch(row)->isToggled()) << row;

    // One flip of a screen that is on switches it off.
    ClickSwitch(panel->RowSwitch(0));
    EXPECT_EQ(Powered("hall-top"), (QList<bool>{false, false}));
    // A single unit off leaves its block on for the switch.
    panel->WallCombo()->setCurrentIndex(1);
    QTest::mouseClick(panel->Tiles()[1], Qt::LeftButton);
    PressPower(panel, true);
    EXPECT_EQ(Powered("hall-top"), (QList<bool>{false, true}));
    panel->WallCombo()->setCurrentIndex(3);
    QTest::mouseClick(panel->Tiles()[0], Qt::LeftButton);
    PressPower(panel, false);
    EXPECT_EQ(Powered("hall-br"), QList<bool>{false});

    // Opened again, each switch shows what the decoder holds now.
    panel->hide();
    ASSERT_EQ(OpenPower(), panel);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->RowSwitch(0)->isToggled());
    EXPECT_TRUE(panel->RowSwitch(1)->isToggled());
    EXPECT_FALSE(panel->RowSwitch(2)->isToggled());
    ClickSwitch(panel->RowSwitch(2));
    EXPECT_EQ(Powered("hall-br"), QList<bool>{true});

    // A decoder that refuses the read leaves the switch off, as before.
    panel->hide();
    SimControl::failCall("VQNET_GetWallPower", 0x80000017, 1);
    ASSERT_EQ(OpenPower(), panel);
    EXPECT_FALSE(panel->RowSwitch(0)->isToggled());
    EXPECT_TRUE(panel->RowSwitch(1)->isToggled());
    EXPECT_TRUE(panel->RowSwitch(0)->isEnabled());
    EXPECT_TRUE(panel->PowerState()->isVisible());
    EXPECT_EQ(panel->PowerState()->text(), QScreenSwitchWidget::PowerUnknownText());
}

// The panel shows at once, its switches waiting and a busy sign turning,
// while the decoder has not answered; the switches take the answers as they
// come. (Before, the panel read every block on the GUI thread before it
// showed: a held read held the page.)
TEST_F(SettingsPanelsTest, ThePowerPanelShowsAtOnceAndTakesTheAnswersAsTheyCome)
{
    OpenHallWide();
    // Switched from here before: the top block off, the others on.
    ASSERT_TRUE(OpenPower());
    ClickSwitch(m_page->ScreenSwitchPanel()->RowSwitch(0));
    ASSERT_EQ(Powered("hall-top"), (QList<bool>{false, false}));
    m_page->ScreenSwitchPanel()->hide();

    SimControl::holdCalls("VQNET_GetWallPower");
    const qint64 pressMs = MsWhileHeld("VQNET_GetWallPower", [this] { Press("ScreenSwitch"); });
    QScreenSwitchWidget* panel = m_page->ScreenSwitchPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(pressMs, 1000) << "the press waited for the decoder";
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->Table()->rowCount(), 3);
    EXPECT_TRUE(panel->IsReadingPower());
    EXPECT_TRUE(panel->BusySign()->isVisible());
    EXPECT_TRUE(panel->BusySign()->isSpinning());
    EXPECT_TRUE(panel->PowerState()->isVisible());
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(panel->RowSwitch(row)->isEnabled()) << row;

    // The reads come one after the other: the first is held.
    EXPECT_TRUE(WaitHeld("VQNET_GetWallPower"));
    SimControl::releaseCalls("VQNET_GetWallPower");
    ASSERT_TRUE(WaitFor([panel] { return !panel->IsReadingPower(); }));
    const bool expected[] = {false, true, true};
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(panel->RowSwitch(row)->isEnabled()) << row;
        EXPECT_EQ(panel->RowSwitch(row)->isToggled(), expected[row]) << row;
    }
    EXPECT_FALSE(panel->BusySign()->isVisible());
    EXPECT_FALSE(panel->PowerState()->isVisible());
}

// A decoder that does not answer: the reads end at the service's time-out,
// or the panel's own wait ends first; either way the switches become usable,
// showing off, the busy sign goes and the panel says why. An answer that
// comes after the panel gave up is not taken.
struct SilentPower {
    const char* name;
    bool held; // never answered (held past the panel's wait); else answered at the service's time-out
};

void PrintTo(const SilentPower& c, std::ostream* os)
{
    *os << c.name;
}

class PowerPanelSilent : public SettingsPanelsTest, public ::testing::WithParamInterface<SilentPower> {};

TEST_P(PowerPanelSilent, EndsInAClearMessage)
{
    OpenHallWide();
    ASSERT_TRUE(OpenPower());
    m_page->ScreenSwitchPanel()->hide();
    if (GetParam().held) {
        NXGUI::SetKitTimeScale(0.01);
        SimControl::holdCalls("VQNET_GetWallPower");
    } else {
        SimControl::delayCall("VQNET_GetWallPower", 600000);
    }
    Press("ScreenSwitch");
    QScreenSwitchWidget* panel = m_page->ScreenSwitchPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->BusySign()->isVisible());
    ASSERT_TRUE(WaitFor([panel] { return !panel->IsReadingPower(); }));
    EXPECT_FALSE(panel->BusySign()->isVisible());
    EXPECT_TRUE(panel->PowerState()->isVisible());
    EXPECT_EQ(panel->PowerState()->text(), QScreenSwitchWidget::PowerUnknownText());
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(panel->RowSwitch(row)->isEnabled()) << row;
        EXPECT_FALSE(panel->RowSwitch(row)->isToggled()) << row;
    }
    if (GetParam().held) {
        SimControl::releaseCalls("VQNET_GetWallPower");
        QTest::qWait(50);
        for (int row = 0; row < 3; ++row)
            EXPECT_FALSE(panel->RowSwitch(row)->isToggled()) << row;
    }
    // A flip still sends: the block's state was unknown, not gone. (The
    // switches' own wait at its usual length: a slow build may take longer
    // over a call than the shortened one.)
    NXGUI::SetKitTimeScale(1.0);
    SimControl::clearFaults();
    ClickSwitch(panel->RowSwitch(1));
    ClickSwitch(panel->RowSwitch(1));
    EXPECT_EQ(Powered("hall-bl"), QList<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(Decoders, PowerPanelSilent,
                         ::testing::Values(SilentPower{"time_out", false}, SilentPower{"held", true}),
                         [](const ::testing::TestParamInfo<SilentPower>& info) { return std::string(info.param.name); });

// A switch of the power panel, its call held on the decoder: the click comes
// back at once and the panel shows that it waits (busy sign, what it does,
// nothing more to switch). Let go within the panel's wait, the decoder ends
// as asked and the switches show it. Held past it, the panel gives up and
// says so, the switches show what they showed before and the blocks are
// read again; a newer switch waits behind the call still held, and that
// call's late end is not taken for the newer one. (Before, the click called
// the decoder on the GUI thread: the program stood still until it answered.)
struct HeldSwitch {
    const char* name;
    bool allButtons; // rows checked and On or Off pressed; else a row's switch flipped
    bool on;
    bool givenUp; // held past the panel's wait; else let go within it
};

void PrintTo(const HeldSwitch& c, std::ostream* os)
{
    *os << c.name;
}

class PowerSwitchHeld : public SettingsPanelsTest, public ::testing::WithParamInterface<HeldSwitch> {
protected:
    static const char* BlockOf(int row)
    {
        static const char* const blocks[] = {"hall-top", "hall-bl", "hall-br"};
        return blocks[row];
    }
    // Every screen of the block's outputs on the decoder is on (or off).
    bool PoweredAll(int row, bool on)
    {
        const QList<bool> outputs = Powered(BlockOf(row));
        return !outputs.isEmpty() && std::all_of(outputs.begin(), outputs.end(), [on](bool p) { return p == on; });
    }
    void ExpectUsable(QScreenSwitchWidget* panel)
    {
        EXPECT_FALSE(panel->IsSwitching());
        EXPECT_FALSE(panel->BusySign()->isVisible());
        EXPECT_TRUE(panel->OnButton()->isEnabled());
        EXPECT_TRUE(panel->OffButton()->isEnabled());
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(panel->RowSwitch(row)->isEnabled()) << row;
    }
};

TEST_P(PowerSwitchHeld, LeavesTheGuiFreeAndEndsOnTheDecoder)
{
    const HeldSwitch& p = GetParam();
    OpenHallWide();
    QScreenSwitchWidget* panel = OpenPower();
    ASSERT_NE(panel, nullptr);
    // The All view's rows are switched in the order they were checked.
    const std::vector<int> rows = p.allButtons ? std::vector<int>{2, 0} : std::vector<int>{1};
    for (int row : rows) {
        ASSERT_TRUE(panel->RowSwitch(row)->isToggled()) << "on as the decoder holds it";
        if (p.on) // switched off first, to be switched on
            ClickSwitch(panel->RowSwitch(row));
        ASSERT_TRUE(PoweredAll(row, !p.on)) << row;
        if (p.allButtons)
            ClickCheck(panel->Table(), row);
    }
    ASSERT_EQ(panel->CheckedRows(), p.allButtons ? rows : std::vector<int>{});

    if (p.givenUp)
        NXGUI::SetKitTimeScale(0.01);
    SimControl::holdCalls("VQNET_SetWallPower");
    const qint64 clickMs = MsWhileHeld("VQNET_SetWallPower", [&] {
        if (p.allButtons)
            QTest::mouseClick(p.on ? panel->OnButton() : panel->OffButton(), Qt::LeftButton);
        else
            QTest::mouseClick(panel->RowSwitch(rows.front()), Qt::LeftButton);
    });
    EXPECT_LT(clickMs, 1000) << "the click waited for the decoder";
    EXPECT_TRUE(panel->IsSwitching());
    EXPECT_TRUE(panel->BusySign()->isVisible());
    EXPECT_TRUE(panel->BusySign()->isSpinning());
    EXPECT_TRUE(panel->PowerState()->isVisible());
    EXPECT_EQ(panel->PowerState()->text(), QScreenSwitchWidget::SwitchingText());
    EXPECT_FALSE(panel->OnButton()->isEnabled());
    EXPECT_FALSE(panel->OffButton()->isEnabled());
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(panel->RowSwitch(row)->isEnabled()) << row;
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_SetWallPower", 1, kWaitMs));

    if (!p.givenUp) {
        SimControl::releaseCalls("VQNET_SetWallPower");
        ASSERT_TRUE(WaitFor([panel] { return !panel->IsSwitching(); }));
        for (int row : rows) {
            EXPECT_TRUE(PoweredAll(row, p.on)) << row;
            EXPECT_EQ(panel->RowSwitch(row)->isToggled(), p.on) << row;
        }
        EXPECT_FALSE(panel->PowerState()->isVisible());
        ExpectUsable(panel);
        return;
    }

    // The panel gives up: it says so, the switches show what they showed,
    // and the operator may switch again.
    ASSERT_TRUE(WaitFor([panel] { return !panel->IsSwitching(); }));
    NXGUI::SetKitTimeScale(1.0);
    EXPECT_TRUE(panel->PowerState()->isVisible());
    EXPECT_EQ(panel->PowerState()->text(), QScreenSwitchWidget::SwitchGivenUpText());
    ExpectUsable(panel);
    for (int row : rows)
        EXPECT_EQ(panel->RowSwitch(row)->isToggled(), !p.on) << row;

    // A newer switch of another block waits behind the held call and the
    // blocks' read after it.
    SimControl::holdCalls("VQNET_GetWallPower");
    const int newer = p.allButtons ? 1 : 0;
    ASSERT_TRUE(panel->RowSwitch(newer)->isToggled());
    QTest::mouseClick(panel->RowSwitch(newer), Qt::LeftButton);
    EXPECT_TRUE(panel->IsSwitching());
    SimControl::releaseCalls("VQNET_SetWallPower");
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_GetWallPower", 1, kWaitMs));
    QTest::qWait(50);
    // The held call landed; the round's calls after it were never made.
    EXPECT_TRUE(PoweredAll(rows.front(), p.on));
    if (rows.size() > 1) {
        EXPECT_TRUE(PoweredAll(rows.back(), !p.on));
    }
    EXPECT_TRUE(panel->IsSwitching()) << "the held call's late end was taken for the newer switch";
    EXPECT_TRUE(PoweredAll(newer, true)) << "the newer switch overtook the held call";

    SimControl::releaseCalls("VQNET_GetWallPower");
    ASSERT_TRUE(WaitFor([panel] { return !panel->IsSwitching() && !panel->PowerState()->isVisible(); }))
        << panel->PowerState()->text().toStdString();
    EXPECT_TRUE(PoweredAll(newer, false));
    EXPECT_FALSE(panel->RowSwitch(newer)->isToggled());
    // The blocks given up on show what the decoder told when read again.
    EXPECT_EQ(panel->RowSwitch(rows.front())->isToggled(), p.on);
    if (rows.size() > 1) {
        EXPECT_EQ(panel->RowSwitch(rows.back())->isToggled(), !p.on);
    }
    ExpectUsable(panel);
}

INSTANTIATE_TEST_SUITE_P(Operator, PowerSwitchHeld,
                         ::testing::Values(HeldSwitch{"row_switch_off_answered_late", false, false, false},
                                           HeldSwitch{"all_off_answered_late", true, false, false},
                                           HeldSwitch{"all_on_answered_late", true, true, false},
                                           HeldSwitch{"row_switch_on_given_up", false, true, true},
                                           HeldSwitch{"all_off_given_up", true, false, true}),
                         [](const ::testing::TestParamInfo<HeldSwitch>& info) { return std::string(info.param.name); });

TEST_F(SettingsPanelsTest, TilesSwitchSingleUnits)
{
    OpenHallWide();
    QScreenSwitchWidget* panel = OpenPower();
    ASSERT_NE(panel, nullptr);
    panel->WallCombo()->setCurrentIndex(1); // Top: one row of two outputs
    ASSERT_EQ(panel->Tiles().size(), 2u);
    EXPECT_FALSE(panel->Table()->isVisible());
    struct Case {
        std::vector<int> tiles; // clicked
        bool on;
        QList<bool> powered;
    };
    const Case cases[] = {{{}, false, {true, true}},
                          {{1}, false, {true, false}},
                          {{0, 1}, false, {false, false}},
                          {{0}, true, {true, false}}};
    for (const Case& c : cases) {
        for (int tile : c.tiles)
            QTest::mouseClick(panel->Tiles()[tile], Qt::LeftButton);
        PressPower(panel, c.on);
        EXPECT_EQ(Powered("hall-top"), c.powered) << c.tiles.size();
        // Every tile chosen checks "all"; clicking one then clears them all.
        if (c.tiles.size() == 2u) {
            EXPECT_EQ(panel->AllTilesBox()->checkState(), Qt::Checked);
            QTest::mouseClick(panel->Tiles()[0], Qt::LeftButton);
            for (QScreenInfoWidget* tile : panel->Tiles())
                EXPECT_FALSE(tile->isSelected());
        } else {
            for (int tile : c.tiles)
                QTest::mouseClick(panel->Tiles()[tile], Qt::LeftButton);
        }
    }
}

// ------------------------------------------------------------------ window panels

TEST_F(SettingsPanelsTest, DecodePolicyKeepsItsBoundsAndSendsOnRelease)
{
    OpenHallWide();
    // The read is held until an observer queued behind the panel's own
    // handler is in place: once the observer ran, the panel has the answer.
    int handled = 0;
    DecodePolicyWidget* panel = OpenPolicyHeld(&handled);
    ASSERT_NE(panel, nullptr);
    SimControl::releaseCalls("VQNET_GetDecodePolicy");
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible() && handled == 1; }));
    auto policy = [this] {
        return Block("hall-top").value("windows").toArray().at(0).toObject().value("decodePolicy").toInt();
    };
    // The decoder holds 0: shown as the lowest policy, its balloon saying so
    // although the slider did not move.
    EXPECT_EQ(panel->Slider()->value(), 40);
    EXPECT_TRUE(panel->Balloon()->isVisible());
    EXPECT_EQ(panel->Balloon()->textLabel()->text(), QString("40"));

    // Answers for this window are bounded; another window's, or a failed read, leave the slider.
    Panolink::ITVWall::GetDecodePolicyEvent answer;
    answer.deviceId = m_hall;
    answer.compositeId = "hall-top";
    answer.windowId = 0;
    answer.success = true;
    const struct {
        int window;
        bool success;
        int policy;
        int shown;
    } cases[] = {{0, true, 600, 480}, {0, true, 10, 40}, {0, true, 200, 200}, {1, true, 100, 200}, {0, false, 0, 200}};
    for (const auto& c : cases) {
        answer.windowId = c.window;
        answer.success = c.success;
        answer.policy = c.policy;
        emit Panoview::g_pPanoview->sgGetDecodePolicy(answer);
        EXPECT_EQ(panel->Slider()->value(), c.shown) << c.window << " " << c.policy;
        EXPECT_TRUE(panel->isVisible());
    }

    // The ends: a step past them sends the end.
    panel->Slider()->setValue(40);
    QTest::mouseClick(panel->StepDownButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return policy() == 40; }));
    panel->Slider()->setValue(480);
    QTest::mouseClick(panel->StepUpButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return policy() == 480; }));

    // A drag sends once, on release, with where the handle stopped; the balloon follows.
    SliderEx* slider = panel->Slider();
    QPushButton* handle = slider->handle();
    // The module relays the answers on the service's thread: the spy records them on this one.
    TestSupport::QueuedSignalSpy sets(Panoview::g_pPanoview, &Panoview::QPanoview::sgSetDecodePolicy);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    for (int x : {100, 60, 20}) {
        QMouseEvent move(QEvent::MouseMove, handle->mapFromParent(QPoint(x, 15)), slider->mapToGlobal(QPoint(x, 15)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        EXPECT_EQ(panel->Balloon()->textLabel()->text(), QString::number(slider->value()));
        // The value shows whole inside the pop-up, above the slider, not apart from the panel.
        const QRect balloon = panel->Balloon()->geometry();
        const QRect body = panel->Balloon()->textLabel()->geometry().translated(balloon.topLeft());
        EXPECT_TRUE(panel->Balloon()->isVisible());
        EXPECT_FALSE(panel->Balloon()->isWindow());
        EXPECT_TRUE(panel->rect().contains(body)) << body.x() << "," << body.y() << " " << body.width() << "x"
                                                  << body.height();
        EXPECT_LT(body.bottom(), handle->mapTo(panel, handle->rect().center()).y());
        EXPECT_GE(balloon.height(), panel->Balloon()->textLabel()->sizeHint().height());
        // Drawn over the panel's own pixels: its digits show, in its text colour, within its body.
        const QImage drawn = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor ink = panel->Balloon()->textLabel()->palette().color(QPalette::WindowText);
        int inked = 0;
        for (int y = body.top(); y <= body.bottom(); ++y)
            for (int x = body.left(); x <= body.right(); ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                inked += qAbs(qRed(pixel) - ink.red()) + qAbs(qGreen(pixel) - ink.green()) +
                                     qAbs(qBlue(pixel) - ink.blue()) <= 24
                             ? 1
                             : 0;
            }
        EXPECT_GE(inked, 10 * panel->Balloon()->textLabel()->text().size()) << slider->value();
    }
    const int dragged = slider->value();
    EXPECT_LT(dragged, 480);
    QTest::qWait(30);
    EXPECT_EQ(sets.count(), 0);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    auto answered = [&sets](int value) {
        for (const QList<QVariant>& answer : sets)
            if (answer.at(0).value<Panolink::ITVWall::SetDecodePolicyEvent>().policy == value)
                return true;
        return false;
    };
    auto sentPolicies = [&sets] {
        QStringList policies;
        for (const QList<QVariant>& answer : sets)
            policies << QString::number(answer.at(0).value<Panolink::ITVWall::SetDecodePolicyEvent>().policy);
        return policies.join(",").toStdString();
    };
    ASSERT_TRUE(WaitFor([&] { return answered(dragged); }))
        << "dragged " << dragged << ", slider " << slider->value() << ", decoder " << policy() << ", answers "
        << sentPolicies() << ", panel shown " << panel->isVisible();
    int sent = 0;
    for (const QList<QVariant>& answer : sets)
        sent += answer.at(0).value<Panolink::ITVWall::SetDecodePolicyEvent>().policy == dragged ? 1 : 0;
    EXPECT_EQ(sent, 1);
    ASSERT_TRUE(WaitFor([&] { return policy() == dragged; }));

    // A refused write is read again: the slider shows what the decoder holds.
    SimControl::failCall("VQNET_SetDecodePolicy", 0x80000017, 1);
    QTest::mouseClick(panel->StepDownButton(), Qt::LeftButton);
    EXPECT_EQ(slider->value(), dragged - 1);
    ASSERT_TRUE(WaitFor([&] { return slider->value() == dragged; }));
    EXPECT_EQ(policy(), dragged);
}

// The preview strip and the region panel preview at once; hiding the strip
// closes its own previews only.
TEST_F(SettingsPanelsTest, HidingThePreviewStripKeepsTheRegionPanelsPreview)
{
    OpenHallWide();
    Press("Preview");
    ASSERT_TRUE(m_page->Form().wgtPreview->isVisible());
    ASSERT_TRUE(WaitFor([] { return SimControl::streamCount() > 0; }));
    SelectWindow(0, 0);
    Press("DisplayRegion");
    DisplayRegionWidget* panel = m_page->DisplayRegionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([panel] { return !panel->Display()->pixmap(Qt::ReturnByValue).isNull(); }));
    Press("Preview");
    ASSERT_FALSE(m_page->Form().wgtPreview->isVisible());
    // Several of the panel's preview ticks later its picture is still there.
    QTest::qWait(400);
    EXPECT_TRUE(panel->IsPreviewing());
    EXPECT_FALSE(panel->Display()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(WaitFor([] { return SimControl::streamCount() == 1; }));
}

TEST_F(SettingsPanelsTest, DisplayRegionWritesTheFramesRegion)
{
    OpenHallWide();
    SelectWindow(0, 0);
    Press("DisplayRegion");
    DisplayRegionWidget* panel = m_page->DisplayRegionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->IsPreviewing());
    // A picture of the simulated camera comes onto the display.
    ASSERT_TRUE(WaitFor([panel] { return !panel->Display()->pixmap(Qt::ReturnByValue).isNull(); }));
    // The panel writes the region through the canvas (its window's tour entry).
    QSignalSpy written(panel, &DisplayRegionWidget::sgRegionWritten);
    auto region = [&written] {
        QList<int> r;
        if (!written.isEmpty())
            for (const QVariant& v : written.last())
                r << v.toInt();
        return r;
    };
    // Typed edits are kept within the window and written back.
    const int width = panel->WidthEdit()->text().toInt();
    ASSERT_GT(width, 0);
    panel->LeftEdit()->setText(QString::number(width + 500));
    EXPECT_EQ(panel->LeftEdit()->text().toInt(), width);
    EXPECT_EQ(panel->WidthEdit()->text().toInt(), 0);
    panel->WidthEdit()->setText(QString::number(width / 2));
    EXPECT_EQ(panel->LeftEdit()->text().toInt(), width - width / 2);
    EXPECT_EQ(region(), (QList<int>{4096, 0, 8192, 8192}));
    // ... and the decoder holds it in the window's tour entry.
    ASSERT_TRUE(WaitFor([&] { return TourRegions().contains(QList<int>{4096, 0, 8192, 8192}); }));
    for (const QList<QVariant>& sent : written)
        for (const QVariant& v : sent) {
            EXPECT_GE(v.toInt(), 0);
            EXPECT_LE(v.toInt(), 8192);
        }

    // A drag past the display's edge keeps the frame inside at its size.
    MovableContainer* frame = panel->Frame();
    const QSize size = frame->size();
    const QPoint inside = frame->rect().center();
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, inside);
    QMouseEvent move(QEvent::MouseMove, inside + QPoint(-900, -900), frame->mapToGlobal(inside + QPoint(-900, -900)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, frame->rect().center());
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->size(), size);
    ASSERT_EQ(region().size(), 4);
    EXPECT_EQ(region().at(0), 0);
    EXPECT_EQ(region().at(1), 0);

    // Hiding closes the panel's preview only.
    panel->hide();
    EXPECT_FALSE(panel->IsPreviewing());
}

// The three tools on the selected window check, in this order, that a window
// is selected, that it has a valid source, and then: display region that the
// window does not tour, decode policy and signal adjust that the source is a
// channel the wall device knows (a local input or not). A refused tool keeps
// its normal look and opens nothing.
struct WindowToolCase {
    const char* name;
    enum Target {
        NoWindow,
        NoSource,
        Camera,
        LocalInput,
        UnknownChannel,
        TouringNoSource,
        TouringCamera
    } target;
    const char* displayRegion; // the toast; null: the panel opens
    const char* decodePolicy;
    const char* signalAdjust;
};

void PrintTo(const WindowToolCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowTools : public SettingsPanelsTest, public ::testing::WithParamInterface<WindowToolCase> {
public:
    Panolink::ITVWall* OtherClient()
    {
        if (!m_proxy)
            m_proxy = std::make_unique<Panolink::SDKTvWallSvr>(m_bus->GetContext());
        return dynamic_cast<Panolink::ITVWall*>(m_proxy->getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    }
    // A window opened on the empty bottom right block by another client, with
    // that source when one is given; its index on the canvas.
    int OpenBottomRight(const Panolink::WindowSource_t* source)
    {
        const int screen = Canvas()->FindScreenIndex("hall-br");
        // The open's answer, and the decoder's notice of the wall it changed,
        // are handled before the source is set: both register the window
        // without one. The notice comes on its own road; taken after the
        // source's answer, it would show the window without its source again.
        TestSupport::QueuedSignalSpy opened(m_page.data(), &QTvWallWidget::sgnOpenWindowEvent);
        TestSupport::QueuedSignalSpy noticed(m_page.data(), &QTvWallWidget::sgnTVWallSceneNotifyEvent);
        OtherClient()->openWindow(m_hall, "hall-br", 0, {}, {Panolink::TVWallRect_t{0, 0, 4096, 4096}});
        if (!WaitFor([&] {
                return opened.size() == 1 && noticed.size() >= 1 && m_page->PendingAnswers() == 0 &&
                       Canvas()->GetWindowCount(screen) == 1;
            }))
            return -1;
        if (source) {
            const int id = Canvas()->GetWindowUserData(screen, 0).toInt();
            OtherClient()->setWindowSource(m_hall, "hall-br", id, source);
            if (!WaitFor([&] {
                    Panolink::WindowSource_t shown;
                    m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-br", id, shown);
                    return shown.enabled && shown.channelB == source->channelB;
                }))
                return -1;
        }
        return 0;
    }
    std::unique_ptr<Panolink::SDKTvWallSvr> m_proxy;
};

TEST_P(WindowTools, CheckTheSelectedWindowInTheirOrder)
{
    const WindowToolCase& c = GetParam();
    OpenHallWide();
    int screen = Canvas()->FindScreenIndex("hall-br");
    int window = -1;
    Panolink::WindowSource_t source;
    switch (c.target) {
    case WindowToolCase::NoWindow:
        break;
    case WindowToolCase::NoSource:
    case WindowToolCase::TouringNoSource:
        window = OpenBottomRight(nullptr);
        break;
    case WindowToolCase::LocalInput:
        ASSERT_TRUE(Canvas()->BuildSourceFromChannel(m_hall, 3, source));
        window = OpenBottomRight(&source);
        break;
    case WindowToolCase::UnknownChannel:
        // A camera of another device on a number the decoder has no channel of.
        source.enabled = true;
        source.device.address = "192.168.10.101";
        source.device.port = 37777;
        source.device.user = "admin";
        source.device.password = "cam12345";
        source.channelB = 40;
        window = OpenBottomRight(&source);
        break;
    case WindowToolCase::Camera:
    case WindowToolCase::TouringCamera:
        screen = Canvas()->FindScreenIndex("hall-top");
        window = 0;
        break;
    }
    if (c.target != WindowToolCase::NoWindow) {
        ASSERT_GE(window, 0);
        SelectWindow(screen, window);
    }
    if (c.target == WindowToolCase::TouringNoSource || c.target == WindowToolCase::TouringCamera) {
        // The window's tour button.
        Canvas()->OnWindowTourBtnClicked(screen, window);
        const QString compositeId = Canvas()->GetScreenUserData(screen).toString();
        const int id = Canvas()->GetWindowUserData(screen, window).toInt();
        ASSERT_TRUE(m_page->WindowRegistry()->IsWindowTouring(m_hall, compositeId, id));
    }
    const struct {
        const char* key;
        const char* refusal;
        std::function<QWidget*()> panel;
    } tools[] = {{"DisplayRegion", c.displayRegion, [this] { return m_page->DisplayRegionPanel(); }},
                 {"DecodePolicy", c.decodePolicy, [this] { return m_page->DecodePolicyPanel(); }},
                 {"SignalAdjust", c.signalAdjust, [this] { return m_page->SignalAdjustPanel(); }}};
    for (const auto& tool : tools) {
        const int toasts = Toasts();
        Press(tool.key);
        QTvMenuButton* button = m_page->ToolButton(tool.key);
        QWidget* panel = tool.panel();
        if (tool.refusal) {
            ASSERT_EQ(Toasts(), toasts + 1) << tool.key;
            EXPECT_EQ(LastToast(), tool.refusal) << tool.key;
            EXPECT_TRUE(button->objectName().endsWith("_N")) << tool.key << " " << button->objectName().toStdString();
            EXPECT_TRUE(!panel || !panel->isVisible()) << tool.key;
        } else {
            EXPECT_EQ(Toasts(), toasts) << tool.key << " " << LastToast().toStdString();
            EXPECT_TRUE(button->objectName().endsWith("_S")) << tool.key << " " << button->objectName().toStdString();
            ASSERT_TRUE(panel && panel->isVisible()) << tool.key;
            panel->hide();
        }
    }
}

constexpr char kSelect[] = "Select a window first!";
constexpr char kInvalid[] = "Invalid video source!";
constexpr char kTouring[] = "Close window cycle first!";
constexpr char kSourceType[] = "Source type not correct!";

INSTANTIATE_TEST_SUITE_P(
    Targets, WindowTools,
    ::testing::Values(
        WindowToolCase{"NoWindowSelected", WindowToolCase::NoWindow, kSelect, kSelect, kSelect},
        WindowToolCase{"WindowWithoutSource", WindowToolCase::NoSource, kInvalid, kInvalid, kInvalid},
        WindowToolCase{"CameraOfAnotherDevice", WindowToolCase::Camera, nullptr, nullptr, nullptr},
        WindowToolCase{"LocalInput", WindowToolCase::LocalInput, nullptr, nullptr, nullptr},
        WindowToolCase{"ChannelTheDecoderLacks", WindowToolCase::UnknownChannel, nullptr, kSourceType, kSourceType},
        WindowToolCase{"TouringWithoutSource", WindowToolCase::TouringNoSource, kInvalid, kInvalid, kInvalid},
        WindowToolCase{"TouringCamera", WindowToolCase::TouringCamera, kTouring, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<WindowToolCase>& info) { return std::string(info.param.name); });

// The hall window's read answers late, once the operator closed the panel,
// went to the twin's wall and read a window there: the hall's answer shows
// nothing and sets nothing.
TEST_F(SettingsPanelsTest, DecodePolicyAnswerOfAWindowLeftBehindShowsNothing)
{
    OpenHallWide();
    AddTwinDecoder();
    int handled = 0;
    DecodePolicyWidget* panel = OpenPolicyHeld(&handled, "decoder-hall");
    ASSERT_NE(panel, nullptr);
    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_FALSE(panel->isVisible());

    ASSERT_TRUE(ShowWall(Selector()->FindTvWallNav(m_twin, 0)));
    SelectWindow(0, 0);
    Press("DecodePolicy");
    ASSERT_TRUE(WaitFor([&] { return handled == 1; }));
    const int twinPolicy = panel->Slider()->value();
    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_FALSE(panel->isVisible());

    SimControl::releaseCalls("VQNET_GetDecodePolicy");
    ASSERT_TRUE(WaitFor([&] { return handled == 2; }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->Slider()->value(), twinPolicy);
}

// ------------------------------------------------------------------ refused panel requests

namespace {

// A panel's request the decoder refuses or leaves unanswered: what the
// operator does in the panel, and what the panel shows with what the decoder
// holds (the same before the request and once it failed).
struct PanelRequest {
    const char* name;
    const char* sdkCall;
    bool timedOut; // else refused busy
    const char* told;
    std::function<void(SettingsPanelsTest&)> open;
    std::function<void(SettingsPanelsTest&)> act;
    std::function<QString(SettingsPanelsTest&)> state;
};

void PrintTo(const PanelRequest& request, std::ostream* os)
{
    *os << request.name;
}

class APanelRequestFails : public SettingsPanelsTest, public ::testing::WithParamInterface<PanelRequest> {
public:
    // The panel of the hall's first window, once its policy was read.
    void OpenPolicy()
    {
        OpenHallWide();
        SelectWindow(0, 0);
        TestSupport::QueuedSignalSpy reads(Panoview::g_pPanoview, &Panoview::QPanoview::sgGetDecodePolicy);
        Press("DecodePolicy");
        ASSERT_NE(m_page->DecodePolicyPanel(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return reads.count() == 1 && m_page->DecodePolicyPanel()->isVisible(); }));
    }
    QString PolicyState()
    {
        const int held = Block("hall-top").value("windows").toArray().at(0).toObject().value("decodePolicy").toInt();
        return QString("slider %1, decoder %2").arg(m_page->DecodePolicyPanel()->Slider()->value()).arg(held);
    }
    void OpenPictureList()
    {
        OpenHallWide();
        ImageManageWidget* panel = OpenPictures();
        ASSERT_NE(panel, nullptr);
        QTest::mouseClick(panel->ManagePageButton(), Qt::LeftButton);
    }
    QString PicturesState()
    {
        return "listed " + ImageRows(m_page->BackgroundPanel()).join(",") + "; on the decoder " + Files().join(",");
    }
};

} // namespace

// The operator reads what failed and why; the panel keeps showing what the
// decoder holds, which the failed request did not change.
TEST_P(APanelRequestFails, IsToldAndShowsWhatTheDecoderHolds)
{
    const PanelRequest& request = GetParam();
    request.open(*this);
    // The panel's own reads at opening are in before the call is faulted.
    QTest::qWait(200);
    const QString before = request.state(*this);
    if (request.timedOut)
        SimControl::delayCall(request.sdkCall, 600000, 1, "decoder-hall");
    else
        SimControl::failCall(request.sdkCall, VQ_ERR_BUSY, 1, "decoder-hall");
    request.act(*this);
    const QString told = QString("%1 (error code %2)").arg(request.told).arg(request.timedOut ? VQ_ERR_TIMEOUT : VQ_ERR_BUSY);
    ASSERT_TRUE(WaitFor([&] { return m_toasts.Texts().contains(told); })) << m_toasts.Texts().join("|").toStdString();
    EXPECT_TRUE(WaitFor([&] { return request.state(*this) == before; }, 3000))
        << request.state(*this).toStdString() << " where it was " << before.toStdString();
    QTest::qWait(100);
    EXPECT_EQ(request.state(*this), before);
}

namespace {

PanelRequest PolicyStep(const char* name, bool timedOut)
{
    return {name,
            "VQNET_SetDecodePolicy",
            timedOut,
            "Setting the decode policy failed!",
            [](SettingsPanelsTest& t) { static_cast<APanelRequestFails&>(t).OpenPolicy(); },
            [](SettingsPanelsTest& t) {
                QTest::mouseClick(t.m_page->DecodePolicyPanel()->StepUpButton(), Qt::LeftButton);
            },
            [](SettingsPanelsTest& t) { return static_cast<APanelRequestFails&>(t).PolicyState(); }};
}

PanelRequest Upload(const char* name, bool timedOut)
{
    return {name,
            "VQNET_UploadRemoteFile",
            timedOut,
            "Upload image failed!",
            [](SettingsPanelsTest& t) { static_cast<APanelRequestFails&>(t).OpenPictureList(); },
            [](SettingsPanelsTest& t) {
                ImageManageWidget* panel = t.m_page->BackgroundPanel();
                panel->PathEdit()->setText(t.LocalFile("gate.jpg"));
                QTest::mouseClick(panel->UploadButton(), Qt::LeftButton);
            },
            [](SettingsPanelsTest& t) { return static_cast<APanelRequestFails&>(t).PicturesState(); }};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Requests, APanelRequestFails,
                         ::testing::Values(PolicyStep("DecodePolicyStepRefused", false),
                                           PolicyStep("DecodePolicyStepTimedOut", true),
                                           Upload("UploadRefused", false), Upload("UploadTimedOut", true)),
                         [](const ::testing::TestParamInfo<PanelRequest>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ captions

TEST_F(SettingsPanelsTest, CaptionsOfABlockAreSwitchedAndDeletedOnTheDecoder)
{
    OpenHallWide();
    Press("VirtualLED");
    SubTitleManageWidget* panel = m_page->CaptionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    auto captions = [this] { return Block("hall-top").value("captions").toArray(); };
    const int shown = panel->Table()->rowCount();
    ASSERT_GE(shown, 1);
    EXPECT_EQ(panel->Table()->item(0, 0)->text(), "1");
    ClickSwitch(panel->EnableSwitch(0));
    ASSERT_TRUE(WaitFor([&] { return !captions().at(0).toObject().value("enabled").toBool(); }));
    QTest::mouseClick(panel->DeleteButton(0), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] {
        for (const QJsonValue& c : captions())
            if (c.toObject().value("text").toString() == "Main hall")
                return false;
        return true;
    }));
}

// The caption editor of the panel's first row, as the operator uses it:
// `meanwhile` runs while it is open, then the text is changed and OK pressed.
void EditFirstCaption(SubTitleManageWidget* panel, const QString& text, const std::function<void()>& meanwhile)
{
    bool edited = false;
    ModalDriver::WhenModal([&](QWidget* dialog) {
        meanwhile();
        auto* editor = dialog->findChild<SubTitleSettingWidget*>();
        ASSERT_NE(editor, nullptr);
        editor->TextEdit()->setPlainText(text);
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        edited = true;
    });
    QTest::mouseClick(panel->EditButton(0), Qt::LeftButton);
    EXPECT_TRUE(edited);
}

QStringList CaptionTexts(const QJsonArray& captions)
{
    QStringList texts;
    for (const QJsonValue& caption : captions)
        texts << caption.toObject().value("text").toString();
    return texts;
}

// Another client adds a caption to the block while the operator edits one:
// the edit lands in the list as it stands, the other caption stays.
TEST_F(SettingsPanelsTest, ACaptionEditKeepsWhatAnotherClientAddedMeanwhile)
{
    OpenHallWide();
    Press("VirtualLED");
    SubTitleManageWidget* panel = m_page->CaptionPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    ASSERT_GE(panel->Table()->rowCount(), 1);
    auto* tvWall = dynamic_cast<Panolink::ITVWall*>(m_page->GetSDKTvWallSvr()->getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    ASSERT_NE(tvWall, nullptr);
    EditFirstCaption(panel, "Edited", [&] {
        std::vector<Panolink::OSDInfo_t> captions;
        ASSERT_TRUE(Canvas()->GetScreenCaptions("hall-top", captions));
        Panolink::OSDInfo_t other = captions.front();
        other.text = "Other client";
        captions.push_back(other);
        tvWall->setOSD(m_hall, "hall-top", -1, captions);
        ASSERT_TRUE(WaitFor([&] { return CaptionTexts(Block("hall-top").value("captions").toArray()).contains("Other client"); }));
        ASSERT_TRUE(WaitFor([&] {
            std::vector<Panolink::OSDInfo_t> shown;
            return Canvas()->GetScreenCaptions("hall-top", shown) && shown.size() == captions.size();
        }));
    });
    ASSERT_TRUE(WaitFor([&] { return CaptionTexts(Block("hall-top").value("captions").toArray()).contains("Edited"); }))
        << CaptionTexts(Block("hall-top").value("captions").toArray()).join(",").toStdString();
    EXPECT_TRUE(CaptionTexts(Block("hall-top").value("captions").toArray()).contains("Other client"));
}

// The shown decoder logs out while the editor is open: the page moves to the
// twin's wall (same block ids), which keeps its captions.
TEST_F(SettingsPanelsTest, ACaptionEditForAWallThatWentSendsNothing)
{
    OpenHallWide();
    AddTwinDecoder();
    Press("VirtualLED");
    SubTitleManageWidget* panel = m_page->CaptionPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    const QJsonArray twin = Block("hall-top", "decoder-twin").value("captions").toArray();
    const long long hall = UniqueIdOf(m_hall);
    EditFirstCaption(panel, "Edited", [&] {
        ASSERT_TRUE(m_devices->LogoutDevice(hall));
        ASSERT_TRUE(WaitFor([&] { return m_page->CurrentDeviceId() == m_twin && WaitShown(); }));
    });
    EXPECT_TRUE(WaitFor([this] { return LastToast() == "The TvWall changed meanwhile, the caption was not saved."; }));
    QTest::qWait(100);
    EXPECT_EQ(Block("hall-top", "decoder-twin").value("captions").toArray(), twin);
}

} // namespace
