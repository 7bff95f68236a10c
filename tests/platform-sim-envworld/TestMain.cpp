#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Chosen before the simulated world is first touched.
    setenv("VELMORA_SIM_WORLD", BROKEN_WORLD_FILE, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
