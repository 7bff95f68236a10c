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
// The modal dialog a click opened, once it shows (null after ms without one).
QWidget* WaitForModal(int ms);
// The window captured once blankParts finds no part of the capture still
// blank, captured again until then for up to ms (a loaded machine paints
// late); the last capture.
QImage CaptureOnceDrawn(QWidget* window, const std::function<int(const QImage&)>& blankParts, int ms);
// True when the place holds at least two colours.
bool Drawn(const QImage& image, const QRect& rect);
// The parts inside root, visible and judged, that are not drawn on image (a
// capture of window); with report, each blank one is named on the output.
int BlankParts(const QImage& image, QWidget* window, QWidget* root, const std::function<bool(QWidget*)>& judged,
               bool report);

} // namespace TestSupport
