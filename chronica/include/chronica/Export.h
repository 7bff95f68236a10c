#pragma once

// Symbols of the Chronica shared library; everything else is built hidden.
#define CHRONICA_API __attribute__((visibility("default")))
