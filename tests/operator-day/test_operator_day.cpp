// The operator's day once per skin (OperatorDay.h says what it drives).
#include "OperatorDay.h"

namespace OperatorDayTest {

TEST_P(OperatorDay, AnOperatorsDay)
{
    RunDay();
}

INSTANTIATE_TEST_SUITE_P(Skins, OperatorDay, ::testing::Values("Dark", "DustyBlue"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace OperatorDayTest
