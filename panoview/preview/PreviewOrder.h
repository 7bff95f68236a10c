#pragma once

// The order of the strip's device channels: the shown device's preferred
// channels first in discovery order, then its other channels, then the other
// devices' channels; the last two groups by device name (bytes of the local
// 8-bit text) and, within one name, in discovery order.

#include "PreviewChannel.h"

#include <vector>

// Inserts the record at its place.
void InsertPreviewChannel(std::vector<PreviewChannel_t>& list, const PreviewChannel_t& record);
