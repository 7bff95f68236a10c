// The page and its panel go with the main window while the controller keeps
// notifying (its readings drift, another client switches): no notification
// and no arrival reaches a page on its way out. Run under ASan and TSan.
#include "ClimoraFixture.h"

#include <QStackedWidget>

#include <atomic>
#include <thread>

namespace {

using Teardown = ClimoraFixture;

TEST_F(Teardown, ThePageGoesWhileTheControllerKeepsNotifying)
{
    StoreLayoutPath(WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 331, 230),
                                                          LayoutComponent(11, 340, 0, 616, 235)})));
    ASSERT_NE(RequestPage(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1; })) << "the panel is subscribed";
    AddController();
    m_controller->SetDriftPeriodMs(1);
    std::atomic<bool> stop{false};
    std::thread other([&] {
        // Another client's changes, as fast as the controller takes them.
        for (int i = 0; !stop; ++i) {
            AmbixSim::SimDevice lamp;
            m_controller->Find("lamp-1", &lamp);
            lamp.on = i % 2;
            m_controller->Notify("<content><Device><DeviceID>lamp-1</DeviceID><DeviceType>CommLight</DeviceType>"
                                 "<Online>1</Online><On>" +
                                 std::to_string(lamp.on) + "</On></Device></content>");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    Pump(100);
    ClosePage(); // the main window goes
    Pump(100);
    // Arrivals after the page went reach nobody.
    LogoutController();
    LoginController();
    Pump(100);
    stop = true;
    other.join();
    m_controller->SetDriftPeriodMs(0);
    EXPECT_TRUE(m_page.isNull());
}

} // namespace
