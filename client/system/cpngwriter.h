#pragma once

#include <cstdint>

// Turns a 24-bit RGB image into a complete PNG file image: signature, IHDR,
// one IDAT of the unfiltered rows deflated by zlib (level 6, memory from the
// arena), IEND.
class CPngWriter {
public:
    // `rgb` holds `height` rows of `width` * 3 bytes (red, green, blue), top
    // row first, without padding. Answers the bytes written to `output`, or 0
    // (logged) when they do not fit in `capacity`, the image is empty or too
    // large, or compression fails; `output` may then hold a partial file.
    uint32_t WritePng(const uint8_t* rgb, uint32_t width, uint32_t height, uint8_t* output,
                      uint32_t capacity);

private:
    struct Sink;

    void StartCrc(const char* type);
    void UpdateCrc(const uint8_t* data, uint32_t size);
    bool PutChunk(Sink& out, const char* type, const uint8_t* data, uint32_t size);
    bool PutImageData(Sink& out, const uint8_t* filtered, uint32_t size);
    bool PutCompressed(Sink& out, const uint8_t* data, uint32_t size);

    // The standard CRC-32 table, built on first use.
    uint32_t m_crcTable[256];
    bool m_crcReady = false;
    uint32_t m_crc = 0; // the running CRC of the chunk being written
};
