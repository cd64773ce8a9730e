/*
 * Reads typed records out of the loaded minigame text image. Each typed reader passes its fixed
 * size to Record, which checks the number against RecordCount and the bytes against the image size
 * before handing back a pointer. The reader then decodes the little-endian fields from there, and
 * Message also measures its two texts. Nothing is allocated for the texts.
 */
#include "game/main/minigame/mgame_text.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

int CMgameText::RecordCount() const
{
    if (m_image == nullptr || m_size < 2) {
        return 0;
    }
    // A first offset of 12 declares 6 records. Capping by the image size keeps Record's read of
    // the offset entry inside a shortened file: 9 bytes hold at most 4 entries.
    const uint32_t declared = ReadLE16(m_image) / 2u;
    const uint32_t inFile = m_size / 2u;
    return static_cast<int>(declared < inFile ? declared : inFile);
}

const uint8_t* CMgameText::Record(int n, uint32_t fixedBytes) const
{
    if (m_image == nullptr) {
        return nullptr;
    }
    if (n < 0 || n >= RecordCount()) {
        DebugPrint("t_mgame: record %d is outside the offset table (%d records)\n", n,
                   RecordCount());
        return nullptr;
    }
    const uint32_t at = ReadLE16(m_image + 2 * n);
    // The order matters: the subtraction is unsigned and would wrap to a huge value if the offset
    // lay past the end.
    if (at > m_size || m_size - at < fixedBytes) {
        DebugPrint("t_mgame: record %d (offset %u, %u bytes) runs past the file's %u bytes\n", n,
                   at, fixedBytes, m_size);
        return nullptr;
    }
    return m_image + at;
}

// The length excludes the zero byte. The signed 64-bit result leaves room for -1 beside lengths
// taken from a 32-bit size.
int64_t CMgameText::TextLength(uint32_t at) const
{
    if (at >= m_size) {
        return -1;
    }
    const void* end = std::memchr(m_image + at, 0, m_size - at);
    return end != nullptr ? static_cast<const uint8_t*>(end) - (m_image + at) : -1;
}

std::optional<stMgMessage> CMgameText::Message(int n) const
{
    const uint8_t* r = Record(n, kMessageFixedBytes);
    if (r == nullptr) {
        return std::nullopt;
    }
    // The speaker follows the 11 fixed bytes and the text follows the speaker's zero. For a record
    // at 100 with the speaker "Bob", they start at 111 and 115.
    const auto speakerAt = static_cast<uint32_t>(r - m_image) + kMessageFixedBytes;
    const int64_t speakerLength = TextLength(speakerAt);
    // The text's start depends on the speaker's length, so it is not looked for when the speaker
    // has no end. Its own length serves only as a check.
    const int64_t textLength =
        speakerLength < 0 ? -1 : TextLength(speakerAt + static_cast<uint32_t>(speakerLength) + 1);
    if (textLength < 0) {
        DebugPrint("t_mgame: message record %d has a text without its end byte\n", n);
        return std::nullopt;
    }
    stMgMessage m;
    m.x = static_cast<int16_t>(ReadLE16(r));
    m.y = static_cast<int16_t>(ReadLE16(r + 2));
    m.width = static_cast<int16_t>(ReadLE16(r + 4));
    m.height = static_cast<int16_t>(ReadLE16(r + 6));
    // The signed casts turn a stored byte of 0xFF into -1.
    m.flow = static_cast<int8_t>(r[8]);
    m.param = static_cast<int8_t>(r[9]);
    m.state = static_cast<int8_t>(r[10]);
    // Both pointers refer into the image, so the message is usable only while the image stays
    // loaded.
    m.speaker = reinterpret_cast<const char*>(m_image + speakerAt);
    m.text = m.speaker + speakerLength + 1;
    return m;
}

std::optional<stMgSpriteRect> CMgameText::SpriteRect(int n) const
{
    const uint8_t* r = Record(n, kSpriteRectBytes);
    if (r == nullptr) {
        return std::nullopt;
    }
    return stMgSpriteRect{static_cast<int16_t>(ReadLE16(r)),
                          static_cast<int16_t>(ReadLE16(r + 2)),
                          static_cast<int16_t>(ReadLE16(r + 4)),
                          static_cast<int16_t>(ReadLE16(r + 6)),
                          ReadLEFloat(r + 8),
                          ReadLEFloat(r + 12),
                          ReadLEFloat(r + 16),
                          ReadLEFloat(r + 20)};
}

std::optional<stMgUV> CMgameText::UV(int n) const
{
    const uint8_t* r = Record(n, kUVBytes);
    if (r == nullptr) {
        return std::nullopt;
    }
    return stMgUV{ReadLEFloat(r), ReadLEFloat(r + 4), ReadLEFloat(r + 8), ReadLEFloat(r + 12)};
}

std::optional<stMgPos> CMgameText::Pos(int n) const
{
    const uint8_t* r = Record(n, kPosBytes);
    if (r == nullptr) {
        return std::nullopt;
    }
    return stMgPos{static_cast<int16_t>(ReadLE16(r)), static_cast<int16_t>(ReadLE16(r + 2))};
}

std::optional<stMgScale> CMgameText::Scale(int n) const
{
    const uint8_t* r = Record(n, kScaleBytes);
    if (r == nullptr) {
        return std::nullopt;
    }
    return stMgScale{ReadLEFloat(r), ReadLEFloat(r + 4)};
}

std::optional<uint32_t> CMgameText::Colour(int n) const
{
    const uint8_t* r = Record(n, kColourBytes);
    if (r == nullptr) {
        return std::nullopt;
    }
    return ReadLE32(r);
}
