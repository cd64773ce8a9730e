#pragma once

#include <cstdint>

#include "game/main/menu/message_text_code.h"

// The source of a layout: its bytes, where a #nX code may have replaced
// the next one.
struct stTextSource {
    const char* at;
    int32_t replaced = -1; // the value of the byte at `at`, when replaced

    uint8_t Byte(int32_t k) const
    {
        return k == 0 && replaced >= 0 ? static_cast<uint8_t>(replaced)
                                       : static_cast<uint8_t>(at[k]);
    }
    // Bytes of the element at `at`; 0 when the text ends inside it (an
    // argument byte, a code's letter or a ruby's closing '#' is the
    // terminator).
    int32_t ElementSize(stTextCode* code) const
    {
        const uint8_t b = Byte(0);
        if (b >= 0x80) {
            return at[1] != '\0' ? 2 : 1;
        }
        if (b == kTextColour) {
            return at[1] != '\0' ? 2 : 0;
        }
        if (b == kTextItem) {
            return at[1] != '\0' && at[2] != '\0' ? 3 : 0;
        }
        if (b != kTextCode) {
            return 1;
        }
        *code = ReadTextCode(at);
        if (code->letter == '\0') {
            return 0;
        }
        if (code->letter == 'R') {
            const char* end = SkipRuby(code->next);
            return end[-1] == kTextCode && end > code->next ? static_cast<int32_t>(end - at) : 0;
        }
        return static_cast<int32_t>(code->next - at);
    }
};
