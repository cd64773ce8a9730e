#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"
#include "game/main/menu/cyr6window.h"
#include "system/cvector.h"

// The battle result window of the seven Vyrite kinds: the player's totals,
// the gains and an animation in which shards of each kind drop into their
// column, bounce and pile up while a small gauge per kind fills.
class CBTResultVyrite : public CYr6Window {
public:
    static constexpr int kKinds = 7;
    static constexpr int kRows = 20;
    static constexpr int32_t kOpenX = 18;
    static constexpr int32_t kOffScreenX = 480;

    // `gains` are the battle's seven gains, read while the window lives.
    void Open(const uint16_t* gains);
    // The fade, the slide from x 480 to 18, then one step of the shards.
    void Update() override;
    // One step of `step` ms while the window is open: the next spawn slot,
    // the gauges and the shards' fall. A step of 0 or less (a paused
    // clock) changes nothing.
    void StepDrop(float step);
    void Close() override;
    void Destroy() override;
    void Draw() override;
    void DrawContents();
    // The battle moves on when this or an advance input says so.
    int32_t IsDropDone() const { return 1; }

    // The shards of a gain: large ones worth 10 first, then small ones worth
    // 1, at most 20 in all.
    static int32_t LargeShards(uint16_t gain);
    static int32_t SmallShards(uint16_t gain);
    // The gauge's fill height for a counter.
    static int32_t GaugeHeight(uint16_t counter);
    bool HasShard(int kind, int row) const;
    bool IsLarge(int kind, int row) const;

    uint8_t m_byRow = 0;
    float m_fSpawnTimer = 0.0f;
    float m_afX[kKinds][kRows] = {};
    float m_afY[kKinds][kRows] = {};
    float m_afRotation[kKinds][kRows] = {};
    uint16_t m_awCounter[kKinds] = {};
    uint8_t m_byColumn = 0;
    CAnimeSprite m_aaShard[kKinds][kRows];
    CVector m_aavVelocity[kKinds][kRows];

private:
    uint16_t Gain(int kind) const;
    void SpawnNext(float step);
    void MoveShard(int kind, int row, float step);

    const uint16_t* m_pGains = nullptr;
    bool m_abSettled[kKinds][kRows] = {};
};
