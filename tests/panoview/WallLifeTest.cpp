// The wall life cycle on the simulated default world.
#include "PageFixture.h"

#include "canvas/QTvWallOperateWidget.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

using velmora::sim::SimControl;

namespace {

class WallLifeTest : public PageFixture {};

QJsonArray WallsOf(const std::string& decoderId)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson(decoderId)))
        .object()
        .value("walls")
        .toArray();
}

} // namespace

TEST_F(WallLifeTest, TheSelectorListsTheWorldsWallsAndTheFirstLoads)
{
    OpenPage();
    AddWorldDevices();
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 4; }))
        << Selector()->Buttons().size() << " walls";
    ASSERT_TRUE(WaitShown());
    QStringList names;
    for (QTvWallNav* nav : Selector()->Buttons())
        names << nav->GetTvWallName();
    names.sort();
    EXPECT_EQ(names, QStringList({"City 2x2", "Control room 2x2", "Hall 2x2", "Hall 3x3"}));

    const long shown = m_page->ShownDeviceId();
    if (shown == DeviceIdOf(kHallIp) || shown == DeviceIdOf(kControlIp)) {
        const std::string decoder = shown == DeviceIdOf(kHallIp) ? "decoder-hall" : "wall-controller";
        const QJsonArray walls = WallsOf(decoder);
        // A decoder's wall id is its place in the decoder's list.
        ASSERT_LT(m_page->ShownWallId(), walls.size()) << SimControl::wallsJson(decoder);
        const QJsonObject wall = walls.at(m_page->ShownWallId()).toObject();
        const QJsonArray blocks = wall.value("blocks").toArray();
        EXPECT_EQ(Canvas()->GetScreenCount(), blocks.size());
        int windows = 0;
        for (const QJsonValue& block : blocks)
            windows += block.toObject().value("windows").toArray().size();
        EXPECT_EQ(Canvas()->GetTotalWindowCount(), windows);
    }
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_page->ShownDeviceId(), m_page->ShownWallId()));
    EXPECT_TRUE(m_page->Form().tvWallListBtn->isEnabled());
}

TEST_F(WallLifeTest, PressingTheHallWallLoadsItsLayoutAndScene)
{
    OpenPage();
    AddWorldDevices();
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 4; }));
    ASSERT_TRUE(WaitShown());
    const long hall = DeviceIdOf(kHallIp);
    ASSERT_GT(hall, 0);
    const QJsonArray walls = WallsOf("decoder-hall");
    int hallWall = -1;
    for (int i = 0; i < walls.size(); ++i)
        if (walls.at(i).toObject().value("name").toString() == "Hall 2x2")
            hallWall = i;
    ASSERT_GE(hallWall, 0);
    QTvWallNav* nav = Selector()->FindTvWallNav(hall, hallWall);
    ASSERT_NE(nav, nullptr);
    if (m_page->ShownDeviceId() != hall || m_page->ShownWallId() != hallWall) {
        nav->Button()->click();
        ASSERT_TRUE(WaitFor([&] { return m_page->IsReady() && m_page->ShownWallId() == hallWall &&
                                         m_page->ShownDeviceId() == hall; }));
    }
    EXPECT_EQ(Canvas()->GetScreenCount(), 3);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6);
    EXPECT_TRUE(nav->Button()->isChecked());
}
