/*
 * Keeps two maps in step: one finds the token an object already has, the other resolves a token to
 * its object. Destruction of the object clears both entries. A payload is read back with
 * TokenFromPayload, then FindLiveObject.
 */
#include "LiveObjects.h"

#include <QPointer>
#include <QRandomGenerator>

#include <unordered_map>

namespace Panoview {
namespace {

struct Registry {
    // High half: this process's own random part; low half: a counter.
    quint64 salt = static_cast<quint64>(QRandomGenerator::system()->generate() | 1u) << 32;
    quint32 counter = 0;
    std::unordered_map<quint64, QPointer<QObject>> objects;
    std::unordered_map<const QObject*, quint64> tokens;
};

// Never destroyed: objects may outlive static destruction at exit.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

} // namespace

quint64 LiveObjectToken(QObject* object)
{
    if (!object)
        return 0;
    Registry& registry = TheRegistry();
    const auto found = registry.tokens.find(object);
    if (found != registry.tokens.end())
        return found->second;
    // The salt's high half is odd, so no token is 0, the value kept for null.
    const quint64 token = registry.salt | ++registry.counter;
    registry.objects[token] = object;
    registry.tokens[object] = token;
    QObject::connect(object, &QObject::destroyed, [token](QObject* gone) {
        Registry& r = TheRegistry();
        r.objects.erase(token);
        // If this entry stayed, a new object at the same address would get the old token, which no
        // longer resolves.
        r.tokens.erase(gone);
    });
    return token;
}

QObject* FindLiveObject(quint64 token)
{
    if (token == 0)
        return nullptr;
    Registry& registry = TheRegistry();
    const auto found = registry.objects.find(token);
    return found == registry.objects.end() ? nullptr : found->second.data();
}

QByteArray DragPayload(QObject* source)
{
    return QByteArray::number(LiveObjectToken(source));
}

quint64 TokenFromPayload(const QByteArray& data)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits; a greater 20-digit number
    // fails the conversion below and gives 0.
    if (data.isEmpty() || data.size() > 20)
        return 0;
    for (char c : data)
        if (c < '0' || c > '9')
            return 0;
    bool ok = false;
    const quint64 token = data.toULongLong(&ok, 10);
    return ok ? token : 0;
}

} // namespace Panoview
