#pragma once

#include <cstdint>
#include <map>
#include <string>

// Builds "text/t_mgame._dt": records by number, each written as the caller
// gives its bytes. Numbers without a record up to the highest one point at
// the file's end (no record there).
class MgameTextWriter {
public:
    MgameTextWriter& Raw(int n, std::string bytes);
    MgameTextWriter& Message(int n, int16_t x, int16_t y, int16_t width, int16_t height,
                             int8_t flow, int8_t param, int8_t state, const std::string& speaker,
                             const std::string& text);
    MgameTextWriter& SpriteRect(int n, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                float u0, float v0, float u1, float v1);
    MgameTextWriter& UV(int n, float u0, float v0, float u1, float v1);
    MgameTextWriter& Pos(int n, int16_t x, int16_t y);
    MgameTextWriter& Scale(int n, float x, float y);
    MgameTextWriter& Colour(int n, uint32_t argb);

    // The offset table, then the records in number order.
    std::string Bytes() const;

private:
    std::map<int, std::string> m_records;
};
