#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The battle result window that lists the items won (mode 0, from the
// battle's drop list) or announces a craft a member has just learned
// (mode 1). It drops in from y 64 and rests at y 100.
class CBTResultItem : public CYr6Window {
public:
    static constexpr int32_t kModeItems = 0;
    static constexpr int32_t kModeLearned = 1;
    static constexpr int kDrops = 8;

    // Mode 1: `value` is the craft, `value2` the character; mode 0 lists
    // the battle's drops.
    void Open(int32_t value, int32_t value2, int32_t mode);
    void Update() override;
    void Draw() override;
    void DrawWindowFrame() override;
    void DrawContents();

    // Whether a drop entry counts: an item (neither 0 nor 0xFFFF) and a
    // count.
    static bool IsDrop(const uint16_t entry[2]);
    // The counted entries of the battle's drop list.
    static int32_t CountDrops(const uint16_t (*drops)[2]);

    int32_t m_nValue = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nMode = kModeItems;

private:
    const uint16_t (*Drops() const)[2];
};
