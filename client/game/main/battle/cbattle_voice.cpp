// Battle voices: the short lines party characters speak when hit, at their
// turn, when helped, on a team rush, a retreat and a chained battle, each
// from a fixed table and on the speaker's own sound channel. Their voice
// packs stay in the pack cache for the whole battle. And the party member
// who speaks and poses at the victory.
#include <cstdint>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/ccc.h"
#include "system/debug_print.h"

namespace {

constexpr int kChannels = 18;
constexpr uint32_t kVoiceGap = 700; // ms between two damage voices of one row
constexpr uint8_t kVoicePackKind = 13;
constexpr int kVoiceSlotFirst = 44;
constexpr int kVoiceSlotLast = 64;
// 328 is 256 + 64 + 8 and so contains the kVoicePackLock bit. ReleaseVoicePacks has to clear that
// bit before it unloads a pack.
constexpr uint16_t kVoicePackFlags = 328;
constexpr uint16_t kVoicePackLock = 256;
constexpr int kVoiceActors = 18;
constexpr int32_t kSecondRowChapter = 6; // system work 4 that picks the second rows
constexpr uint32_t kFlagAutomatic = 0x20;
constexpr uint32_t kFlagVictoryVariant = 0x100;
constexpr uint32_t kFlagPinch = 0x40000000;
constexpr uint16_t kAlgoCast = 6;
constexpr uint16_t kAlgoCharge = 8;
constexpr uint32_t kReceiveRowChr = 0x31005000;

// Zero marks an unused place. Rows 10 to 18 are empty and rows from 20 on hold two voices. Used
// places must come first in a row, because PlayDamageVoice counts them and then indexes from the
// start.
constexpr uint16_t kDamageVoices[CBattle::kDamageVoiceRows][3] = {
    {1029, 1030, 1031},
    {1127, 1128, 1129},
    {1223, 1224, 1225},
    {1317, 1318, 1319},
    {1402, 1403, 1404},
    {1592, 1593, 1594},
    {1669, 1670, 1671},
    {1739, 1740, 1741},
    {1463, 1464, 1465},
    {1528, 1529, 1530},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {1966, 1967, 1968},
    {1925, 1926},
    {1799, 1800},
    {1829, 1830},
    {1876, 1877},
    {1895, 1896},
    {1944, 1945},
    {1848, 1849},
    {2119, 2120},
    {2123, 2124},
    {2127, 2128},
    {2131, 2132},
    {2135, 2136},
    {2139, 2140},
    {2143, 2144},
    {2147, 2148},
    {2151, 2152},
    {2155, 2156},
    {2159, 2160},
    {2163, 2164},
    {2167, 2168},
    {2171, 2172},
    {2175, 2176},
    {2180, 2181},
};

// The damage row of a character id; `second` where the chapter asks for it.
struct DamageRow {
    uint32_t chrId;
    uint8_t row;
    uint8_t second;
};
// Row numbers index kDamageVoices and also the two time arrays, so the three ids on row 25 share
// one voice gap. Id 0x31002200 uses row 22, or row 26 in the chapter named by kSecondRowChapter.
constexpr DamageRow kDamageRows[] = {
    {0x31000500, 5, 5},   {0x31000800, 8, 8},   {0x31005000, 19, 19}, {0x31002000, 20, 20},
    {0x31002100, 21, 21}, {0x31002200, 22, 26}, {0x31002300, 23, 23}, {0x31067400, 24, 24},
    {0x31089800, 25, 25}, {0x31089900, 25, 25}, {0x31089901, 25, 25}, {0x31030800, 27, 27},
    {0x31031700, 28, 28}, {0x31030900, 29, 29}, {0x31031800, 30, 30}, {0x31031000, 31, 36},
    {0x31031100, 32, 37}, {0x31031900, 33, 38}, {0x31031200, 34, 39}, {0x31031300, 40, 41},
    {0x31032600, 35, 42},
};

// Columns 0 to 3 are the ordinary lines, and columns 4 and 5 are used while kFlagPinch is set.
constexpr uint16_t kTurnVoices[10][6] = {
    {1000, 1001, 1002, 1003, 1004, 1005}, {1098, 1099, 1100, 1101, 1102, 1103},
    {1191, 1192, 1193, 1194, 1195, 1196}, {1287, 1288, 1289, 1290, 1291, 1292},
    {1381, 1382, 1383, 1384, 1385, 1386}, {1568, 1569, 1570, 1571, 1572, 1573},
    {1642, 1643, 1644, 1645, 1646, 1647}, {1715, 1716, 1717, 1718, 1719, 1720},
    {1442, 1443, 1444, 1445, 1446, 1447}, {1506, 1507, 1508, 1509, 1510, 1511},
};
constexpr uint16_t kLightDamageVoices[11] = {1029, 1127, 1223, 1317, 1402, 1592,
                                             1669, 1739, 1463, 1528, 1966};
constexpr uint16_t kTeamRushVoices[10] = {1044, 1142, 1238, 1332, 1408,
                                          1598, 1678, 1748, 1469, 1534};
constexpr uint16_t kReceiveVoices[11][3] = {
    {1034, 1033, 1072}, {1132, 1131, 1170}, {1228, 1227, 1222}, {1322, 1321, 1356},
    {1407, 1406, 1385}, {1597, 1596, 1573}, {1674, 1673, 1646}, {1744, 1743, 1719},
    {1468, 1467, 1446}, {1533, 1532, 1510}, {1980, 1979, 2001},
};
constexpr uint16_t kRetreatVoices[10][3] = {
    {1062, 1063, 1064}, {1160, 1161, 1162}, {1256, 1257, 1258}, {1350, 1351, 1352},
    {1423, 1424, 1425}, {1613, 1614, 1615}, {1696, 1697, 1698}, {1766, 1767, 1768},
    {1485, 1486, 1487}, {1549, 1550, 1551},
};
constexpr uint16_t kNextBattleVoices[10] = {1065, 1163, 1259, 1353, 1426,
                                            1616, 1699, 1769, 1488, 1552};
constexpr uint16_t kIndexedVoices[4] = {1095, 1188, 1284, 1290};
constexpr uint16_t kIndexedAlternative = 1378;

// Slots 0 to 17 each have a channel of their own; slot 18 would share channel 0.
int ChannelOf(const BtChrWork* actor)
{
    return actor->m_wNo % kChannels;
}

int32_t Play(const BtChrWork* actor, int32_t voice)
{
    ScriptSound::Current().PlayOnChannel(voice, 100, ChannelOf(actor), 0, 0);
    return voice;
}

// The key of the actor's voice pack, with its two remaps.
uint32_t VoicePackKey(const BtChrWork* actor)
{
    // The data id is tested first and overrides the pack id. Loading, touching and releasing all
    // build their key here, so a remapped pack is found again under the key it was loaded with.
    if (actor->m_dwDataId == 0x30031200 || actor->m_dwDataId == 0x30031300) {
        return 0x30131300;
    }
    return actor->m_dwPackId == 0x30131900 ? 0x30131000 : actor->m_dwPackId;
}

// The damage row of the actor; -1 outside the table.
int32_t DamageRowOf(const BtChrWork* actor, bool second)
{
    // The id table wins over the character number. An id missing from it falls back to the number
    // as row: character 3 uses row 3, while character 12 lands on an empty row and stays silent.
    for (const DamageRow& r : kDamageRows) {
        if (r.chrId == actor->m_dwChrId) {
            return second ? r.second : r.row;
        }
    }
    return actor->m_wChrNo < CBattle::kDamageVoiceRows ? actor->m_wChrNo : -1;
}

} // namespace

