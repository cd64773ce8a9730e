// The rules of the one boss that decides by fixed rules (AI mode 10)
// instead of think chains: HP stages, two forms, damage flags, per-pattern
// cooldowns and random chances over the entries of its own AI table. Beside
// them the boss's stage (the floor and light parts of the battle map and the
// cells a fallen floor blocks) and its second texture set.
//
// The rule state lives in the boss's script values so that its scripts
// see it: word 0 the counter stance; word 2 form, alternation counter,
// alternation phase, HP stage; word 3 the count of pattern 6, a spare byte
// and the 16-bit HP mark; word 4 the count of pattern 8, the first form's
// damage flag, the count of pattern 7, the second form's damage flag;
// words 5-7 the cooldowns of patterns 0-9, a byte each. Bytes are read and
// written by value, lowest byte first, whatever the host's byte order.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"
#include "graphics/ctexmgr.h"
#include "host/system/crt_rand.h"
#include "host/window/host_window.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

constexpr uint32_t kBossMonster = 0x30089900;
constexpr uint32_t kStageLeft = 0x30069600;
constexpr uint32_t kStageRight = 0x30061600;
constexpr uint32_t kSummonMonster = 0x30070100;
constexpr uint32_t kSpecialSymbol = 0x31089901;

// Script-value words and byte places of the rule state.
constexpr int kWordStance = 0;
constexpr int kWordForm = 2;
constexpr int kWordHpMark = 3;
constexpr int kWordCounts = 4;
constexpr int kWordCooldowns = 5;
enum : int { kByteForm = 0, kByteAltCount = 1, kByteAltPhase = 2, kByteStage = 3 };
enum : int { kByteCount6 = 0, kByteMarkLow = 2, kByteMarkHigh = 3 };
enum : int { kByteCount8 = 0, kByteDamaged0 = 1, kByteCount7 = 2, kByteDamaged1 = 3 };

constexpr uint16_t kHpMarkMax = 0xFFFF;
constexpr int kPatterns = 10;
constexpr int kCraftEntryBase = 80;
constexpr uint16_t kAlgoArt = 7;
constexpr uint16_t kAlgoCraft = 9;
constexpr int kChargeAt = 12;
constexpr uint8_t kPlacedShape = 10;
constexpr uint16_t kBodyRuleFlag = 0x1;

constexpr uint16_t kRecoveryTurns = 4;
constexpr int16_t kRecoveryValue = 3;

uint8_t GetByte(const BtChrWork* actor, int word, int place)
{
    // The shift is done on the unsigned value, so a negative script value brings no sign bits into
    // the byte.
    return static_cast<uint8_t>(static_cast<uint32_t>(actor->m_anScriptValue[word]) >> (8 * place));
}

void SetByte(BtChrWork* actor, int word, int place, uint8_t value)
{
    uint32_t w = static_cast<uint32_t>(actor->m_anScriptValue[word]);
    w &= ~(0xFFu << (8 * place));
    w |= static_cast<uint32_t>(value) << (8 * place);
    actor->m_anScriptValue[word] = static_cast<int32_t>(w);
}

uint16_t HpMark(const BtChrWork* actor)
{
    return static_cast<uint16_t>(GetByte(actor, kWordHpMark, kByteMarkLow) |
                                 GetByte(actor, kWordHpMark, kByteMarkHigh) << 8);
}

// The HP mark has only 16 bits, so HP is capped before it is stored or compared: 70000 becomes
// 65535. Both sides of a comparison must go through here.
uint16_t ClampedHp(uint32_t hp)
{
    return hp >= kHpMarkMax ? kHpMarkMax : static_cast<uint16_t>(hp);
}

uint8_t Cooldown(const BtChrWork* actor, int pattern)
{
    // Four patterns share a word, so pattern 6 is byte 2 of word 6.
    return GetByte(actor, kWordCooldowns + pattern / 4, pattern % 4);
}

