// Both parsers behind the bounded check: a refused text never reaches them, a
// passed one is parsed, and a parser's own refusal comes back in the same form.
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/BoundedXmlTiny.h>

#include "HostileXml.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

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
                      ParserCase{"no element", "<!-- only a comment -->", XmlStatus::Malformed}));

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
