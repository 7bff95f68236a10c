/*
 * Reads name = value pairs and puts the values in place of @name@ tokens in a source text. Load()
 * adds to the stored pairs without clearing them, so several palettes can be loaded in turn and
 * the later value for a name wins.
 */
#include "SkinPalette.h"

#include <QFile>
#include <QRegularExpression>

bool SkinPalette::Load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QString("cannot read palette %1").arg(path);
        return false;
    }
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        QByteArray line = file.readLine();
        // A semicolon starts a comment anywhere in the line, so a value cannot contain one.
        const int comment = line.indexOf(';');
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const int eq = line.indexOf('=');
        // Rejects a line without an equals sign and, with eq at 0, one without a name; pairs read
        // before it stay stored.
        if (eq <= 0) {
            *error = QString("%1:%2: expected name = value").arg(path).arg(lineNo);
            return false;
        }
        m_values[line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return true;
}

bool SkinPalette::Apply(const QByteArray& source, QByteArray* result, QString* error) const
{
    static const QRegularExpression token("@([A-Za-z][A-Za-z0-9_]*)@");
    const QString text = QString::fromUtf8(source);
    QString out;
    int last = 0;
    // Matching runs over the source text alone, so a token inside an inserted value is not
    // expanded.
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray name = m.captured(1).toUtf8();
        auto found = m_values.constFind(name);
        if (found == m_values.constEnd()) {
            *error = QString("unknown palette name @%1@").arg(m.captured(1));
            return false;
        }
        out += text.midRef(last, m.capturedStart() - last);
        out += QString::fromUtf8(found.value());
        last = m.capturedEnd();
    }
    out += text.midRef(last);
    *result = out.toUtf8();
    return true;
}
