/*
 * Decides what a spin aims at and what the stopped reels are worth. PickOutcome rolls the outcome
 * at the start of the spin and sets the scene's kind to go with it, using counters in m_event that
 * make some outcomes likelier as spins pass. When the reels rest, EvaluateLines reads each played
 * line off the reels, matches it against the pattern table, sums the payout and updates the bonus
 * spins and level. The payout follows the symbols shown, and the aimed outcome serves there just
 * to mark a win. FillPayTable must have run before any line is evaluated.
 */
#include <algorithm>
#include <cstring>

#include "game/main/minigame/cslotgame.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"

namespace {

struct stSlotPattern {
    int32_t sym[3];
    int32_t pay;
};

// First fitting pattern counts; 0 matches any symbol.
constexpr stSlotPattern kPatterns[CSlotGame::kPatternCount] = {
    {{6, 6, 3}, -15}, {{1, 1, 1}, 3},  {{1, 1, 0}, 2}, {{1, 0, 0}, 1}, {{2, 2, 2}, 5},
    {{3, 3, 3}, 8},   {{4, 4, 4}, 10}, {{5, 5, 5}, 0}, {{6, 6, 6}, 0},
};

// The pattern of three of outcome k.
constexpr int kOutcomePattern[7] = {0, 1, 4, 5, 6, 7, 8};

// Indices into kPatterns. Their pay there is 0 because in a normal spin they award 10 or 15 bonus
// spins.
constexpr int kPatternBonus10 = 7;
constexpr int kPatternBonus15 = 8;
constexpr int kBonusSixesPay = 30;
constexpr int kLevel2Total = 250;
constexpr int kLevel3Total = 350;

constexpr int kBonusSound = 86;
constexpr int kWinSound = 87;
constexpr int kLossSound = 16;

enum : int16_t { kKindNone = 0, kKindEncounter = 1, kKindChest = 2, kKindBonus = 3 };

void PlaySound(int id)
{
    ScriptSound::Current().SoundEffectPlay(id, 1, 0, 100, 0, 35, 0);
}

// A roll hits when the draw, less its counter, comes out at 2 or below.
bool Hits(int draw, int16_t counter)
{
    // Each point on the counter adds one hitting draw. With a counter of 4, draws 0 to 6 hit,
    // instead of 0 to 2.
    return static_cast<int16_t>(draw - counter) <= 2;
}

} // namespace

void CSlotGame::FillPayTable()
{
    for (int i = 0; i < kPatternCount; ++i) {
        m_anPayTable[i] = kPatterns[i].pay;
        std::memcpy(m_anPattern[i], kPatterns[i].sym, sizeof(m_anPattern[i]));
    }
}

int16_t CSlotGame::PickOutcome(int bonus)
{
    CSlotEvent& ev = m_event;
    m_nOutcome = 0;
    ev.m_nOutcome = 0;
    ev.m_nStage = 0;
    if (bonus != 0) {
        // A bonus spin drops the pending outcome, which until then is aimed at again on each
        // normal spin.
        ev.m_nPending = 0;
        ev.SetKind(kKindBonus);
        return 0;
    }
    if (ev.m_nPending != 0) {
        m_nOutcome = ev.m_nPending;
        ev.m_nOutcome = ev.m_nPending;
        return m_nOutcome;
    }

    // The rolls run from rare to common and a later hit replaces an earlier one, but the counter
    // changes of both remain. A 3 followed by a 1 gives outcome 1 with m_nCountB still raised.
    int16_t result = 0;
    int chance = 0;
    if (Hits(CrtRand() % 480, ev.m_nCountB)) {
        // Draws 101 to 179 give 5, so 79 of 180, and the other 101 give 6.
        result = CrtRand() % 180 > 100 ? 5 : 6;
        chance = 100;
    }
    if (Hits(CrtRand() % 100, ev.m_nCountA)) {
        ev.m_nCountA = 0;
        ev.m_nCountB = static_cast<int16_t>(ev.m_nCountB + 1);
        result = 3;
        chance = 70;
    }
    if (Hits(CrtRand() % 80, ev.m_nCountA)) {
        ev.m_nCountA = 0;
        ev.m_nCountB = static_cast<int16_t>(ev.m_nCountB + 3);
        result = 4;
        chance = 60;
    }
    if (CrtRand() % 32 <= 2) {
        // Small outcomes raise m_nCountA, which improves the rolls for 3 and 4 on later spins.
        ev.m_nCountA = static_cast<int16_t>(ev.m_nCountA + 3);
        result = 2;
        chance = 30;
    }
    if (CrtRand() % 20 <= 2) {
        ev.m_nCountA = static_cast<int16_t>(ev.m_nCountA + 1);
        result = 1;
        chance = 20;
    }

    if (result == 0) {
        ev.SetKind(kKindNone);
    } else if (result >= 5) {
        ev.m_nCountA = 0;
        ev.m_nCountB = 0;
        ev.m_nPending = result;
        ev.SetKind(kKindChest);
    } else if (CrtRand() % 100 <= chance) {
        // The limit is included, so a chance of 70 hits on 71 of 100 draws.
        ev.SetKind(kKindChest);
    } else if (CrtRand() % 50 == 1 && result <= 2) {
        ev.SetKind(kKindNone);
    } else {
        ev.SetKind(kKindEncounter);
    }
    m_nOutcome = result;
    ev.m_nOutcome = result;
    return result;
}

