#pragma once

// Symbols of the Wirecraft_ssl shared library; everything else is built hidden.
#define WIRECRAFT_API __attribute__((visibility("default")))
