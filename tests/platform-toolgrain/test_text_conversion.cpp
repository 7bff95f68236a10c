/*
 * Checks that CUtil's conversions between local text and UTF-8 return their input unchanged,
 * through both static and instance calls, and map null to empty.
 */
#include <toolgrain/Util.h>

#include <gtest/gtest.h>

#include <string>

using UTIL::CUtil;

TEST(TextConversion, LocalEncodingIsUtf8SoBothWaysAreIdentities)
{
    // Mixes ASCII with two- and three-byte UTF-8 sequences, so any re-encoding would change the
    // bytes.
    const std::string text = "Wall \xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9";
    EXPECT_EQ(CUtil::localToUtf8(text), text);
    EXPECT_EQ(CUtil::utf8ToLocal(text), text);
    EXPECT_EQ(CUtil::GetInstance()->localToUtf8(text.c_str()), text);
    EXPECT_EQ(CUtil::GetInstance()->utf8ToLocal(text.c_str()), text);
}

TEST(TextConversion, NullPointerGivesEmptyText)
{
    EXPECT_EQ(CUtil::localToUtf8(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(CUtil::utf8ToLocal(static_cast<const char*>(nullptr)), "");
}

TEST(TextConversion, InstanceIsOneObject)
{
    EXPECT_EQ(CUtil::GetInstance(), CUtil::GetInstance());
}
