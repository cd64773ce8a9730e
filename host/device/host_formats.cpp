/*
 * Describes pixel formats to code that works on raw pixels: bytes per pixel, a printable name, and
 * a 32-bit ARGB colour packed into the format's layout. The switches have no default case, so a
 * compiler that warns about unhandled enumerators can point at a format added later.
 */
#include "host/device/host_formats.h"

int HostFormatBytes(HostFormat format)
{
    switch (format) {
    case HostFormat::R5G6B5:
    case HostFormat::A4R4G4B4:
    case HostFormat::A1R5G5B5:
    case HostFormat::X1R5G5B5:
    case HostFormat::D16:
        return 2;
    case HostFormat::X8R8G8B8:
    case HostFormat::A8R8G8B8:
        return 4;
    case HostFormat::Unknown:
        break;
    }
    return 0;
}

const char* HostFormatName(HostFormat format)
{
    switch (format) {
    case HostFormat::R5G6B5:
        return "R5G6B5";
    case HostFormat::A4R4G4B4:
        return "A4R4G4B4";
    case HostFormat::A1R5G5B5:
        return "A1R5G5B5";
    case HostFormat::X1R5G5B5:
        return "X1R5G5B5";
    case HostFormat::X8R8G8B8:
        return "X8R8G8B8";
    case HostFormat::A8R8G8B8:
        return "A8R8G8B8";
    case HostFormat::D16:
        return "D16";
    case HostFormat::Unknown:
        break;
    }
    return "Unknown";
}

uint32_t HostPackColor(HostFormat format, uint32_t argb)
{
    uint32_t a = argb >> 24;
    uint32_t r = (argb >> 16) & 0xFF;
    uint32_t g = (argb >> 8) & 0xFF;
    uint32_t b = argb & 0xFF;
    switch (format) {
    case HostFormat::R5G6B5:
        // Each channel keeps its top bits: 0xFFFF8040 gives 31 << 11 | 32 << 5 | 8, which is
        // 0xFC08.
        return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    case HostFormat::A4R4G4B4:
        return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
    case HostFormat::A1R5G5B5:
        // Alpha shrinks to its top bit, so 0x80 becomes 1 and 0x7F becomes 0.
        return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case HostFormat::X1R5G5B5:
        return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case HostFormat::X8R8G8B8:
        // The unused top byte is cleared whatever alpha came in.
        return argb & 0x00FFFFFF;
    case HostFormat::A8R8G8B8:
        return argb;
    case HostFormat::D16:
    case HostFormat::Unknown:
        break;
    }
    return 0;
}
