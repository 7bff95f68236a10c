// Both parsers behind the bounded check: a refused text never reaches them, a
// passed one is parsed, and a parser's own refusal comes back in the same form.
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/BoundedXmlTiny.h>

#include "HostileXml.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextCodec>

#include <fstream>

using UTIL::XmlStatus;

namespace {

using HostileXml::Laughs;
using HostileXml::Nested;

struct ParserCase {
    const char* what;
    std::string text;
    XmlStatus status;
};

std::ostream& operator<<(std::ostream& out, const ParserCase& c)
{
    return out << c.what;
}

class BoundedXmlParsers : public ::testing::TestWithParam<ParserCase> {
};

TEST_P(BoundedXmlParsers, QDomAndTinyxml2AnswerAlike)
{
    const ParserCase& c = GetParam();
    QDomDocument dom;
    const UTIL::XmlCheckResult qt =
        UTIL::ParseBoundedXml(QByteArray::fromStdString(c.text), QStringLiteral("in.xml"), &dom);
    EXPECT_EQ(qt.status, c.status) << qt.reason;
    tinyxml2::XMLDocument tiny;
    const UTIL::XmlCheckResult tx = UTIL::ParseBoundedXml(c.text.data(), c.text.size(), "in.xml", &tiny);
    EXPECT_EQ(tx.status, c.status) << tx.reason;
    if (c.status == XmlStatus::Ok) {
        EXPECT_EQ(dom.documentElement().tagName(), "r");
        ASSERT_NE(tiny.RootElement(), nullptr);
        EXPECT_STREQ(tiny.RootElement()->Name(), "r");
    } else {
        EXPECT_TRUE(dom.documentElement().isNull());
        EXPECT_EQ(tiny.RootElement(), nullptr);
        EXPECT_EQ(qt.reason.rfind("in.xml: ", 0), 0u) << qt.reason;
        EXPECT_EQ(tx.reason.rfind("in.xml: ", 0), 0u) << tx.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoundedXmlParsers,
    ::testing::Values(ParserCase{"plain", "<?xml version=\"1.0\"?><r><d a=\"1\"/></r>", XmlStatus::Ok},
                      ParserCase{"deep", Nested(30000), XmlStatus::TooDeep},
                      ParserCase{"entities", Laughs(20000), XmlStatus::Declaration},
                      ParserCase{"truncated", "<r><d a=\"1\"/>", XmlStatus::Truncated},
                      ParserCase{"mismatched tags", "<r><d></r></d>", XmlStatus::Malformed},
                      ParserCase{"no element", "<!-- only a comment -->", XmlStatus::Malformed},
                      // Well-formed: XML names may hold characters beyond U+FFFF.
                      ParserCase{"four-byte characters in attribute names",
                                 "<r><d \xF0\x9D\x92\xB3=\"1\" a\xF0\xA0\x80\x80=\"\xF0\x9F\x98\x80\"/></r>",
                                 XmlStatus::Ok},
                      ParserCase{"attribute given twice", "<r><d id=\"1\" id=\"2\"/></r>", XmlStatus::Malformed},
                      ParserCase{"encoding no codec reads", "<?xml version=\"1.0\" encoding=\"ISO-8859-99\"?><r/>",
                                 XmlStatus::Encoding}));

// Every encoding the check reads is one Qt's codecs read: a character
// outside ASCII reaches the document as the file holds it.
struct EncodingCase {
    const char* name;    // as a file declares it
    const char* bytes;   // of the character in that encoding
    const char* utf8;    // of the same character
};

std::ostream& operator<<(std::ostream& out, const EncodingCase& c)
{
    return out << c.name;
}

class BoundedXmlEncodings : public ::testing::TestWithParam<EncodingCase> {
};

TEST_P(BoundedXmlEncodings, ReadAsQtDecodesThem)
{
    const EncodingCase& c = GetParam();
    const QByteArray text = QByteArray("<?xml version=\"1.0\" encoding=\"") + c.name + "\"?>\n<r a=\"" + c.bytes +
                            "\"><d>" + c.bytes + "]</d></r>\n";
    ASSERT_TRUE(UTIL::CheckXmlText(text.constData(), static_cast<std::size_t>(text.size()), "in.xml").ok());
    ASSERT_NE(QTextCodec::codecForName(c.name), nullptr);
    QDomDocument dom;
    std::vector<UTIL::XmlSpan> spans;
    const UTIL::XmlCheckResult r = UTIL::ParseBoundedXml(text, QStringLiteral("in.xml"), &dom, UTIL::XmlLimits(), &spans);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(dom.documentElement().attribute("a"), QString::fromUtf8(c.utf8));
    EXPECT_EQ(UTIL::RootChildTexts(text, spans, dom), QVector<QByteArray>{QByteArray("<d>") + c.utf8 + "]</d>"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoundedXmlEncodings,
    ::testing::Values(EncodingCase{"UTF-8", "\xE4\xB9\x9A", "\xE4\xB9\x9A"},
                      EncodingCase{"utf8", "\xC3\xA9", "\xC3\xA9"}, EncodingCase{"US-ASCII", "e", "e"},
                      EncodingCase{"ascii", "e", "e"}, EncodingCase{"ISO-8859-1", "\xE9", "\xC3\xA9"},
                      EncodingCase{"latin1", "\xE9", "\xC3\xA9"}, EncodingCase{"ISO-8859-2", "\xA3", "\xC5\x81"},
                      EncodingCase{"ISO-8859-3", "\xA1", "\xC4\xA6"}, EncodingCase{"ISO-8859-4", "\xA1", "\xC4\x84"},
                      EncodingCase{"ISO-8859-5", "\xB0", "\xD0\x90"}, EncodingCase{"ISO-8859-6", "\xC7", "\xD8\xA7"},
                      EncodingCase{"ISO-8859-7", "\xC1", "\xCE\x91"}, EncodingCase{"ISO-8859-8", "\xE0", "\xD7\x90"},
                      EncodingCase{"ISO-8859-9", "\xDD", "\xC4\xB0"}, EncodingCase{"ISO-8859-10", "\xA1", "\xC4\x84"},
                      EncodingCase{"ISO-8859-13", "\xC0", "\xC4\x84"}, EncodingCase{"ISO-8859-14", "\xA1", "\xE1\xB8\x82"},
                      EncodingCase{"ISO-8859-15", "\xA4", "\xE2\x82\xAC"},
                      EncodingCase{"ISO-8859-16", "\xA1", "\xC4\x84"}, EncodingCase{"GB2312", "\xD6\xD0", "\xE4\xB8\xAD"},
                      EncodingCase{"GBK", "\x81\x5D", "\xE4\xB9\x9A"},
                      EncodingCase{"GB18030", "\x95\x32\x82\x36", "\xF0\xA0\x80\x80"}));

// Bytes the declared encoding has no character for: Qt's codec would read
// them as U+FFFD, and the file would be written back with that (tinyxml2
// keeps them as they stand).
TEST(BoundedXmlParsers, QtRefusesBytesOfNoCharacterOfTheDeclaredEncoding)
{
    const struct {
        QByteArray text;
        std::string reason;
    } cases[] = {
        {"<r a=\"Caf\xE9\"/>", "in.xml: holds bytes that are not UTF-8 text (line 1)"},
        {"<?xml version=\"1.0\" encoding=\"GBK\"?>\n<r a=\"\xD6\"/>", "in.xml: holds bytes that are not GBK text (line 2)"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-3\"?><r a=\"\xA5\"/>",
         "in.xml: holds bytes that are not text of the encoding it declares"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-8\"?><r a=\"\xC0\"/>",
         "in.xml: holds bytes that are not text of the encoding it declares"},
    };
    for (const auto& c : cases) {
        QDomDocument dom;
        const UTIL::XmlCheckResult r = UTIL::ParseBoundedXml(c.text, QStringLiteral("in.xml"), &dom);
        EXPECT_EQ(r.status, XmlStatus::Encoding) << c.text.toStdString();
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_TRUE(dom.documentElement().isNull());
    }
}

// A declaration with an empty version: Qt's reader decodes the file by its
// encoding, then keeps it as an instruction named "encoding", so the
// document no longer tells how it was read (the root's children, GBK bytes,
// would be taken for UTF-8 ones). Such a file is refused.
TEST(BoundedXmlParsers, QtRefusesADeclarationItWouldMisread)
{
    const QByteArray text = "<?xml version=\"\" encoding=\"GBK\"?>\n<r><d\x81\x5d a=\"1\"/></r>";
    QDomDocument dom;
    const UTIL::XmlCheckResult r = UTIL::ParseBoundedXml(text, QStringLiteral("in.xml"), &dom);
    EXPECT_NE(r.status, XmlStatus::Ok);
    EXPECT_NE(r.reason.find("in.xml: its XML declaration is not well-formed"), std::string::npos) << r.reason;
    EXPECT_TRUE(dom.documentElement().isNull());
    // A well-formed one of the same file is read.
    const QByteArray good = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<r><d\x81\x5d a=\"1\"/></r>";
    EXPECT_TRUE(UTIL::ParseBoundedXml(good, QStringLiteral("in.xml"), &dom).ok());
}

TEST(BoundedXmlParsers, ReadsFilesForBoth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.xml");
    std::ofstream(path.toStdString()) << "<r><d/></r>";
    QDomDocument dom;
    EXPECT_TRUE(UTIL::ReadBoundedXml(path, &dom).ok());
    EXPECT_EQ(dom.documentElement().firstChildElement().tagName(), "d");
    tinyxml2::XMLDocument tiny;
    EXPECT_TRUE(UTIL::ReadBoundedXml(path.toStdString(), &tiny).ok());
    EXPECT_STREQ(tiny.RootElement()->FirstChildElement()->Name(), "d");

    std::ofstream(path.toStdString()) << Nested(200);
    const UTIL::XmlCheckResult r = UTIL::ReadBoundedXml(path, &dom);
    EXPECT_EQ(r.status, XmlStatus::TooDeep);
    EXPECT_EQ(r.reason, path.toStdString() + ": nests elements deeper than 64 levels (line 1)");
    EXPECT_TRUE(dom.documentElement().isNull());
    EXPECT_EQ(UTIL::ReadBoundedXml(path.toStdString(), &tiny).status, XmlStatus::TooDeep);
    EXPECT_EQ(UTIL::ReadBoundedXml(dir.filePath("none.xml"), &dom).status, XmlStatus::Missing);
}

} // namespace