void SetCooldown(BtChrWork* actor, int pattern, uint8_t value)
{
    SetByte(actor, kWordCooldowns + pattern / 4, pattern % 4, value);
}

float HpRate(const BtChrWork* actor)
{
    const PartyParameter& s = actor->m_Status;
    // A maximum of 0 gives rate 0, which passes every "at or below" HP test in the rules.
    return s.m_dwMaxHP == 0 ? 0.0f : static_cast<float>(s.m_dwHP) / static_cast<float>(s.m_dwMaxHP);
}

// Bit 14 of one draw of the C run time's generator: a random 0 or 1.
uint8_t RandomBit()
{
    return static_cast<uint8_t>(CrtRand() >> 14 & 1);
}

int32_t Roll()
{
    return CYr6Calc::RandN(100);
}

// The damage flag that hits: a chance of 20 (15 after the first use) and
// 25 more while the flag is set.
bool RollDamagedPattern(uint8_t count, bool flagged)
{
    const int32_t chance = (count == 0 ? 20 : 15) + (flagged ? 25 : 0);
    return Roll() < chance;
}

// A side's areas on the grid; side 2 has two rectangles.
struct Area {
    int x0, y0, x1, y1;
};
// Corners are inclusive. Sides 0 and 1 hold their one rectangle twice so that loops can run over
// two entries for any side; blocking the same cells twice just writes the same value again.
constexpr Area kSideAreas[3][2] = {
    {{1, 3, 4, 13}, {1, 3, 4, 13}},
    {{12, 3, 15, 13}, {12, 3, 15, 13}},
    {{5, 3, 11, 4}, {3, 1, 13, 2}},
};
constexpr const char* kFloorParts[3] = {"floor_l", "floor_r", "floor_f"};
constexpr const char* kLightParts[3] = {"light_l", "light_r", "light_f"};

bool InArea(int side, int x, int y)
{
    for (const Area& a : kSideAreas[side]) {
        if (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1) {
            return true;
        }
    }
    return false;
}

bool SameKey(const char* key, const char* name)
{
    return key != nullptr && std::strcmp(key, name) == 0;
}

// The override keys "1"-"9" and "0" in the order they are read, and the
// pattern each selects.
struct OverrideKey {
    HostKey key;
    int32_t value;
};
constexpr OverrideKey kOverrideKeys[] = {
    {HostKey::Digit1, 0}, {HostKey::Digit2, 1},  {HostKey::Digit3, 2}, {HostKey::Digit4, 5},
    {HostKey::Digit5, 4}, {HostKey::Digit6, 9},  {HostKey::Digit7, 6}, {HostKey::Digit8, 8},
    {HostKey::Digit9, 7}, {HostKey::Digit0, -1},
};

constexpr const char* kSpecialTextures[] = {"899_0", "899_1", "899_2", "899_3", "899_4", "wing_p"};

} // namespace

// Sets the starting cooldowns and takes current HP as the mark BossThink measures damage against.
// BossThink lowers cooldowns before it tests them, so a start value of 2 keeps pattern 2 out of
// the first counted turn and frees it on the second.
void CBattle::InitBossRules(BtChrWork* actor)
{
    SetByte(actor, kWordForm, kByteAltPhase, RandomBit());
    SetByte(actor, kWordHpMark, kByteCount6, 0);
    SetCooldown(actor, 2, 2);
    SetCooldown(actor, 4, 4);
    SetCooldown(actor, 5, 3);
    SetCooldown(actor, 9, 3);
    if (actor->m_pBody != nullptr) {
        actor->m_pBody->m_wFlags |= kBodyRuleFlag;
    }
    const uint16_t mark = ClampedHp(actor->m_Status.m_dwHP);
    SetByte(actor, kWordHpMark, kByteMarkLow, static_cast<uint8_t>(mark));
    SetByte(actor, kWordHpMark, kByteMarkHigh, static_cast<uint8_t>(mark >> 8));
}

