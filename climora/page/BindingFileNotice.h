#pragma once

#include "store/CAmbixComponentStore.h"

class QString;
class QWidget;

// Why the store's last change was not written, in the operator's words.
QString BindingFileProblem(const CAmbixComponentStore& store);

// Tells the operator, once, that the binding file could not be read and was
// moved aside (the store did so on its first use or before a write).
void ReportMovedBindingFile(QWidget* parent);

// Tells the operator that the binding file could not be read when the panel
// was laid out: it is left as it is, and the panel shows none of its bindings.
void ReportUnreadBindingFile(QWidget* parent);

// Tells the operator that the binding file names another room layout than
// `shown`: no control is bound, and the file is kept as it is.
void ReportBindingsOfAnotherLayout(QWidget* parent, const CAmbixComponentStore::Layout& named,
                                   const CAmbixComponentStore::Layout& shown);