// Each row keeps two times, the last attempt and the last voice played. Rejected attempts refresh
// the first one, so a rapid series of hits stays quiet until 700 ms pass without an attempt.
void CBattle::PlayDamageVoice(const BtChrWork* actor, int32_t force)
{
    if (actor == nullptr) {
        return;
    }
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    const bool second = g != nullptr && g->m_SaveData.m_Chapter == kSecondRowChapter;
    const int32_t row = DamageRowOf(actor, second);
    if (row < 0) {
        return;
    }
    // Unsigned differences, so the clock's wrap never silences a row.
    const uint32_t now = g != nullptr ? g->m_Clock.m_dwTime : 0;
    // If a voice plays at 10000, a hit at 10300 is rejected. One at 10900 is rejected too, being
    // 600 ms after that attempt, and one at 11700 gets through. A nonzero force skips this test.
    if (force == 0 && now - m_adwVoiceAttempt[row] < kVoiceGap) {
        m_adwVoiceAttempt[row] = now;
        return;
    }
    // This gap applies even with force, so two voices of one row are at least 700 ms apart.
    if (now - m_adwVoicePlayed[row] < kVoiceGap) {
        m_adwVoiceAttempt[row] = now;
        return;
    }
    const uint16_t* voices = kDamageVoices[row];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        count += voices[i] != 0 ? 1 : 0;
    }
    // An empty row has count 0 and must not reach the modulo. The played time is left alone then,
    // since nothing was heard.
    if (count > 0) {
        const uint16_t voice = voices[CrtRand() % count];
        if (voice != 0) {
            Play(actor, voice);
        }
        m_adwVoicePlayed[row] = now;
    }
    m_adwVoiceAttempt[row] = now;
}

