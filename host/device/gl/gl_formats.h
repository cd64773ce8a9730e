#pragma once

#include <epoxy/gl.h>

#include "host/device/host_device.h"

// How a colour format is stored and transferred in OpenGL. The transfer
// layouts read the device's little-endian pixel words as they are.
struct GlFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
};

bool GlFormatOf(HostFormat format, GlFormat* out);
GLenum GlPrimitiveMode(uint32_t type);
GLenum GlBlendFactor(uint32_t blend);
GLenum GlBlendEquation(uint32_t op);
GLenum GlCompareFunc(uint32_t cmp);
GLint GlAddressMode(uint32_t address);
