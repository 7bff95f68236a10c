// The source trees and the live preview strip on the page, with the real
// device-manager and TV-wall modules on the default world: events come from
// the modules' own threads, drags and double-clicks bind through the
// simulator.
#include "CanvasDriver.h"
#include "PageFixture.h"

#include "canvas/QTvWallManager.h"
#include "dragdrop/LiveObjects.h"
#include "preview/QRealPlayWidget.h"
#include "preview/QVideoWidget.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"
#include "trees/FavoriteTree.h"
#include "trees/FilterProxyModel.h"
#include "trees/GroupTree.h"
#include "trees/TreeRoles.h"

#include <services/devicemgr/IDevice.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace CanvasDriver;

namespace {

constexpr char kEastIp[] = "192.168.10.31";

class SourcesTest : public PageFixture {
public:
    GroupTree* Sources() const { return m_page->findChild<GroupTree*>(); }
    FavoriteTree* Groups() const { return m_page->findChild<FavoriteTree*>(); }

    using PageFixture::ShowWall;
    // Shows the wall of that name, paging the selector when needed.
    bool ShowWall(const QString& name)
    {
        QTvWallNav* wanted = nullptr;
        if (!WaitFor([&] {
                for (QTvWallNav* nav : Selector()->Buttons())
                    if (nav->GetTvWallName() == name)
                        wanted = nav;
                return wanted != nullptr;
            }))
            return false;
        return PageFixture::ShowWall(wanted);
    }
    void OpenWithAllDevices()
    {
        OpenPage();
        AddWorldDevices();
        ASSERT_TRUE(m_devices->AddDevice("East recorder", kEastIp, 37777, "admin", "admin123", 0));
        ASSERT_TRUE(WaitFor([this] { return DeviceIdOf(kEastIp) != 0; }));
    }
    static QStringList Texts(const QStandardItem* parent)
    {
        QStringList out;
        for (int row = 0; parent && row < parent->rowCount(); ++row)
            out << parent->child(row)->text();
        return out;
    }
    static QStringList AllTexts(const QStandardItem* parent)
    {
        QStringList out;
        for (int row = 0; parent && row < parent->rowCount(); ++row) {
            out << parent->child(row)->text();
            out << AllTexts(parent->child(row));
        }
        return out;
    }
    QStandardItem* Root() const
    {
        QStandardItemModel* model = Sources()->itemModel();
        return model->rowCount() > 0 ? model->item(0) : nullptr;
    }
    static QStandardItem* Child(QStandardItem* parent, const QString& text)
    {
        for (int row = 0; parent && row < parent->rowCount(); ++row)
            if (parent->child(row)->text() == text)
                return parent->child(row);
        return nullptr;
    }
    // What the hall decoder shows in a window of a block.
    struct Shown {
        std::string address;
        int channel = -1;
        std::vector<std::pair<std::string, int>> tour;
        std::vector<std::string> tourPasswords;
    };
    static Shown ShownOnHall(const char* blockId, int windowId)
    {
        Shown out;
        const QJsonArray walls =
            QJsonDocument::fromJson(QByteArray::fromStdString(velmora::sim::SimControl::wallsJson("decoder-hall")))
                .object()
                .value("walls")
                .toArray();
        for (const QJsonValue& block : walls.at(0).toObject().value("blocks").toArray())
            if (block.toObject().value("id").toString() == blockId)
                for (const QJsonValue& window : block.toObject().value("windows").toArray())
                    if (window.toObject().value("id").toInt() == windowId) {
                        const QJsonObject source = window.toObject().value("source").toObject();
                        out.address = source.value("address").toString().toStdString();
                        out.channel = source.value("channel").toInt();
                        for (const QJsonValue& entry : window.toObject().value("tour").toArray()) {
                            out.tour.emplace_back(entry.toObject().value("address").toString().toStdString(),
                                                  entry.toObject().value("channel").toInt());
                            out.tourPasswords.push_back(entry.toObject().value("password").toString().toStdString());
                        }
                    }
        return out;
    }
    // Waits until the tree holds the East recorder's four channels and no
    // build follows.
    bool EastRecorderListed()
    {
        if (!WaitFor([&] {
                QStandardItem* east = Child(Root(), "East recorder");
                return east && east->rowCount() == 4;
            }))
            return false;
        return WaitFor([&] {
            QStandardItemModel* before = Sources()->itemModel();
            QTest::qWait(400);
            return Sources()->itemModel() == before;
        });
    }
    long long UniqueIdOf(const char* ip)
    {
        for (long id : m_devices->GetAllDevices())
            if (auto device = m_devices->FindDevice(id).lock())
                if (std::string(device->GetIP()) == ip)
                    return device->GetUniqueId();
        return -1;
    }
};

const QStringList kControlRoomRows = {"HDMI 1",          "HDMI 2",      "DVI 1",        "VGA 1",
                                      "Entrance camera", "Yard camera", "East recorder"};

TEST_F(SourcesTest, ControlRoomWallListsItsInputsRemoteSourcesAndOtherDevices)
{
    OpenWithAllDevices();
    ASSERT_TRUE(ShowWall("Control room 2x2"));
    ASSERT_TRUE(WaitFor([&] { return Root() && Texts(Root()) == kControlRoomRows; }))
        << Texts(Root()).join(", ").toStdString();
    EXPECT_EQ(Root()->text(), QString::fromUtf8("信号树"));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Root()->child(row)->data(KindRole).toInt(), SourceKindChannel) << row;
    // The yard camera is offline on the wall controller; the others are not.
    EXPECT_FALSE(Child(Root(), "Yard camera")->data(OnlineRole).toBool());
    EXPECT_TRUE(Child(Root(), "Entrance camera")->data(OnlineRole).toBool());
    EXPECT_TRUE(Child(Root(), "East recorder")->data(OnlineRole).toBool());
    EXPECT_EQ(Child(Root(), "East recorder")->rowCount(), 4);
    // Never a wall controller nor a platform.
    const QStringList all = AllTexts(Sources()->itemModel()->invisibleRootItem());
    EXPECT_FALSE(all.contains("Hall decoder"));
    EXPECT_FALSE(all.contains("City platform"));

