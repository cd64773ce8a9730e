/*
 * Keeps and draws the battle's bars over the bodies and starts changes on those in the status
 * panels. Row 0 of m_aaDrawBar holds the body gauges and row 1 the overhead gauges, both indexed
 * by actor number. Bars are filled from an actor's status by an init or set call, may then be
 * given a change, and are drawn at the body's world position. An overhead gauge also needs its
 * byte in m_abOverheadShown, which is switched apart from the bar's own visibility.
 */
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
// The same bit value as kEnemySide, so it must be tested against m_wFlags2 and not m_wFlags.
constexpr uint16_t kOutOfBattle = 0x1000; // second flags
constexpr float kOverheadWidth = 26.0f;
constexpr float kOverheadHeight = 3.0f;
constexpr float kBodyWidth = 64.0f;
constexpr float kBodyHeight = 6.0f;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kPartyGaugeBorder = 0xFF002040u;
constexpr uint32_t kEnemyGaugeBorder = 0xFF402000u;

// Two values stand for every actor, -1 and kAllActors, and callers may pass either.
bool IsAll(int32_t actor)
{
    return actor == -1 || actor == CBattle::kAllActors;
}

bool IsGaugeActor(int32_t actor)
{
    return actor >= 0 && actor < CBattle::kGauges;
}

} // namespace

void CBattle::StartBodyGauge(const BtChrWork* actor, uint32_t from, uint32_t to, uint32_t max,
                             uint32_t level, int32_t kind)
{
    if (IsGaugeActor(actor->m_wNo)) {
        m_aaDrawBar[0][actor->m_wNo].SetChange(from, to, max, level, kind);
    }
}

// Panels are matched by actor pointer, and each panel showing the actor gets the change. Kind 0 is
// HP, 1 EP and 2 CP; other kinds are ignored.
void CBattle::StartPanelGauge(const BtChrWork* actor, uint32_t from, uint32_t to, uint32_t max,
                              uint32_t level, int32_t kind)
{
    for (CBtStatusPanel& panel : m_aPanel) {
        if (panel.m_pActor != actor) {
            continue;
        }
        CBattleDrawBar* gauges[3] = {&panel.m_HP, &panel.m_EP, &panel.m_CP};
        if (kind >= 0 && kind < 3) {
            gauges[kind]->SetChange(from, to, max, level, kind);
        }
    }
}

// The bars start full to the current HP but hidden, so drawing them shows nothing until something
// makes them visible.
void CBattle::InitBodyGauges()
{
    for (int n = 0; n < kGauges; ++n) {
        const PartyParameter& st = m_aChrWork[n].m_Status;
        CBattleDrawBar& gauge = m_aaDrawBar[0][n];
        gauge.Init(st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, 0);
        gauge.SetTexture(m_anTexSlot[0]);
        gauge.SetVisible(0);
    }
}

void CBattle::DrawBodyGauges()
{
    for (int n = 0; n < kGauges; ++n) {
        const BtChrObj* body = m_aChrWork[n].m_pBody;
        if (!m_aChrWork[n].IsEmptySlot() && body != nullptr) {
            m_aaDrawBar[0][n].DrawAtWorld(body->m_vPos, kBodyWidth, kBodyHeight,
                                          n < kPartySlots ? kPartyGaugeBorder : kEnemyGaugeBorder);
        }
    }
}

// Folds both no target and all actors into -1, so a result of 0 or more names a single actor.
int32_t CBattle::GetDetailTarget() const
{
    const int32_t target = m_anTarget[3];
    return target < 0 || target == kAllActors ? -1 : target;
}

// Refills the bar from the current HP and makes it visible, but leaves m_abOverheadShown alone.
// ShowOverheadGauges must also have been called before the bar is drawn.
void CBattle::SetOverheadGauge(int32_t actor)
{
    for (int n = 0; n < kGauges; ++n) {
        if (!IsAll(actor) && n != actor) {
            continue;
        }
        const PartyParameter& st = m_aChrWork[n].m_Status;
        CBattleDrawBar& gauge = m_aaDrawBar[1][n];
        gauge.Init(st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, 0);
        gauge.SetVisible(1);
    }
}

void CBattle::ShowOverheadGauges(int32_t actor)
{
    for (int n = 0; n < kGauges; ++n) {
        if (IsAll(actor) || n == actor) {
            m_abOverheadShown[n] = 1;
        }
    }
}

void CBattle::HideOverheadGauges(int32_t actor)
{
    for (int n = 0; n < kGauges; ++n) {
        if (IsAll(actor) || n == actor) {
            m_abOverheadShown[n] = 0;
        }
    }
}

// A body and a set enable byte are needed in either mode. Naming one actor skips the state checks
// below, so its bar is drawn even at 0 HP.
void CBattle::DrawOverheadGauges(int32_t actor)
{
    for (int n = 0; n < kGauges; ++n) {
        const BtChrWork& work = m_aChrWork[n];
        if (work.m_pBody == nullptr || m_abOverheadShown[n] == 0) {
            continue;
        }
        if (!IsAll(actor)) {
            // One given actor: only its enable byte counts.
            if (n == actor) {
                m_aaDrawBar[1][n].DrawAtWorld(work.m_pBody->m_vPos, kOverheadWidth, kOverheadHeight,
                                              kBlack);
            }
            continue;
        }
        // When all are drawn, the fallen, the vanished, those out of battle and those on neither
        // side are passed over. Stealth hides a bar only from slot kPartySlots upward, so party
        // members in stealth keep theirs.
        const uint32_t conditions = work.Conditions();
        if (work.m_Status.m_dwHP == 0 || (conditions & kCondVanish) != 0 ||
            (work.m_wFlags2 & kOutOfBattle) != 0 ||
            ((conditions & kCondStealth) != 0 && n >= kPartySlots) ||
            (work.m_wFlags & (kPartySide | kEnemySide)) == 0) {
            continue;
        }
        m_aaDrawBar[1][n].DrawAtWorld(work.m_pBody->m_vPos, kOverheadWidth, kOverheadHeight,
                                      kBlack);
    }
}
