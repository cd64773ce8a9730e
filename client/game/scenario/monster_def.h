#pragma once

#include <cstdint>

// The scene's monster records, read little-endian field by field from the
// scenario file: the 32-byte placement record of each symbol and the first
// 24 bytes of its battle set-up (the behaviour the field reads).

// A monster placement record.
struct MonsterDef {
    static constexpr uint32_t kSize = 32;

    int32_t m_nX; // spawn position in thousandths
    int32_t m_nZ;
    int32_t m_nY;
    uint16_t m_wYaw; // degrees
    int16_t m_nChrFlags;
    uint16_t m_wBattleSet;   // file offset of the battle set-up
    uint16_t m_wDefeatFlag;  // scenario flag set when defeated; 0 none
    uint8_t m_bySprite;      // the sprite id is this + 64
    uint8_t m_byUnused;
    uint8_t m_byScriptSlot;  // 255 none
    uint8_t m_byScriptFunction;
    int32_t m_nAnime1; // animation-table entries
    int32_t m_nAnime2;
};

// The behaviour block: the head of a battle set-up, also kept in the
// symbol's object work.
struct MonsterBehaviour {
    static constexpr uint32_t kSize = 24;
    // Bits of m_wFlags.
    static constexpr uint16_t kNoTouch = 0x200;
    static constexpr uint16_t kNeverDefeated = 0x400;
    static constexpr uint16_t kNoCritical = 0x800;
    // AI types.
    static constexpr uint8_t kStationary = 0;
    static constexpr uint8_t kRoaming = 1;

    uint16_t m_wFlags;
    uint8_t m_byLevel;
    uint8_t m_byViewHalfAngle; // degrees
    uint8_t m_byWanderRadius;
    uint8_t m_byAiType;
    int16_t m_nSpeed; // move speed x 1000
    uint16_t m_wBattleField;
    int32_t m_nDropTable; // file offset of the 7-byte crystal drop table; 0 none
};

// A monster animation entry of the scene (a 12-byte move-data record):
// speed in thousandths, then the frame list. The count is kept within the
// record's eight frame bytes.
struct MonsterAnimeEntry {
    static constexpr uint32_t kSize = 12;
    static constexpr uint8_t kMaxFrames = 8;

    uint16_t m_wSpeed;
    uint8_t m_byCount;
    uint8_t m_abFrame[kMaxFrames];
};

// The records from their bytes (kSize bytes each, checked by the caller).
MonsterDef ReadMonsterDef(const uint8_t* bytes);
MonsterBehaviour ReadMonsterBehaviour(const uint8_t* bytes);
MonsterAnimeEntry ReadMonsterAnimeEntry(const uint8_t* bytes);

// Advances a monster animation by one step: timer (10 units per frame of
// the list) += speed / 1000 x stepMs x 0.1, wrapped to the list, and answers
// the frame it reaches. An entry without frames keeps `frame`.
uint16_t StepMonsterAnime(const MonsterAnimeEntry& entry, float* timer, float stepMs,
                          uint16_t frame);
