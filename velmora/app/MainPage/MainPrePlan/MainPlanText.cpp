#include "MainPlanText.h"

#include "NameBytes.h"

#include <toolgrain/BoundedXmlTiny.h>

#include <tinyxml2.h>

#include <cstring>
#include <utility>

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// The one place the plan file meets an XML parser: the bounded reader checks
// the text (size, depth, no declarations) before tinyxml2 sees it.
bool ParseXml(const char* text, std::size_t size, const std::string& name, XMLDocument* doc, QString* error)
{
    UTIL::XmlLimits limits;
    limits.maxBytes = kMainPlanFileMaxBytes;
    const UTIL::XmlCheckResult result = UTIL::ParseBoundedXml(text, size, name, doc, limits);
    if (!result.ok()) {
        *error = QString::fromStdString(result.reason);
        return false;
    }
    return true;
}

// A refusal of a text that parsed: "<name>: <why> (line N)".
bool Refuse(const std::string& name, const std::string& why, int line, QString* error)
{
    *error = QString::fromStdString(UTIL::XmlParserRefusal(name, why, line).reason);
    return false;
}

bool Blank(const char* text)
{
    return text[std::strspn(text, " \t\r\n")] == '\0';
}

// Beside its root element a document holds only its declaration, comments and
// processing instructions: a second element, or text, would be read by nobody
// and gone after the next save.
bool OnlyTheRoot(const XMLDocument& doc, const std::string& name, QString* error)
{
    bool afterRoot = false;
    for (const XMLNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
        if (node == doc.RootElement()) {
            afterRoot = true;
            continue;
        }
        if (node->ToComment() || node->ToDeclaration() || (node->ToText() && Blank(node->Value())))
            continue;
        return Refuse(name, afterRoot ? "content after the root element" : "content before the root element",
                      node->GetLineNum(), error);
    }
    return true;
}

// The number of child elements of parent, counted no further than past limit.
int ChildElements(const XMLElement* parent, int limit)
{
    int count = 0;
    for (const XMLElement* e = parent ? parent->FirstChildElement() : nullptr; e && count <= limit;
         e = e->NextSiblingElement())
        ++count;
    return count;
}

// The first n attributes of an element, in document order; fewer when it has fewer.
int Attributes(const XMLElement* element, const XMLAttribute** out, int n)
{
    int count = 0;
    for (const XMLAttribute* a = element->FirstAttribute(); a && count < n; a = a->Next())
        out[count++] = a;
    return count;
}

// The texts an element gives by its first n attributes, each within the bound;
// false with the refusal when one is not.
bool ReadTexts(const XMLElement* element, const XMLAttribute* const* attributes, QString* texts, int n,
               const std::string& name, QString* error)
{
    for (int i = 0; i < n; ++i) {
        const char* value = attributes[i]->Value();
        const std::size_t bytes = std::strlen(value);
        if (bytes > static_cast<std::size_t>(kMainPlanMaxTextBytes))
            return Refuse(name, "a name longer than " + std::to_string(kMainPlanMaxTextBytes) + " bytes",
                          element->GetLineNum(), error);
        texts[i] = NameFromBytes(value, bytes);
    }
    return true;
}

bool ReadTvWallPlans(const XMLElement* list, QVector<TvWallPlanInfo>* plans, const std::string& name, QString* error)
{
    for (const XMLElement* e = list ? list->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const XMLAttribute* a[3];
        if (Attributes(e, a, 3) < 3)
            continue;
        QString texts[3];
        if (!ReadTexts(e, a, texts, 3, name, error))
            return false;
        plans->append(TvWallPlanInfo{texts[1], texts[2], texts[0]});
    }
    return true;
}

bool ReadAmbixPlans(const XMLElement* list, QVector<AmbixPlanInfo>* plans, const std::string& name, QString* error)
{
    for (const XMLElement* e = list ? list->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const XMLAttribute* a[2];
        if (Attributes(e, a, 2) < 2)
            continue;
        QString texts[2];
        if (!ReadTexts(e, a, texts, 2, name, error))
            return false;
        plans->append(AmbixPlanInfo{texts[1], texts[0], QString()});
    }
    return true;
}

bool ReadPlan(const XMLElement* element, MainPlanInfo* plan, const std::string& name, QString* error)
{
    const XMLAttribute* a[2];
    Attributes(element, a, 2);
    if (!ReadTexts(element, a + 1, &plan->mainPlanName, 1, name, error))
        return false;
    const XMLElement* walls = element->FirstChildElement("TVWallPrePlans");
    const XMLElement* scenes = element->FirstChildElement("AMBIXPrePlans");
    const int wallCount = ChildElements(walls, kMainPlanMaxEntries);
    const int sceneCount = ChildElements(scenes, kMainPlanMaxEntries);
    if (wallCount + sceneCount > kMainPlanMaxEntries)
        return Refuse(name, "a plan of more than " + std::to_string(kMainPlanMaxEntries) + " entries",
                      element->GetLineNum(), error);
    plan->tvWallPlans.reserve(wallCount);
    plan->ambixPlans.reserve(sceneCount);
    int status = 0;
    plan->screenStatus = a[0]->QueryIntValue(&status) == tinyxml2::XML_SUCCESS ? status : 0;
    return ReadTvWallPlans(walls, &plan->tvWallPlans, name, error) &&
           ReadAmbixPlans(scenes, &plan->ambixPlans, name, error);
}

