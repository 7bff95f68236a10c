// The module's pure helpers, compiled straight from its sources: vendor
// codes, kinds from types, unique ids in events, UTF-8 to local text.

#include "DecoderAbilityTable.h"
#include "DeviceMgr.h"
#include "DeviceTypeMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Nodolink;

// One vendor code with the two values that separate functions derive from it.
struct VendorCase {
    int code;
    int type;
    int deviceClass;
};

TEST(DeviceTypeMapTest, VendorCodes)
{
    // The class cannot be computed from the type, so both are listed: codes 19 and 20 give types 2
    // and 1 but share class 1, and code 15 has type 14 with class 0. The last three rows check
    // that 0, 255 and -1 fall back to 0 for both.
    const VendorCase cases[] = {{3, 7, 6},    {4, 3, 2},   {11, 3, 2},  {12, 0, 0},  {15, 14, 0},  {19, 2, 1},
                                {20, 1, 1},   {24, 7, 6},  {26, 8, 7},  {31, 4, 3},  {34, 20, 15}, {41, 9, 8},
                                {46, 15, 10}, {47, 10, 9}, {48, 5, 4},  {55, 16, 0}, {60, 19, 16}, {63, 16, 0},
                                {69, 6, 5},   {0, 0, 0},   {255, 0, 0}, {-1, 0, 0}};
    for (const VendorCase& c : cases) {
        EXPECT_EQ(MapNetDeviceType(c.code), c.type) << "vendor code " << c.code;
        EXPECT_EQ(MapNetDeviceClass(c.code), c.deviceClass) << "vendor code " << c.code;
    }
}

TEST(DeviceTypeMapTest, KindOfType)
{
    // The index is the type and the value its kind; for example, types 8 to 10 give kind 1 and
    // type 23 gives kind 2. The array length and the loop bound of 26 must change together.
    const int kinds[26] = {5, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 5, 0, 0, 0, 0, 0, 5, 0, 0, 4, 4, 2, 3, 5};
    for (int type = 0; type < 26; ++type)
        EXPECT_EQ(KindOfType(type), kinds[type]) << "type " << type;
    // A negative type lies before the table and must not be used as an index; it gets 5, the same
    // as type 0.
    EXPECT_EQ(KindOfType(-3), 5);
}

TEST(EventUniqueIdTest, LowHalfSignExtended)
{
    EXPECT_EQ(EventUniqueId(1), 1);
    // Bit 32 is dropped and only the low 32 bits, here 5, remain.
    EXPECT_EQ(EventUniqueId(0x100000005LL), 5);
    // The low half is all ones, which read as a signed 32-bit number is -1. The next line is the
    // largest value that stays positive.
    EXPECT_EQ(EventUniqueId(0xFFFFFFFFLL), -1);
    EXPECT_EQ(EventUniqueId(0x7FFFFFFFLL), 0x7FFFFFFFL);
    EXPECT_EQ(EventUniqueId(-1), -1);
}

TEST(Utf8ToLocalTest, KeepsTextUpToFirstBadCharacter)
{
    EXPECT_EQ(Utf8ToLocal(""), "");
    EXPECT_EQ(Utf8ToLocal("Hall 1"), "Hall 1");
    // Two characters of three bytes each come back byte for byte, so the test expects the local
    // encoding to be UTF-8 where it runs.
    EXPECT_EQ(Utf8ToLocal("\xE5\xA4\xA7\xE5\x8E\x85"), "\xE5\xA4\xA7\xE5\x8E\x85");
    // The literal is split because c and d are hex digits: written in one piece, they would be
    // read as part of the \xFF escape.
    EXPECT_EQ(Utf8ToLocal("ab\xFF"
                          "cd"),
              "ab");
    EXPECT_EQ(Utf8ToLocal("ab\xE5\xA4"), "ab"); // cut inside a character
    EXPECT_EQ(Utf8ToLocal("ab\xC0\x80"
                          "cd"),
              "ab");                                // overlong form
    EXPECT_EQ(Utf8ToLocal("ab\xED\xA0\x80"), "ab"); // surrogate
    // The explicit length of 5 keeps the zero byte and the text after it in the input; the
    // conversion is expected to stop at that byte.
    EXPECT_EQ(Utf8ToLocal(std::string("ab\0cd", 5)), "ab");
}

