#pragma once
// Reading helpers of the world file: each problem becomes one LoadError that
// names the place ("decoders[1].walls[0].blocks[2].rect").

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <string>

namespace velmora {
namespace sim {
namespace loader {

// Thrown only inside the loaders, turned into the error text at the top.
struct LoadError {
    QString where;
    QString what;
};

[[noreturn]] inline void fail(const QString& where, const QString& what)
{
    throw LoadError{where, what};
}

// What a file makes beyond what it spells out (generated devices and their
// channels, default channel titles, the wall copies of collections without
// blocks), counted for the whole file: a few kilobytes must not ask for
// gigabytes. Each maker counts before it makes anything.
class GeneratedItems {
public:
    static constexpr long long kMax = 1000000;

    void add(long long count, const QString& where)
    {
        if (count > kMax - m_total)
            fail(where, QString("generated items of the file must not exceed %1").arg(kMax));
        m_total += count;
    }

private:
    long long m_total = 0;
};

// Whether read runs without a refusal: a value the parser would read back.
template <typename Read>
bool readsBack(Read read)
{
    try {
        read();
        return true;
    } catch (const LoadError&) {
        return false;
    }
}

inline QString at(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + "." + key;
}

inline QString at(const QString& path, int index)
{
    return path + "[" + QString::number(index) + "]";
}

inline QJsonObject objectAt(const QJsonValue& v, const QString& where)
{
    if (!v.isObject())
        fail(where, "expected an object");
    return v.toObject();
}

inline QJsonArray arrayAt(const QJsonValue& v, const QString& where)
{
    if (!v.isArray())
        fail(where, "expected an array");
    return v.toArray();
}

inline std::string text(const QJsonObject& o, const QString& path, const char* key, const std::string& def,
                        bool required = false)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        if (required)
            fail(at(path, key), "missing");
        return def;
    }
    if (!v.isString())
        fail(at(path, key), "expected a text");
    return v.toString().toStdString();
}

// A text of at most maxBytes bytes.
inline std::string boundedText(const QJsonObject& o, const QString& path, const char* key, const std::string& def,
                               std::size_t maxBytes, bool required = false)
{
    const std::string s = text(o, path, key, def, required);
    if (s.size() > maxBytes)
        fail(at(path, key), QString("expected at most %1 bytes").arg(maxBytes));
    return s;
}

inline int integer(const QJsonObject& o, const QString& path, const char* key, int def, int lo, int hi,
                   bool required = false)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        if (required)
            fail(at(path, key), "missing");
        return def;
    }
    const double d = v.toDouble(-1e300);
    // The range comes first: converting a number far outside it is undefined.
    if (!v.isDouble() || d < lo || d > hi || d != static_cast<double>(static_cast<long long>(d)))
        fail(at(path, key), QString("expected an integer from %1 to %2").arg(lo).arg(hi));
    return static_cast<int>(d);
}

inline bool flag(const QJsonObject& o, const QString& path, const char* key, bool def)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return def;
    if (!v.isBool())
        fail(at(path, key), "expected true or false");
    return v.toBool();
}

} // namespace loader
} // namespace sim
} // namespace velmora