bool CBattle::IsBossCounterStance(const BtChrWork* actor) const
{
    return actor->m_anScriptValue[kWordStance] != 0;
}

// Tries one entry of the AI table: entry n for an art, entry 80 + n for a craft. It gives 0 when
// the entry's condition or its target search fails. With testOnly it gives the number of candidate
// targets and decides nothing; otherwise it commits the action and gives 1.
int32_t CBattle::BossTryEntry(BtChrWork* actor, int32_t art, int32_t n, bool testOnly)
{
    const bool isArt = art != 0;
    const int32_t index = isArt ? n : kCraftEntryBase + n;
    BtAiEntry* entry = GetAiEntry(actor, index);
    const uint16_t id = entry->ActionId();
    const uint16_t kind = isArt ? kActArt : kActCraft;
    const uint16_t base = isArt ? kAlgoArt : kAlgoCraft;
    if (isArt) {
        SetActionMagic(actor, id, n);
    } else {
        SetActionCraft(actor, id, n);
    }
    // Kind and id are set before the checks, so a failed or test-only try leaves them on the
    // actor. A later try overwrites them.
    actor->m_wActKind = kind;
    actor->m_wActId = id;
    if (TestThinkCondition(actor, entry) == 0 ||
        ThinkTarget(actor, entry->TargetKind(), id, kind, entry) == 0) {
        return 0;
    }
    if (testOnly) {
        MakeTargetList(actor, kind, false);
        return m_wCandidateCount;
    }
    actor->m_wAction = id;
    actor->m_byCastFunc = entry->CastFunc();
    actor->m_byActFunc = entry->ActFunc();
    const uint8_t* record = GetMagicData(actor, id);
    const int16_t charge =
        record != nullptr ? static_cast<int16_t>(ReadLE16(record + kChargeAt)) : 0;
    uint16_t algo = base;
    // An action with a charge value starts one algorithm lower, 6 instead of 7 for an art and 8
    // instead of 9 for a craft, and has its area marked first. A nonzero charge also proves that
    // record isn't null, which the read of byte 5 relies on.
    if (charge != 0) {
        const bool placed = record[5] >= kPlacedShape;
        SetAreaMarker(actor->m_wNo, placed ? kTgtAreaCell : actor->m_awTarget[0], 1);
        algo = static_cast<uint16_t>(base - 1);
    }
    actor->m_nDecidedAlgo = static_cast<uint8_t>(algo);
    SetAlgo(algo, actor);
    return 1;
}

// Moves the boss from form 0 to form 1, once, at 40 percent HP or less. BossTryEntry must stay the
// last test because it commits craft entry 83 when it succeeds; if it fails, the form is unchanged
// and the switch is tried again on a later turn.
bool CBattle::BossFormSwitch(BtChrWork* actor, int32_t* switched)
{
    *switched = 0;
    if (GetByte(actor, kWordForm, kByteForm) != 0 || HpRate(actor) > 0.4f ||
        BossTryEntry(actor, 0, 3, false) == 0) {
        return false;
    }
    SetByte(actor, kWordForm, kByteForm, 1);
    // The new form starts with no damage remembered from the old one, and the cooldown of 2 keeps
    // pattern 7 out of the next counted turn.
    SetByte(actor, kWordCounts, kByteDamaged0, 0);
    SetByte(actor, kWordCounts, kByteDamaged1, 0);
    SetCooldown(actor, 7, 2);
    return true;
}

