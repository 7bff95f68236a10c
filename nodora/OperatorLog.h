#pragma once

// The page's rows in the operator-log store, written on the GUI thread (the
// store's connection belongs to it), in the local 8-bit encoding.

#include <QString>

// One operator action (type 2).
void WriteOperatorLog(const QString& text);
// A lost or restored connection, or the log-out (type 1).
void WriteSystemLog(const QString& text);
