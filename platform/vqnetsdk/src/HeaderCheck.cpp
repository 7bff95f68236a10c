#include <vqnetsdk/VqNetSdk.h>
