// Judges the controls a screen shows, as an operator sees them: every check box
// (in dialogs and in table rows), switch and scroll bar must stand out from what
// lies around it, and follow the skin; in the dark skin no list, table or text
// field lies on a light ground. Each finding is printed as one line.
#pragma once

#include <QString>

class QWidget;

class ControlInspector {
public:
    // Prints one line per finding: "faint control: ", "light in the dark skin: " or
    // "dark in the light skin: " followed by the screen, the control and what was
    // measured; then "controls: <screen> <n> check boxes, <n> switches, <n> scroll
    // bars, <n> grounds". Returns the number of findings.
    int Inspect(const QString& screen, QWidget* top);

    int Findings() const { return m_findings; }
    void SetDarkSkin(bool dark) { m_dark = dark; }

    // Least contrast of a check box's or a switch's drawing against its ground
    // (WCAG's measure for the parts of a control one must see), and of a scroll
    // bar's handle against its groove, which only has to be told apart.
    static constexpr double kControlContrast = 3.0;
    static constexpr double kHandleContrast = 1.4;

private:
    void Report(const QString& kind, const QString& screen, const QString& where, const QString& detail);

    bool m_dark = false;
    int m_findings = 0;
};