// Decides the boss's turn in a fixed order: note heavy damage, play a due HP stage, count
// cooldowns down, end the stance, switch form, then take the override or a chosen pattern. If the
// entry picked can't be used, ThinkDefault decides instead.
void CBattle::BossThink(BtChrWork* actor)
{
    const float r = HpRate(actor);
    int32_t summons = 0;
    // Only slots 8 to 15 are searched for summoned units.
    for (int n = 8; n < 16; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && unit.m_dwDataId == kSummonMonster) {
            ++summons;
        }
    }
    const uint8_t form = GetByte(actor, kWordForm, kByteForm);
    // Both values are capped to 16 bits. With a mark and maximum of 50000 and 44000 HP left,
    // damage is 6000, a rate of 0.12, and the current form's flag is set. HP above the mark gives
    // a negative number and sets nothing.
    const int32_t damage = HpMark(actor) - ClampedHp(actor->m_Status.m_dwHP);
    if (damage > 0 && actor->m_Status.m_dwMaxHP != 0 &&
        static_cast<float>(damage) / static_cast<float>(actor->m_Status.m_dwMaxHP) >= 0.1f) {
        SetByte(actor, kWordCounts, form == 0 ? kByteDamaged0 : kByteDamaged1, 1);
    }

    uint8_t cooldown = 2;
    int32_t pattern = -1;
    int32_t art = 0;
    const uint8_t stage = GetByte(actor, kWordForm, kByteStage);
    // The lowest threshold is tested first, so a large drop skips stages: going from stage 0
    // straight to 15 percent HP plays only stage 3. The stage is stored before the entry is tried,
    // so a stage whose entry fails isn't repeated. The numbers 4 to 6 here are art entries, not
    // craft patterns.
    if (stage < 3 && r <= 0.2f) {
        SetByte(actor, kWordForm, kByteStage, 3);
        pattern = 6;
        art = 1;
    } else if (stage < 2 && r <= 0.7f) {
        SetByte(actor, kWordForm, kByteStage, 2);
        pattern = 5;
        art = 1;
    } else if (stage == 0 && r <= 0.9f) {
        SetByte(actor, kWordForm, kByteStage, 1);
        pattern = 4;
        art = 1;
    }

    // A turn taken by an HP stage skips all of this block, so cooldowns don't move and the form
    // can't switch on it.
    if (pattern < 0) {
        for (int p = 0; p < kPatterns; ++p) {
            const uint8_t c = Cooldown(actor, p);
            // Stopping at 0 keeps the byte from wrapping to 255, which would lock the pattern for
            // a very long time.
            if (c != 0) {
                SetCooldown(actor, p, static_cast<uint8_t>(c - 1));
            }
        }
        // Pattern 6 sets a cooldown of 5, which reads 4, 3, 2, 1 on the next counted turns. The
        // stance and its HP recovery therefore end on the fourth of them, while pattern 6 itself
        // is still locked.
        if (actor->m_anScriptValue[kWordStance] != 0 && Cooldown(actor, 6) <= 1) {
            actor->m_anScriptValue[kWordStance] = 0;
            ClearConditionSlot(actor, kCondHpRecovery);
        }
        int32_t switched = 0;
        // A successful switch has already committed its action, so trying another entry afterwards
        // would replace it.
        if (BossFormSwitch(actor, &switched)) {
            return;
        }
        // -1 means no override. A forced pattern skips the cooldown, count and chance rules, so
        // what BossChoosePattern would have prepared is done here: summons join for 2, the longer
        // cooldown for 6, and art entry 1 for 9.
        if (m_nBossOverride != -1) {
            pattern = m_nBossOverride;
            if (pattern == 2) {
                JoinSummons(actor, 0);
            } else if (pattern == 6) {
                cooldown = 5;
            } else if (pattern == 9) {
                pattern = 1;
                art = 1;
            }
        } else {
            pattern = BossChoosePattern(actor, r, summons, &cooldown, &art);
        }
    }

    // A failure leaves the pattern's cooldown unset, but use counts and damage flags already
    // changed by BossChoosePattern stay changed.
    if (BossTryEntry(actor, art, pattern, false) == 0) {
        ThinkDefault(actor);
        return;
    }
    // Cooldown bytes belong to craft patterns. An art entry's number would overwrite the cooldown
    // of the craft pattern with the same number.
    if (art == 0) {
        SetCooldown(actor, pattern, cooldown);
    }
    // Only the number is tested, so the art entry 6 of the last HP stage brings HP recovery as
    // well as craft pattern 6.
    if (pattern == 6) {
        AddCondition(actor, actor, kCondHpRecovery, kRecoveryTurns, kRecoveryValue);
    }
}

