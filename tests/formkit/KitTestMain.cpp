// Test main of the widget kit's tests: a headless application.
#include <QtTestSupport.h>

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
