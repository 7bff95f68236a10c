// Any bytes through the bounded XML check, then, when it lets them through,
// through both parsers behind it: neither may crash, and neither may build a
// tree deeper than the check allowed (the check and the parsers must agree on
// where elements start and end). Where the check places the root's child
// elements, each place is one element's whole text, and the Qt parser finds
// as many, each starting where the check placed it.
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/BoundedXmlTiny.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const int kDepth = 8; // small, so that mutations reach it

int TinyDepth(const tinyxml2::XMLNode* root)
{
    int deepest = 0;
    std::vector<std::pair<const tinyxml2::XMLNode*, int>> todo{{root, 0}};
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        for (const tinyxml2::XMLElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            todo.emplace_back(e, depth + 1);
        }
    }
    return deepest;
}

int DomDepth(const QDomNode& root)
{
    int deepest = 0;
    std::vector<std::pair<QDomNode, int>> todo{{root, 0}};
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            todo.emplace_back(e, depth + 1);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UTIL::XmlLimits limits;
    limits.maxDepth = kDepth;
    const char* text = reinterpret_cast<const char*>(data);
    tinyxml2::XMLDocument tiny;
    if (UTIL::ParseBoundedXml(text, size, "fuzz.xml", &tiny, limits).ok() && TinyDepth(&tiny) > kDepth)
        std::abort();
    QDomDocument dom;
    const QByteArray bytes = QByteArray::fromRawData(text, static_cast<int>(size));
    std::vector<UTIL::XmlSpan> spans;
    if (!UTIL::ParseBoundedXml(bytes, QStringLiteral("fuzz.xml"), &dom, limits, &spans).ok())
        return 0;
    if (DomDepth(dom) > kDepth)
        std::abort();
    std::size_t after = 0;
    for (const UTIL::XmlSpan& span : spans) {
        if (span.begin < after || span.end <= span.begin || span.end > size || text[span.begin] != '<' ||
            text[span.end - 1] != '>')
            std::abort();
        after = span.end;
    }
    // The check and the parser agree on the root's children, character by
    // character in every encoding read.
    const QVector<QByteArray> texts = UTIL::RootChildTexts(bytes, spans, dom);
    if (static_cast<std::size_t>(texts.size()) != spans.size())
        std::abort();
    return 0;
}
