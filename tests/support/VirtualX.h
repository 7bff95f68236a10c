// Programs run under a virtual X server (xvfb-run), for the tests that need a
// real X11 display, and the check that a captured picture shows a drawing.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QImage;
class QRect;

namespace TestSupport {

// The path of xvfb-run, empty when it is not installed.
QString XvfbRun();

// Why a test under a virtual X server cannot run in this build or on this
// machine, empty when it can: the test skips with this text. Under the thread
// sanitizer Qt runs X11 and D-Bus threads of its own whose locking the
// sanitizer cannot see (Qt is not built with it), so every start would report
// races inside Qt; the offscreen tests cover our code there.
QString VirtualXUnavailable();

struct VirtualXRun {
    bool finished = false;
    int exitCode = -1;
    QString output; // standard output and error, unless forwarded
};

// Runs the program on a 1280 × 800 × 24 virtual screen with Qt's X11 platform.
// xvfb-run picks a free display number; a second try covers losing that race
// to another virtual server starting at the same moment (judged by `done`, a
// file the program writes once it ran). A run longer than timeoutMs is not finished.
// serverOptions go to the X server after the screen's.
VirtualXRun RunUnderVirtualX(const QString& program, const QStringList& arguments, QProcessEnvironment environment,
                             const QString& workingDirectory, const QString& done, bool forwardOutput,
                             int timeoutMs = 120000, const QString& serverOptions = QString());

// A screen probe, `program <output folder>`, under the virtual X server with
// this process's environment; `doneName` is the file of the folder it writes last.
VirtualXRun RunScreenProbe(const QString& program, const QString& outDir, const QString& doneName);

// Not blank: at least 8 colours, none covering 97 % of the picture (every
// second pixel of every second row is looked at).
bool LooksDrawn(const QImage& image);

// How many colours a part of a capture holds (a blank button or card holds one or two).
int ColourCount(const QImage& image, const QRect& part);

} // namespace TestSupport
