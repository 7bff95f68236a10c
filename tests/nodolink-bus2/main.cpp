#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // The module's paced waits (organisation batches, login settling) run a
    // thousand times faster, like the simulated world.
    setenv("VELMORA_NODOLINK_TIME_SCALE", "0.001", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
