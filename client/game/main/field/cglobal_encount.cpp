// Encounters: the touch test between the party and the symbols, the short
// sequence that marks the touched symbol and up to two nearby chasers, and
// the first-strike rule handed to the battle.
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/monster_def.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint32_t kModeEventMode = 0x80;
constexpr uint32_t kModeEncountRuns = 0x8000000;
constexpr uint16_t kChrNotTouchable = 0x88; // off or paused
constexpr uint32_t kWallKind = 4;
constexpr int kPartySlots = 8;
constexpr int kChaserRecords = 8;
constexpr int kListed = 3;
// The grace time stops rising once it reaches 2000, while a touch needs more than 1000, so setting
// it back to 0 holds encounters off for a while.
constexpr int32_t kGraceCounted = 2000;
constexpr int32_t kGraceQuiet = 1000;
constexpr int kEncountEffectSlot = 13; // the "encount" system effect

// distance2 is the squared distance cut to a whole number; it fits because only symbols under 64
// are recorded.
struct Chaser {
    uint16_t sym;
    uint16_t distance2;
};

CVector Raised(const ChrWork& chr)
{
    return CVector(chr.m_afPos[0], chr.m_afPos[1], chr.m_afPos[2] + 0.5f, 0.0f);
}

bool WallBetween(CGlobal& g, const CVector& start, const CVector& end)
{
    return g.m_Map.m_nHitMesh > 0 &&
           CGlobal::QueryMeshes(g.m_Map.m_apHitMesh, g.m_Map.m_nHitMesh, kWallKind, start, end,
                                nullptr, 0, nullptr) != 0;
}

} // namespace

// Finds the closest pair of party member and monster symbol, then tests only that pair for reach,
// walls and grace time. Every path returns kNoEncountSymbol, even an accepted touch: the symbol is
// answered later by RunEncountSequence, which this method starts.
int CGlobal::CheckSymbolTouch()
{
    if (m_byDbgBtlEncount == kDbgEncountDisable || m_SaveData.TestMode(kModeEventMode) != 0) {
        return kNoEncountSymbol;
    }
    const int objects = std::min(m_SaveData.m_ObjectWorkNum, m_SaveData.m_ChrWorkNum);
    const int party = std::min(kPartySlots, m_SaveData.m_ChrWorkNum);
    float best = 999999.0f;
    int sym = kNoEncountSymbol;
    int member = 0;
    for (int i = 0; i < objects; ++i) {
        const ObjectWork& obj = m_SaveData.m_ObjectWork[i];
        const ChrWork& chr = m_SaveData.m_ChrWork[i];
        if ((obj.m_wFlags & ObjectWork::kFlagNotInUse) != 0 ||
            (chr.m_wFlags & ChrWork::kFlagOff) != 0 ||
            (obj.m_wFlags & ObjectWork::kFlagMonster) == 0 || obj.m_wBlinkTime != 0 ||
            (chr.m_wFlags & kChrNotTouchable) != 0 ||
            (ReadMonsterBehaviour(obj.m_abMonster).m_wFlags & MonsterBehaviour::kNoTouch) != 0) {
            continue;
        }
        for (int j = 0; j < party; ++j) {
            const ChrWork& p = m_SaveData.m_ChrWork[j];
            // A follower the leader has not yet drawn off the spot the party
            // was gathered on stands in the leader's place and touches
            // nothing there: after a battle the party is put back on the
            // monster it fought, and the followers left on that spot once
            // the leader has walked away must not start the battle again.
            if ((p.m_wFlags & ChrWork::kFlagOff) != 0 ||
                (j > 0 && m_PartyTrain.IsFollowerGathered(j))) {
                continue;
            }
            // The flat distance is tried first: height can only add to it, so a pair that already
            // fails here needs no third term.
            float d2 = CYr6Calc::DistanceSq2D(p.m_afPos[0], p.m_afPos[1], chr.m_afPos[0],
                                              chr.m_afPos[1]);
            if (d2 < best) {
                const float dz = p.m_afPos[2] - chr.m_afPos[2];
                d2 += dz * dz;
                if (d2 < best) {
                    best = d2;
                    sym = i;
                    member = j;
                }
            }
        }
    }
    // The grace time has to rise in steps without a touch too, so it is counted before the returns
    // below. It stands still while the debug or mode test at the top returns.
    if (m_nFieldGraceTime < kGraceCounted) {
        m_nFieldGraceTime += static_cast<int32_t>(m_Clock.m_fStep);
    }
    if (sym >= m_SaveData.m_ChrWorkNum ||
        !(best < 1.1f * m_SaveData.m_ChrWork[sym].m_fTouchRadius)) {
        return kNoEncountSymbol;
    }
    const CVector start = Raised(m_SaveData.m_ChrWork[sym]);
    if (WallBetween(*this, Raised(m_SaveData.m_ChrWork[member]), start) ||
        m_nFieldGraceTime <= kGraceQuiet) {
        return kNoEncountSymbol;
    }

    m_wEncountSymbol = static_cast<uint16_t>(sym);
    // Setting the event bit makes the next CheckSymbolTouch return at its first test, so the
    // running sequence is not started again.
    m_SaveData.SetMode(kModeEncountRuns | kModeEventMode);
    Chaser chasers[kChaserRecords];
    int found = 0;
    for (int k = 0; k < objects && found < kChaserRecords; ++k) {
        const ObjectWork& obj = m_SaveData.m_ObjectWork[k];
        if ((obj.m_wFlags & ObjectWork::kFlagNotInUse) != 0 ||
            (obj.m_wFlags & ObjectWork::kFlagMonster) == 0 ||
            (obj.m_wSymbolFlags & SymbolFlags::kChase) == 0 || k == sym) {
            continue;
        }
        const CVector end = Raised(m_SaveData.m_ChrWork[k]);
        const float dx = end.x - start.x;
        const float dy = end.y - start.y;
        const float dz = end.z - start.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // The limit is a squared distance, so chasers within 8 units count, measured from the
        // touched symbol and not from the party.
        if (!(d2 < 64.0f) || WallBetween(*this, start, end)) {
            continue;
        }
        chasers[found++] = Chaser{static_cast<uint16_t>(k), static_cast<uint16_t>(d2)};
    }
    // Whole-number distances can tie, as 10.2 and 10.9 both become 10; the stable sort then keeps
    // object order.
    std::stable_sort(chasers, chasers + found,
                     [](const Chaser& a, const Chaser& b) { return a.distance2 < b.distance2; });
    m_wTouchList[0] = static_cast<uint16_t>(sym);
    int listed = 1;
    for (int k = 0; k < found && listed < kListed; ++k) {
        m_wTouchList[listed++] = chasers[k].sym;
    }
    // The low four bits hold the list length; the battle's return puts its chain index in the
    // upper four, hence the mask in RunEncountSequence.
    m_byTouchCount = static_cast<uint8_t>(listed);
    m_byEncountShown = 0;
    // A zero wait lets the call below mark the touched symbol in this same step.
    m_wEncountWait = 0;
    RunEncountSequence();
    m_uEncountTime = m_Clock.m_dwTime;
    return kNoEncountSymbol;
}

