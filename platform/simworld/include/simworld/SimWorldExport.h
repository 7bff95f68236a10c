/*
 * Marks symbols that stay exported even under a hidden default visibility.
 */
#pragma once
#define SIMWORLD_API __attribute__((visibility("default")))
