/*
 * Turns raw scenario bytes into monster structs and steps a symbol's animation. The three readers
 * pick little-endian values from fixed offsets and test no bounds, so the caller must supply a
 * whole record. StepMonsterAnime then works on an entry that was read here, with the running time
 * kept by the caller.
 */
#include "game/scenario/monster_def.h"

#include "system/le_bytes.h"

MonsterDef ReadMonsterDef(const uint8_t* bytes)
{
    MonsterDef def{};
    def.m_nX = static_cast<int32_t>(ReadLE32(bytes + 0));
    def.m_nZ = static_cast<int32_t>(ReadLE32(bytes + 4));
    def.m_nY = static_cast<int32_t>(ReadLE32(bytes + 8));
    def.m_wYaw = ReadLE16(bytes + 12);
    def.m_nChrFlags = static_cast<int16_t>(ReadLE16(bytes + 14));
    def.m_wBattleSet = ReadLE16(bytes + 16);
    def.m_wDefeatFlag = ReadLE16(bytes + 18);
    def.m_bySprite = bytes[20];
    def.m_byUnused = bytes[21];
    def.m_byScriptSlot = bytes[22];
    def.m_byScriptFunction = bytes[23];
    def.m_nAnime1 = static_cast<int32_t>(ReadLE32(bytes + 24));
    def.m_nAnime2 = static_cast<int32_t>(ReadLE32(bytes + 28));
    return def;
}

MonsterBehaviour ReadMonsterBehaviour(const uint8_t* bytes)
{
    MonsterBehaviour b{};
    // Bytes 3, 4, 12 to 15 and 20 to 23 are not carried over.
    b.m_wFlags = ReadLE16(bytes + 0);
    b.m_byLevel = bytes[2];
    b.m_byViewHalfAngle = bytes[5];
    b.m_byWanderRadius = bytes[6];
    b.m_byAiType = bytes[7];
    b.m_nSpeed = static_cast<int16_t>(ReadLE16(bytes + 8));
    b.m_wBattleField = ReadLE16(bytes + 10);
    b.m_nDropTable = static_cast<int32_t>(ReadLE32(bytes + 16));
    return b;
}

MonsterAnimeEntry ReadMonsterAnimeEntry(const uint8_t* bytes)
{
    MonsterAnimeEntry entry{};
    entry.m_wSpeed = ReadLE16(bytes + 0);
    entry.m_byCount = bytes[3] < MonsterAnimeEntry::kMaxFrames ? bytes[3]
                                                                : MonsterAnimeEntry::kMaxFrames;
    // All eight frame bytes are copied whatever the count; only those below the count are played.
    for (int i = 0; i < MonsterAnimeEntry::kMaxFrames; ++i) {
        entry.m_abFrame[i] = bytes[4 + i];
    }
    return entry;
}

uint16_t StepMonsterAnime(const MonsterAnimeEntry& entry, float* timer, float stepMs,
                          uint16_t frame)
{
    *timer += static_cast<float>(entry.m_wSpeed) / 1000.0f * stepMs * 0.1f;
    // Leaving here also keeps the wrap loop from running forever on a span of 0.
    if (entry.m_byCount == 0) {
        return frame;
    }
    const float span = static_cast<float>(entry.m_byCount) * 10.0f;
    while (*timer >= span) {
        *timer -= span;
    }
    // With 4 frames the span is 40, so a timer of 45 wraps to 5 and gives entry 0, while 25 gives
    // entry 2.
    const int at = static_cast<int>(*timer) / 10;
    return entry.m_abFrame[at >= 0 && at < entry.m_byCount ? at : 0];
}
