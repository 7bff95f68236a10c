#pragma once

#include "store/CAmbixComponentStore.h"

class QString;
class QStringList;
class QWidget;

// Why the store's last change was not written, in the operator's words.
QString BindingFileProblem(const CAmbixComponentStore& store);

// Tells the operator, once, that the binding file could not be read and was
// moved aside (the store did so on its first use or before a write).
void ReportMovedBindingFile(QWidget* parent);

// Tells the operator that the binding file could not be read when the panel
// was laid out: it is left as it is, and the panel shows none of its bindings.
void ReportUnreadBindingFile(QWidget* parent);

// How a control whose controller's record went is named to the operator:
// its device's name and the address its binding names.
QString ControlWithoutController(const QString& name, const QString& address);

// Writes to the program log (a warning) which controls lost their controller
// (its record is no longer in the device list), every one named.
void LogControlsWithoutController(const QStringList& controls);

// Tells the operator in a box which controls lost their controller: they
// keep their bindings until the operator binds them again. The first few
// are named, the others counted.
void ReportControlsWithoutController(QWidget* parent, const QStringList& controls);

// Tells the operator that the binding file names another room layout than
// `shown`: no control is bound, and the file is kept as it is.
void ReportBindingsOfAnotherLayout(QWidget* parent, const CAmbixComponentStore::Layout& named,
                                   const CAmbixComponentStore::Layout& shown);
