/*
 * Gives the debug prints two callbacks: one reads Right Shift from the installed input source, the
 * other passes text to the debug object's message list.
 */
#include "game/main/debug/debug_print_mute.h"

#include <atomic>
#include <cstdint>

#include "game/main/cglobal.h"
#include "host/input/input_source.h"
#include "host/input/virtual_keys.h"
#include "system/debug_print.h"

namespace {

std::atomic<HostInputSource*> s_keys{nullptr};

bool RightShiftHeld()
{
    // Pairs with the release store below, so a thread that sees the pointer also sees the source
    // it points to as set up.
    HostInputSource* source = s_keys.load(std::memory_order_acquire);
    uint8_t keys[kHostKeyCount];
    if (source == nullptr || !source->ReadKeyboard(keys)) {
        return false;
    }
    int hostKeys[2];
    const int count = HostVirtualKeyToKeys(kVkRShift, hostKeys);
    for (int i = 0; i < count; ++i) {
        if ((keys[hostKeys[i]] & 0x80) != 0) {
            return true;
        }
    }
    return false;
}

void ToMessageSink(const char* text, int32_t level)
{
    CGlobal* g = g_pGlobal;
    if (g != nullptr) {
        g->m_Debug.AddMessage(text, level);
    }
}

} // namespace

void InstallDebugPrintMute(HostInputSource& keys)
{
    // Stored before the callbacks are handed over, so their first call already finds the source.
    s_keys.store(&keys, std::memory_order_release);
    SetDebugPrintMute(RightShiftHeld, ToMessageSink);
}
