/*
 * Turns a short string into a coverage bitmap by stamping letters from a constant table of
 * character rows. Word walks the string twice, first to add up the width and then to ink the
 * pixels. Both passes look letters up through Find and skip those it does not know, so the
 * measured width and the pen positions agree.
 */
#include "support/sample_pixel_font.h"

#include <cstring>

namespace sample_pixel_font {

namespace {

struct Letter {
    char c;
    const char* rows[kRows]; // '#' inked, anything else clear; all one width
};

// Word measures a letter by its first row and reads the other rows to that width, so a shorter row
// would be read past its end. Lower case has only the v; digits and punctuation have no entry.
constexpr Letter kLetters[] = {
    {'A', {".##.", "#..#", "####", "#..#", "#..#"}},
    {'B', {"###.", "#..#", "###.", "#..#", "###."}},
    {'C', {".###", "#...", "#...", "#...", ".###"}},
    {'D', {"###.", "#..#", "#..#", "#..#", "###."}},
    {'E', {"####", "#...", "###.", "#...", "####"}},
    {'F', {"####", "#...", "###.", "#...", "#..."}},
    {'G', {".###", "#...", "#.##", "#..#", ".###"}},
    {'H', {"#..#", "#..#", "####", "#..#", "#..#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'J', {"...#", "...#", "...#", "#..#", ".##."}},
    {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#"}},
    {'L', {"#...", "#...", "#...", "#...", "####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
    {'P', {"###.", "#..#", "###.", "#...", "#..."}},
    {'Q', {".##.", "#..#", "#..#", "#.#.", ".#.#"}},
    {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}},
    {'S', {".###", "#...", ".##.", "...#", "###."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#..#", "#..#", "#..#", "#..#", ".##."}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#.."}},
    {'Z', {"####", "...#", ".##.", "#...", "####"}},
    {'v', {"...", "...", "#.#", "#.#", ".#."}},
    {' ', {"..", "..", "..", "..", ".."}},
};

const Letter* Find(char c)
{
    for (const Letter& letter : kLetters) {
        if (letter.c == c) {
            return &letter;
        }
    }
    return nullptr;
}

} // namespace

stCoverage Word(const std::string& word)
{
    stCoverage out;
    out.height = kRows;
    for (char c : word) {
        if (const Letter* letter = Find(c)) {
            // The gap is added only once something has been measured, so none leads or trails:
            // "HQ" gives 4, then 4 + 4 + 1 = 9. An empty word keeps width 0 and gets no pixels.
            out.width += static_cast<int32_t>(std::strlen(letter->rows[0])) + (out.width > 0);
        }
    }
    out.pixels.assign(static_cast<size_t>(out.width) * kRows, 0);
    int32_t pen = 0;
    for (char c : word) {
        const Letter* letter = Find(c);
        if (letter == nullptr) {
            continue;
        }
        const auto width = static_cast<int32_t>(std::strlen(letter->rows[0]));
        for (int32_t y = 0; y < kRows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (letter->rows[y][x] == '#') {
                    // Pixels run row by row: in "HQ" the Q starts at pen 5, so its left stroke in
                    // row 1 lands at 1 * 9 + 5 = 14.
                    out.pixels[static_cast<size_t>(y) * out.width + pen + x] = 255;
                }
            }
        }
        pen += width + 1;
    }
    return out;
}

} // namespace sample_pixel_font
