/*
 * Packs three spline parameters into a 16-bit code by rounding each to a table entry, and reads
 * codes back through the same table.
 */
#include "graphics/key_tcb.h"

#include <cmath>

const float kTcbTable[32] = {
    0.0f,  -1.0f, -0.9f, -0.8f, -0.75f, -0.7f, -0.6f, -0.5f, -0.4f, -0.3f, -0.25f,
    -0.2f, -0.1f, 0.0f,  0.1f,  0.2f,   0.25f, 0.3f,  0.4f,  0.5f,  0.6f,  0.7f,
    0.75f, 0.8f,  0.9f,  1.0f,  0.0f,   0.0f,  0.0f,  0.0f,  0.0f,  0.0f,
};

namespace {

uint16_t TcbIndex(float value)
{
    if (value == 0.0f || std::isnan(value)) {
        return 0;
    }
    // Stops once the next entry is farther off: 0.22 gives 15 (0.2). Values above 1.0 stop at 25,
    // as 0.0 follows.
    for (uint16_t i = 1; i <= 26; ++i) {
        if (std::fabs(value - kTcbTable[i + 1]) > std::fabs(value - kTcbTable[i])) {
            return i;
        }
    }
    return 0;
}

} // namespace

uint16_t QuantizeTCB(float tension, float continuity, float bias)
{
    // Five bits each: 1, 0, -1 give 25 + 0 + 1024 = 1049.
    return static_cast<uint16_t>(TcbIndex(tension) + 32 * TcbIndex(continuity) +
                                 1024 * TcbIndex(bias));
}

stTcbParams TcbParams(uint16_t code)
{
    return {kTcbTable[code & 31], kTcbTable[(code >> 5) & 31], kTcbTable[(code >> 10) & 31]};
}
