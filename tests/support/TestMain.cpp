// The main of every test program, built in three forms (see CMakeLists.txt):
// without Qt, with a QCoreApplication, with a QApplication. A program that needs
// more set-up registers a ::testing::Environment from one of its own files:
//     static ::testing::Environment* const s_env = ::testing::AddGlobalTestEnvironment(new MyEnvironment);
#include <gtest/gtest.h>

#if VELMORA_TEST_QT
#include <QtTestSupport.h>
#endif
#if VELMORA_TEST_QT == 2
#include <QApplication>
#elif VELMORA_TEST_QT == 1
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
#if VELMORA_TEST_QT
    TestSupport::PrepareQtTestProcess();
#endif
#if VELMORA_TEST_QT == 2
    QApplication app(argc, argv);
#elif VELMORA_TEST_QT == 1
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // A death test starts the program afresh: the code under test runs threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
