#include <zeksdk/ZekSdk.h>
