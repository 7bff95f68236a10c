/*
 * Checks flex_string with lengths on both sides of its inline capacity. One parameterised test
 * builds a string of a given length and carries it through copy, move, assignment and append,
 * comparing it with a std::string along the way. Separate tests hand a string its own buffer as
 * the source and check searching, ordering and resizing.
 */
#include <bedrock/FlexString.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

using Varnak::Bedrock::flex_string;

namespace {

class FlexStringLength : public testing::TestWithParam<std::size_t> {};

// Around the 31 characters kept inside the object: copies, moves and appends
// keep the text whole on both sides of the limit.
TEST_P(FlexStringLength, CopiesMovesAndAppendsKeepTheText)
{
    const std::string text(GetParam(), 'x');
    flex_string s(text);
    EXPECT_EQ(s.size(), text.size());
    EXPECT_EQ(s.str(), text);
    EXPECT_EQ(s.c_str()[s.size()], '\0');

    flex_string copy(s);
    flex_string moved(std::move(s));
    EXPECT_EQ(copy, text);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(s.empty()); // NOLINT: a moved-from string is left empty

    flex_string assigned("short");
    assigned = moved;
    EXPECT_EQ(assigned, text);
    assigned = std::move(copy);
    EXPECT_EQ(assigned, text);

    moved += "+tail";
    EXPECT_EQ(moved, text + "+tail");
}

INSTANTIATE_TEST_SUITE_P(AroundInlineLimit, FlexStringLength, testing::Values(0u, 1u, 30u, 31u, 32u, 33u, 200u));

TEST(FlexString, AppendingItselfSurvivesReallocation)
{
    flex_string s("0123456789012345678901234567890"); // 31 characters, inline
    // The source is the string's own inline buffer, and 31 + 31 = 62 characters no longer fit
    // there, so the old text has to stay readable while the string grows.
    s.append(s.c_str(), s.size());
    EXPECT_EQ(s.size(), 62u);
    EXPECT_EQ(s.substr(31), "0123456789012345678901234567890");
    // Source and destination overlap here. Index 10 holds '0', so the 40 characters kept start
    // with "012".
    s.assign(s.c_str() + 10, 40);
    EXPECT_EQ(s.size(), 40u);
    EXPECT_EQ(s.substr(0, 3), "012");
}

TEST(FlexString, SearchesComparesAndResizes)
{
    flex_string s("TimerManager");
    EXPECT_EQ(s.find('M'), 5u);
    EXPECT_EQ(s.find("ager"), 8u);
    EXPECT_EQ(s.find("none"), flex_string::npos);
    EXPECT_EQ(s.rfind('a'), 8u);
    // The search runs backwards from index 7, so the 'a' at 8 is passed over and the one at 6 is
    // found.
    EXPECT_EQ(s.rfind('a', 7), 6u);
    EXPECT_TRUE(flex_string("abc") < flex_string("abd"));
    EXPECT_TRUE(flex_string("ab") < flex_string("abc"));
    EXPECT_EQ(s.compare("TimerManager"), 0);
    s.resize(5);
    EXPECT_EQ(s, "Timer");
    s.resize(7, '!');
    EXPECT_EQ(s, std::string("Timer!!"));
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_STREQ(s.c_str(), "");
}

} // namespace
