/*
 * Small readers for the control bytes and '#' codes in message texts, which keep their pointers
 * from passing the terminator.
 */
#include "game/main/menu/message_text_code.h"

#include <algorithm>
#include <cstdint>

#include "game/main/menu/cmessagewindow.h"

stTextCode ReadTextCode(const char* at)
{
    const char* p = at + 1;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    bool digits = false;
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        digits = true;
        // Once the value is beyond the 32-bit range further digits are read but not added, so even
        // a very long number cannot overflow 64 bits.
        if (value <= INT32_MAX) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    stTextCode code{};
    // "#-5F" gives -5; "#F" has no digits and gives -1.
    code.n = !digits ? -1 : static_cast<int32_t>(negative ? -value : value);
    code.letter = *p;
    code.next = *p != '\0' ? p + 1 : p;
    return code;
}

int32_t SizeOfControl(uint8_t byte)
{
    static constexpr int32_t kSizes[5] = {0, 1, 3, 4, 5};
    // The byte must be 0x10 to 0x14, as it indexes the table directly: 0x12 gives class 3.
    return kSizes[byte - kTextSize0];
}

const char* SkipRuby(const char* at)
{
    while (*at != '\0' && *at != kTextCode) {
        ++at;
    }
    return *at == kTextCode ? at + 1 : at;
}

bool ApplyFaceCode(CMessageWork& work, const stTextCode& code)
{
    switch (code.letter) {
    case 'F':
        work.m_nFace = code.n;
        return true;
    case 'x':
        work.m_nFaceX = std::clamp(code.n, -kFaceOffsetLimit, kFaceOffsetLimit);
        return true;
    case 'y':
        work.m_nFaceY = std::clamp(code.n, -kFaceOffsetLimit, kFaceOffsetLimit);
        return true;
    default:
        return false;
    }
}

size_t FitTextLength(const char* text, size_t room)
{
    size_t at = 0;
    while (text[at] != '\0') {
        const size_t step = IsWideAt(text + at) ? 2 : 1;
        // With room for 5 bytes, three two-byte characters are cut to 4.
        if (at + step > room) {
            break;
        }
        at += step;
    }
    return at;
}
