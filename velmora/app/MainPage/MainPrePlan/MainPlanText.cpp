#include "MainPlanText.h"

#include <toolgrain/BoundedXmlTiny.h>

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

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

// The first n attributes of an element, in document order; fewer when it has fewer.
int Attributes(const XMLElement* element, const XMLAttribute** out, int n)
{
    int count = 0;
    for (const XMLAttribute* a = element->FirstAttribute(); a && count < n; a = a->Next())
        out[count++] = a;
    return count;
}

QString Local(const XMLAttribute* attribute)
{
    return QString::fromLocal8Bit(attribute->Value());
}

void ReadTvWallPlans(const XMLElement* list, QVector<TvWallPlanInfo>* plans)
{
    for (const XMLElement* e = list ? list->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const XMLAttribute* a[3];
        if (Attributes(e, a, 3) < 3)
            continue;
        plans->append(TvWallPlanInfo{Local(a[1]), Local(a[2]), Local(a[0])});
    }
}

void ReadAmbixPlans(const XMLElement* list, QVector<AmbixPlanInfo>* plans)
{
    for (const XMLElement* e = list ? list->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const XMLAttribute* a[2];
        if (Attributes(e, a, 2) < 2)
            continue;
        plans->append(AmbixPlanInfo{Local(a[1]), Local(a[0]), QString()});
    }
}

void AddAttribute(XMLElement* element, const char* name, const QString& value)
{
    element->SetAttribute(name, value.toLocal8Bit().constData());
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
    if (!ParseXml(text ? text : "", size, name, &doc, error))
        return false;
    for (const XMLElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const XMLAttribute* a[2];
        if (Attributes(e, a, 2) < 2)
            continue;
        MainPlanInfo plan;
        int status = 0;
        plan.screenStatus = a[0]->QueryIntValue(&status) == tinyxml2::XML_SUCCESS ? status : 0;
        plan.mainPlanName = Local(a[1]);
        ReadTvWallPlans(e->FirstChildElement("TVWallPrePlans"), &plan.tvWallPlans);
        ReadAmbixPlans(e->FirstChildElement("AMBIXPrePlans"), &plan.ambixPlans);
        plans->append(plan);
    }
    return true;
}

QByteArray PrintMainPlans(const QVector<MainPlanInfo>& plans)
{
    XMLDocument doc;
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
    // The printer ends lines with LF; the file's lines end with CR LF.
    QByteArray text(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
    text.replace("\n", "\r\n");
    return text;
}
