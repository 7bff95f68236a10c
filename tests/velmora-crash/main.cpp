#include <gtest/gtest.h>

// The crash dumper does not use Qt, so no codec set-up is needed here.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