    // Its signal groups: the first two under their fixed names.
    ASSERT_TRUE(WaitFor([&] { return Groups()->itemModel()->rowCount() >= 2; }));
    EXPECT_EQ(Groups()->itemModel()->item(0)->text(), QString::fromUtf8("自定义"));
    EXPECT_EQ(Groups()->itemModel()->item(1)->text(), QString::fromUtf8("收藏夹"));
}

// The hall decoder's channels name no remote device: their folder is named
// after the decoder, never left blank.
TEST_F(SourcesTest, ChannelsWithoutARemoteDeviceShowUnderTheWallDevicesName)
{
    OpenWithAllDevices();
    ASSERT_TRUE(ShowWall("Hall 2x2"));
    ASSERT_TRUE(WaitFor([&] {
        QStandardItem* hall = Child(Root(), "Hall decoder");
        return hall && hall->rowCount() == 16;
    })) << AllTexts(Sources()->itemModel()->invisibleRootItem()).join(", ").toStdString();
    EXPECT_FALSE(Texts(Root()).contains(QString()));
    QStandardItem* hall = Child(Root(), "Hall decoder");
    EXPECT_EQ(hall->child(0)->text(), "Channel 1");
    EXPECT_FALSE(hall->data(RealDeviceRole).toBool());
    EXPECT_EQ(hall->data(DeviceKeyRole).toString(), "Logined\n\n\n-1");
}

TEST_F(SourcesTest, LogoutAndDeleteOfADeviceRebuildTheTree)
{
    OpenWithAllDevices();
    ASSERT_TRUE(ShowWall("Control room 2x2"));
    ASSERT_TRUE(WaitFor([&] { return Root() && Texts(Root()) == kControlRoomRows; }));
    const long long east = UniqueIdOf(kEastIp);
    ASSERT_TRUE(m_devices->LogoutDevice(east));
    // A logged-out device keeps its channels, shown offline.
    ASSERT_TRUE(WaitFor([&] {
        QStandardItem* item = Child(Root(), "East recorder");
        return item && !item->data(OnlineRole).toBool();
    }));
    ASSERT_TRUE(m_devices->DeleteDevice(east));
    ASSERT_TRUE(WaitFor([&] { return Root() && !Texts(Root()).contains("East recorder"); }));
    EXPECT_EQ(Texts(Root()).mid(0, 6), kControlRoomRows.mid(0, 6));
}