int32_t CBattle::PlayTurnVoice(const BtChrWork* actor)
{
    // Character numbers from 10 up are refused because kTurnVoices has ten rows. Petrify is taken
    // out of the disabling mask so that it can be answered separately below.
    if (actor == nullptr || actor->m_wAlgo == kAlgoCharge || actor->m_wAlgo == kAlgoCast ||
        IsGuestSlot(actor->m_wNo, 1) || actor->m_wChrNo >= 10 ||
        (actor->Conditions() & kCondConfusion) != 0 ||
        (actor->Conditions() & (kCondDisabling & ~kCondPetrify)) != 0) {
        return 0;
    }
    // Reached when petrify is the one disabling condition present; the actor then gives its light
    // damage voice instead of a turn line.
    if ((actor->Conditions() & kCondPetrify) != 0) {
        return PlayLightDamageVoice(actor);
    }
    const int index = (m_dwFlags & kFlagPinch) != 0 ? 4 + (CrtRand() & 1) : CrtRand() & 3;
    const uint16_t voice = kTurnVoices[actor->m_wChrNo][index];
    if (voice == 0) {
        return 0;
    }
    TouchVoicePack(actor);
    return Play(actor, voice);
}

// Accepts character numbers 0 to 10 and returns 0 for others, so ApplyTurnConditions can call it
// for any actor. The first ten entries equal the first voice of damage rows 0 to 9, and entry 10
// equals that of row 19.
int32_t CBattle::PlayLightDamageVoice(const BtChrWork* actor)
{
    if (actor == nullptr || actor->m_wChrNo > 10) {
        return 0;
    }
    const uint16_t voice = kLightDamageVoices[actor->m_wChrNo];
    if (voice == 0) {
        return 0;
    }
    DebugPrint("軽ダメージボイス %d\n", voice);
    return Play(actor, voice);
}

int32_t CBattle::PlayTeamRushVoice(const BtChrWork* actor)
{
    if (actor == nullptr || actor->m_wChrNo > 9) {
        return 0;
    }
    TouchVoicePack(actor);
    return Play(actor, kTeamRushVoices[actor->m_wChrNo]);
}

// Returns 0 even when a voice is played, so the result tells nothing about success.
// PlayRetreatVoice does the same.
int32_t CBattle::PlayReceiveVoice(const BtChrWork* actor, int32_t variant)
{
    if (actor == nullptr || variant < 0 || variant > 2) {
        return 0;
    }
    // The one special id is sent to the extra row 10; other characters use their number, so
    // numbers above 10 are refused below.
    const int row = actor->m_dwChrId == kReceiveRowChr ? 10 : actor->m_wChrNo;
    if (row > 10) {
        return 0;
    }
    TouchVoicePack(actor);
    Play(actor, kReceiveVoices[row][variant]);
    return 0;
}

int32_t CBattle::PlayRetreatVoice(const BtChrWork* actor, int32_t variant)
{
    if (actor == nullptr || actor->m_wChrNo > 9 || variant < 0 || variant > 2) {
        return 0;
    }
    TouchVoicePack(actor);
    Play(actor, kRetreatVoices[actor->m_wChrNo][variant]);
    return 0;
}

int32_t CBattle::PlayNextBattleVoice(const BtChrWork* actor, int32_t delay)
{
    if (actor == nullptr || actor->m_wChrNo > 9) {
        return 0;
    }
    TouchVoicePack(actor);
    const uint16_t voice = kNextBattleVoices[actor->m_wChrNo];
    // Passes 1 and the delay where the shared Play helper passes two zeros, which is why it is not
    // used here.
    ScriptSound::Current().PlayOnChannel(voice, 100, ChannelOf(actor), 1, delay);
    return voice;
}

// There is no actor here, so the index serves as the channel; 0 to 3 are also the channels of
// slots 0 to 3.
int32_t CBattle::PlayIndexedVoice(int32_t index, int32_t argument)
{
    if (index < 0 || index >= 4) {
        return 0;
    }
    uint16_t voice = kIndexedVoices[index];
    // 1290 is the entry at index 3, so the argument makes a difference for that index alone: 266
    // or 184 gives 1378 instead.
    if (voice == 1290 && (argument == 266 || argument == 184)) {
        voice = kIndexedAlternative;
    }
    ScriptSound::Current().PlayOnChannel(voice, 100, index % kChannels, 0, 0);
    return 0;
}

