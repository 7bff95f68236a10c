#pragma once

// Symbols of the Toolgrain shared library; everything else is built hidden.
#define TOOLGRAIN_API __attribute__((visibility("default")))