int CSlotGame::MatchPattern(int left, int middle, int right, int bonus) const
{
    if (bonus != 0) {
        return (left == 6 && middle == 6 && right == 6) ? kPatternBonus15 : 0;
    }
    const int shown[3] = {left, middle, right};
    // The table order puts the stricter pattern first: 1,1,1 fits index 1, while 1,1,5 falls
    // through to 1,1,0 at index 2.
    for (int i = 0; i < kPatternCount; ++i) {
        bool fits = true;
        for (int r = 0; r < 3; ++r) {
            fits = fits && (m_anPattern[i][r] == 0 || m_anPattern[i][r] == shown[r]);
        }
        if (fits) {
            return i;
        }
    }
    return -1;
}

int CSlotGame::EvaluateLine(int line, int bonus) const
{
    if (line < 0 || line >= kSlotLineCount) {
        return -1;
    }
    const int8_t* rows = kSlotLineRows[line];
    return MatchPattern(m_aReel[0].Shown(rows[0]), m_aReel[1].Shown(rows[1]),
                        m_aReel[2].Shown(rows[2]), bonus);
}

void CSlotGame::EvaluateLines()
{
    const int lines = std::min(SlotActiveLines(m_nBet), kSlotLineCount);
    int bonus = 0;
    if (m_nBonusSpins >= 1) {
        // The local flag keeps this a bonus spin even when the count drops to 0 here.
        bonus = 1;
        --m_nBonusSpins;
        if (m_nBonusSpins == 0) {
            m_nBonusLevel = 1;
            SetReelStrips(1);
        }
    } else {
        m_nBonusSpins = 0;
    }

    for (int32_t& r : m_anLineResult) {
        // Lines that were not played stay at -1, so Draw shows no bar for them.
        r = -1;
    }
    m_nPayout = 0;
    bool soundPending = true;
    // Outcome 5, for example, aims at pattern 7, three fives. Outcome 0 also maps to index 0,
    // which is why the win test below excludes it.
    const int aimed = kOutcomePattern[m_nOutcome >= 0 && m_nOutcome <= 6 ? m_nOutcome : 0];

    for (int l = 0; l < lines; ++l) {
        const int r = EvaluateLine(l, bonus);
        m_anLineResult[l] = r;
        if (r == -1) {
            continue;
        }
        if (bonus == 0) {
            m_nPayout += m_anPayTable[r];
            if (r == kPatternBonus10 || r == kPatternBonus15) {
                PlaySound(kBonusSound);
                soundPending = false;
                m_nBonusSpins = static_cast<int16_t>(r == kPatternBonus10 ? 10 : 15);
                SetReelStrips(0);
            }
        } else {
            m_nPayout += r == kPatternBonus15 ? kBonusSixesPay : m_anPayTable[r];
            const int total = m_event.m_nTotal + m_nPayout;
            // The higher level is tested first, so one line raises the level by one step at most:
            // a total of 360 at level 1 gives level 2.
            if (total >= kLevel3Total && m_nBonusLevel == 2) {
                m_nBonusLevel = 3;
                SetReelStrips(0);
            } else if (total >= kLevel2Total && m_nBonusLevel == 1) {
                m_nBonusLevel = 2;
                SetReelStrips(0);
            }
        }
        if ((r == aimed && m_nOutcome != 0) || (bonus != 0 && r == kPatternBonus15)) {
            m_event.SetWin(1);
        }
    }

    // The bonus sound takes the place of the win or loss sound, and a payout of 0 is silent.
    if (soundPending) {
        if (m_nPayout >= 1) {
            PlaySound(kWinSound);
        } else if (m_nPayout <= -1) {
            PlaySound(kLossSound);
        }
    }
}
