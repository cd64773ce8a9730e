#pragma once

#include <cstdint>
#include <optional>

// "text/t_mgame._dt", the minigame text table: a table of unsigned 16-bit
// offsets from the file start, then the records they point at. The file has
// no count; the first offset ends the offset table, so it holds first / 2
// entries. The callers know the kind of each record number they ask for.
//
// CMgameText is a view over the loaded image: every read checks that the
// record's fixed part (and a message's two texts with their end bytes) lie
// inside the image; a record that does not answers nothing and logs one line
// naming it.

// A message: the window's place and size (x -1: centred), the flow value
// (-1: showing it leaves the game's state alone), a parameter and the state
// after the message, then the speaker (empty: no name plate) and the text.
struct stMgMessage {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    int8_t flow;
    int8_t param;
    int8_t state;
    const char* speaker;
    const char* text;
};

// A sprite's rectangle around its anchor and its texture coordinates.
struct stMgSpriteRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
    float u0;
    float v0;
    float u1;
    float v1;
};

struct stMgUV {
    float u0;
    float v0;
    float u1;
    float v1;
};

struct stMgPos {
    int16_t x;
    int16_t y;
};

struct stMgScale {
    float x;
    float y;
};

class CMgameText {
public:
    // Bytes of each kind's fixed part in the file.
    static constexpr uint32_t kMessageFixedBytes = 11;
    static constexpr uint32_t kSpriteRectBytes = 24;
    static constexpr uint32_t kUVBytes = 16;
    static constexpr uint32_t kPosBytes = 4;
    static constexpr uint32_t kScaleBytes = 8;
    static constexpr uint32_t kColourBytes = 4;

    CMgameText(const uint8_t* image, uint32_t size) : m_image(image), m_size(size) {}

    // Entries of the offset table that lie inside the image.
    int RecordCount() const;
    // Record n when `fixedBytes` of it lie inside the image; else null (a
    // missing image answers null without a log line).
    const uint8_t* Record(int n, uint32_t fixedBytes) const;

    std::optional<stMgMessage> Message(int n) const;
    std::optional<stMgSpriteRect> SpriteRect(int n) const;
    std::optional<stMgUV> UV(int n) const;
    std::optional<stMgPos> Pos(int n) const;
    std::optional<stMgScale> Scale(int n) const;
    std::optional<uint32_t> Colour(int n) const;

private:
    // The length of the zero-terminated text at `at`, or -1 when it does not
    // end inside the image.
    int64_t TextLength(uint32_t at) const;

    const uint8_t* m_image;
    uint32_t m_size;
};
