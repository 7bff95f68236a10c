// The text scanner: every operation at its edges (result, cursor, status),
// conversions that must not overflow, addresses, lines by head and edits.

#include <wirecraft/StrParser.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

using Varnak::Wirecraft::CStrParser;

namespace {

// One operation at a cursor: what it returns, where the cursor ends, and the
// status afterwards (checked when not 1).
struct ScanCase {
    const char* name;
    std::string text;
    // Has to lie inside the text (0 for an empty one), because LocateOffset clamps anything else
    // and the test then stops.
    int from;
    std::function<long long(CStrParser&)> op;
    long long result;
    int cursor;
    // The default 1 means not checked; the cases that do check it expect 0 or -1.
    int status = 1;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ScanCase;
// otherwise a failure prints the raw bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << c.name;
}

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, ResultCursorAndStatus)
{
    const ScanCase& c = GetParam();
    CStrParser p(c.text.data(), static_cast<unsigned>(c.text.size()));
    p.LocateOffset(c.from);
    // A clamped start would make the other checks meaningless (3 in "abc" would become 2), so this
    // one ends the test.
    ASSERT_EQ(p.GetCurOffset(), c.from);
    EXPECT_EQ(c.op(p), c.result);
    EXPECT_EQ(p.GetCurOffset(), c.cursor);
    if (c.status != 1) {
        EXPECT_EQ(p.GetStatus(), c.status);
    }
}

// The first three cases follow one another through this text: the digits lie at 16 to 18, the CR
// at 19 and the LF at 20, so the cursor goes 0, 16, 19, 21.
const std::string kHeader = "Content-Length: 123\r\n";

