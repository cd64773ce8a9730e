// The crystals of a drop: their effects, held back under effect load, and
// the short counter row of the last drop.
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"

namespace {

constexpr int kOnesSlot = 38;  // "vyrite00"
constexpr int kTwosSlot = 39;  // "vyrite10"
constexpr int kTensSlot = 40;  // "vyrite20"
// Summed over the three crystal slots: PutVyriteDrop still goes ahead at 40 uses and gives up at
// 41.
constexpr int kMaxCrystalUses = 40;
constexpr uint32_t kLoadLimit = 150;
constexpr uint32_t kLoadLow = 120;
constexpr int kMaxBudget = 7;
constexpr int kDropSound = 544;
constexpr int kFirstIcon = 105;

// Indexed by colour like amounts, m_abyVyriteShown and the icons from kFirstIcon, so the order has
// to match all of them.
constexpr float kColour[CGlobal::kVyriteColours][3] = {
    {0.501961f, 0.313726f, 0.0f},      {0.0f, 0.454902f, 1.0f},
    {1.0f, 0.0784314f, 0.0784314f},    {0.113725f, 1.0f, 0.0666667f},
    {0.176471f, 0.176471f, 0.176471f}, {0.996078f, 0.760784f, 0.211765f},
    {1.0f, 1.0f, 1.0f},
};

// Crystals of one colour still to be placed; the placing loop counts these down.
struct CrystalCounts {
    int tens;
    int ones;
    int twos;
};

} // namespace

void CGlobal::PutVyriteDrop(const CVector& position, const float amounts[kVyriteColours],
                            int sound, float height)
{
    bool low = m_Window.GetFrameSteps() > 1;
    int uses = 0;
    for (int slot : {kOnesSlot, kTwosSlot, kTensSlot}) {
        const EffData* def = m_EffectMngr.m_apSystem[slot];
        uses += def != nullptr ? def->m_wPlayCount : 0;
    }
    if (uses > kMaxCrystalUses) {
        return;
    }
    const uint32_t load = m_EffectMngr.m_dwPartsLastFrame;
    if (load >= kLoadLimit) {
        return;
    }
    low = low || load >= kLoadLow;
    // A load of 100 gives 50 / 9 = 5, and an idle frame is capped at 7. From a load of 142 the
    // result is 0, yet one crystal still appears because the budget is tested only after placing.
    int budget = std::min(static_cast<int>((kLoadLimit - load) / 9), kMaxBudget);
    if (low) {
        budget = std::min(budget, 1);
    }

    CrystalCounts counts[kVyriteColours];
    bool allTwos = true;
    for (int i = 0; i < kVyriteColours; ++i) {
        // Drops the fraction and turns negative amounts into 0, so the divisions below see no
        // negative number.
        const int a = std::max(static_cast<int>(amounts[i]), 0);
        const int r = a % 10;
        // An amount of 27 gives 2 tens and, from the remainder 7, 3 twos and no ones. A remainder
        // of 1 gives a single one, and 9 is held to 3 twos.
        counts[i] = {a / 10, r <= 1 ? r : 0, std::min(r >> 1, 3)};
        if (low) {
            counts[i].ones += counts[i].twos;
            counts[i].twos = 0;
        }
        allTwos = allTwos && counts[i].twos > 0;
    }
    // With twos in every colour, all of them become ones, which cost 1 instead of 3, so the budget
    // reaches more colours. Never true in the low case, where the twos are already 0.
    if (allTwos) {
        for (CrystalCounts& c : counts) {
            c.ones += c.twos;
            c.twos = 0;
        }
    }

    const CVector none;
    const CVector unit(1.0f, 1.0f, 1.0f, 1.0f);
    // Passes over the colours, one crystal of each per pass, until the
    // budget is spent (checked after each crystal) or a pass places none.
    bool placedAny = false;
    for (bool spent = false; !spent;) {
        bool placed = false;
        for (int i = 0; i < kVyriteColours && !spent; ++i) {
            CrystalCounts& c = counts[i];
            int slot = 0;
            int cost = 1;
            if (c.tens > 0) {
                --c.tens;
                slot = kTensSlot;
            } else if (c.ones > 0) {
                --c.ones;
                slot = kOnesSlot;
            } else if (c.twos > 0) {
                --c.twos;
                slot = kTwosSlot;
                // A budget of 7 covers three of these: 7, 4, 1, then -2 ends the loop.
                cost = 3;
            } else {
                continue;
            }
            CBattleEffect* work = m_EffectMngr.PutEffect0(
                nullptr, nullptr, nullptr, &position, nullptr, nullptr, &none, &unit, nullptr,
                m_EffectMngr.m_apSystem[slot], nullptr, 0, 0, 0, height, 0);
            // PutEffect0 may give no effect; the crystal is charged to the budget all the same,
            // which keeps the loop finite.
            if (work != nullptr) {
                work->SetColor(kColour[i][0], kColour[i][1], kColour[i][2], 1.0f);
            }
            budget -= cost;
            spent = budget <= 0;
            placed = true;
            placedAny = true;
        }
        if (low || !placed) {
            break;
        }
    }
    // The sound argument only switches the sound on or off; what plays is kDropSound.
    if (sound != 0 && placedAny) {
        m_Se.SoundEffectPlay(kDropSound, 1, 0, 100, 0, 35, 0);
    }
}

void CGlobal::UpdateVyriteCounter(uint32_t colour)
{
    if (m_fVyriteShowTime == 0.0f) {
        return;
    }
    m_fVyriteShowTime -= m_Clock.m_fStep * 0.001f;
    // Overshoot is set to exactly 0, because the test at the top compares with 0 to skip later
    // calls.
    if (m_fVyriteShowTime < 0.0f) {
        m_fVyriteShowTime = 0.0f;
        return;
    }
    int k = 0;
    for (int i = 0; i < kVyriteColours; ++i) {
        if (m_abyVyriteShown[i] == 0) {
            continue;
        }
        // k counts only the colours drawn, so the row has no gaps: the third one shown has its
        // icon at x 56 and its number at 67.
        DrawIcon16(kFirstIcon + i, 24 * k + 8, 8, 12, 12, colour);
        char text[8];
        std::snprintf(text, sizeof(text), "%d", m_abyVyriteShown[i]);
        DrawNumber(24 * k + 19, 9, text, 0, colour, 0);
        ++k;
    }
}
