// Test main of the wall display widgets: a headless application in the
// application directory, with the light skin.
#include "WallTestApp.h"

#include <QtTestSupport.h>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir work;
    WallTest::UseAppDirectory(work.filePath("SystemConfig.ini"), "DustyBlue");
    return RUN_ALL_TESTS();
}
