#pragma once

// Helpers of the drop-down tests: screens of any size and place, and an
// operator who acts on a pop-up or dialog while its own event loop runs.
#include <formkit/base/NxHelpers.h>

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <ostream>

class QWidget;

namespace MenuTest {

// Installs these available areas for the kit while it lives.
class FakeScreens : public NXGUI::NxScreenProvider {
public:
    explicit FakeScreens(QList<QRect> areas);
    ~FakeScreens() override;
    QList<QRect> AvailableGeometries() const override { return m_areas; }

private:
    QList<QRect> m_areas;
};

// Runs each step once the previous one has run and the event loop is idle
// again; a step gets the active pop-up or, without one, the active modal widget.
void Script(QList<std::function<void(QWidget*)>> steps);

// Spins the event loop until pred() or about two seconds; returns pred().
bool WaitFor(const std::function<bool()>& pred);

} // namespace MenuTest

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
