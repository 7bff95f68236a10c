// Precompiled once per test program that uses it (velmora_precompile in
// VelmoraHelpers.cmake): GoogleTest and GoogleMock, which every test source
// includes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
