/*
 * Length-checked reads of a script record's header: FunctionStart and Anchors find their offsets
 * through Read16.
 */
#include "game/main/battle4/bt_script.h"

#include "system/le_bytes.h"

bool BtScriptRecord::Read16(uint32_t offset, uint16_t* value) const
{
    const uint32_t length = Length();
    // Testing offset > length first keeps the subtraction from wrapping. With 10 bytes loaded,
    // offset 8 passes and 9 fails.
    if (offset > length || length - offset < 2) {
        return false;
    }
    *value = ReadLE16(m_abyData + offset);
    return true;
}

bool BtScriptRecord::FunctionStart(uint32_t function, uint16_t* start) const
{
    uint16_t table = 0;
    return Read16(kFunctionTableField, &table) && Read16(table + function * 2u, start);
}

const uint8_t* BtScriptRecord::Anchors() const
{
    uint16_t at = 0;
    const uint32_t length = Length();
    if (!Read16(kAnchorsField, &at) || at > length || length - at < kAnchorBytes) {
        return nullptr;
    }
    return m_abyData + at;
}
