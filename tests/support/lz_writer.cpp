/*
 * Packs through the game's own codec; the vector and text overloads forward to the pointer form.
 */
#include "support/lz_writer.h"

#include <memory>

#include "system/lzcodec.h"

std::vector<uint8_t> LZPackBytes(const void* data, uint32_t size)
{
    // A new work area for each call, so no packing state carries over.
    auto work = std::make_unique<LZWork>();
    std::vector<uint8_t> stream(LZPackBound(size));
    uint32_t written =
        LZPack(*work, data, size, stream.data(), static_cast<uint32_t>(stream.size()));
    // The buffer was sized for the bound; cutting it makes size() the stream's true length.
    stream.resize(written);
    return stream;
}

std::vector<uint8_t> LZPackBytes(const std::vector<uint8_t>& data)
{
    return LZPackBytes(data.data(), static_cast<uint32_t>(data.size()));
}

std::vector<uint8_t> LZPackBytes(std::string_view text)
{
    return LZPackBytes(text.data(), static_cast<uint32_t>(text.size()));
}
