/*
 * Reads the home page's application list from memory or from a file and turns each child of the
 * root into a tagAppInfo. Both entry points fill an XML document through a bounded reader and
 * share ReadDocument, which takes the values by position.
 */
#include "AppsFile.h"

#include <foundation/Log.h>
#include <toolgrain/BoundedXmlTiny.h>

#include <QFile>

namespace {

const int kAttributeCount = 9;

bool ReadDocument(const UTIL::XmlCheckResult& read, tinyxml2::XMLDocument& doc, std::vector<tagAppInfo>* apps,
                  QString* error)
{
    if (!read.ok()) {
        *error = QString::fromStdString(read.reason);
        return false;
    }
    // Relies on a successful read meaning that there is a root element: the pointer is used
    // without a test.
    const tinyxml2::XMLElement* root = doc.RootElement();
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const tinyxml2::XMLAttribute* attrs[kAttributeCount] = {};
        int count = 0;
        // Stops after nine attributes, so further ones are ignored.
        for (const tinyxml2::XMLAttribute* attr = element->FirstAttribute(); attr && count < kAttributeCount;
             attr = attr->Next())
            attrs[count++] = attr;
        // A short element, say 7 of 9, costs only its own entry; the rest of the list still loads.
        if (count < kAttributeCount) {
            Foundation::Log(Foundation::LogLevel::Error,
                            "[ERROR]loadAppsInfo: application %s skipped: %d of %d attributes", element->Name(), count,
                            kAttributeCount);
            continue;
        }
        tagAppInfo app;
        app.strName = QString::fromUtf8(element->Name());
        app.index = attrs[0]->IntValue();
        app.iconPath = QString::fromUtf8(attrs[1]->Value());
        app.iconWith = attrs[2]->IntValue();
        app.iconHeigth = attrs[3]->IntValue();
        app.btnWith = attrs[4]->IntValue();
        app.btnHeigth = attrs[5]->IntValue();
        app.btnText = QString::fromLocal8Bit(attrs[6]->Value());
        app.btnFontSize = attrs[7]->IntValue();
        app.logoPath = QString::fromUtf8(attrs[8]->Value());
        Foundation::Console("%s index=%d iconPath=%s iconWith=%d iconHeigth=%d btnWith=%d btnHeigth=%d btnText=%s "
                            "btnFontSize=%d logoPath=%s\n",
                            element->Name(), app.index, attrs[1]->Value(), app.iconWith, app.iconHeigth, app.btnWith,
                            app.btnHeigth, attrs[6]->Value(), app.btnFontSize, attrs[8]->Value());
        // Added behind whatever the vector already holds, as nothing here clears it.
        apps->push_back(app);
    }
    return true;
}

} // namespace

// For "Config/My.xml" and the dark skin the slash is at 6, the folder is "Config/" and the result
// "Config/Apps_Dark.xml". Without a slash the bare file name is returned.
QString AppsFileForSkin(const QString& path, bool darkSkin)
{
    const int slash = path.lastIndexOf('/');
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    return folder + (darkSkin ? QStringLiteral("Apps_Dark.xml") : QStringLiteral("Apps.xml"));
}

bool ParseAppsText(const char* text, size_t size, std::vector<tagAppInfo>* apps, QString* error)
{
    tinyxml2::XMLDocument doc;
    const UTIL::XmlCheckResult read = UTIL::ParseBoundedXml(text, size, "application list", &doc);
    return ReadDocument(read, doc, apps, error);
}

bool ReadAppsFile(const QString& path, std::vector<tagAppInfo>* apps, QString* error)
{
    if (path.isEmpty()) {
        *error = QStringLiteral("AppsCfgPath is empty");
        return false;
    }
    // Only a regular file (a pipe or a device would block the start-up),
    // through the bounded reader.
    tinyxml2::XMLDocument doc;
    // encodeName gives the path in the bytes the file system expects.
    const UTIL::XmlCheckResult read = UTIL::ReadBoundedXml(QFile::encodeName(path).toStdString(), &doc);
    return ReadDocument(read, doc, apps, error);
}
