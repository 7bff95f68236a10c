// The bounded XML check: what it lets through to a parser and what it refuses,
// with the reason naming the file.
#include <toolgrain/BoundedXml.h>

#include "HostileXml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using UTIL::CheckXmlText;
using UTIL::XmlLimits;
using UTIL::XmlStatus;

namespace {

using HostileXml::Laughs;
using HostileXml::Nested;

// One row of the table: a text, the status the check must give it and, for a refused text, where
// and why. The text is a std::string so that a row can hold a NUL byte, if it is built with an
// explicit length as in the "NUL byte" row.
struct CheckCase {
    const char* what;
    std::string text;
    XmlStatus status;
    // Counted from 1. Rows with status Ok put 0 here, which is not compared, since the test
    // returns before it looks at the line.
    int line;
    const char* why; // part of the reason
};

// Lets GoogleTest print a row by its description; otherwise it would dump the raw bytes of the
// struct. The descriptions may hold spaces and quotes because the test names are not built from
// them.
std::ostream& operator<<(std::ostream& out, const CheckCase& c)
{
    return out << c.what;
}

class BoundedXmlCheck : public ::testing::TestWithParam<CheckCase> {
};

TEST_P(BoundedXmlCheck, AnswersAndNamesTheFile)
{
    const CheckCase& c = GetParam();
    // The rows with stray bytes depend on this flag. "Latin-1 byte without declaration", for one,
    // expects Encoding, while a similar text passes under the default limits in
    // BytesOfNoCharacterPassUnlessWholeCharactersAreAsked below.
    XmlLimits whole; // as the Qt reader checks
    whole.wholeCharacters = true;
    const UTIL::XmlCheckResult r = CheckXmlText(c.text.data(), c.text.size(), "dir/Device.xml", whole);
    EXPECT_EQ(r.status, c.status) << r.reason;
    // A passed text must leave the reason empty, so callers can't mistake an old or partial
    // message for a refusal. The checks below are for refused texts only.
    if (c.status == XmlStatus::Ok) {
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.reason, "");
        return;
    }
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.line, c.line);
    // rfind with position 0 can match only at the very start, so this tests for a prefix: the
    // reason has to open with the name handed in, directory included.
    EXPECT_EQ(r.reason.rfind("dir/Device.xml: ", 0), 0u) << r.reason;
    EXPECT_NE(r.reason.find(c.why), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("(line " + std::to_string(c.line) + ")"), std::string::npos) << r.reason;
}