// A failed number read leaves the cursor at its start with status -1 and returns -1 from the
// signed readers but 0 from the unsigned ones, so the result alone does not prove failure. Decimal
// integers out of range are refused, while hex keeps the low 32 bits: 1ffffffff gives ffffffff.
// ConsumeInt64 reads 12 from "12.75;" yet moves past the fraction to 5. ExpectEOL returns the new
// offset (2 from 1 in "a\nb"), while ConsumeLength and ConsumeSentence return the number of
// characters passed (4 from 2 in "abcdef").
INSTANTIATE_TEST_SUITE_P(
    Cursor, Scan,
    testing::Values(
        ScanCase{"UntilDigit", kHeader, 0, [](CStrParser& p) { return p.ConsumeUntilDigit(); }, 16, 16},
        ScanCase{"Int32StopsOnCr", kHeader, 16, [](CStrParser& p) { return p.ConsumeInt32(); }, 123, 19, 0},
        ScanCase{"EolAfterNumber", kHeader, 19, [](CStrParser& p) { return p.ExpectEOL(); }, 21, 21},
        ScanCase{"Int64DropsFraction", "12.75;", 0, [](CStrParser& p) { return p.ConsumeInt64(); }, 12, 5, 0},
        ScanCase{"Int64AtEnd", "x=123", 2, [](CStrParser& p) { return p.ConsumeInt64(); }, 123, 5, 0},
        ScanCase{"Int64Negative", "-42 ", 0, [](CStrParser& p) { return p.ConsumeInt64(); }, -42, 3, 0},
        ScanCase{"Int64Min", "-9223372036854775808", 0, [](CStrParser& p) { return p.ConsumeInt64(); }, LLONG_MIN,
                 20, 0},
        ScanCase{"Int64Overflow", "9223372036854775808", 0, [](CStrParser& p) { return p.ConsumeInt64(); }, -1, 0,
                 -1},
        ScanCase{"Int64EndlessDigits", std::string(400, '9'), 0, [](CStrParser& p) { return p.ConsumeInt64(); },
                 -1, 0, -1},
        ScanCase{"Int32BeyondRange", "4294967297", 0, [](CStrParser& p) { return p.ConsumeInt32(); }, -1, 0, -1},
        ScanCase{"Int16BeyondRange", "32768", 0, [](CStrParser& p) { return p.ConsumeInt16(); }, -1, 0, -1},
        ScanCase{"Int16Min", "-32768", 0, [](CStrParser& p) { return p.ConsumeInt16(); }, -32768, 6, 0},
        ScanCase{"Uint32BeyondRange", "4294967296", 0, [](CStrParser& p) { return p.ConsumeUint32(); }, 0, 0, -1},
        ScanCase{"Uint32Max", "4294967295", 0, [](CStrParser& p) { return p.ConsumeUint32(); }, 4294967295LL, 10,
                 0},
        ScanCase{"Uint16BeyondRange", "65536", 0, [](CStrParser& p) { return p.ConsumeUint16(); }, 0, 0, -1},
        ScanCase{"Uint64Negative", "-1", 0, [](CStrParser& p) { return (long long)p.ConsumeUint64(); }, 0, 0, -1},
        ScanCase{"NoNumber", "abc", 0, [](CStrParser& p) { return p.ConsumeInt64(); }, -1, 0, -1},
        ScanCase{"LoneMinus", "-x", 0, [](CStrParser& p) { return p.ConsumeInt64(); }, -1, 0, -1},
        ScanCase{"DotFirstFails", ".5", 0, [](CStrParser& p) { return (long long)p.ConsumeDouble(); }, -1, 0, -1},
        ScanCase{"HexNoDigit", "zz", 0, [](CStrParser& p) { return p.ConsumeHexUint32(); }, 0, 0, 0},
        ScanCase{"HexWraps", "1ffffffffZ", 0, [](CStrParser& p) { return p.ConsumeHexUint32(); }, 0xffffffffLL, 9,
                 0},
        ScanCase{"HexAtEnd", "ab", 1,
                 [](CStrParser& p) {
                     // LocateOffset cannot reach the end, since it clamps to the last character (1
                     // here), so Expect takes the cursor to 2.
                     p.Expect('b');
                     // With no text left the result is 0 with status -1, whereas "zz", which has
                     // text but no hex digit, gives 0 with status 0.
                     return p.ConsumeHexUint32();
                 },
                 0, 2, -1},
        ScanCase{"EolLoneCrAtEnd", "ab\r", 2, [](CStrParser& p) { return p.ExpectEOL(); }, -1, 2},
        ScanCase{"EolLf", "a\nb", 1, [](CStrParser& p) { return p.ExpectEOL(); }, 2, 2},
        ScanCase{"ExpectMatch", "ab", 0, [](CStrParser& p) { return p.Expect('a'); }, 1, 1},
        ScanCase{"ExpectMiss", "ab", 0, [](CStrParser& p) { return p.Expect('b'); }, -1, 0},
        ScanCase{"ThruLastChar", "abc\n", 0, [](CStrParser& p) { return p.GetThru('\n'); }, 3, 3},
        ScanCase{"ThruInside", "ab\ncd", 0, [](CStrParser& p) { return p.GetThruEOL(); }, 3, 3},
        ScanCase{"ThruMissing", "abc", 0, [](CStrParser& p) { return p.GetThru('x'); }, -1, 0},
        ScanCase{"NextLine", "a\nb", 0, [](CStrParser& p) { return p.ConsumeUntilNextLine(); }, 2, 2},
        ScanCase{"NextLineNone", "ab", 0, [](CStrParser& p) { return p.ConsumeUntilNextLine(); }, -1, 0},
        ScanCase{"UntilChar", "ab:c", 0, [](CStrParser& p) { return p.ConsumeUntil(':'); }, 2, 2},
        ScanCase{"UntilCharMissing", "abc", 0, [](CStrParser& p) { return p.ConsumeUntil(':'); }, -1, 0},
        ScanCase{"UntilInLineStopsAtLf", "ab\n:", 0, [](CStrParser& p) { return p.ConsumeUntilinLine(':'); }, -1,
                 0},
        ScanCase{"UntilInLineFound", "ab:\n", 0, [](CStrParser& p) { return p.ConsumeUntilinLine(':'); }, 2, 2},
        ScanCase{"UntilHex", "xyzA", 0, [](CStrParser& p) { return p.ConsumeUntilHexDigit(); }, 3, 3},
        ScanCase{"UntilNullTable", "abc", 0,
                 [](CStrParser& p) { return p.ConsumeUntil(static_cast<const unsigned char*>(nullptr)); }, -1, 0},
        ScanCase{"Whitespace", " \t\r\nx", 0, [](CStrParser& p) { return p.ConsumeWhitespace(); }, 4, 4},
        ScanCase{"WhitespaceInLine", " \t\r\nx", 0, [](CStrParser& p) { return p.ConsumeWhitespaceInLine(); }, 2,
                 2},
        ScanCase{"HighBytesAreNotSpace", "\xa0\xff", 0, [](CStrParser& p) { return p.ConsumeWhitespace(); }, 0, 0},
        ScanCase{"Word", "GET /x", 0, [](CStrParser& p) { return p.ConsumeWord(nullptr, 0); }, 3, 3},
        ScanCase{"LengthHuge", "abcdef", 2, [](CStrParser& p) { return p.ConsumeLength(UINT_MAX, nullptr, 0); }, 4,
                 6},
        ScanCase{"SentenceNoDelimiter", "abc", 1,
                 [](CStrParser& p) { return p.ConsumeSentence(";", nullptr, 0); }, 2, 3},
        ScanCase{"SentencePassesDelimiter", "ab;c", 0,
                 [](CStrParser& p) { return p.ConsumeSentence(";,", nullptr, 0); }, 2, 3},
        ScanCase{"LocateOffsetEmptyText", "", 0, [](CStrParser& p) { return p.LocateOffset(5); }, 0, 0},
        ScanCase{"LocateOffsetClampsHigh", "abc", 0, [](CStrParser& p) { return p.LocateOffset(99); }, 2, 2},
        ScanCase{"LocateOffsetClampsLow", "abc", 1, [](CStrParser& p) { return p.LocateOffset(-4); }, 0, 0},
        ScanCase{"LocateString", "a\nbXc", 0, [](CStrParser& p) { return p.LocateString("Xc"); }, 3, 3},
        ScanCase{"LocateStringCase", "a\nbXc", 0, [](CStrParser& p) { return p.LocateStringCase("xC"); }, 3, 3},
        ScanCase{"LocateEmpty", "abc", 0, [](CStrParser& p) { return p.LocateString(""); }, -1, 0},
        ScanCase{"LocateTooLong", "ab", 0, [](CStrParser& p) { return p.LocateString("abc"); }, -1, 0},
        ScanCase{"LocateInLineIncludesLf", "ab\ncd", 0, [](CStrParser& p) { return p.LocateStringInLine("b\n"); },
                 1, 1},
        ScanCase{"LocateInLineStops", "ab\ncd", 0, [](CStrParser& p) { return p.LocateStringInLineCase("C"); },
                 -1, 0},
        ScanCase{"LineNumWithHeadEnd", "A\nB\nC", 0, [](CStrParser& p) { return p.GetLineNumWithHead("C"); }, 1,
                 0},
        ScanCase{"LineNumWithHeadLast", "C\n", 0, [](CStrParser& p) { return p.GetLineNumWithHead("C"); }, 1, 0},
        ScanCase{"LineNumWithHeadFromLine", "Cx\nC1\nC2\n", 3,
                 [](CStrParser& p) { return p.GetLineNumWithHead("C"); }, 2, 3},
        ScanCase{"LineWithHeadMissing", "a\nb\n", 0,
                 [](CStrParser& p) { return p.GetLineWithHead("z", nullptr, 0); }, -1, 0},
        ScanCase{"LineWithHeadEmptyText", "", 0,
                 [](CStrParser& p) { return p.GetLineWithHead("", nullptr, 0); }, 0, 0},
        ScanCase{"LineWithHeadNoBuffer", "a\nbc\nd", 0,
                 [](CStrParser& p) { return p.GetLineWithHead("b", nullptr, 0); }, 0, 5}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(StrParser, DoubleUsesTheCLocaleAndStopsBeforeText)
{
    CStrParser p("-0.5x");
    EXPECT_DOUBLE_EQ(p.ConsumeDouble(), -0.5);
    EXPECT_EQ(p.GetCurOffset(), 4);
    EXPECT_EQ(p.GetStatus(), 0);
    CStrParser q("1.5.");
    EXPECT_FLOAT_EQ(q.ConsumeFloat(), 1.5f);
    EXPECT_EQ(q.GetCurOffset(), 3);
    // A double far beyond a float's range fails the narrowed form.
    CStrParser r(std::string(60, '9').c_str());
    // Sixty nines are about 1e60: a double holds that, but a float ends near 3.4e38, so the read
    // fails. The string given to the constructor no longer exists here, so the parser has to hold
    // its own copy.
    EXPECT_FLOAT_EQ(r.ConsumeFloat(), -1.0f);
    EXPECT_EQ(r.GetStatus(), -1);
    EXPECT_EQ(r.GetCurOffset(), 0);
}

struct AddressCase {
    const char* name;
    const char* text;
    int result;
    const char* address;
    int cursor;
    // Plain 4 or 6, not an AF_ constant; 0 makes the test pass a null pointer instead of asking
    // for the family.
    int family;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class Address : public testing::TestWithParam<AddressCase> {};

TEST_P(Address, TextAndCursor)
{
    const AddressCase& c = GetParam();
    CStrParser p(c.text);
    char buf[64];
    int family = 0;
    EXPECT_EQ(p.ConsumeIpAddr(buf, sizeof buf, c.family ? &family : nullptr), c.result);
    // The buffer starts uninitialised and a failed call need not fill it, so it is read only after
    // success.
    if (c.result >= 0) {
        EXPECT_STREQ(buf, c.address);
    }
    EXPECT_EQ(p.GetCurOffset(), c.cursor);
    if (c.family) {
        EXPECT_EQ(family, c.family);
    }
}

// A colon ends a host name ("camera:554" stops at 6) but belongs to an IPv6 address ("::1" is
// taken whole). Empty brackets fail yet are passed, so the cursor is 2, while an unclosed bracket
// leaves it at 0. A dotted text whose first number is too large for IPv4 is not refused: all 17
// characters come back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, Address,
                         testing::Values(AddressCase{"ScopedV6", "[fe80::1%3]:80", 9, "fe80::1%3", 11, 0},
                                         AddressCase{"EmptyBrackets", "[]", -1, "", 2, 0},
                                         AddressCase{"OpenBracket", "[fe80::1", -1, "", 0, 0},
                                         AddressCase{"HostAndPort", "camera:554", 6, "camera", 6, 0},
                                         AddressCase{"LeadingZero", "010.1.1.1 x", 8, "10.1.1.1", 9, 0},
                                         AddressCase{"BareV6", "::1 x", 3, "::1", 3, 0},
                                         AddressCase{"V4Family", "127.0.0.1", 9, "127.0.0.1", 9, 4},
                                         AddressCase{"V6Family", "[::1]", 3, "::1", 5, 6},
                                         AddressCase{"NothingPrintable", " x", -1, "", 0, 0},
                                         AddressCase{"HugeNumbers", "99999999999.1.1.1", 17, "99999999999.1.1.1", 17,
                                                     0}),
                         [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST(StrParser, AddressNeedsRoomAndText)
{
    CStrParser p("1.2.3.4");
    char small[6];
    // The address needs 7 characters and a terminator. Unlike the host name below it is not cut,
    // since a shortened address would name another host.
    EXPECT_EQ(p.ConsumeIpAddr(small, sizeof small, nullptr), -1);
    EXPECT_EQ(p.ConsumeIpAddr(nullptr, 64, nullptr), -1);
    // A long host name is cut to the buffer but passed whole.
    CStrParser q("averyveryverylonghostname:1");
    char buf[8];
    EXPECT_EQ(q.ConsumeIpAddr(buf, sizeof buf, nullptr), 7);
    EXPECT_STREQ(buf, "averyve");
    // The cursor stands on the colon after all 25 characters of the name, not after the 7 copied
    // ones.
    EXPECT_EQ(q.GetCurOffset(), 25);
}

struct EditCase {
    const char* name;
    const char* text;
    int from;
    std::function<int(CStrParser&)> op;
    // For numbers and addresses the count of characters written (12345 gives 5), but for
    // ReplaceLength the offset after the field (4 characters from 1 give 5).
    int result;
    const char* after;
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

class Edit : public testing::TestWithParam<EditCase> {};

TEST_P(Edit, Text)
{
    const EditCase& c = GetParam();
    CStrParser p(c.text);
    p.LocateOffset(c.from);
    EXPECT_EQ(c.op(p), c.result);
    EXPECT_STREQ(p.GetString(), c.after);
    EXPECT_EQ(p.GetStringLen(), static_cast<int>(std::strlen(c.after)));
    // ReplaceLength moves the cursor behind the field; the other edits, and failures, leave it
    // where it was. The row's name selects this, so rows for ReplaceLength have to be called
    // "Length". The std::string makes the comparison one of text rather than of pointers.
    EXPECT_EQ(p.GetCurOffset(), c.result >= 0 && c.name == std::string("Length") ? c.result : c.from);
}

// A number that grows in a text without a final line feed also gets CR LF added: "x=1" becomes
// "x=12345\r\n", while "x=1\n" becomes just "x=-99\n". A value of equal or smaller length adds
// nothing. ReplaceLength keeps the text's length and pads with blanks: "XY" over 4 characters
// gives "aXY  f", and a length of 9 with 2 characters left and a null source blanks those 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Edit,
    testing::Values(
        EditCase{"Shorter", "len=1234;", 4, [](CStrParser& p) { return p.ReplaceInt32(7); }, 1, "len=7;"},
        EditCase{"LongerAddsLineEnd", "x=1", 2, [](CStrParser& p) { return p.ReplaceInt32(12345); }, 5, "x=12345\r\n"},
        EditCase{"LongerKeepsLineEnd", "x=1\n", 2, [](CStrParser& p) { return p.ReplaceInt64(-99); }, 3, "x=-99\n"},
        EditCase{"SameLength", "n=5;", 2, [](CStrParser& p) { return p.ReplaceUint16(9); }, 1, "n=9;"},
        EditCase{"UnsignedZeroExtended", "n=5;", 2, [](CStrParser& p) { return p.ReplaceUint32(4294967295u); }, 10,
                 "n=4294967295;\r\n"},
        EditCase{"DoubleSixDecimals", "v=1.5\n", 2, [](CStrParser& p) { return p.ReplaceDouble(0.25); }, 8,
                 "v=0.250000\n"},
        EditCase{"NoNumber", "v=x", 2, [](CStrParser& p) { return p.ReplaceInt16(1); }, -1, "v=x"},
        EditCase{"Address", "Host: 10.0.0.1:80\n", 6,
                 [](CStrParser& p) { return p.ReplaceIpAddr(const_cast<char*>("127.0.0.1")); }, 9,
                 "Host: 127.0.0.1:80\n"},
        EditCase{"AddressNull", "10.0.0.1", 0, [](CStrParser& p) { return p.ReplaceIpAddr(nullptr); }, -1, "10.0.0.1"},
        EditCase{"Length", "abcdef", 1, [](CStrParser& p) { return p.ReplaceLength(4, const_cast<char*>("XY")); }, 5,
                 "aXY  f"},
        EditCase{"Length", "abc", 1, [](CStrParser& p) { return p.ReplaceLength(9, nullptr); }, 3, "a  "}),
    [](const testing::TestParamInfo<EditCase>& info) {
        // gtest refuses duplicate test names, and two rows are called "Length"; the index turns
        // them into Length9 and Length10.
        return std::string(info.param.name) + std::to_string(info.index);
    });

TEST(StrParser, LinesAndTheirLengths)
{
    CStrParser p("Transport: x\r\nab\nlast");
    EXPECT_EQ(p.GetLineNum(), 2);
    EXPECT_EQ(p.GetCurLinelength(), 12u);
    p.LocateOffset(13); // on the "\n" that ends the first line
    EXPECT_EQ(p.GetCurLinelength(), 12u);
    // The search backwards must not stop at the line feed under the cursor, or it would end at 14
    // instead of 0.
    p.ResetToLineHead();
    EXPECT_EQ(p.GetCurOffset(), 0);
    p.LocateOffset(19);
    EXPECT_EQ(p.GetCurLinelength(), 4u);
    p.ResetToLineHead();
    EXPECT_EQ(p.GetCurOffset(), 17);
    EXPECT_EQ(p.CheckPrevChar(), '\n');
    EXPECT_EQ(p.GetCurChar(), 'l');

    CStrParser rtsp("RTSP/1.0 200 OK\r\nCSeq: 2\r\nTransport: RTP\r\n");
    char line[64];
    EXPECT_EQ(rtsp.GetLineWithHead("Transport", line, sizeof line), 14);
    EXPECT_STREQ(line, "Transport: RTP");
    // The line found is the last, so there is no next line to go to and the cursor stays on the
    // final line feed, at 41 of 42 characters.
    EXPECT_EQ(rtsp.GetCurOffset(), rtsp.GetStringLen() - 1);
    rtsp.ResetAll();
    char small[5];
    EXPECT_EQ(rtsp.GetLineWithHead("CSeq", small, sizeof small), 4);
    EXPECT_STREQ(small, "CSeq");
    EXPECT_EQ(rtsp.GetCurOffset(), 26);
}

TEST(StrParser, ComparesWithoutMoving)
{
    CStrParser p("Content-Type");
    EXPECT_EQ(p.Compare("Content"), 0);
    EXPECT_NE(p.Compare("content"), 0);
    EXPECT_EQ(p.CompareCase("CONTENT-type"), 0);
    // More text is asked for than the parser holds, so this is -1 rather than a partial match.
    EXPECT_EQ(p.Compare("Content-Type-More"), -1);
    EXPECT_EQ(p.GetCurOffset(), 0);
    unsigned char data[] = "abcABC";
    unsigned char pattern[] = "Ca";
    // The only capital C is the last byte, so "Ca" cannot match exactly; ignoring case, the "cA"
    // at 2 does. The size 6 leaves out the terminator.
    EXPECT_EQ(CStrParser::MemMem(data, 6, pattern, 2), nullptr);
    EXPECT_EQ(CStrParser::MemMemCase(data, 6, pattern, 2), data + 2);
    EXPECT_EQ(CStrParser::MemMem(data, 0, pattern, 2), nullptr);
    EXPECT_EQ(CStrParser::MemMem(nullptr, 6, pattern, 2), nullptr);
}

TEST(StrParser, NullTextsAreRefusedAndAppendKeepsTheCopyTerminated)
{
    // A null text leaves a usable empty parser: the calls below fail or give a NUL instead of
    // following the pointer.
    CStrParser empty(nullptr);
    EXPECT_EQ(empty.GetStatus(), -1);
    EXPECT_EQ(empty.GetStringLen(), 0);
    EXPECT_EQ(empty.GetCurChar(), '\0');
    EXPECT_EQ(empty.ConsumeInt32(), -1);
    CStrParser nodata(nullptr, 4);
    EXPECT_EQ(nodata.GetStatus(), -1);

    CStrParser p("ab");
    // Moves the cursor off 0, so that the check after the last Attach can show that it is reset.
    p.Expect('a');
    EXPECT_EQ(p.Attach(nullptr), -1);
    EXPECT_EQ(p.GetStatus(), -1);
    EXPECT_STREQ(p.GetString(), "ab");
    EXPECT_EQ(p.Append(nullptr), -1);
    EXPECT_EQ(p.Append("cd"), 4);
    EXPECT_STREQ(p.GetString(), "abcd");
    EXPECT_EQ(p.Attach("xyz"), 0);
    EXPECT_EQ(p.GetCurOffset(), 0);
    EXPECT_EQ(p.GetStatus(), 0);

    // Embedded NULs are part of a text attached with its length.
    const char bytes[] = {'1', '\0', '2'};
    // Without the length the text would end at the NUL, and the '2' behind it could not be found.
    CStrParser q(bytes, 3);
    EXPECT_EQ(q.GetStringLen(), 3);
    EXPECT_EQ(q.ConsumeUntil('2'), 2);
}

TEST(StrParser, WordsAndLengthsAreCutToTheBuffer)
{
    CStrParser p("HEADER value");
    char buf[4];
    // The result is the length of the whole word, unlike ConsumeIpAddr, which reports what it
    // copied. Here 6 against room for 3 tells the caller that the word was cut.
    EXPECT_EQ(p.ConsumeWord(buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "HEA");
    p.ConsumeWhitespace();
    char rest[16];
    EXPECT_EQ(p.ConsumeLength(100, rest, sizeof rest), 5);
    EXPECT_STREQ(rest, "value");
    EXPECT_EQ(p.ConsumeWord(buf, sizeof buf), 0);
    // Even with no text left the buffer is written; otherwise it would still hold "HEA".
    EXPECT_STREQ(buf, "");
    char sentence[3];
    CStrParser s("hello;x");
    EXPECT_EQ(s.ConsumeSentence(";", sentence, sizeof sentence), 5);
    EXPECT_STREQ(sentence, "he");
}

} // namespace
