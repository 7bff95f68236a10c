#pragma once

// How Qt's own file dialog shows its files in the kit: dates and sizes written
// the program's way (digits and the translated words, whatever the system's
// language), the size column headed in the program's language, and the
// date column and the side bar wide enough for what they hold. Kit only.

class QFileDialog;

namespace NXGUI {

// The date format of the file lists, e.g. "2026-12-18 04:02".
extern const char* const kFileListDateFormat;

// Gives a widget-based file dialog (DontUseNativeDialog set) its list model
// and sizes; the dialog owns what this makes.
void ApplyFileListLook(QFileDialog* dialog);

} // namespace NXGUI