// The value as an attribute holds it in the file: the markup characters as
// tinyxml2's printer escapes them, and the three white-space characters that
// a reader would fold (a carriage return into a line feed, and all three into
// blanks for a validating one) as character references.
std::string Escaped(const QString& value)
{
    const QByteArray bytes = BytesOfName(value);
    std::string out;
    out.reserve(static_cast<std::size_t>(bytes.size()));
    for (const char c : bytes) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The document prints values as they are given (it processes no entities):
// they come escaped.
void AddAttribute(XMLElement* element, const char* name, const QString& value)
{
    element->SetAttribute(name, Escaped(value).c_str());
}

bool TextWithinBound(const QString& text)
{
    return BytesOfName(text).size() <= kMainPlanMaxTextBytes;
}

} // namespace

const char* ScreenStatusText(int screenStatus)
{
    return screenStatus == 1 ? "1" : screenStatus == 0 ? "0" : "-1";
}

bool ParseMainPlansText(const char* text, std::size_t size, const std::string& name, QVector<MainPlanInfo>* plans,
                        QString* error)
{
    XMLDocument doc;
    if (!text)
        size = 0;
    if (!ParseXml(text ? text : "", size, name, &doc, error) || !OnlyTheRoot(doc, name, error))
        return false;
    const XMLElement* root = doc.RootElement();
    const int count = ChildElements(root, kMainPlanMaxPlans);
    if (count > kMainPlanMaxPlans)
        return Refuse(name, "more than " + std::to_string(kMainPlanMaxPlans) + " plans", root->GetLineNum(), error);
    QVector<MainPlanInfo> read;
    read.reserve(count);
    for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const XMLAttribute* a[2];
        if (Attributes(e, a, 2) < 2)
            continue;
        MainPlanInfo plan;
        if (!ReadPlan(e, &plan, name, error))
            return false;
        read.append(std::move(plan));
    }
    if (plans->isEmpty())
        plans->swap(read);
    else
        *plans += read;
    return true;
}

QString MainPlansBeyondBounds(const QVector<MainPlanInfo>& plans)
{
    if (plans.size() > kMainPlanMaxPlans)
        return QString("more than %1 plans").arg(kMainPlanMaxPlans);
    for (const MainPlanInfo& plan : plans) {
        if (plan.tvWallPlans.size() + plan.ambixPlans.size() > kMainPlanMaxEntries)
            return QString("the plan %1 has more than %2 entries").arg(plan.mainPlanName).arg(kMainPlanMaxEntries);
        bool within = TextWithinBound(plan.mainPlanName);
        for (const TvWallPlanInfo& entry : plan.tvWallPlans)
            within = within && TextWithinBound(entry.devIP) && TextWithinBound(entry.tvWallName) &&
                     TextWithinBound(entry.tvWallPlanName);
        for (const AmbixPlanInfo& entry : plan.ambixPlans)
            within = within && TextWithinBound(entry.devIP) && TextWithinBound(entry.planName);
        if (!within)
            return QString("the plan %1 has a name longer than %2 bytes")
                .arg(plan.mainPlanName.left(64))
                .arg(kMainPlanMaxTextBytes);
    }
    return QString();
}

QByteArray PrintMainPlans(const QVector<MainPlanInfo>& plans)
{
    XMLDocument doc(false);
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement("MainPagePreplan");
    doc.InsertEndChild(root);
    for (const MainPlanInfo& plan : plans) {
        XMLElement* element = doc.NewElement("MainPlan");
        element->SetAttribute("ScreenStatus", ScreenStatusText(plan.screenStatus));
        AddAttribute(element, "MainPlanName", plan.mainPlanName);
        root->InsertEndChild(element);
        if (!plan.tvWallPlans.isEmpty()) {
            XMLElement* list = doc.NewElement("TVWallPrePlans");
            element->InsertEndChild(list);
            for (const TvWallPlanInfo& entry : plan.tvWallPlans) {
                XMLElement* item = doc.NewElement("TVWallPlan");
                AddAttribute(item, "TVWallPlanName", entry.tvWallPlanName);
                AddAttribute(item, "DevIP", entry.devIP);
                AddAttribute(item, "TVWallName", entry.tvWallName);
                list->InsertEndChild(item);
            }
        }
        if (!plan.ambixPlans.isEmpty()) {
            XMLElement* list = doc.NewElement("AMBIXPrePlans");
            element->InsertEndChild(list);
            for (const AmbixPlanInfo& entry : plan.ambixPlans) {
                XMLElement* item = doc.NewElement("AMBIXPlan");
                AddAttribute(item, "AMBIXPlanName", entry.planName);
                AddAttribute(item, "DevIP", entry.devIP);
                list->InsertEndChild(item);
            }
        }
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // The printer ends lines with LF (no value holds one: they are escaped);
    // the file's lines end with CR LF.
    QByteArray text(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
    text.replace("\n", "\r\n");
    return text;
}
