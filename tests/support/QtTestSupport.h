// Set-up shared by the Qt test programs.
#pragma once

namespace TestSupport {

// UTF-8 as the local encoding, and the offscreen platform unless the caller chose one
// (test discovery runs the binary outside CTest's environment). Call before the
// application object is made. Linking this also excuses, under the leak checker, the
// screen objects Qt 5.15's offscreen plug-in never frees at exit.
void PrepareQtTestProcess();

} // namespace TestSupport
