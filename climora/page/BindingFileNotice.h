#pragma once

class QWidget;

// Tells the operator, once, that the binding file could not be read and was
// moved aside (the store did so on its first use or before a write).
void ReportMovedBindingFile(QWidget* parent);
