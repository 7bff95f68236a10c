#pragma once

// What the screen probes of the pages share: they run under a real X server,
// print one line per check ("ok: ..." or "FAILED: ..."), capture windows and
// judge whether a place of a capture shows a drawing.

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace TestSupport {

// The output folder a probe is given, `probe <output folder>`; empty (and
// the usage printed) when it is missing.
QString ProbeOutputFolder(int argc, char** argv);
// Prints the check's line; a failed one counts.
void Check(bool ok, const QString& what);
int CheckFailures();
// Spins the event loop until done() or the time limit; returns done().
bool WaitFor(const std::function<bool()>& done, int ms);
void Pump(int ms);
// The window as the X server shows it.
QImage CaptureWindow(QWidget* window);
// True when the place holds at least two colours.
bool Drawn(const QImage& image, const QRect& rect);

} // namespace TestSupport
