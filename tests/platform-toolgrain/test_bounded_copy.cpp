/*
 * Checks that CUtil::memcpy_x copies text into a fixed-size field, ends it with a NUL, zero-fills
 * the rest and does not cut valid UTF-8 inside a character. Rows of CopyCase run through one
 * parameterized test, which puts a guard byte behind the field. Separate tests cover a null
 * source, a null destination, a zero size and the forms that take the size from the array.
 */
#include <toolgrain/Util.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using UTIL::CUtil;

namespace {

struct CopyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string source;
    // Counts the terminating NUL: a field of 8 takes at most 7 bytes of text, a field of 1 none.
    std::size_t fieldSize;
    std::string expected;
};

void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoundedCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BoundedCopy, CutsToFieldOnCharacterBoundaryAndTerminates)
{
    const CopyCase& c = GetParam();
    // A guard byte after the field catches any write past its end.
    std::string buf(c.fieldSize + 1, '\x7f');
    const std::size_t copied = CUtil::memcpy_x(&buf[0], c.fieldSize, c.source.c_str());

    EXPECT_EQ(copied, c.expected.size());
    // Without a NUL inside the field, c_str() would run on into the guard byte and the comparison
    // would fail.
    EXPECT_EQ(std::string(buf.c_str()), c.expected);
    for (std::size_t i = c.expected.size(); i < c.fieldSize; ++i)
        EXPECT_EQ(buf[i], '\0') << "byte " << i << " not zero-filled";
    EXPECT_EQ(buf[c.fieldSize], '\x7f') << "wrote past the field";
}

// "é" is 2 bytes, "中" 3 bytes, "😀" 4 bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedCopy,
    ::testing::Values(CopyCase{"fits", "abc", 8, "abc"}, CopyCase{"exactly_fits", "abcdefg", 8, "abcdefg"},
                      CopyCase{"ascii_cut", "abcdefgh", 8, "abcdefg"}, CopyCase{"empty", "", 4, ""},
                      CopyCase{"size_one", "abc", 1, ""}, CopyCase{"two_byte_split", "abcdef\xc3\xa9", 8, "abcdef"},
                      CopyCase{"two_byte_fits", "abcde\xc3\xa9", 8, "abcde\xc3\xa9"},
                      CopyCase{"three_byte_split_after_lead", "abcdef\xe4\xb8\xad", 8, "abcdef"},
                      CopyCase{"three_byte_split_in_middle", "abcde\xe4\xb8\xad", 7, "abcde"},
                      CopyCase{"three_byte_fits", "abcd\xe4\xb8\xad", 8, "abcd\xe4\xb8\xad"},
                      CopyCase{"four_byte_split", "ab\xf0\x9f\x98\x80", 5, "ab"},
                      CopyCase{"only_multibyte", "\xe4\xb8\xad\xe4\xb8\xad", 5, "\xe4\xb8\xad"},
                      CopyCase{"not_utf8_plain_cut", "ab\x80\x80\x80\x80\x80", 6, "ab\x80\x80\x80"},
                      CopyCase{"stray_continuation_after_ascii", "abc\x80x", 4, "abc"}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST(BoundedCopyEdges, NullSourceGivesEmptyField)
{
    char field[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CUtil::memcpy_x(field, sizeof field, static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(std::memcmp(field, "\0\0\0\0", 4), 0);
}

TEST(BoundedCopyEdges, NullDestinationOrZeroSizeDoesNothing)
{
    // With no destination or no room even for a NUL, the result is 0 and nothing is written.
    EXPECT_EQ(CUtil::memcpy_x(nullptr, 8, "abc"), 0u);
    char field[2] = {'x', 'y'};
    EXPECT_EQ(CUtil::memcpy_x(field, 0, "abc"), 0u);
    EXPECT_EQ(field[0], 'x');
}

TEST(BoundedCopyEdges, ArrayAndStringFormsUseTheFieldSize)
{
    char field[6];
    CUtil::memcpy_x(field, std::string("hello world"));
    EXPECT_STREQ(field, "hello");
    CUtil::GetInstance()->memcpy_x(field, "abc\xe4\xb8\xad");
    // "abc" and the 3-byte character make 6 bytes, but only 5 fit beside the NUL, so the whole
    // character is dropped.
    EXPECT_STREQ(field, "abc");
}

} // namespace