// The page goes while its source trees build their models on the bus pool
// through the page's device-manager proxy: the builds are stopped and waited
// for before the proxy goes. Several rounds, each with fresh builds running.
TEST_F(SourcesTest, ThePageGoesWhileItsTreesBuild)
{
    OpenWithAllDevices();
    ASSERT_TRUE(WaitFor([this] { return DeviceIdOf(kHallIp) != 0 && DeviceIdOf(kControlIp) != 0; }));
    for (int round = 0; round < 4; ++round) {
        if (round > 0)
            OpenPage();
        ASSERT_TRUE(m_page);
        // Each wall-device change asks both trees for a new build.
        for (long device : {DeviceIdOf(kHallIp), DeviceIdOf(kControlIp), DeviceIdOf(kHallIp)})
            emit m_page->sgnCurrentDeviceChanged(device);
        m_host.reset();
        EXPECT_FALSE(m_page) << round;
        QCoreApplication::processEvents();
    }
}

TEST_F(SourcesTest, PlatformWallGrowsFromBatchesAndHasNoSignalGroups)
{
    OpenWithAllDevices();
    ASSERT_TRUE(ShowWall("City 2x2"));
    ASSERT_TRUE(WaitFor([&] {
        const QStringList all = AllTexts(Sources()->itemModel()->invisibleRootItem());
        return all.contains("North district") && all.contains("North gate main") && all.contains("Square 5") &&
               all.contains("Harbour camera 12");
    })) << AllTexts(Sources()->itemModel()->invisibleRootItem()).join(", ").toStdString();
    EXPECT_EQ(Sources()->itemModel()->item(0)->text(), "City");
    EXPECT_FALSE(AllTexts(Sources()->itemModel()->invisibleRootItem()).contains("East recorder"));
    EXPECT_TRUE(WaitFor([&] { return Groups()->itemModel()->rowCount() == 0; }));
    // Opened, the empty group list says so, and nothing of the source tree
    // lying under it shows.
    QWidget* bar = m_page->findChild<QWidget*>("signFolderBar");
    ASSERT_NE(bar, nullptr);
    const QList<QPushButton*> headers = bar->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(headers.size(), 2);
    QTest::mouseClick(headers[1], Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return !Sources()->isVisible() && Groups()->isVisible(); }));
    const QImage empty = Groups()->viewport()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            colours.insert(empty.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << "the empty group list shows nothing";
    QTest::mouseClick(headers[0], Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return Sources()->isVisible() && !Groups()->isVisible(); }));

    // Back to a device wall: the device list again, not the organisation.
    ASSERT_TRUE(ShowWall("Control room 2x2"));
    ASSERT_TRUE(WaitFor([&] { return Root() && Texts(Root()) == kControlRoomRows; }));
    EXPECT_TRUE(WaitFor([&] { return Groups()->itemModel()->rowCount() >= 2; }));
}

struct SearchCase {
    const char* name;
    const char* text;
    QStringList shown; // channel rows the filtered view shows, depth first
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class SourcesSearch : public SourcesTest, public ::testing::WithParamInterface<SearchCase> {};

QStringList ShownChannels(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data(KindRole).toInt() == SourceKindChannel)
            out << index.data().toString();
        out << ShownChannels(model, index);
    }
    return out;
}

