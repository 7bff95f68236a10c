// Judges the texts a screen shows, as an operator would see them: every text the
// program translates must appear translated, must stand out from what lies behind
// it (luminance contrast at least 3:1) and must fit its room (neither clipped nor
// elided without a tool tip). Each finding is printed as one line.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

class TextInspector {
public:
    // Source texts that have a translation (different from the source), from the .ts files.
    bool LoadTranslations(const QStringList& tsFiles, QString* error);

    // Inspects every visible text of the window `top` (a top-level widget) and
    // prints one line per finding, "untranslated: ", "low contrast: ", "not drawn: ",
    // "clipped: ", "elided without tool tip: " or "light in the dark skin: " followed by the screen, the widget and
    // the text; then "inspected: <screen> <n> texts". Returns the number of findings.
    int Inspect(const QString& screen, QWidget* top);

    int Findings() const { return m_findings; }
    // Texts that are the operator's data (names of walls, screens, devices), shown
    // as they were given even where a program text reads the same.
    void AddDataTexts(const QStringList& texts) { m_data.unite(QSet<QString>(texts.begin(), texts.end())); }
    // In a dark skin a text on a light ground is a control the skin does not cover
    // ("light in the dark skin").
    void SetDarkSkin(bool dark) { m_dark = dark; }

private:
    void Report(const QString& kind, const QString& screen, const QString& where, const QString& text,
                const QString& detail = QString());

    QSet<QString> m_translatable;
    QSet<QString> m_data;
    bool m_dark = false;
    int m_findings = 0;
};