// Goes down the patterns by priority and returns the first that passes its form, cooldown, HP and
// chance tests. The caller presets a cooldown of 2 and art 0, so a branch writes only what
// differs. Rolls come after the cheaper tests, which means reordering conditions changes how many
// random numbers are drawn.
int32_t CBattle::BossChoosePattern(BtChrWork* actor, float r, int32_t summons, uint8_t* cooldown,
                                   int32_t* art)
{
    const uint8_t form = GetByte(actor, kWordForm, kByteForm);
    if (form == 0 && Cooldown(actor, 8) == 0) {
        const bool flagged = GetByte(actor, kWordCounts, kByteDamaged0) != 0;
        const uint8_t count = GetByte(actor, kWordCounts, kByteCount8);
        // Pattern 8 belongs to the first form and is limited to five uses. With the damage flag
        // set, the first use has a chance of 45 and later ones 40; using it clears the flag, so
        // heavy damage must be noted again to regain the extra 25.
        if ((flagged || r <= 0.7f) && count < 5 && RollDamagedPattern(count, flagged)) {
            SetByte(actor, kWordCounts, kByteDamaged0, 0);
            SetByte(actor, kWordCounts, kByteCount8, static_cast<uint8_t>(count + 1));
            *cooldown = 6;
            return 8;
        }
    }
    if (form == 1 && Cooldown(actor, 7) == 0) {
        const bool flagged = GetByte(actor, kWordCounts, kByteDamaged1) != 0;
        const uint8_t count = GetByte(actor, kWordCounts, kByteCount7);
        // The second form's counterpart, with its own flag and count: it opens at 40 percent HP or
        // on the flag, and allows eight uses.
        if ((flagged || r <= 0.4f) && count < 8 && RollDamagedPattern(count, flagged)) {
            SetByte(actor, kWordCounts, kByteDamaged1, 0);
            SetByte(actor, kWordCounts, kByteCount7, static_cast<uint8_t>(count + 1));
            *cooldown = 6;
            return 7;
        }
    }
    if (form == 1 && Cooldown(actor, 6) == 0) {
        const uint8_t count = GetByte(actor, kWordHpMark, kByteCount6);
        // The first use in the second form is certain once the cooldown is 0, since no roll is
        // made; later uses have a chance of 24.
        if (count == 0 || Roll() < 24) {
            SetByte(actor, kWordHpMark, kByteCount6, static_cast<uint8_t>(count + 1));
            *cooldown = 5;
            return 6;
        }
    }
    // Pattern 9 has a cooldown but no craft entry of its own here: it is played as art entry 1,
    // which the caller recognises by art being 1.
    if (form == 1 && Cooldown(actor, 9) == 0 && Roll() < 25) {
        *art = 1;
        return 1;
    }
    // JoinSummons comes last because it acts on the battle: it must run only once the roll has
    // succeeded, and if it gives 0 the search goes on to the next pattern.
    if (r <= 0.6f && Cooldown(actor, 2) == 0 && summons < 2 && Roll() < (summons == 0 ? 40 : 17) &&
        JoinSummons(actor, 0) != 0) {
        return 2;
    }
    if (Cooldown(actor, 4) == 0) {
        // The test run counts the targets pattern 4 could reach, and each one raises the chance:
        // three give 12 * 3 + 14 = 50. The caller still has to try the entry again to commit it.
        const int32_t m = BossTryEntry(actor, 0, 4, true);
        if (m != 0 && Roll() < 12 * m + 14) {
            *cooldown = 4;
            return 4;
        }
    }
    if (Cooldown(actor, 5) == 0) {
        const int32_t t = BossTryEntry(actor, 0, 5, true);
        // The same scheme with a steeper rise: two targets give 16 * 2 + 13 = 45.
        if (t != 0 && Roll() < 16 * t + 13) {
            *cooldown = 4;
            return 5;
        }
    }
    const uint8_t counter = GetByte(actor, kWordForm, kByteAltCount);
    // The fallback alternates patterns 0 and 1 and draws a new starting side every fourth time, so
    // a drawn 1 gives 1, 0, 1, 0 before the next draw. The counter byte may wrap from 255 to 0
    // without breaking the rhythm, as 256 is a multiple of 4.
    if (counter % 4 == 0) {
        SetByte(actor, kWordForm, kByteAltPhase, RandomBit());
    }
    SetByte(actor, kWordForm, kByteAltCount, static_cast<uint8_t>(counter + 1));
    const uint8_t phase = GetByte(actor, kWordForm, kByteAltPhase);
    SetByte(actor, kWordForm, kByteAltPhase, static_cast<uint8_t>(phase + 1));
    *cooldown = 0;
    // Only the lowest bit of the phase counts, and the value used is the one from before the
    // increment.
    return phase & 1;
}

