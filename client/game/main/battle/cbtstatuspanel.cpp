/*
 * Keeps and draws the battle status display of one actor. Set stores the actor and starts the
 * gauges, Update moves them on, and Draw picks the large or the small layout; a panel without
 * kShown is neither stepped nor drawn. The large layout takes its numbers from the gauges but its
 * face from the actor's own HP, so the two can differ while a gauge is still moving.
 */
#include "game/main/battle/cbtstatuspanel.h"

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"

namespace {

constexpr int kTexBattle = 0;  // "battle.itp"
constexpr int kTexBattle1 = 2; // "battle1.itp"
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF888888u;
constexpr uint32_t kFull = 0xFFFFE35Du;
constexpr uint32_t kLow = 0xFFFF4444u;
constexpr uint32_t kCPHalf = 0xFFFF7E04u;
constexpr uint32_t kCPGaugeMax = 200;
constexpr uint32_t kCPGaugeLevel = 100;
constexpr float kGaugeWidth = 40.0f;
constexpr float kGaugeHeight = 5.0f;

// With a maximum of 500, a shown 500 gives kFull, 300 gives kWhite and 80 gives kLow. Equality is
// tested first, so 0 of 0 counts as full.
uint32_t NumberColour(float shown, float maximum)
{
    if (shown == maximum) {
        return kFull;
    }
    return shown < 0.2f * maximum ? kLow : kWhite;
}

int32_t TexOf(const CBattle& battle, int slot)
{
    // An index outside the table gives -1 instead of a read past its end; the face and symbol
    // indices are built from a panel slot or an actor number.
    return slot >= 0 && slot < CBattle::kTexSlots ? battle.m_anTexSlot[slot] : -1;
}

void DrawRect(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1,
              uint32_t colour)
{
    CYr6Calc::DrawTexRect(tex, x0, y0, x1, y1, u0, v0, u1, v1, colour, 0, 0.0f);
}

} // namespace

void CBtStatusPanel::Set(CBattle* battle, BtChrWork* actor, int32_t slot, uint16_t flags)
{
    m_pActor = actor;
    m_nSlot = slot;
    m_wFlags = flags;
    const int32_t tex = battle != nullptr ? battle->m_anTexSlot[kTexBattle] : -1;
    // The gauges get their texture even when the panel is hidden or has no actor; their values
    // then stay as they were.
    for (CBattleDrawBar* gauge : {&m_HP, &m_EP, &m_CP}) {
        gauge->SetTexture(tex);
    }
    if ((flags & kShown) == 0 || actor == nullptr) {
        return;
    }
    const PartyParameter& st = actor->m_Status;
    m_HP.Init(st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, 0);
    // The small layout draws the HP gauge alone, so EP and CP are left untouched for it.
    if ((flags & kLarge) != 0) {
        // Keeps the gauge's maximum above zero for an actor without EP. DrawLarge still colours
        // the number by the real maximum.
        const uint32_t maxEP = st.m_wMaxEP != 0 ? st.m_wMaxEP : 1;
        m_EP.Init(st.m_wEP, maxEP, maxEP, 1);
        // Unlike HP and EP, whose level size is their whole maximum, CP is split into two levels
        // of 100.
        m_CP.Init(st.m_wCP, kCPGaugeMax, kCPGaugeLevel, 2);
    }
}

void CBtStatusPanel::Update(float dt)
{
    if ((m_wFlags & kShown) == 0) {
        return;
    }
    m_HP.Update(dt);
    m_EP.Update(dt);
    m_CP.Update(dt);
}

void CBtStatusPanel::Draw(CBattle& battle)
{
    if ((m_wFlags & kShown) == 0) {
        return;
    }
    // The large layout wins when both size flags are set; with neither, nothing is drawn.
    if ((m_wFlags & kLarge) != 0) {
        DrawLarge(battle);
    } else if ((m_wFlags & kSmall) != 0) {
        DrawSmall(battle);
    }
}

