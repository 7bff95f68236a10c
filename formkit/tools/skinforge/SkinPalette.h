#pragma once

// A skin's palette: "name = value" lines (";" starts a comment). Art and
// style-sheet sources name colours as @name@ and get one copy per skin.
#include <QByteArray>
#include <QMap>
#include <QString>

class SkinPalette {
public:
    bool Load(const QString& path, QString* error);
    void Set(const QByteArray& name, const QByteArray& value) { m_values[name] = value; }
    // Replaces every @name@; an unknown name is an error, so typos fail the build.
    bool Apply(const QByteArray& source, QByteArray* result, QString* error) const;

private:
    QMap<QByteArray, QByteArray> m_values;
};
