#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CCampBase;
class CCampMenu;

// The narrow panel at the left of the camp pages with one member's full
// parameters: name plate, level, HP, EP and CP with gauges, the nine combat
// values and the experience. While an equipment candidate or a quartz is
// under the cursor every value is shown as it would be with it, coloured
// and marked where it differs. With a camp owner it also draws the member strip.
class CCampStatusWindow : public CYr6Window {
public:
    // Display modes (the window's help mode).
    static constexpr uint8_t kPlain = 0;
    static constexpr uint8_t kQuartzPreview = 1;
    static constexpr uint8_t kEquipPreview = 2;
    static constexpr uint8_t kFormation = 3;
    static constexpr int kCombatValues = 9;

    // The values a preview compares: STR, DEF, ATS, ADF, DEX, AGL, MOV, SPD
    // and the ninth value, the DEX and AGL rates, maximum HP and EP.
    struct Values {
        int16_t combat[kCombatValues];
        int16_t dexRate;
        int16_t aglRate;
        uint32_t maxHp;
        uint16_t maxEp;
    };

    // Binds the owners (the camp, or none and the block the shop begins
    // with), then opens the window unfocused at (1, 44) and lists it.
    void Open(CCampMenu* camp, CCampBase* second, uint8_t mode);
    // The fade step sliding in from x -39 to 1.
    void Update() override;
    // Everything, relative to the window position; the arguments are not
    // used.
    void DrawText(int32_t x, int32_t y) override;

    // The party list the window reads: the camp's, else the second owner's.
    CCampBase* Source() const;
    // The member shown: the selected entry's character (in the formation
    // mode the member under the formation's cursor), or CampPartyEntry's
    // empty id when there is none or it has no parameters.
    uint16_t ShownChr() const;
    // Recomputes `chr`'s parameters and reads the current values, then the
    // preview values of the candidate under the cursor (the current ones
    // when nothing is previewed). The member's equipment, HP and EP are as
    // before afterwards.
    void ReadValues(uint16_t chr, Values* now, Values* preview);
    // The colour of a preview value against the current one: masked with
    // 0xFFFF0000 when lower, 0xFF00FFFF when higher.
    static uint32_t CompareColour(int64_t now, int64_t preview, uint32_t colour);
    // The experience still needed after `exp` at `level`: 0 at the top
    // level, whose next threshold is 0.
    static uint32_t ExpToNext(uint16_t level, uint32_t exp);
    // The width of an 88-pixel gauge at value / maximum; 0 (no bar) for a
    // maximum of 0.
    static int32_t GaugeWidth(uint32_t value, uint32_t maximum);
    // The arrow of a changed combat value: icon 53 lower, 54 higher, -1 none.
    static int32_t ArrowIcon(int64_t now, int64_t preview);

    CCampMenu* m_pCamp = nullptr;
    CCampBase* m_pSecond = nullptr;

private:
    // The display mode of the work block (plain without one).
    uint8_t EffectiveMode() const;
    // The values with the quartz list's highlighted quartz in the slot
    // under the corvane cursor, while both menus are set up.
    void ReadQuartzPreview(CCampBase& base, uint16_t chr, Values* preview);
    void DrawLabels(int32_t x, int32_t y, uint32_t colour) const;
    void DrawMember(int32_t x, int32_t y, uint32_t colour, uint16_t chr);
};
