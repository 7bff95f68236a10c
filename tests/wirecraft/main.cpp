#include <gtest/gtest.h>

#include <csignal>

// The socket time-outs tick every 20 ms here instead of every 500 ms, so the
// time-out cases take a fraction of a second.
extern "C" void velmora_wirecraft_timing(int* sockTimerTickMs)
{
    *sockTimerTickMs = 20;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
