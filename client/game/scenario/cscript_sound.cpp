// The scene's sound-file list for the sound layer and the BGM replacement
// table scripts use to substitute one piece of music for another.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "platform/handheld_sound.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Eight pairs of four bytes take up the first 32 bytes of m_KeptBytes9.
constexpr int kBgmPairs = 8;
constexpr int kSceneEffects[] = {0, 1, 2, 3, 4, 5, 70};
constexpr int kSceneEffectCount = sizeof(kSceneEffects) / sizeof(kSceneEffects[0]);

// Pair n of the replacement table (from, to), kept in the save data.
int16_t PairFrom(const CSSaveData& save, int n)
{
    // Each pair is two little-endian 16-bit numbers, so pair 3 has its "from" at bytes 12-13 and
    // its "to" at bytes 14-15.
    return static_cast<int16_t>(ReadLE16(save.m_KeptBytes9 + 4 * n));
}

int16_t PairTo(const CSSaveData& save, int n)
{
    return static_cast<int16_t>(ReadLE16(save.m_KeptBytes9 + 4 * n + 2));
}

// Writes the bytes low half first, the order ReadLE16 expects back, so the saved table does not
// depend on the byte order of the machine.
void SetPair(CSSaveData& save, int n, int16_t from, int16_t to)
{
    uint8_t* pair = save.m_KeptBytes9 + 4 * n;
    pair[0] = static_cast<uint8_t>(from);
    pair[1] = static_cast<uint8_t>(static_cast<uint16_t>(from) >> 8);
    pair[2] = static_cast<uint8_t>(to);
    pair[3] = static_cast<uint8_t>(static_cast<uint16_t>(to) >> 8);
}

} // namespace

// A "from" of 0 marks a free pair, and 0, 0 empties the whole table. When all eight pairs hold
// other music the table stays as it was and a debug line is printed.
void CScript::SetBgmReplace(int16_t from, int16_t to)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    if (from == 0 && to == 0) {
        std::memset(save.m_KeptBytes9, 0, sizeof(save.m_KeptBytes9));
        return;
    }
    for (int n = 0; n < kBgmPairs; ++n) {
        // Pairs fill from the front and are cleared together, so an existing entry for the same
        // music is met before the first free pair and is overwritten instead of doubled.
        if (PairFrom(save, n) == from || PairFrom(save, n) == 0) {
            SetPair(save, n, from, to);
            return;
        }
    }
    DebugPrint("replace bgm is failed\n");
}

// Returns 0 when the music has no entry, so a caller cannot tell that from a stored replacement of
// 0.
int16_t CScript::GetBgmReplace(int16_t from) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    for (int n = 0; n < kBgmPairs; ++n) {
        if (PairFrom(save, n) == from) {
            return PairTo(save, n);
        }
    }
    return 0;
}

// Builds one block of fixed-size name slots: slot 0 stays empty, slots 1-7 hold the scene effects,
// then come the battle packs and last the battle map, if there is one. With 3 packs and a map that
// makes 1 + 7 + 3 + 1 = 12. The block is handed out through list and is not released here; a
// failed allocation gives a null list and a count of 0.
int CScript::LoadMapSE(char** list, int* count)
{
    CGlobal& g = *g_pGlobal;
    const char* battleMap = g.m_PreLoader.GetBattleMapName();
    const bool withMap = battleMap[0] != '\0';
    // A null buffer with index -1 asks for the number of packs; a negative answer counts as none,
    // so it cannot shrink the block.
    const int packs = std::max<int32_t>(0, CBattle::GetBattlePackName(nullptr, -1));
    const int total = 1 + kSceneEffectCount + packs + (withMap ? 1 : 0);
    auto* names = static_cast<char*>(CPU::New(total * kSoundNameBytes, "mapse"));
    if (names == nullptr) {
        *list = nullptr;
        *count = 0;
        return 0;
    }
    // The zero fill is what makes slot 0 an empty name, which SendSoundNames passes over.
    std::memset(names, 0, static_cast<size_t>(total) * kSoundNameBytes);
    for (int i = 0; i < kSceneEffectCount; ++i) {
        char relative[32];
        std::snprintf(relative, sizeof(relative), "se/yr7se%03d.vag", kSceneEffects[i]);
        char* entry = names + (1 + i) * kSoundNameBytes;
        std::snprintf(entry, kSoundNameBytes, "%s", g.m_Window.MakeDataPath(relative));
        if (g.m_SoundArc.IsLoaded(entry) == 2) {
            g.m_Se.SoundEffectPlay(kSceneEffects[i], 0, 3, 100, 0, 35, 0);
        }
    }
    // The party's battle packs follow the effects, so that a battle
    // started from this scene finds its sound banks already known.
    for (int i = 0; i < packs; ++i) {
        char relative[kSoundNameBytes] = {};
        CBattle::GetBattlePackName(relative, i);
        std::snprintf(names + (1 + kSceneEffectCount + i) * kSoundNameBytes, kSoundNameBytes, "%s",
                      g.m_Window.MakeDataPath(relative));
    }
    if (withMap) {
        char relative[40];
        std::snprintf(relative, sizeof(relative), "cclm/battle0/%s.bcm", battleMap);
        // The map takes the slot right after the packs: with 3 packs total is 12 and 1 + 7 + 3 =
        // 11 is the last index.
        std::snprintf(names + (total - 1) * kSoundNameBytes, kSoundNameBytes, "%s",
                      g.m_Window.MakeDataPath(relative));
    }
    *list = names;
    *count = total;
    return total;
}

// Loads a bank for each name that is neither empty nor a vag file, in list order. A null list
// sends nothing.
int CScript::SendSoundNames(const char* list, int count)
{
    for (int i = 0; list != nullptr && i < count; ++i) {
        const char* name = list + i * kSoundNameBytes;
        const size_t length = strnlen(name, kSoundNameBytes);
        // The length test comes first because a name under three characters would make the suffix
        // pointer start before its slot.
        if (length == 0 || (length >= 3 && strncasecmp(name + length - 3, "vag", 3) == 0)) {
            continue;
        }
        HandheldSoundLoadBank(name);
    }
    return 0;
}
