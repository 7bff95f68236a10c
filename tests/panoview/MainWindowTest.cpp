// The TV-wall page as the program shows it: the real main window loads the
// five modules from the application directory (the page from Panoview.so),
// the home page's "TV Wall" button shows the page, and the devices the
// operator adds list their walls.
#include <MainPage/MainDlg.h>
#include <MainPage/ToolButton.h>
#include <formkit/base/NxSetting.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <simworld/SimControl.h>

#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using velmora::sim::SimControl;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + ms;
    while (!done()) {
        if (QDateTime::currentMSecsSinceEpoch() > deadline)
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace

TEST(TvWallInTheMainWindow, TheTvWallButtonShowsThePageWithTheWorldsWalls)
{
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldFile(SimControl::defaultWorldPath(), &error)) << error;
    SimControl::setTimeScale(0.001);
    const QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    auto dlg = std::make_unique<CMainDlg>(nullptr, Qt::WindowFlags(), appDir);
    dlg->resize(1600, 900);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    auto* tvWall = dlg->findChild<ToolButton*>("TvWall");
    ASSERT_NE(tvWall, nullptr);
    QTest::mouseClick(tvWall, Qt::LeftButton);
    QWidget* page = dlg->findChild<QWidget*>("QTvWallWidget");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(WaitFor([page] { return page->isVisible(); }));
    EXPECT_EQ(dlg->Pages()->currentIndex(), 1);

    DeviceMgr::SDKDeviceMgrSvr devices(dlg->SvrMgr()->GetSvrBus()->GetContext());
    ASSERT_TRUE(devices.AddDevice("Hall decoder", "192.168.10.21", 37777, "admin", "admin123", 1));
    ASSERT_TRUE(devices.AddDevice("Control room wall", "192.168.10.22", 37777, "admin", "admin123", 1));
    ASSERT_TRUE(devices.AddDevice("City platform", "192.168.10.50", 443, "system", "platform123", 4));
    QWidget* selector = page->findChild<QWidget*>("wgtTvWall");
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(WaitFor([selector] { return selector->findChildren<QPushButton*>("btnTvWall").size() == 4; }));
    // The first wall loads: one wall button checked, the canvas holds its screens.
    ASSERT_TRUE(WaitFor([selector] {
        for (QPushButton* button : selector->findChildren<QPushButton*>("btnTvWall"))
            if (button->isChecked())
                return true;
        return false;
    }));
    nsPlatSvrMgr::CPlatSvrMgr* loader = dlg->SvrMgr();
    dlg.reset();
    delete loader;
    qunsetenv("VELMORA_USER_DIR");
}
