/*
 * Finds a key for a raw pad bit by trial: each candidate is pressed on the fake input source,
 * latched through a fresh CPadState, and the resulting word is tested against the wanted bit.
 */
#include "support/key_for_pad_bit.h"

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/field/field_pad_roles.h"
#include "support/fake_input_source.h"

int KeyForPadBit(CGlobal& global, FakeInputSource& input, uint32_t raw)
{
    int found = 0;
    for (uint8_t key : global.m_Config.m_keyboard) {
        input.ReleaseAll();
        input.PressVirtualKey(key);
        uint32_t word = 0;
        CPadState pad;
        pad.Latch(global.m_Input, &word);
        if ((word & raw) != 0) {
            found = key;
            break;
        }
    }
    // Reached after a match and after a fruitless search alike, so no key stays held.
    input.ReleaseAll();
    return found;
}

int AssignCancelKey(CGlobal& global, FakeInputSource& input)
{
    constexpr int kKey = 'V';
    for (int slot = 0; slot < 14; ++slot) {
        const int32_t kept = global.m_Input.m_keyCodes[slot];
        global.m_Input.m_keyCodes[slot] = kKey;
        input.PressVirtualKey(kKey);
        uint32_t word = 0;
        CPadState pad;
        pad.Latch(global.m_Input, &word);
        input.ReleaseAll();
        if ((word & field_pad::kMenu) != 0) {
            return kKey;
        }
        // A slot that fails gets its old code back, so only the slot that worked stays changed.
        global.m_Input.m_keyCodes[slot] = kept;
    }
    return 0;
}
