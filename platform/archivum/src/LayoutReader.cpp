/*
 * Turns the bytes of a JSON layout into a ConfigureInfo, or gives the reason for the first value
 * that does not fit. ReadLayout parses the text and walks the root, the background and the pages
 * with one Reader, and ReadComponent handles each component on a page. The Reader's checks store a
 * reason and return false, and the && chains stop there, so a later check cannot replace that
 * reason. Values gather in local records that are copied out at the end, which is how a refused
 * file leaves the caller's record as it was.
 */
#include "LayoutReader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace QArchivum {
namespace {

// Looks the text up at run time. Qt's extraction tool cannot see a text passed in a variable,
// which is what the QT_TRANSLATE_NOOP marks at the callers are for.
QString Tr(const char* text)
{
    return QCoreApplication::translate("QArchivum", text);
}

// Reads one JSON object, failing at the first value that does not fit. The
// place of every value ("pages[0].components[3].width") goes into the reason.
class Reader {
public:
    explicit Reader(const QString& fileName) : m_fileName(fileName) {}

    const QString& Reason() const { return m_reason; }

    // Returns false in every case, so a check can store its reason and leave in one statement. The
    // text needs a %1 for the place.
    bool Fail(const QString& place, const char* text)
    {
        m_reason = Tr(text).arg(Where(place));
        return false;
    }

    bool Object(const QJsonValue& value, const QString& place, QJsonObject* out)
    {
        if (!value.isObject())
            return Fail(place, QT_TRANSLATE_NOOP("QArchivum", "%1: expected an object"));
        *out = value.toObject();
        return true;
    }

    // The list is required: a missing key yields an undefined value, which is not an array and
    // fails. An empty list passes.
    bool Array(const QJsonObject& object, const QString& place, const char* key, int maxCount, QJsonArray* out)
    {
        const QString at = Join(place, key);
        const QJsonValue value = object.value(key);
        if (!value.isArray())
            return Fail(at, QT_TRANSLATE_NOOP("QArchivum", "%1: expected a list"));
        *out = value.toArray();
        if (out->size() > maxCount) {
            m_reason = Tr(QT_TRANSLATE_NOOP("QArchivum", "%1: more than %2 entries")).arg(Where(at)).arg(maxCount);
            return false;
        }
        return true;
    }

    // An optional integer within [low, high]; a missing key keeps *out.
    bool Integer(const QJsonObject& object, const QString& place, const char* key, qint64 low, qint64 high,
                 std::int32_t* out, bool required = false)
    {
        // Undefined means the key is absent. A JSON null is a value that is there, so it is
        // refused even for an optional key.
        const QJsonValue value = object.value(key);
        if (value.isUndefined() && !required)
            return true;
        // JSON numbers arrive as doubles: 3.0 passes, 3.5 fails because its floor is 3. The range
        // is checked before the cast below, so limits within 32 bits keep that cast from
        // overflowing.
        const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number) ||
            number < static_cast<double>(low) || number > static_cast<double>(high)) {
            m_reason = Tr(QT_TRANSLATE_NOOP("QArchivum", "%1: expected an integer from %2 to %3")).arg(Where(Join(place, key))).arg(low).arg(high);
            return false;
        }
        *out = static_cast<std::int32_t>(number);
        return true;
    }

    // An optional text; a missing key keeps *out.
    bool Text(const QJsonObject& object, const QString& place, const char* key, QString* out)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return Fail(Join(place, key), "%1: expected a text");
        *out = value.toString();
        return true;
    }

    bool Texts(const QJsonObject& object, const QString& place, const char* key, QStringList* out)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return true;
        const QString at = Join(place, key);
        if (!value.isArray())
            return Fail(at, QT_TRANSLATE_NOOP("QArchivum", "%1: expected a list of texts"));
        // Gathered apart, so a bad item late in the list leaves *out untouched. The reason names
        // the list, not the item.
        QStringList texts;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                return Fail(at, QT_TRANSLATE_NOOP("QArchivum", "%1: expected a list of texts"));
            texts.append(item.toString());
        }
        *out = texts;
        return true;
    }

    // An empty place stands for the root, so "pages" gets no leading dot, while "pages[0]" and
    // "components" give "pages[0].components".
    static QString Join(const QString& place, const char* key)
    {
        return place.isEmpty() ? QString::fromLatin1(key) : place + '.' + QLatin1String(key);
    }

    static QString Index(const QString& place, int index) { return place + '[' + QString::number(index) + ']'; }

private:
    // A fault of the root itself is reported with the file name alone, others as in "room.json:
    // pages[0].components[3].width".
    QString Where(const QString& place) const { return place.isEmpty() ? m_fileName : m_fileName + ": " + place; }

    QString m_fileName;
    QString m_reason;
};

