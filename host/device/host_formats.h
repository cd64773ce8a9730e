#pragma once

#include <cstdint>

#include "host/device/host_device.h"

// An ARGB colour in the pixel layout of `format` (the low bytes of the
// answer hold the pixel, little-endian); 0 for formats without colour.
uint32_t HostPackColor(HostFormat format, uint32_t argb);