TEST(DecoderAbilityTest, ModelsAndDefault)
{
    EXPECT_EQ(LookupDecoderAbility("QUILLON").deviceMaxOSD, 6);
    EXPECT_EQ(LookupDecoderAbility("QUILLON").bgDeleteNamePrefix, "background/");
    EXPECT_EQ(LookupDecoderAbility("QUILLON").fontTypes, (std::vector<std::string>{"simsun", "FZHTJW", "FZKTJW"}));
    // The lookup is case-sensitive, so another spelling of a known model gets the default row.
    EXPECT_EQ(LookupDecoderAbility("Quillon").model, "DEFAULT");
    EXPECT_EQ(LookupDecoderAbility("").model, "DEFAULT");
    for (const char* model : {"MARLET", "FENWICK-A", "FENWICK-B", "FENWICK-C"}) {
        const DeviceMgr::tagDecoderAbility a = LookupDecoderAbility(model);
        EXPECT_EQ(a.model, model);
        EXPECT_FALSE(a.supportScrollOSD);
        EXPECT_TRUE(a.supportTimeOSD);
        EXPECT_EQ(a.deviceMaxOSD, 8);
        EXPECT_EQ(a.maxBgImageCount, 64);
    }
}

// Every field of a record as one text, so a whole row compares at once.
std::string Describe(const DeviceMgr::tagDecoderAbility& a)
{
    // Each font is followed by a comma, so the default row reads "simSun,simHei," and an empty
    // list adds nothing.
    std::string fonts;
    for (const std::string& font : a.fontTypes)
        fonts += font + ",";
    // The six digits stand for time, scroll, right, left, down and up, in that order. QUILLON's
    // 011100 therefore means scrolling to the right and left, without time display and without
    // down or up. Changing the order here breaks the expected rows below.
    return a.model + "|" + std::to_string(a.supportTimeOSD) + std::to_string(a.supportScrollOSD) +
           std::to_string(a.supportScrollRight) + std::to_string(a.supportScrollLeft) +
           std::to_string(a.supportScrollDown) + std::to_string(a.supportScrollUp) + "|" + fonts + "|" +
           std::to_string(a.maxOSDAlpha) + "," + std::to_string(a.abilityValue2) + "," +
           std::to_string(a.defaultOSDAlpha) + "|" + std::to_string(a.deviceMaxOSD) + "," +
           std::to_string(a.deviceMaxTimeOSD) + "," + std::to_string(a.deviceMaxScrollOSD) + "|" + a.imageFileFilter +
           "|" + a.imageExtensions + "|" + a.bgListFolder + "|" + a.bgUploadNamePrefix + "|" + a.bgUploadFolder + "|" +
           a.bgDeleteNamePrefix + "|" + std::to_string(a.maxBgImageCount) + "," + std::to_string(a.abilityValue4);
}

TEST(DecoderAbilityTest, WholeRows)
{
    // The empty part between the two bars after "background" is bgUploadNamePrefix, which has no
    // text in this row.
    const std::string defaultRow = "DEFAULT|111111|simSun,simHei,|1,0,100|8,1,1|"
                                   "Images (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP)|jpg bmp|background||/|"
                                   "background/|64,0";
    EXPECT_EQ(Describe(LookupDecoderAbility("no such model")), defaultRow);
    EXPECT_EQ(Describe(LookupDecoderAbility("QUILLON")),
              "QUILLON|011100|simsun,FZHTJW,FZKTJW,|128,128,0|6,6,6|Images (*.jpg *.jpeg *.JPG *.JPEG)|jpg|"
              "background/|background/|background/|background/|10,1");
    std::string fenwick = defaultRow;
    // Swaps the first 14 characters, model and flags, for FENWICK-C's own. This states that the
    // rest of its row equals the default, and that among the flags only the second digit, scroll,
    // differs.
    fenwick.replace(0, std::string("DEFAULT|111111").size(), "FENWICK-C|101111");
    EXPECT_EQ(Describe(LookupDecoderAbility("FENWICK-C")), fenwick);
    // A record without any ability is all empty.
    EXPECT_EQ(Describe(DeviceMgr::tagDecoderAbility()), "|000000||0,0,0|0,0,0|||||||0,0");
}

} // namespace
