#pragma once

#include <cstdint>

// A return stack of up to four byte ids (the battle's action scripts and
// AI). Empty entries hold 255; a popped entry keeps its value until it is
// pushed over or cleared.
struct ByteIdStack {
    static constexpr int kEntries = 4;
    static constexpr uint8_t kEmpty = 255;

    ByteIdStack();

    uint8_t m_btTop; // 0-4
    uint8_t m_abEntry[kEntries];
};
static_assert(sizeof(ByteIdStack) == 5);

void ClearByteIdStack(ByteIdStack* stack);
// A full stack ignores the push.
void PushByteIdStack(ByteIdStack* stack, uint8_t id);
// 255 for an empty stack.
uint8_t PopByteIdStack(ByteIdStack* stack);
