#include <vqconfigsdk/VqConfigSdk.h>