void CBtStatusPanel::DrawLarge(CBattle& battle)
{
    CGlobal* g = battle.m_pGlobal;
    if (g == nullptr) {
        return;
    }
    const int x = m_nX;
    const int y = m_nY;
    const int32_t sheet = TexOf(battle, kTexBattle);
    DrawRect(sheet, x + 36, y + 16, x + 132, y + 64, 0.25f, 0.0625f, 0.625f, 0.25f, kWhite);
    DrawRect(sheet, x, y, x + 64, y + 64, 0.0f, 0.0f, 0.25f, 0.25f, kWhite);
    if (m_pActor != nullptr && m_pActor->m_wNo == battle.m_nHighlightActor) {
        // A wave of -1 gives alpha 0, 0 gives 127 and 1 gives 255, so the highlight pulses over
        // the frame.
        const auto alpha = static_cast<uint32_t>((g->m_Clock.m_fWave + 1.0f) * 0.5f * 255.0f);
        DrawRect(sheet, x, y, x + 64, y + 64, 0.625f, 0.0f, 0.875f, 0.25f,
                 alpha << 24 | 0x00FFFFFFu);
    }
    if (m_pActor == nullptr) {
        return;
    }
    const PartyParameter& st = m_pActor->m_Status;
    g->m_Window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    int face = 0;
    uint32_t faceColour = kWhite;
    // KO comes first, so it decides the face whatever the HP. Otherwise, with a maximum of 1000,
    // 200 HP gives face 2, 500 gives face 1 and 700 gives face 0.
    if ((m_pActor->Conditions() & kCondKO) != 0) {
        face = 3;
        faceColour = kGrey;
    } else if (static_cast<float>(st.m_dwHP) < 0.3f * static_cast<float>(st.m_dwMaxHP)) {
        face = 2;
    } else if (static_cast<float>(st.m_dwHP) < 0.6f * static_cast<float>(st.m_dwMaxHP)) {
        face = 1;
    }
    // The faces lie in a 2 by 2 grid on one texture: face 2 starts at u = 0, v = 0.5.
    const float u = static_cast<float>(face % 2) * 0.5f;
    const float v = static_cast<float>(face / 2) * 0.5f;
    DrawRect(TexOf(battle, CBattle::kFirstFaceTex + m_nSlot), x - 1, y - 8, x + 63, y + 56, u, v,
             u + 0.5f, v + 0.5f, faceColour);
    DrawRect(sheet, x + 52, y + 20, x + 68, y + 68, 0.0625f, 0.25f, 0.125f, 0.4375f, kWhite);
    const float gx = static_cast<float>(x + 68);
    m_HP.Draw(gx, static_cast<float>(y + 24), kGaugeWidth, kGaugeHeight, kBlack);
    m_EP.Draw(gx, static_cast<float>(y + 37), kGaugeWidth, kGaugeHeight, kBlack);
    m_CP.Draw(gx, static_cast<float>(y + 50), kGaugeWidth, kGaugeHeight, kBlack);

    // Point sampling keeps the digits sharp; linear filtering goes back on below for the mark and
    // for whatever is drawn next.
    g->m_Window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    const float hp = m_HP.GetValue();
    const float ep = m_EP.GetValue();
    const float cp = m_CP.GetValue();
    const uint32_t hpColour = NumberColour(hp, static_cast<float>(st.m_dwMaxHP));
    const uint32_t epColour = NumberColour(ep, static_cast<float>(st.m_wMaxEP));
    uint32_t cpColour = kWhite;
    // Half of the actor's own maximum counts here, not the gauge's 200. With a maximum of 200, 100
    // and up gives kCPHalf, 50 stays white and 0 gives kLow.
    if (cp >= static_cast<float>(st.m_nMaxCP) / 2.0f) {
        cpColour = kCPHalf;
    } else if (cp < 1.0f) {
        cpColour = kLow;
    }
    battle.DrawNumber(static_cast<int32_t>(hp), x + 74, y + 17, 8, 12, 1, 0.0f, 0, hpColour,
                      hpColour);
    battle.DrawNumber(static_cast<int32_t>(ep), x + 74, y + 30, 8, 12, 1, 0.0f, 0, epColour,
                      epColour);
    battle.DrawNumber(static_cast<int32_t>(cp), x + 74, y + 43, 8, 12, 1, 0.0f, 0, cpColour,
                      cpColour);

    g->m_Window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    if (battle.IsSCraftSet(m_pActor)) {
        m_Mark.SetUV(0.625f, 0.25f, 0.8125f, 0.375f);
    } else {
        m_Mark.SetUV(0.8125f, 0.625f, 1.0f, 0.75f);
    }
    m_Mark.SetPos(static_cast<int16_t>(x + 34), static_cast<int16_t>(y + 10));
    m_Mark.Draw(TexOf(battle, kTexBattle1));
}

void CBtStatusPanel::DrawSmall(CBattle& battle)
{
    if (m_pActor == nullptr) {
        return;
    }
    const int x = m_nX;
    const int y = m_nY;
    // The symbol is chosen by actor number, while the large panel's face goes by panel slot. Its u
    // runs from 0.875 down to 0.03125, which mirrors it left to right.
    DrawRect(TexOf(battle, CBattle::kFirstSymbolTex + m_pActor->m_wNo), x, y + 5, x + 24, y + 29,
             0.875f, 0.0625f, 0.03125f, 0.90625f, kWhite);
    m_HP.Draw(static_cast<float>(x), static_cast<float>(y + 30), 28.0f, 4.0f, kBlack);
}
