#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "support/item_rules_fixture.h"
#include "support/texmgr_window.h"

// The item rules on the null device with the equipment this page shows, a
// camp block whose party list is built (characters 0-3, texture slots made),
// and the 2D list of a frame to read the draws back from. Items (t_item):
//   6 "Long Sword" (weapon, STR +20), 7 "Short Sword" (STR +10), 8 "Dull
//   Blade" (STR +4), 20 "Leather Vest" (slot 1, DEF +5), 21 "Plate" (slot 1,
//   only character 1 wears it), 30 "Charm" (slot 3), 31 "Ring" (slot 3, SPD
//   +1), 40 "Tonic" (not equipment), 60 a slot-3 item of a 19-byte name, 61
//   one of a 20-byte name, 600-899 slot-2 items.
// Character 0 wears the Short Sword; the inventory holds none of these.
class CampEquipTest : public ItemRulesTest {
protected:
    static constexpr uint16_t kLongSword = 6;
    static constexpr uint16_t kShortSword = 7;
    static constexpr uint16_t kDullBlade = 8;
    static constexpr uint16_t kVest = 20;
    static constexpr uint16_t kPlate = 21;
    static constexpr uint16_t kCharm = 30;
    static constexpr uint16_t kRing = 31;
    static constexpr uint16_t kTonic = 40;
    static constexpr uint16_t kName19 = 60;
    static constexpr uint16_t kName20 = 61;
    static constexpr uint16_t kManyFirst = 600;
    static constexpr int kMany = 300;

    void SetUp() override;
    void TearDown() override;

    // Empties the inventory and puts `entries` (id, count) into it in order.
    void SetInventory(const std::vector<std::pair<uint16_t, uint16_t>>& entries);
    // The frame's 2D list opened and closed; its draws read back.
    void OpenFrame();
    void CloseFrame();
    std::vector<stCueCommand> Draws();
    std::vector<DeviceVertex2D> Vertices2D(const stCueCommand& draw);
    // The draws whose top-left corner lies in x0 <= x < x1 at y.
    std::vector<std::vector<DeviceVertex2D>> DrawsAt(int32_t x0, int32_t x1, int32_t y);

    CCampMenu* m_camp = nullptr;
    void* m_block = nullptr;
    int32_t m_white = -1;
    int32_t m_sheet = -1;
    int32_t m_icon = -1;
    int m_quitKept = 0;
};
