/*
 * Checks the two-way mapping between virtual-key codes and SDL scancodes: a table for the forward
 * direction, then a round trip over the codes 1 to 255. One code can stand for two physical keys,
 * so the way back cannot always return the code it began with; Control and right Shift have fixed
 * answers instead.
 */
#include "host/input/virtual_keys.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Two slots are enough for a key pair; only the returned count is copied, so an unmapped code
// gives an empty list.
std::vector<int> KeysOf(int vk)
{
    int keys[2] = {};
    int count = HostVirtualKeyToKeys(vk, keys);
    return std::vector<int>(keys, keys + count);
}

} // namespace

TEST(VirtualKeys, MapsSettingsCodesToPhysicalKeys)
{
    // Codes without a key, including -1 and 256 just outside the 0 to 255 range, expect an empty
    // list.
    struct Case {
        int vk;
        std::vector<int> keys;
    } cases[] = {
        {kVkLeft, {SDL_SCANCODE_LEFT}},
        {kVkReturn, {SDL_SCANCODE_RETURN}},
        {'0', {SDL_SCANCODE_0}},
        {'1', {SDL_SCANCODE_1}},
        {'9', {SDL_SCANCODE_9}},
        {'A', {SDL_SCANCODE_A}},
        {'Z', {SDL_SCANCODE_Z}},
        {kVkNumpad0, {SDL_SCANCODE_KP_0}},
        {kVkNumpad0 + 9, {SDL_SCANCODE_KP_9}},
        {kVkF12, {SDL_SCANCODE_F12}},
        {kVkLControl, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}},
        {kVkRControl, {SDL_SCANCODE_RCTRL}},
        {kVkShift, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}},
        {kVkControl, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}},
        {0, {}},
        {124, {}}, // F13
        {160, {}}, // left Shift
        {-1, {}},
        {256, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeysOf(c.vk), c.keys) << "virtual key " << c.vk;
    }
}

TEST(VirtualKeys, PhysicalKeysMapBackToTheirCode)
{
    for (int vk = 1; vk < 256; ++vk) {
        for (int key : KeysOf(vk)) {
            int back = HostKeyToVirtualKey(key);
            if (key == SDL_SCANCODE_RCTRL) {
                EXPECT_EQ(back, kVkRControl);
            } else if (key == SDL_SCANCODE_LCTRL) {
                // Both kVkLControl and kVkControl reach the left key; the way back picks the
                // general code.
                EXPECT_EQ(back, kVkControl);
            } else if (key == SDL_SCANCODE_RSHIFT) {
                EXPECT_EQ(back, 161);
            } else if (vk == 246) {
                EXPECT_EQ(back, 219); // '@' shares the '[' position
            } else {
                EXPECT_EQ(back, vk) << "key " << key;
            }
        }
    }
    EXPECT_EQ(HostKeyToVirtualKey(SDL_SCANCODE_LSHIFT), kVkShift);
    EXPECT_EQ(HostKeyToVirtualKey(SDL_SCANCODE_UNKNOWN), 0);
    // The key count itself is refused, as a key index must be below it.
    EXPECT_EQ(HostKeyToVirtualKey(kHostKeyCount), 0);
}
