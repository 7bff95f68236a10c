/*
 * Sets up Qt and a UTF-8 locale codec, then runs the registered tests.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextCodec>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