// Marks one listed symbol each time the wait runs out, then answers m_wEncountSymbol. In the
// clock's step units, a lone symbol is answered about 120 after its mark; three symbols are marked
// at about 0, 60 and 120 and answered at about 180.
int CGlobal::RunEncountSequence()
{
    const auto step = static_cast<uint32_t>(m_Clock.m_fStep);
    // A wait no larger than the step is over, and its remainder is dropped: 60 with steps of 20
    // becomes 40, then 20, and the third call acts.
    if (m_wEncountWait > step) {
        m_wEncountWait = static_cast<uint16_t>(m_wEncountWait - step);
        return kNoEncountSymbol;
    }
    const int listed = m_byTouchCount & 0x0F;
    if (m_byEncountShown >= listed || m_byEncountShown >= kListed) {
        return m_wEncountSymbol;
    }
    const uint16_t s = m_wTouchList[m_byEncountShown];
    // An index outside either table gets no mark, but still takes up its turn and its wait.
    if (s < m_SaveData.m_ObjectWorkNum && s < m_SaveData.m_ChrWorkNum) {
        SymbolEncountShake(*this);
        m_SaveData.m_ObjectWork[s].m_wSymbolFlags |= SymbolFlags::kEncounter;
        const CVector offset(0.0f, 1.0f, 0.0f);
        const CVector none;
        const CVector unit(1.0f, 1.0f, 1.0f, 1.0f);
        m_EffectMngr.PutEffect3(nullptr, &m_SaveData.m_ChrWork[s], &offset, nullptr, nullptr,
                                none, unit, nullptr,
                                m_EffectMngr.m_apSystem[kEncountEffectSlot], nullptr, 0, 0, 0, 0);
    }
    ++m_byEncountShown;
    m_wEncountWait = listed == 1 ? 120 : 60;
    return kNoEncountSymbol;
}

// Compares each side's facing with the direction to the other side. It also clears
// m_wEncountSymbol, so the caller must have taken the symbol beforehand.
int CGlobal::GetEncountAdvantage(uint16_t sym)
{
    int result = 0;
    if (sym < m_SaveData.m_ChrWorkNum && sym < m_SaveData.m_ObjectWorkNum &&
        m_SaveData.m_ChrWorkNum > 0) {
        const ChrWork& l = m_SaveData.m_ChrWork[0];
        const ChrWork& s = m_SaveData.m_ChrWork[sym];
        const CVector lp(l.m_afPos[0], l.m_afPos[1], l.m_afPos[2]);
        const CVector sp(s.m_afPos[0], s.m_afPos[1], s.m_afPos[2]);
        const float a = CYr6Calc::WrapDeg(l.m_fFacing - CYr6Calc::AngleDegTo(lp, sp));
        const float b = CYr6Calc::WrapDeg(s.m_fFacing - CYr6Calc::AngleDegTo(sp, lp));
        // A leader turned away (a = 180) from a symbol facing it (b = 0) gives 1; the reverse
        // gives 2. The two ranges of a do not overlap, and a stunned symbol overrides both with 4.
        if (a > 90.0f && a < 270.0f && (b < 70.0f || b > 290.0f)) {
            result = 1;
        }
        if ((a < 80.0f || a > 280.0f) && b > 110.0f && b < 250.0f) {
            result = 2;
        }
        if (m_SaveData.m_ObjectWork[sym].m_btSymbolState == kSymbolStunned) {
            result = 4;
        }
    }
    m_wEncountSymbol = kNoEncountSymbol;
    return result;
}
