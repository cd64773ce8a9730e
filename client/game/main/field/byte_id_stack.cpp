/*
 * Implements a small last-in, first-out stack of byte ids on a plain struct, where m_btTop is both
 * the number of entries and the next free index.
 */
#include "game/main/field/byte_id_stack.h"

ByteIdStack::ByteIdStack()
{
    ClearByteIdStack(this);
}

void ClearByteIdStack(ByteIdStack* stack)
{
    stack->m_btTop = 0;
    for (uint8_t& entry : stack->m_abEntry) {
        entry = ByteIdStack::kEmpty;
    }
}

void PushByteIdStack(ByteIdStack* stack, uint8_t id)
{
    if (stack->m_btTop >= ByteIdStack::kEntries) {
        return;
    }
    stack->m_abEntry[stack->m_btTop++] = id;
}

uint8_t PopByteIdStack(ByteIdStack* stack)
{
    if (stack->m_btTop == 0) {
        return ByteIdStack::kEmpty;
    }
    // A top past the four entries (from damaged data) pops the top one.
    if (stack->m_btTop > ByteIdStack::kEntries) {
        stack->m_btTop = ByteIdStack::kEntries;
    }
    // Decrements first, because the newest entry sits one below m_btTop.
    return stack->m_abEntry[--stack->m_btTop];
}
