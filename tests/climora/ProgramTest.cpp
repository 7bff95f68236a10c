// In the program: the main window loads the real modules, and the home
// page's room tile shows the room-equipment page.
#include "MainPage/MainDlg.h"
#include "MainPage/ToolButton.h"

#include <formkit/base/NxSetting.h>
#include <host/PlatSvrMgr.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QGridLayout>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

TEST(Program, TheRoomTileShowsTheRoomEquipmentPage)
{
    QTemporaryDir settings;
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    const QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    // The home page reads the shipped application list of the application directory.
    const QString oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(appDir));
    auto dlg = std::make_unique<CMainDlg>(nullptr, Qt::WindowFlags(), appDir);
    dlg->show();
    auto* tile = dlg->findChild<ToolButton*>("Environment");
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(dlg->Pages()->currentIndex(), 2);
    QLayoutItem* item = dlg->PageLayout(2)->itemAtPosition(0, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->widget()->objectName(), "QAmbixMainWidget");
    EXPECT_TRUE(item->widget()->isVisible());
    // The program never frees its module loader; the test does, once the window is gone.
    nsPlatSvrMgr::CPlatSvrMgr* loader = dlg->SvrMgr();
    dlg.reset();
    delete loader;
    QDir::setCurrent(oldDir);
}

} // namespace
