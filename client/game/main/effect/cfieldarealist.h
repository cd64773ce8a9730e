#pragma once

#include <cstdint>

class CGlobal;
class CSSaveData;
struct ChrWork;

// Invisible areas of the field that hurt or heal the party members standing
// in them, or start one of the map's placement effects from time to time.
// Character positions are scene order: a1/b1 compare with the height (p2),
// a2/b2 with p1.
class CFieldAreaList {
public:
    static constexpr int kAreas = 32;
    static constexpr int kParams = 4;
    static constexpr uint16_t kHitCooldown = 500;

    // Actions.
    static constexpr uint8_t kDamage = 1;
    static constexpr uint8_t kPlacement = 2;
    static constexpr uint8_t kHeal = 4;
    // Shapes; any other value is a box.
    static constexpr uint8_t kPoint = 0;
    static constexpr uint8_t kCylinder = 1;
    static constexpr uint8_t kBox = 2;
    static constexpr uint8_t kBelow = 3;
    // Flags.
    static constexpr uint16_t kShaped = 0x1;
    static constexpr uint16_t kTested = 0x2;

    struct Area {
        float a[3];
        float b[3];
        float timer;
        uint16_t flags; // 0: free
        uint16_t param[kParams];
        uint8_t action;
        uint8_t shape;
    };

    // Links the global object and its save data; every area free.
    void Init();
    // Defines area `index` (false for 32 or more); a box's corners are
    // ordered.
    bool SetArea(int32_t index, uint8_t action, uint16_t flags, uint16_t param0, uint16_t param1,
                 uint8_t shape, float a0, float a1, float a2, float b0, float b1, float b2);
    // Kind 0 sets flag bits, 1 clears them, 2 sets param[value] = value2.
    // An area index of 32 or more or a param index of 4 or more is ignored
    // (logged).
    void ModifyArea(int32_t index, int32_t kind, uint32_t value, uint32_t value2);
    // Each periodic area draws its next interval.
    void RollValues();
    // The front party members against the tested areas, once a frame.
    void HitTest(float elapsed);
    // The periodic areas' timers, once a frame.
    void UpdatePeriodic(float elapsed);
    void Apply(int32_t member, int32_t area, float elapsed);
    // Member `member` loses `damage` HP (never down to 0 from above it) and
    // cannot be hit again for `cooldown` scaled by the difficulty; nothing
    // while its cooldown runs or save-data mode bit 0x80 is set.
    void DamageChr(int32_t member, uint16_t damage, uint32_t cooldown);
    // Member `member` regains `percent` % of its HP and CP maximum.
    void HealChr(int32_t member, uint16_t percent, uint32_t cooldown);
    // Whether `area`'s shape holds the scene-order point p.
    static bool Contains(const Area& area, float p0, float p1, float p2);

    CGlobal* m_pGlobal = nullptr;
    CSSaveData* m_pSaveData = nullptr;
    Area m_aArea[kAreas] = {};

private:
    void Roll(Area& area);
};