// Uses the battle's cache if set, else the global one. A pack that is not in the cache is not
// loaded here; the voice is then requested without it.
void CBattle::TouchVoicePack(const BtChrWork* actor)
{
    CCC* cache = m_pCCC != nullptr ? m_pCCC : (m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr);
    if (cache == nullptr) {
        return;
    }
    const int slot = cache->FindSlot(VoicePackKey(actor), 0, kVoicePackKind);
    if (slot >= 0) {
        cache->Touch(slot);
    }
}

// Loads the pack of an actor slot and waits for it, so the call blocks. Actors whose keys are
// equal after the remaps share one pack, and the second call returns early.
void CBattle::PreloadVoicePack(int32_t actor)
{
    CCC* cache = m_pCCC != nullptr ? m_pCCC : (m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr);
    if (cache == nullptr || actor < 0 || actor >= kActors) {
        return;
    }
    const uint32_t key = VoicePackKey(&m_aChrWork[actor]);
    // The picked slot is used just when the pack is not yet in memory; a negative result is
    // reported and the pack left out.
    const int slot = cache->PickSlot(kVoiceSlotFirst, kVoiceSlotLast, key, 0, kVoicePackKind);
    if (cache->IsOnMemory(key, 0, kVoicePackKind)) {
        return;
    }
    const uint32_t size = cache->GetPackSize(key, 0, kVoicePackKind);
    if (size == 0) {
        return;
    }
    if (slot < 0) {
        DebugPrint("CBattle::PreloadVoicePack(%d): no free slot of 44-64 for voice pack %x; not "
                   "loaded\n",
                   actor, key);
        return;
    }
    cache->Request(slot, key, 0, size, true, kVoicePackFlags, kVoicePackKind);
    cache->WaitSlot(slot);
}

void CBattle::ReleaseVoicePacks()
{
    CCC* cache = m_pCCC != nullptr ? m_pCCC : (m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr);
    if (cache == nullptr) {
        return;
    }
    for (int n = 0; n < kVoiceActors; ++n) {
        const BtChrWork& actor = m_aChrWork[n];
        if (actor.m_dwPackId == 0) {
            continue;
        }
        // The key the pack was loaded under, remaps included, so a locked
        // remapped pack does not outlive the battle.
        const int slot = cache->FindSlot(VoicePackKey(&actor), 0, kVoicePackKind);
        if (slot >= 0) {
            // The lock set at loading is removed first, so that the unload is not refused because
            // of it.
            cache->ClearFlags(slot, kVoicePackLock);
            cache->Unload(slot);
        }
    }
}

// Picks who speaks and which variant is used. Speaker and table are reset to -1 before the early
// return, so an automatic battle or one with nobody standing in slots 0 to 3 leaves no speaker
// from an earlier call.
void CBattle::ChooseVictorySpeaker()
{
    m_nSpeaker = -1;
    for (int32_t& entry : m_anVictoryTable) {
        entry = -1;
    }
    int32_t candidates[4] = {};
    int count = 0;
    for (int n = 0; n < 4; ++n) {
        if (!m_aChrWork[n].IsEmptySlot() && m_aChrWork[n].m_Status.m_dwHP > 0) {
            candidates[count++] = n;
        }
    }
    if ((m_dwFlags & kFlagAutomatic) != 0 || count == 0) {
        return;
    }
    m_nSpeaker = static_cast<int16_t>(candidates[CrtRand() % count]);
    m_nVictoryVariant = 0;
    // Drawn before the special character is looked up, so the same count of random numbers is used
    // whichever way the choice goes.
    const int r = CrtRand() % 4;
    const uint8_t special = FindSpecialChr(0);
    // The first match decides: the flag gives variant 4, advantage 1 or 3 gives 3, and advantage 4
    // gives 2. Otherwise one draw in four gives 1 and the rest stay at 0.
    if (special == kNoActor) {
        if ((m_dwFlags & kFlagVictoryVariant) != 0) {
            m_nVictoryVariant = 4;
        } else if (m_nAdvantageKind == 1 || m_nAdvantageKind == 3) {
            m_nVictoryVariant = 3;
        } else if (m_nAdvantageKind == 4) {
            m_nVictoryVariant = 2;
        } else if (r == 3) {
            m_nVictoryVariant = 1;
        }
    } else {
        // A special character replaces the random speaker without an HP test and keeps variant 0.
        // The search covers slots 0 to 15, so the speaker may lie outside the first four.
        m_nSpeaker = special;
    }
    // The first four slots are set to 1 before the speaker is set to 0; the reverse order would
    // overwrite the speaker's mark.
    for (int n = 0; n < 4; ++n) {
        m_aChrWork[n].m_byChainState = 1;
    }
    m_aChrWork[m_nSpeaker].m_byChainState = 0;
}