void CBattle::BossDebugKeys()
{
    // Only the developer switch lets the number keys steer the boss; a
    // player's keys never do.
    if (m_pGlobal == nullptr || !m_pGlobal->m_Debug.DeveloperKeys()) {
        return;
    }
    const HostWindow* host = m_pGlobal->m_Window.GetHwnd();
    if (host == nullptr) {
        return;
    }
    // The override stays after the key is released, until another key replaces it or "0" stores
    // -1. With several keys held, the last one in the table wins.
    for (const OverrideKey& k : kOverrideKeys) {
        if (host->IsKeyHeld(k.key)) {
            m_nBossOverride = k.value;
        }
    }
}

// Both corners are included; a rectangle with its corners reversed blocks nothing.
void CBattle::BlockMapCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value)
{
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            SetBlockedCell(x, y, value);
        }
    }
}

// Handles one side of the stage, chosen by the caller's data id. Type 0 collects the units
// standing in the side's area as targets, type 1 drops the floor and blocks its cells, and type 2
// plays a floor or light animation selected by kind.
void CBattle::SetStageModel(BtChrWork* actor, int32_t type, int32_t kind)
{
    bool bossStands = false;
    for (int n = 0; n < 16; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && unit.m_dwDataId == kBossMonster && unit.m_Status.m_dwHP != 0) {
            bossStands = true;
        }
    }
    // Once no boss with HP left is on the field, the stage does nothing more, and the emptied
    // target list keeps the caller from acting on old targets.
    if (!bossStands) {
        actor->m_nTargetCount = 0;
        return;
    }
    const int side = actor->m_dwDataId == kStageLeft ? 0 : actor->m_dwDataId == kStageRight ? 1 : 2;
    CModelNode* root = m_pGlobal->m_Map.m_pRoot;
    CModelNode* floor =
        root != nullptr ? CGlobal::FindNodeWithPrefix(root, kFloorParts[side], nullptr) : nullptr;
    CModelNode* light =
        root != nullptr ? CGlobal::FindNodeWithPrefix(root, kLightParts[side], nullptr) : nullptr;
    const float clock = m_pGlobal->m_Map.m_fMapClock;
    const int32_t start = static_cast<int32_t>(clock);
    switch (type) {
    case 0:
        actor->m_nTargetCount = 0;
        for (int n = 0; n < 16; ++n) {
            const BtChrWork& unit = m_aChrWork[n];
            // Present units of either side but the caller, not vanished.
            if (unit.IsEmptySlot() || n == actor->m_wNo || (unit.Conditions() & kCondVanish) != 0 ||
                unit.m_pBody == nullptr) {
                continue;
            }
            const CVector& p = unit.m_pBody->m_vPos;
            // Positions are cut to whole cells, with z as the grid's y, so x = 4.9 is still inside
            // an area that ends at 4. When the target array is full, further units are left out.
            if (InArea(side, static_cast<int>(p.x), static_cast<int>(p.z)) &&
                actor->m_nTargetCount < std::size(actor->m_awTarget)) {
                actor->m_awTarget[actor->m_nTargetCount++] = static_cast<uint16_t>(n);
            }
        }
        break;
    case 1:
        // Cells are blocked only when the floor part was found, so the map and the picture of it
        // change together.
        if (floor != nullptr) {
            floor->PlayAnimeKey("down", start, 0);
            for (const Area& a : kSideAreas[side]) {
                BlockMapCells(a.x0, a.y0, a.x1, a.y1, 1);
            }
        }
        break;
    case 2:
        if (kind == 0) {
            if (floor == nullptr) {
                break;
            }
            // The floor shakes unless the side's light part shows it is
            // already down; without a light part nothing is looked up.
            const char* key = nullptr;
            if (light != nullptr && light->GetCurrentAnimeKey(clock, &key) >= 0 &&
                !SameKey(key, "down")) {
                break;
            }
            floor->PlayAnimeKey("damage", start, 0);
        } else if (light != nullptr) {
            if (kind == 1) {
                light->PlayAnimeKey("start", start, 0);
            } else if (kind == 2) {
                light->PlayAnimeKey("loop", start, 0);
            } else if (kind == 3) {
                const char* key = nullptr;
                light->GetCurrentAnimeKey(clock, &key);
                // The light fades out only from "start" or "loop", so a repeated call doesn't
                // restart "end". If no key is found, the pointer stays null and SameKey gives
                // false.
                if (SameKey(key, "start") || SameKey(key, "loop")) {
                    light->PlayAnimeKey("end", start, 0);
                }
            }
        }
        break;
    default:
        break;
    }
}

