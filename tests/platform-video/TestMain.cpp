/*
 * Runs the linked GoogleTest tests with UTF-8 as Qt's locale codec.
 */
#include <QTextCodec>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