// Type and rectangle are required; the texts, the font size and the extra list are optional and
// keep the defaults of ComponentConfig, such as a font size of 12. *out is written after the last
// check.
bool ReadComponent(Reader& r, const QJsonValue& value, const QString& place, ComponentConfig* out)
{
    QJsonObject object;
    if (!r.Object(value, place, &object))
        return false;
    ComponentConfig c;
    // Any 32-bit type is accepted, so a kind of control unknown here does not refuse the file. x
    // and y end one below the limit because a rectangle is at least one pixel wide and high.
    const bool fields = r.Integer(object, place, "type", std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max(), &c.nType, true) &&
                        r.Integer(object, place, "x", 0, kMaxCoordinate - 1, &c.nX, true) &&
                        r.Integer(object, place, "y", 0, kMaxCoordinate - 1, &c.nY, true) &&
                        r.Integer(object, place, "width", 1, kMaxCoordinate, &c.nWidth, true) &&
                        r.Integer(object, place, "height", 1, kMaxCoordinate, &c.nHeight, true) &&
                        r.Text(object, place, "name", &c.strName) && r.Text(object, place, "text", &c.strText) &&
                        r.Text(object, place, "fontFamily", &c.strFontFamily) &&
                        r.Integer(object, place, "fontSize", 1, 512, &c.nFontSize) &&
                        r.Text(object, place, "textColor", &c.strTextColor) &&
                        r.Text(object, place, "backColor", &c.strBackColor) &&
                        r.Text(object, place, "image", &c.strImage) && r.Texts(object, place, "extra", &c.listExtra);
    if (!fields)
        return false;
    // The panel grows to hold every rectangle: none may reach past the limit.
    if (c.nX + c.nWidth > kMaxCoordinate || c.nY + c.nHeight > kMaxCoordinate) {
        // Each number can pass its own range and the sum still fail: x 16000 with width 500 ends
        // at 16500. The sum is at most 16383 + 16384 = 32767, so it cannot overflow.
        r.Fail(place, QT_TRANSLATE_NOOP("QArchivum", "%1: the rectangle reaches past 16384 pixels"));
        return false;
    }
    *out = c;
    return true;
}

} // namespace

bool ReadLayout(const QByteArray& json, const QString& fileName, ConfigureInfo* info, QString* reason)
{
    Reader r(fileName);
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // Syntax errors are reported here and not through the Reader, as they have a byte offset but
    // no place in the structure.
    if (parse.error != QJsonParseError::NoError) {
        *reason = Tr(QT_TRANSLATE_NOOP("QArchivum", "%1: not valid JSON (at byte %2)")).arg(fileName).arg(parse.offset);
        return false;
    }
    QJsonObject root;
    // A document whose root is a list is passed on as a null value, so the Reader refuses it like
    // any other value that is not an object.
    if (!r.Object(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(), QString(), &root)) {
        *reason = r.Reason();
        return false;
    }
    ConfigureInfo read;
    std::int32_t version = 1;
    QJsonArray pages;
    // A missing version counts as 1, the one version taken. Of these keys just "pages" is
    // required; the others keep the defaults of ConfigureInfo.
    bool ok = r.Integer(root, QString(), "version", 1, 1, &version) && r.Text(root, QString(), "name", &read.strName) &&
              r.Integer(root, QString(), "kind", 0, 1, &read.nKind) &&
              r.Text(root, QString(), "layoutVersion", &read.strVersion) &&
              r.Text(root, QString(), "description", &read.strDescription) &&
              r.Integer(root, QString(), "width", 1, kMaxCoordinate, &read.nWidth) &&
              r.Integer(root, QString(), "height", 1, kMaxCoordinate, &read.nHeight) &&
              r.Array(root, QString(), "pages", kMaxPages, &pages);
    // Object refuses a missing value, so the optional background is looked for first. Its colour
    // and image are read; the other fields keep their defaults.
    if (ok && root.contains("background")) {
        QJsonObject background;
        ok = r.Object(root.value("background"), "background", &background) &&
             r.Text(background, "background", "backColor", &read.stBackground.strBackColor) &&
             r.Text(background, "background", "image", &read.stBackground.strImage);
    }
    // Both loops test ok, so the first failure ends the walk with its reason still in the Reader.
    for (int p = 0; ok && p < pages.size(); ++p) {
        const QString pagePlace = Reader::Index("pages", p);
        QJsonObject page;
        QJsonArray components;
        ok = r.Object(pages.at(p), pagePlace, &page) &&
             r.Array(page, pagePlace, "components", kMaxComponentsPerPage, &components);
        QList<ComponentConfig> list;
        for (int c = 0; ok && c < components.size(); ++c) {
            ComponentConfig component;
            ok = ReadComponent(r, components.at(c), Reader::Index(pagePlace + ".components", c), &component);
            if (ok)
                list.append(component);
        }
        // The same components are kept by page and in one flat list: pages of 2 and 3 components
        // give two entries here and five below. A page without components still gets its entry, so
        // indexes match the file. After a failure the partial list goes in too, but read is then
        // dropped.
        read.listPages.append(list);
        read.listComponents.append(list);
    }
    if (!ok) {
        *reason = r.Reason();
        return false;
    }
    *info = read;
    return true;
}

} // namespace QArchivum