// Swaps each listed texture on the boss's model for its alternative, named with a "g" at the end:
// "wing_p" is replaced by "wing_pg". A name whose file is missing or empty is skipped, so a
// partial set still works.
void CBattle::LoadSpecialMonsterTex(BtChrWork* actor)
{
    CGlobal& g = *m_pGlobal;
    CTexMgr& textures = g.m_TexMgr;
    for (const char* name : kSpecialTextures) {
        char alternative[32];
        std::snprintf(alternative, sizeof(alternative), "%sg", name);
        char path[256];
        std::snprintf(path, sizeof(path), "%s/%s.itp", g.m_Window.MakeDataPath("monster/ch89900"),
                      alternative);
        if (CSafeFile::GetFileSize(path) <= 0) {
            continue;
        }
        const int32_t b = textures.FindSlot(name);
        // An alternative already in a slot is used again rather than loaded a second time.
        int32_t a = textures.FindSlot(alternative);
        if (a < 0) {
            a = textures.Load(path, 0, 0, 0, 0, 0);
        }
        // Both slots are needed, the old one to find on the model and the new one to put there.
        if (a < 0 || b < 0) {
            continue;
        }
        if (actor->m_pBody != nullptr && actor->m_pBody->m_pModelRoot != nullptr) {
            actor->m_pBody->m_pModelRoot->ReplaceTexture(b, a);
        }
        // The old texture is released only after the model has stopped using it. Were both slots
        // the same, this would release the texture just put in place.
        if (a != b) {
            g.ReleaseTextureDeferred(b);
        }
    }
    // The symbol changes along with the textures, even when none of them could be replaced.
    actor->m_dwSymbolId = kSpecialSymbol;
    LoadSymbolTexture(actor->m_wNo, kSpecialSymbol);
}
