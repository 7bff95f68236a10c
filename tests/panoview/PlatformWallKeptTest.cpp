// A video platform cannot report the windows it shows: what the page shows of
// a platform wall it comes back to is what the service knew of it. The city
// platform's wide screen gets two cameras from the page; the page then leaves
// the wall (the platform logged out and in through the device service, or
// another wall shown and the city's pressed again) and shows it again: the
// platform's two windows are drawn, told as last known where they may have
// changed, and a camera dropped next to them is added to them on the
// platform, never opened over a cleared wall.
#include "RequestAnswersFixture.h"

#include "selector/QTvWallNav.h"

#include <simworld/SimControl.h>

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <ostream>

using velmora::sim::SimControl;

namespace {

struct WayBack {
    const char* name;
    enum Way {
        LoggedOutAndIn,
        OtherWallAndBack
    } way;
    bool toldLastKnown; // the windows may have changed while the page was away
};

void PrintTo(const WayBack& row, std::ostream* os)
{
    *os << row.name;
}

class PlatformWallKept : public OnThePlatform, public ::testing::WithParamInterface<WayBack> {
public:
    QSet<int> PlatformIds()
    {
        QSet<int> ids;
        for (const QJsonValue& w : CityScreenWindows(3))
            ids.insert(w.toObject().value("id").toInt());
        return ids;
    }
    QSet<int> CanvasIds()
    {
        QSet<int> ids;
        for (int id : Canvas()->GetAllWindowUserDatas(m_wide))
            ids.insert(id);
        return ids;
    }
    QTvWallNav* CityNav()
    {
        const long city = DeviceIdOf(kCityIp);
        for (QTvWallNav* nav : Selector()->Buttons())
            if (city > 0 && nav->GetDevID() == city)
                return nav;
        return nullptr;
    }
    bool NoticeShown() { return m_page->WindowsNotice()->isVisible(); }
};

} // namespace

TEST_P(PlatformWallKept, TheWallComesBackWithThePlatformsWindows)
{
    const WayBack& row = GetParam();
    ShowCity();
    // Nothing is known yet of what the platform shows, and the page says so.
    EXPECT_TRUE(NoticeShown());
    EXPECT_TRUE(m_page->WindowsNotice()->text().contains("cannot report")) << m_page->WindowsNotice()->text().toStdString();
    ASSERT_TRUE(DropCamera(1, 0.25));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 1 && AllSettled(); })) << AllTold();
    EXPECT_FALSE(NoticeShown()) << "the wall went on the platform: its windows are known";
    ASSERT_TRUE(DropCamera(2, 0.75));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 2 && AllSettled(); })) << AllTold();
    const QSet<int> shown = PlatformIds();
    ASSERT_EQ(shown.size(), 2);
    ASSERT_EQ(CanvasIds(), shown);

    if (row.way == WayBack::LoggedOutAndIn) {
        const long long uniqueId = UniqueIdOf(m_city);
        ASSERT_TRUE(m_devices->LogoutDevice(uniqueId));
        ASSERT_TRUE(WaitFor([&] { return CityNav() == nullptr && m_page->IsReady(); }));
        EXPECT_EQ(PlatformIds(), shown) << "the platform lost its windows with the session";
        ASSERT_TRUE(m_devices->LoginDeviceAsync(uniqueId));
        ASSERT_TRUE(WaitFor([&] { return CityNav() != nullptr && m_page->IsReady(); })) << AllTold();
        m_city = DeviceIdOf(kCityIp);
        // No wall is shown: the operator presses the city's.
        if (m_page->ShownDeviceId() != m_city)
            QTest::mouseClick(CityNav()->Button(), Qt::LeftButton);
    } else {
        ASSERT_TRUE(m_devices->AddDevice("Hall decoder", kHallIp, 37777, "admin", "admin123", 1));
        ASSERT_TRUE(WaitFor([&] { return Selector()->Buttons().size() == 3 && m_page->IsReady(); }));
        QTvWallNav* hall = nullptr;
        for (QTvWallNav* nav : Selector()->Buttons())
            if (nav->GetDevID() != m_city)
                hall = nav;
        ASSERT_TRUE(ShowWall(hall));
        ASSERT_TRUE(ShowWall(CityNav()));
    }
    ASSERT_TRUE(WaitFor([&] { return m_page->ShownDeviceId() == m_city && AllSettled(); })) << AllTold();

    // The platform's two windows, as the page left them, and what they show.
    EXPECT_EQ(CanvasIds(), shown);
    const QString wide = Canvas()->GetScreenUserData(m_wide).toString();
    for (int window = 0; window < Canvas()->GetWindowCount(m_wide); ++window) {
        const int id = Canvas()->GetWindowUserData(m_wide, window).toInt();
        Panolink::WindowSource_t source;
        m_page->WindowRegistry()->GetWindowSource(m_city, wide, id, source);
        const QJsonArray sources = PlatformWindow(window).value("sources").toArray();
        ASSERT_EQ(sources.size(), 1) << "window " << id;
        EXPECT_TRUE(source.enabled) << "window " << id << " shows no camera on the page";
        EXPECT_EQ(QString::fromStdString(source.platform.channelName),
                  sources.at(0).toObject().value("channelName").toString())
            << "window " << id;
    }
    EXPECT_EQ(NoticeShown(), row.toldLastKnown);
    if (row.toldLastKnown) {
        EXPECT_TRUE(m_page->WindowsNotice()->text().contains("last known"))
            << m_page->WindowsNotice()->text().toStdString();
    }

    // A camera dropped between them joins them on the platform.
    ASSERT_TRUE(DropCamera(3, 0.5));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 3 && AllSettled(); })) << AllTold();
    const QSet<int> after = PlatformIds();
    EXPECT_EQ(after.size(), 3);
    EXPECT_TRUE(after.contains(shown)) << "the open cleared the windows the page showed";
    EXPECT_EQ(CanvasIds(), after);
}

INSTANTIATE_TEST_SUITE_P(WaysBack, PlatformWallKept,
                         ::testing::Values(WayBack{"logged out and in", WayBack::LoggedOutAndIn, true},
                                           WayBack{"another wall shown and back", WayBack::OtherWallAndBack, false}),
                         [](const ::testing::TestParamInfo<WayBack>& info) {
                             return info.param.way == WayBack::LoggedOutAndIn ? "LoggedOutAndIn" : "OtherWallAndBack";
                         });
