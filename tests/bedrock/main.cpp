#include <gtest/gtest.h>

// Bedrock does not use Qt, so no codec set-up is needed here. Death tests run
// in a fresh process: the runtime starts threads of its own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
