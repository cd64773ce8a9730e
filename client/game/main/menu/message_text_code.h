#pragma once

#include <cstddef>
#include <cstdint>

struct CMessageWork;

// Control bytes of message texts.
enum : uint8_t {
    kTextEnd = 0x00,
    kTextNewLine = 0x01,
    kTextWait = 0x02,
    kTextPage = 0x03,
    kTextPageOver = 0x04,
    kTextAutoOn = 0x05,
    kTextTypedOff = 0x06,
    kTextColour = 0x07, // one argument byte
    kTextTypedOn = 0x08,
    kTextLineFeed = 0x0A,
    kTextSize0 = 0x10,
    kTextSize5 = 0x14,
    kTextNoMarker = 0x18,
    kTextItem = 0x1F, // two argument bytes, the item id
    kTextCode = '#',
};

// A '#' code: '#', an optional '-', decimal digits (none: the number is -1)
// and a letter.
struct stTextCode {
    int32_t n;        // the number
    char letter;      // 0 when the text ended before the letter
    const char* next; // behind the letter, or at the terminator
};

// Reads the code whose '#' is at `at`. Numbers beyond the 32-bit range are
// held at its ends.
stTextCode ReadTextCode(const char* at);

// The size class of control bytes 0x10 to 0x14.
int32_t SizeOfControl(uint8_t byte);

// Whether `at` starts a two-byte character (a lead byte with a trail byte).
inline bool IsWideAt(const char* at)
{
    return static_cast<unsigned char>(at[0]) >= 0x80 && at[1] != '\0';
}

// The length of `text` cut to at most `room` bytes without splitting a
// two-byte character.
size_t FitTextLength(const char* text, size_t room);

// The byte behind the ruby text that starts at `at`: behind its closing
// '#', or at the terminator when it has none.
const char* SkipRuby(const char* at);

// Colour numbers of the text palette: 0 to 21; others are taken as 0.
constexpr int32_t kTextColours = 22;
inline int32_t TextColourNumber(int32_t n)
{
    return n >= 0 && n < kTextColours ? n : 0;
}

// The face codes #nF, #nx and #ny: the face and its offsets. The offsets
// are held to -480..480, a screen width either way, so that adding them to
// a window position cannot overflow. False for other codes.
constexpr int32_t kFaceOffsetLimit = 480;
bool ApplyFaceCode(CMessageWork& work, const stTextCode& code);
