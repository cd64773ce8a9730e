#pragma once

#include <cstdint>

// Key flag bits: the bits of key i choose how the segment from key i - 1 to
// key i moves; the loop bits count on the first key only.
constexpr uint8_t kKeyLinear = 0x04;
constexpr uint8_t kKeyStep = 0x10;
constexpr uint8_t kKeyTCB = 0x20;
constexpr uint8_t kKeyPingPong = 0x40;
constexpr uint8_t kKeyLoop = 0x80;

// The Kochanek-Bartels parameters a 5-bit index stands for.
extern const float kTcbTable[32];

// Tension, continuity and bias as a 16-bit key code: each the index of the
// nearest of table entries 1 to 25 (a tie goes to the later one), 0 for
// exactly 0 or not a number; tension + 32 x continuity + 1024 x bias.
uint16_t QuantizeTCB(float tension, float continuity, float bias);

// The three parameters of a key code.
struct stTcbParams {
    float tension;
    float continuity;
    float bias;
};
stTcbParams TcbParams(uint16_t code);
