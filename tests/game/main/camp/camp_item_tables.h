#pragma once

#include <cstdint>

#include "support/temp_root.h"

class CItemProc;

// The item page's fixture: one or more items of every tab and flag mix,
// and two field arts. Written as "data/text/t_item", "t_ittxt" and
// "t_magic" under the root and loaded into the rules.
namespace camp_items {

// Tab 0 (kinds 14, 19, 22).
constexpr uint16_t kTonic = 40;  // flags 0x02 | 0x04, heals 100 HP
constexpr uint16_t kPebble = 41; // no flag: listed, never decided
constexpr uint16_t kRag = 42;    // discard only
constexpr uint16_t kFeast = 43;  // 0x02 | 0x04 | 0x40: no member choice, heals 50 HP
constexpr uint16_t kBread = 44;  // kind 19, flags 0x02 | 0x04
// Tab 1 (kinds 1-13).
constexpr uint16_t kSword = 7;  // kind 7
constexpr uint16_t kVest = 20;  // kind 11
constexpr uint16_t kCharm = 30; // kind 13
// Tab 2 (18), 3 (15, 16), 4 (20), 5 (21), 6 (23-25).
constexpr uint16_t kQuartz = 105;
constexpr uint16_t kStone = 50;
constexpr uint16_t kFish = 53;
constexpr uint16_t kBook = 9; // kind 21 with flag 0x02: a book
constexpr uint16_t kGem = 60; // kind 23
// Arts: 1 heals one member (100 HP, EP 10), 2 heals the party (recipient
// kind 2, 50 HP, EP 20).
constexpr uint16_t kArtHeal = 1;
constexpr uint16_t kArtPartyHeal = 2;

void Load(const TempRoot& root, CItemProc& rules);

} // namespace camp_items
