#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "support/item_rules_fixture.h"

// The arts page on the null device: the item rules' fixture with arts and
// quartz of its own, a camp block whose party list is built (characters
// 0-3) and the camp's arts work list.
// Arts (t_magic): 1 "Heal" (a heal, 10 EP, usable outside battle), 2
// "Blaze" (an attack, 80 EP), 3 "Shield" (support, 5 EP, battle only),
// 10-39 attacks of 20-byte names; t_magqrt grants art 3 at earth 1.
// Quartz: 105 (earth 2, level 1, bonus kind 1), 106 (max HP +10 %, no
// element), 107 (water 1, bonus kind 1 as 105), 110 (needs level 2), 111
// (element 2), 500-799 plain quartz without element.
// Character 0's slot tree: slot 0 earth and slot 3 water; lines {0, 1, 2}
// and {3, 4, 5, 6}. Every slot of character 0 is open (level 1); member 0
// has 50 EP and the arts 1, 2, 3.
class CampArtsTest : public ItemRulesTest {
protected:
    static constexpr uint16_t kHeal = 1;
    static constexpr uint16_t kBlaze = 2;
    static constexpr uint16_t kShield = 3;
    static constexpr uint16_t kManyArtsFirst = 10;
    static constexpr int kManyArts = 30;
    static constexpr uint16_t kEarth2 = 105;
    static constexpr uint16_t kHpQuartz = 106;
    static constexpr uint16_t kWater1 = 107;
    static constexpr uint16_t kHighLevel = 110;
    static constexpr uint16_t kElement2 = 111;
    static constexpr uint16_t kPlainFirst = 500;
    static constexpr int kPlainCount = 300;

    void SetUp() override;
    void TearDown() override;

    void SetInventory(const std::vector<std::pair<uint16_t, uint16_t>>& entries);
    void SetArts(uint16_t chr, std::initializer_list<uint16_t> ids);
    // The corvane menu opened on row `row` and the quartz list on `line`,
    // both at rest.
    void OpenSlots(int32_t row);
    void OpenQuartzList(int32_t line);
    // A window that has faded in: one still fading in holds every menu's
    // input.
    static void Rest(CYr6Window& w);
    // Every arts page window at rest: those fading in open, those fading
    // out gone (either holds every menu's input).
    void Settle();
    // One pass of the arts page with `word` as the menu input.
    int Pass(uint32_t word);
    // Every byte of the save data's game record.
    std::vector<uint8_t> SaveBytes() const;

    CCampMenu* m_camp = nullptr;
    void* m_block = nullptr;
    std::array<uint32_t, 256> m_artsWork{};
    int32_t m_white = -1;
};
