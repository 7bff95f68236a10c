#pragma once

// Everything in Formkit is hidden unless marked; classes and functions that
// pages use carry FORMKIT_EXPORT.
#include <QtGlobal>

#if defined(FORMKIT_LIBRARY)
#define FORMKIT_EXPORT Q_DECL_EXPORT
#else
#define FORMKIT_EXPORT Q_DECL_IMPORT
#endif
