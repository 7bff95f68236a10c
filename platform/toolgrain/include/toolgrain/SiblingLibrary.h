#pragma once
// A library that lies beside another one, loaded when it is first needed:
// the heavy parts of the platform stand-ins (an encoder, a decoder and its
// drawing) sit in libraries of their own, so that a program that never uses
// them does not map them and their dependencies at start.

#include <toolgrain/Export.h>

#include <string>

namespace UTIL {

// The folder of the loaded library (or program) that holds `anchor`, an
// address of its code or data; empty when it cannot be told.
TOOLGRAIN_API std::string LibraryDirOf(const void* anchor);

// dlopen of `fileName` in the folder of the library holding `anchor`, with
// RTLD_NOW | RTLD_LOCAL; kept for the process (never closed). Null on
// failure, error then says why (dlerror's text).
TOOLGRAIN_API void* OpenSiblingLibrary(const void* anchor, const char* fileName, std::string* error);

} // namespace UTIL
