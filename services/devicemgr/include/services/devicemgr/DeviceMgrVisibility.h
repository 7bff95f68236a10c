#pragma once

// The device-manager types cross library boundaries (records, interfaces and
// bus events seen by every module), so their namespace keeps default
// visibility even inside modules built with hidden visibility.
#define DEVICEMGR_VISIBLE __attribute__((visibility("default")))