// Besides escapes and a character reference, this holds tags that open nothing: in a comment, in a
// CDATA section and in an instruction. None of them is closed, so a check that counted them would
// find elements still open at the end and refuse the text. The file test below writes the same
// text to disk.
const char kDevices[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<OrganizationDevice>\n"
                        "    <Device idUnique=\"7\" name=\"a &lt;b&gt; &#20013;\" password=\"x/y\"/>\n"
                        "    <!-- a comment with <Device> inside -->\n"
                        "    <Note><![CDATA[<not><a><tag>]]></Note>\n"
                        "    <?pi <a><b>?>\n"
                        "</OrganizationDevice>\n";

INSTANTIATE_TEST_SUITE_P(
    Table, BoundedXmlCheck,
    ::testing::Values(
        CheckCase{"device file", kDevices, XmlStatus::Ok, 0, ""},
        CheckCase{"empty", "", XmlStatus::Ok, 0, ""},
        CheckCase{"BOM and GBK declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='GBK'?><a/>", XmlStatus::Ok, 0,
                  ""},
        CheckCase{"quoted '>' and '/>'", "<a b=\"x>y\" c='/>'><c/></a>", XmlStatus::Ok, 0, ""},
        CheckCase{"64 levels", Nested(64), XmlStatus::Ok, 0, ""},
        CheckCase{"65 levels", Nested(65), XmlStatus::TooDeep, 1, "deeper than 64 levels"},
        CheckCase{"30,000 levels", "<?xml version=\"1.0\"?>\n" + Nested(30000), XmlStatus::TooDeep, 2,
                  "deeper than 64 levels"},
        CheckCase{"self-closed do not nest", "<r>" + std::string(300, ' ') + "<a/><a/><a/></r>", XmlStatus::Ok, 0, ""},
        CheckCase{"entity blow-up", Laughs(20), XmlStatus::Declaration, 2, "document type or entity declaration"},
        CheckCase{"bare DTD", "<!DOCTYPE a>\n<a/>", XmlStatus::Declaration, 1, "declaration"},
        CheckCase{"external entity", "<a/>\n\n<!ENTITY x SYSTEM \"file:///etc/passwd\">", XmlStatus::Declaration, 3,
                  "declaration"},
        CheckCase{"truncated element", "<a>\n<b>text", XmlStatus::Truncated, 2, "ends inside an element"},
        CheckCase{"truncated tag", "<a>\n<b c=\"1", XmlStatus::Truncated, 2, "ends inside a tag"},
        CheckCase{"truncated comment", "<a><!-- x", XmlStatus::Truncated, 1, "ends inside a comment"},
        CheckCase{"truncated CDATA", "<a><![CDATA[ x", XmlStatus::Truncated, 1, "ends inside a CDATA section"},
        CheckCase{"truncated declaration", "<?xml version=", XmlStatus::Truncated, 1, "processing instruction"},
        CheckCase{"a lone '<' at the end", "<a></a><", XmlStatus::Truncated, 1, "starts no tag"},
        CheckCase{"'<' that starts nothing", "<a>< b</a>", XmlStatus::Malformed, 1, "starts no tag"},
        CheckCase{"'<' inside a tag", "<a <b>", XmlStatus::Malformed, 1, "inside a tag"},
        CheckCase{"end tag first", "</a><a>", XmlStatus::Malformed, 1, "end tag without"},
        CheckCase{"NUL byte", std::string("<a>\n\0</a>", 9), XmlStatus::Encoding, 2, "NUL"},
        CheckCase{"UTF-16 mark", "\xFF\xFE<\0a\0/\0>\0", XmlStatus::Encoding, 1, "UTF-16"},
        CheckCase{"EBCDIC declared", "<?xml version=\"1.0\" encoding=\"IBM037\"?>\x4C\x81\x6E", XmlStatus::Encoding, 1,
                  "\"IBM037\""},
        CheckCase{"late declaration", "\n<?xml version=\"1.0\" encoding=\"UTF-7\"?><a/>", XmlStatus::Encoding, 2,
                  "UTF-7"},
        // GBK and GB18030 characters may end in the byte of ']' (乚 is 81 5D):
        // markup is where a character starts.
        CheckCase{"GBK character ending in ']' before ']>'",
                  "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<r><![CDATA[\x81\x5D]></r>]]></r>",
                  XmlStatus::Ok, 0, ""},
        CheckCase{"GBK section holding ']>' and '<'",
                  "<?xml version='1.0' encoding='gbk'?><r><![CDATA[\x81\x5D]> if a < b]]></r>", XmlStatus::Ok, 0, ""},
        CheckCase{"GB18030 four-byte characters",
                  "<?xml version=\"1.0\" encoding=\"GB18030\"?><r a=\"\x95\x32\x82\x36\"><![CDATA[\x81\x5D]><x>]]>"
                  "<!--\x81\x5D]>--></r>",
                  XmlStatus::Ok, 0, ""},
        CheckCase{"encoding named as Qt matches it", "<?xml version=\"1.0\" encoding=\"iso_8859-1\"?><r a=\"\xE9\"/>",
                  XmlStatus::Ok, 0, ""},
        CheckCase{"encoding no codec reads", "<?xml version=\"1.0\" encoding=\"ISO-8859-99\"?><r/>",
                  XmlStatus::Encoding, 1, "\"ISO-8859-99\", which is not read"},
        // Qt's reader of bytes would pick another encoding than the one read here.
        CheckCase{"'>' in the declaration", "<?xml version=\"1>\" encoding=\"GBK\"?><r/>", XmlStatus::Encoding, 1,
                  "encoding cannot be told"},
        CheckCase{"\"encoding\" in another value",
                  "<?xml version=\"1.0\" standalone=\"encoding='GBK'\" encoding=\"UTF-8\"?><r/>", XmlStatus::Encoding,
                  1, "encoding cannot be told"},
        CheckCase{"Latin-1 byte without declaration", "<r a=\"caf\xE9\"/>", XmlStatus::Encoding, 1,
                  "not UTF-8 text"},
        CheckCase{"Latin-1 byte in declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\xE9</r>",
                  XmlStatus::Encoding, 3, "not UTF-8 text"},
        CheckCase{"UTF-8 overlong '<'", "<r>\xC0\xBC/r></r>", XmlStatus::Encoding, 1, "not UTF-8 text"},
        CheckCase{"UTF-8 surrogate", "<r>\xED\xA0\x80</r>", XmlStatus::Encoding, 1, "not UTF-8 text"},
        CheckCase{"UTF-8 cut at the end", "<r/>\n\xE4\xB8", XmlStatus::Encoding, 2, "not UTF-8 text"},
        CheckCase{"GBK lead byte before a quote", "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<r a=\"\x81\"/>",
                  XmlStatus::Encoding, 2, "not GBK text"},
        CheckCase{"GBK four-byte character", "<?xml version=\"1.0\" encoding=\"GBK\"?><r a=\"\x95\x32\x82\x36\"/>",
                  XmlStatus::Encoding, 1, "not GBK text"},
        CheckCase{"US-ASCII with a high byte", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r a=\"\xE9\"/>",
                  XmlStatus::Encoding, 1, "not US-ASCII text"},
        CheckCase{"attribute given twice",
                  "<r>\n<d idUnique=\"1\" name=\"a\"\n   idUnique='2'/></r>", XmlStatus::Malformed, 3,
                  "gives the attribute \"idUnique\" twice"},
        CheckCase{"attribute twice, spaced", "<r a = \"1\" b=\"2\"\ta\n=\n'3'>x</r>", XmlStatus::Malformed, 1,
                  "\"a\" twice"},
        CheckCase{"non-ASCII attribute twice", "<r \xE5\x90\x8D=\"1\" \xE5\x90\x8D=\"2\"/>", XmlStatus::Malformed, 1,
                  "gives one attribute twice"},
        CheckCase{"one name in two tags, and in values", "<r a=\"a\"><d a=\"a='1'\" b=\"a\" ab=\"2\"/></r>",
                  XmlStatus::Ok, 0, ""}));

// For tinyxml2, which keeps bytes as they stand, bytes of no character pass
// unless asked; markup is still found character by character.
TEST(BoundedXml, BytesOfNoCharacterPassUnlessWholeCharactersAreAsked)
{
    // In the first text E9 before a quote is no UTF-8 character and C0 AF is an overlong form. In
    // the second, 81 is a GBK lead byte with a quote behind it, which cannot complete a character.
    // That quote must still end the value; if it were swallowed, the text would end inside a tag
    // and be refused even under the default limits.
    for (const std::string& text : {std::string("<r a=\"Shift \xE9\">\xC0\xAF</r>"),
                                   std::string("<?xml version=\"1.0\" encoding=\"GBK\"?><r a=\"\x81\">\xFF</r>")}) {
        EXPECT_TRUE(CheckXmlText(text.data(), text.size(), "f").ok()) << text;
        XmlLimits whole;
        whole.wholeCharacters = true;
        EXPECT_EQ(CheckXmlText(text.data(), text.size(), "f", whole).status, XmlStatus::Encoding) << text;
    }
    // Taken byte by byte, 81 5D 5D 3E contains "]]>" and would end the section early. Taken by
    // characters, 81 5D is one character and the section runs on to the later "]]>". This has to
    // pass without wholeCharacters too.
    const std::string gbk = "<?xml version=\"1.0\" encoding=\"GBK\"?><r><![CDATA[\x81\x5D]>]]></r>";
    EXPECT_TRUE(CheckXmlText(gbk.data(), gbk.size(), "f").ok());
}

TEST(BoundedXml, SizeLimitCountsEveryByte)
{
    // The first text is 9 bytes, 3 for the start tag, 2 of content and 4 for the end tag, and
    // stays within the limit of 10. The second has 6 bytes of content, which makes 13.
    XmlLimits limits;
    limits.maxBytes = 10;
    EXPECT_TRUE(CheckXmlText("<a>12</a>", 9, "f", limits).ok());
    const UTIL::XmlCheckResult r = CheckXmlText("<a>123456</a>", 13, "f", limits);
    EXPECT_EQ(r.status, XmlStatus::TooLarge);
    EXPECT_EQ(r.reason, "f: larger than 10 bytes (line 1)");
}

TEST(BoundedXml, DepthLimitIsTheCallers)
{
    XmlLimits limits;
    // Replaces the default of 64. The root counts as level 1, so two nested elements just fit and
    // the third start tag is refused.
    limits.maxDepth = 2;
    const std::string three = Nested(3);
    EXPECT_EQ(CheckXmlText(three.data(), three.size(), "f", limits).status, XmlStatus::TooDeep);
    const std::string two = Nested(2);
    EXPECT_TRUE(CheckXmlText(two.data(), two.size(), "f", limits).ok());
    // An empty element below the deepest allowed level is one level too many,
    // as it is in the tree a parser builds.
    const std::string emptyThird = "<a><b><c/></b></a>";
    EXPECT_EQ(CheckXmlText(emptyThird.data(), emptyThird.size(), "f", limits).status, XmlStatus::TooDeep);
    const std::string emptySecond = "<a><b/></a>";
    EXPECT_TRUE(CheckXmlText(emptySecond.data(), emptySecond.size(), "f", limits).ok());
}

// Where the root's child elements stand: each one whole, an empty element, one
// with children, text and a '>' in a value alike; comments, instructions and
// sections beside them are no element.
TEST(BoundedXml, PlacesTheRootsChildElements)
{
    // The '>' inside the quoted value must not end the tag; otherwise the place would stop at "1>"
    // instead of at "/>".
    const std::string a = "<a x=\"1>2\" y='3'/>";
    // Only the outer element is to be placed. Its descendants c and d belong to its text, and the
    // tags inside the section and the comment must not change the depth, or the place would end at
    // the wrong tag.
    const std::string b = "<b>t<c><d/></c><![CDATA[<e>]]><!-- <f/> --></b>";
    const std::string c = "<a >\n</a>";
    const std::string text = "<?xml version=\"1.0\"?>\n<root k=\"v\">\n  " + a + "<!-- <g/> -->\n  " + b +
                             "<?pi <h/>?>" + c + "text</root>\n";
    // Starts with a leftover entry to show that the check replaces what the vector held: with the
    // old entry kept, there would be four places, not three.
    std::vector<UTIL::XmlSpan> spans{{1, 2}};
    ASSERT_TRUE(CheckXmlText(text.data(), text.size(), "t.xml", XmlLimits(), &spans).ok());
    ASSERT_EQ(spans.size(), 3u);
    // A place is half-open: begin is the offset of '<' and end is one past the closing '>', so end
    // minus begin is the length.
    EXPECT_EQ(text.substr(spans[0].begin, spans[0].end - spans[0].begin), a);
    EXPECT_EQ(text.substr(spans[1].begin, spans[1].end - spans[1].begin), b);
    EXPECT_EQ(text.substr(spans[2].begin, spans[2].end - spans[2].begin), c);

    // Both elements are still open at the end, so the text is refused. The vector still holds the
    // three places from above, and they must be gone afterwards: a caller must not apply places to
    // a text that did not pass.
    const std::string cut = "<root><a>";
    EXPECT_FALSE(CheckXmlText(cut.data(), cut.size(), "t.xml", XmlLimits(), &spans).ok());
    EXPECT_TRUE(spans.empty()) << "nothing placed in a text refused";
}

// A GBK file: a character whose last byte is that of ']' sits inside a
// section before "]>", another in a name; each record is placed whole.
TEST(BoundedXml, PlacesTheRootsChildElementsByCharacters)
{
    // Read by bytes, the section would end at the first 5D 5D 3E, the "</d>" behind it would close
    // the element and the "fake" one would count as a record of its own. Read by characters, all
    // of that is section content and the element ends at the last "</d>".
    const std::string a = "<d n=\"\x81\x5D\"><![CDATA[\x81\x5D]></d><d n=\"fake\"/><!--]]></d>";
    // Here the character ends the element's name, so the start and end tags match only if both
    // bytes are taken as part of the name. The comment holds it before "]>" as well, which must
    // not end anything.
    const std::string b = "<d\x81\x5D x=\"1\"><!-- \x81\x5D]> --></d\x81\x5D>";
    const std::string c = "<d/>";
    const std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<r>\n" + a + "\n" + b + "\n" + c + "\n</r>\n";
    std::vector<UTIL::XmlSpan> spans;
    const UTIL::XmlCheckResult r = CheckXmlText(text.data(), text.size(), "t.xml", XmlLimits(), &spans);
    ASSERT_TRUE(r.ok()) << r.reason;
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(text.substr(spans[0].begin, spans[0].end - spans[0].begin), a);
    EXPECT_EQ(text.substr(spans[1].begin, spans[1].end - spans[1].begin), b);
    EXPECT_EQ(text.substr(spans[2].begin, spans[2].end - spans[2].begin), c);
}

TEST(BoundedXml, ReadsOnlyRegularFilesAndHandsBackCheckedText)
{
    // Has to be a writable array, because mkdtemp fills in the X characters in place.
    char dir[] = "/tmp/bounded-xml-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string good = std::string(dir) + "/good.xml";
    const std::string deep = std::string(dir) + "/deep.xml";
    const std::string fifo = std::string(dir) + "/fifo.xml";
    FILE* f = std::fopen(good.c_str(), "w");
    std::fputs(kDevices, f);
    std::fclose(f);
    f = std::fopen(deep.c_str(), "w");
    std::fputs(Nested(100).c_str(), f);
    std::fclose(f);
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer,
    // so the reader has to turn the file away without hanging, and the test would stall if it did
    // not.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Old content shows that a successful read replaces the string instead of appending to it.
    std::string text = "stale";
    EXPECT_TRUE(UTIL::ReadXmlFile(good, &text).ok());
    EXPECT_EQ(text, kDevices);

    UTIL::XmlCheckResult r = UTIL::ReadXmlFile(deep, &text);
    EXPECT_EQ(r.status, XmlStatus::TooDeep);
    EXPECT_EQ(r.reason, deep + ": nests elements deeper than 64 levels (line 1)");
    // The string held the good file's text until now. A refusal must clear it, so that a caller
    // who overlooks the status doesn't go on with text from another file.
    EXPECT_EQ(text, "");

    r = UTIL::ReadXmlFile(fifo, &text);
    EXPECT_EQ(r.status, XmlStatus::NotRegular);
    // No line is named here or for the missing file, since the refusal is about the file itself
    // and not about a place in its text.
    EXPECT_EQ(r.reason, fifo + ": not a regular file");

    r = UTIL::ReadXmlFile(std::string(dir) + "/none.xml", &text);
    EXPECT_EQ(r.status, XmlStatus::Missing);
    EXPECT_EQ(r.reason, std::string(dir) + "/none.xml: no such file");

    // The device text is far longer than 16 bytes, so the same file that passed under the default
    // limits is now refused for its size.
    XmlLimits small;
    small.maxBytes = 16;
    EXPECT_EQ(UTIL::ReadXmlFile(good, &text, small).status, XmlStatus::TooLarge);

    // rmdir removes only an empty directory, so the two files and the pipe have to go first. The
    // missing file and the refused reads left nothing else behind.
    for (const std::string& path : {good, deep, fifo})
        std::remove(path.c_str());
    rmdir(dir);
}

} // namespace
