// The framing of the controller protocol on its own: the assembler's cuts and
// the splitting of a message into its header lines.

#include <MessageAssembler.h>
#include <WireMessage.h>

#include <gtest/gtest.h>

using namespace Climolink;

namespace {

// One row of the framing table: the reads go in order into one assembler built with the limit, and
// messages is what must come out over all of them.
struct FeedCase {
    const char* name;
    std::vector<std::string> reads; // what arrives, read by read
    std::vector<std::string> messages;
    std::size_t limit;
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const FeedCase& c, std::ostream* os)
{
    *os << c.name;
}

class Assembler : public testing::TestWithParam<FeedCase> {};

TEST_P(Assembler, CutsAtEachNulAndKeepsTheRest)
{
    // One assembler takes all the reads, since what an unfinished read leaves must be joined with
    // the next.
    MessageAssembler assembler(GetParam().limit);
    std::vector<std::string> messages;
    for (const std::string& read : GetParam().reads)
        for (std::string& m : assembler.Feed(read.data(), read.size()))
            messages.push_back(std::move(m));
    EXPECT_EQ(messages, GetParam().messages);
}

using S = std::string;

// Texts with a NUL inside carry their length, as a plain literal would end at the first NUL. In
// OversizedDroppedToNextNul ten bytes without a NUL pass the limit of 8: they and the following
// "abc" are dropped, and "next" comes out whole.
INSTANTIATE_TEST_SUITE_P(
    Table, Assembler,
    testing::Values(FeedCase{"TwoInOneRead", {S("a<x/>\0b<y>1</y>\0", 17)}, {"a<x/>", "b<y>1</y>"}, 64},
                    FeedCase{"SplitOverReads",
                             {"NOTIFY\r\n<c>", S("</c>\0", 5)},
                             {"NOTIFY\r\n<c>"
                              "</c>"},
                             64},
                    FeedCase{"EmptyMessagesSkipped", {S("\0\0x\0", 4)}, {"x"}, 64},
                    FeedCase{"UnfinishedHeld", {"no end yet"}, {}, 64},
                    FeedCase{"OversizedDroppedToNextNul", {"0123456789", S("abc\0next\0", 9)}, {"next"}, 8},
                    FeedCase{"OversizedInOneRead", {S("0123456789abc\0ok\0", 17)}, {"ok"}, 8}),
    [](const testing::TestParamInfo<FeedCase>& info) { return info.param.name; });

struct ParseCase {
    const char* name;
    std::string text;
    WireMessage::Kind kind;
    int seq;
    int code;
    std::string body;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsHeaderLinesAndBody)
{
    const WireMessage m = ParseWireMessage(GetParam().text);
    EXPECT_EQ(m.kind, GetParam().kind);
    // Rows that are not answers list -1 and 404, but these are not compared.
    if (m.kind == WireMessage::Kind::Answer) {
        EXPECT_EQ(m.seq, GetParam().seq);
        EXPECT_EQ(m.code, GetParam().code);
    }
    EXPECT_EQ(m.body, GetParam().body);
}

// The body is the fourth non-empty line of an answer and the third of a notify; two lines are too
// few for an answer. In SeqWithoutNumber the third line has no number, so 9 is taken from the
// fourth, which is still the body. Numbers too big for an int give seq -1 and code 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Parse,
    testing::Values(
        ParseCase{"Answer", "R\r\nCode:200\r\nSeq:7\r\n<a/>", WireMessage::Kind::Answer, 7, 200, "<a/>"},
        ParseCase{"NoCodeIs404", "R\r\nX\r\nSeq:7\r\n<a/>", WireMessage::Kind::Answer, 7, 404, "<a/>"},
        ParseCase{"ThreeLinesNoBody", "R\r\nCode:200\r\nSeq:3", WireMessage::Kind::Answer, 3, 200, ""},
        ParseCase{"BodyIsOneLine", "R\nCode:200\n\nSeq:3\n<a>\n</a>", WireMessage::Kind::Answer, 3, 200, "<a>"},
        ParseCase{"SeqWithoutNumber", "R\r\nCode:200\r\nSeq:\r\nSeq:9", WireMessage::Kind::Answer, 9, 200, "Seq:9"},
        ParseCase{"TooShort", "R\r\nCode:200", WireMessage::Kind::Invalid, -1, 404, ""},
        ParseCase{"Notify", "NOTIFY\r\nSeq:0\r\n<c/>", WireMessage::Kind::Notify, -1, 404, "<c/>"},
        ParseCase{"HugeNumbers", "R\r\nCode:99999999999\r\nSeq:99999999999", WireMessage::Kind::Answer, -1, 0, ""}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(Request, FormatsTheHeaderAndBody)
{
    // An empty line parts the header from the body.
    EXPECT_EQ(FormatRequest(5, "Control", "<content/>"), "POST\r\nSeq:5\r\nAction:Control\r\n\r\n<content/>");
}

} // namespace