TEST_P(SourcesSearch, TypedTextFiltersTheTree)
{
    OpenWithAllDevices();
    ASSERT_TRUE(ShowWall("Control room 2x2"));
    ASSERT_TRUE(WaitFor([&] { return Root() && Texts(Root()) == kControlRoomRows; }));
    auto* search = m_page->findChild<QLineEdit*>("searchEdit0");
    ASSERT_TRUE(search);
    QTest::keyClicks(search, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ShownChannels(Sources()->model()), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, SourcesSearch,
                         ::testing::Values(SearchCase{"input", "HDMI 2", {"HDMI 2"}},
                                           SearchCase{"device_keeps_its_channels", "Yard camera",
                                                      {"Yard camera 1", "Yard camera 2"}},
                                           SearchCase{"nothing", "Nowhere", {}}),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(SourcesTest, DragAndDoubleClickBindThroughTheDeviceAForgedPayloadDoesNothing)
{
    OpenHall();
    ASSERT_TRUE(m_devices->AddDevice("East recorder", kEastIp, 37777, "admin", "admin123", 0));
    // The tree is rebuilt as the devices report their channels: wait for
    // the last build before choosing an item.
    ASSERT_TRUE(EastRecorderListed());
    QStandardItem* east = Child(Root(), "East recorder");
    ASSERT_TRUE(east);
    GroupTree* tree = Sources();
    const int screen = Canvas()->FindScreenIndex("hall-top");
    ASSERT_GE(screen, 0);
    const int windowId = Canvas()->GetWindowUserData(screen, 0).toInt();
    auto source = [&] { return ShownOnHall("hall-top", windowId); };

    // A drag of the second channel onto the window.
    QModelIndex channel = tree->filterModel()->mapFromSource(east->child(1)->index());
    tree->setCurrentIndex(channel);
    std::unique_ptr<QMimeData> mime = Mime(Panoview::kTreeDragFormat, Panoview::DragPayload(tree));
    ASSERT_TRUE(DropOnWindow(Canvas(), screen, 0, mime.get()));
    ASSERT_TRUE(WaitFor([&] { return source().address == kEastIp && source().channel == 1; }))
        << source().address << " " << source().channel;

    // A forged payload (an address, a foreign token, garbage) changes nothing.
    for (const QByteArray& payload : {QByteArray::number(reinterpret_cast<qulonglong>(tree)),
                                      QByteArray("18446744073709551615"), QByteArray("-1"), QByteArray("tree")}) {
        std::unique_ptr<QMimeData> forged = Mime(Panoview::kTreeDragFormat, payload);
        DropOnWindow(Canvas(), screen, 0, forged.get());
    }
    QTest::qWait(200);
    EXPECT_EQ(source().channel, 1);

    // A double-click on the fourth channel binds it to the selected window.
    QTest::mouseClick(WindowWidget(Canvas(), screen, 0), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    channel = tree->filterModel()->mapFromSource(east->child(3)->index());
    tree->expand(channel.parent());
    tree->scrollTo(channel);
    ASSERT_TRUE(tree->isVisible());
    ASSERT_TRUE(tree->visualRect(channel).isValid());
    const QPoint at = tree->visualRect(channel).center();
    QSignalSpy doubleClicks(tree, &AbstractTree::sgItemDbClicked);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(tree->currentSource().channel(), 3);
    EXPECT_EQ(Canvas()->GetSelectedScreenIndex(), screen);
    EXPECT_EQ(Canvas()->GetSelectedWindowIndexs().size(), 1);
    // The window's tour list becomes that one channel.
    const std::vector<std::pair<std::string, int>> chosen{{kEastIp, 3}};
    EXPECT_TRUE(WaitFor([&] { return source().tour == chosen; }))
        << m_toasts.Texts().join(", ").toStdString() << " " << source().tour.size();
}

// The hall's "Yard" window tours two cameras of other devices; a channel
// dropped on it is appended, and the entries of the other devices keep their
// own address and login even where their channel number is also one of the
// decoder's.
TEST_F(SourcesTest, ADropAppendsToATourAndKeepsTheOtherDevicesEntries)
{
    OpenHall();
    ASSERT_TRUE(m_devices->AddDevice("East recorder", kEastIp, 37777, "admin", "admin123", 0));
    ASSERT_TRUE(EastRecorderListed());
    const int screen = Canvas()->FindScreenIndex("hall-top");
    ASSERT_GE(screen, 0);
    int yard = -1;
    for (int i = 0; i < 4 && yard < 0; ++i)
        if (Canvas()->GetWindowUserData(screen, i).toInt() == 1)
            yard = i;
    ASSERT_GE(yard, 0);
    const Shown before = ShownOnHall("hall-top", 1);
    ASSERT_EQ(before.tour.size(), 2u);

    GroupTree* tree = Sources();
    tree->setCurrentIndex(tree->filterModel()->mapFromSource(Child(Root(), "East recorder")->child(1)->index()));
    std::unique_ptr<QMimeData> mime = Mime(Panoview::kTreeDragFormat, Panoview::DragPayload(tree));
    ASSERT_TRUE(DropOnWindow(Canvas(), screen, yard, mime.get()));
    ASSERT_TRUE(WaitFor([&] { return ShownOnHall("hall-top", 1).tour.size() == 3; }))
        << m_toasts.Texts().join(", ").toStdString();
    const Shown after = ShownOnHall("hall-top", 1);
    EXPECT_EQ(after.tour[0], before.tour[0]);
    EXPECT_EQ(after.tour[1], before.tour[1]);
    EXPECT_EQ(after.tourPasswords[0], before.tourPasswords[0]);
    EXPECT_EQ(after.tourPasswords[1], before.tourPasswords[1]);
    EXPECT_EQ(after.tour[2], (std::pair<std::string, int>{kEastIp, 1}));
}

} // namespace
