// The next battle of a chain (top phase 12): in the same battle block the
// fallen enemies are released and those of the next set-up row are loaded,
// placed and walked in one after the other, while the screen fades through
// black and the camera turns over the field. The chain index was raised by
// the end check that switched to this phase.
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/field/ccamera.h"
#include "graphics/ctexmgr.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

namespace {

// Values of m_nStep within this phase, in the order they run. kStepRelease can run on into
// kStepLoad and kStepWaitBusy into kStepSettle in the same call; the other changes wait for the
// next call. The phase has to be entered at 0, or the old row is not released.
enum : int32_t {
    kStepRelease = 0,
    kStepLoad = 1,
    kStepAppear = 2,
    kStepWaitBusy = 3,
    kStepSettle = 4,
    kStepResume = 5,
};

constexpr uint32_t kFlagChainChange = 0x20000;
constexpr uint32_t kDisabling = 0x8000830Eu;
constexpr uint32_t kCondNoFocus = 0x80;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kFlags2NoFocus = 0x1000;
constexpr uint16_t kBodyHidden = 0x8;
constexpr int kFirstEnemy = 8;
constexpr int kEndEnemy = 16;
constexpr int kHiddenCopies[2] = {20, 21};
constexpr int kFixedSupport = 6;
constexpr uint32_t kSetupEnemies = 4;
constexpr uint8_t kEncounterAmbushed = 1;
constexpr uint8_t kEncounterNormal = 0;

constexpr float kFadeSeconds = 0.5f;
constexpr float kCrossFadeSeconds = 1.0f;
constexpr float kAppearGapMs = 200.0f;
constexpr int32_t kSettleMs = 1000;
constexpr uint16_t kAlgoAppear = 19;
constexpr int32_t kChainCamera = 11;
constexpr int32_t kTurnCamera = 6;
constexpr int32_t kBonusNextBattle = 9;
constexpr int32_t kTopPhaseTurns = 4;

constexpr uint16_t kChanRotate = 1;
constexpr uint32_t kCameraTurnMs = 3000;

bool MayFocus(const BtChrWork& work)
{
    return !work.IsEmptySlot() && (work.m_wFlags & kPartySide) != 0 &&
           (work.Conditions() & (kDisabling | kCondNoFocus)) == 0;
}

} // namespace

// Picks the party member who speaks for the next battle. The current actor comes first and is not
// asked for kFlags2NoFocus; otherwise one of the fitting members in slots 0 to 3 is drawn at
// random. Returns -1 if there is none, which also avoids a remainder by 0.
int32_t CBattle::ChooseChainFocus()
{
    if (m_nCurrentActor >= 0 && m_nCurrentActor < 4 && MayFocus(m_aChrWork[m_nCurrentActor])) {
        return m_nCurrentActor;
    }
    int32_t candidates[4];
    int32_t count = 0;
    for (int32_t n = 0; n < 4; ++n) {
        const BtChrWork& work = m_aChrWork[n];
        if (MayFocus(work) && (work.m_wFlags2 & kFlags2NoFocus) == 0) {
            candidates[count++] = n;
        }
    }
    return count == 0 ? -1 : candidates[CrtRand() % count];
}

// Empties one slot for the next row. The textures have to go first, because their ids are stored
// in the body that InitChrObj sets up again.
void CBattle::ReleaseChainActor(int32_t n)
{
    BtChrObj& body = m_aChrObj[n];
    for (int32_t& id : body.m_anChrTex) {
        if (id != -1) {
            // Bits 20 to 23 of the id are passed along as the second argument: an id of 0x300012
            // gives 3.
            m_pGlobal->ReleaseChr(id, (id >> 20) & 0xF);
            id = -1;
        }
    }
    ReleaseChr(n);
    InitChrObj(n);
    InitChrWork(n);
    int32_t& symbol = m_anTexSlot[kFirstSymbolTex + n];
    if (symbol >= 0) {
        m_pGlobal->m_TexMgr.Release(symbol, 0);
    }
    symbol = -1;
}

// Runs one step of the change per call and keeps its place in m_nStep. It returns 1 throughout;
// the phase ends when kStepResume sets m_nTopPhase.
int32_t CBattle::NextBattleSetup()
{
    CGlobal& g = *m_pGlobal;
    switch (m_nStep) {
    case kStepRelease:
        m_dwFlags |= kFlagChainChange;
        g.m_Capture.FadeOut(kFadeSeconds, 255, 0);
        m_nChainFocus = ChooseChainFocus();
        if (m_nChainFocus >= 0) {
            TouchVoicePack(&m_aChrWork[m_nChainFocus]);
        }
        DebugPrint("CBattle::NextBattleSetup: chain row %u, focus member %d\n", m_byChainIndex,
                   m_nChainFocus);
        for (int32_t n = kFirstEnemy; n < kEndEnemy; ++n) {
            ReleaseChainActor(n);
        }
        for (const int32_t n : kHiddenCopies) {
            ReleaseChrWork(n, 0);
            ReleaseChainActor(n);
        }
        m_nStep = kStepLoad;
        [[fallthrough]];
    case kStepLoad:
        // The new row is loaded once the fade-out is over, so the exchange of enemies and the new
        // camera are not seen.
        if (g.m_Capture.IsFadingOut()) {
            return 1;
        }
        LoadNextRow();
        m_fChainTimer = kAppearGapMs;
        m_nNextAppearing = kFirstEnemy;
        // A value of -1 means the fade-in has not ended yet; the time of its end is noted by
        // whichever of the two later steps sees it first.
        m_nFadeInEnd = -1;
        m_nStep = kStepAppear;
        return 1;
    case kStepAppear:
        if (m_nFadeInEnd < 0 && !g.m_Capture.IsFadingIn()) {
            m_nFadeInEnd = m_nElapsed;
        }
        m_fChainTimer -= m_fFrameTime;
        // Enemy slots 8 to 15 get their turn one at a time, 200 ms apart. Empty slots use up their
        // gap as well, so the whole row takes at least 1600 ms however few enemies it has.
        if (m_nNextAppearing < kEndEnemy) {
            // A timer at exactly 0 waits one more frame.
            if (m_fChainTimer < 0.0f) {
                BtChrWork& enemy = m_aChrWork[m_nNextAppearing];
                if (!enemy.IsEmptySlot() && (enemy.m_wFlags & kEnemySide) != 0) {
                    SetAlgo(kAlgoAppear, &enemy);
                }
                m_fChainTimer = kAppearGapMs;
                ++m_nNextAppearing;
            }
            return 1;
        }
        m_nStep = kStepWaitBusy;
        return 1;
    case kStepWaitBusy:
        if (AnyUnitBusy(0)) {
            return 1;
        }
        m_nStep = kStepSettle;
        [[fallthrough]];
    case kStepSettle:
        if (m_nFadeInEnd < 0 && !g.m_Capture.IsFadingIn()) {
            m_nFadeInEnd = m_nElapsed;
        }
        // Needs the end of the fade-in and another 1000 ms after it, even if the enemies are
        // already in place.
        if (m_nFadeInEnd < 0 || m_nElapsed - m_nFadeInEnd < kSettleMs) {
            return 1;
        }
        if (m_pCamera != nullptr) {
            m_pCamera->StopAllMoves();
        }
        // The cross-fade starts before the view changes: the turn camera is set in the next call,
        // by kStepResume.
        g.m_Capture.CrossFade(kCrossFadeSeconds);
        m_nStep = kStepResume;
        return 1;
    case kStepResume:
        m_dwFlags &= ~kFlagChainChange;
        SetBattleCamera(kTurnCamera, 0);
        // m_nStep is read by whichever top phase is active, so the phase, its first step and the
        // sub-step have to change together.
        m_nTopPhase = kTopPhaseTurns;
        m_nStep = battle_turn::kStepAnnounce;
        m_nSubStep = 0;
        return 1;
    default:
        return 1;
    }
}

// Fills the emptied slots from the next set-up row and resets what belongs to a single battle:
// popups, gauges, turn order and bonuses. It runs behind the black screen and starts the fade-in
// itself once actors and turn bar are ready.
void CBattle::LoadNextRow()
{
    CGlobal& g = *m_pGlobal;
    SetupBattleChrs(kSetupEnemies);
    ClearLoadBusy();
    if (m_pEffectMngr != nullptr) {
        m_pEffectMngr->SetWaitSeLoad(0);
    }
    LinkMonsNote();
    // The party stands by its formation as at an entry that was not an
    // ambush; the enemies take the new row's cells, not yet seen.
    const uint8_t kind = m_nAdvantageKind;
    if (m_nAdvantageKind == kEncounterAmbushed) {
        m_nAdvantageKind = kEncounterNormal;
    }
    PlaceActors();
    // The real kind comes back right after the placing, so code that asks later still finds the
    // ambush.
    m_nAdvantageKind = kind;
    if (!m_aChrWork[kFixedSupport].IsEmptySlot() && m_aChrWork[kFixedSupport].m_pBody != nullptr) {
        m_aChrWork[kFixedSupport].m_pBody->m_wFlags |= kBodyHidden;
    }
    for (int32_t n = kFirstEnemy; n < kEndEnemy; ++n) {
        BtChrWork& enemy = m_aChrWork[n];
        // The same test as in kStepAppear, so the enemies hidden here are the ones that are
        // brought in there.
        if (!enemy.IsEmptySlot() && (enemy.m_wFlags & kEnemySide) != 0) {
            FadeOutBody(&enemy, 0);
        }
    }
    for (int32_t n = 0; n < kEndEnemy; ++n) {
        BtChrWork& unit = m_aChrWork[n];
        if ((unit.Conditions() & kDisabling) != 0) {
            ClearChrAction(&unit, 1);
        }
        // Slots 0 to 15 each get a delay of 3 or 4, drawn at random. Empty slots draw too, so the
        // count of random numbers used does not depend on who is present.
        AddATDelay(&unit, static_cast<uint32_t>(CrtRand() % 2 + 3));
    }
    ResetPopups();
    InitBodyGauges();
    m_SBreakMenu.RequestClose();
    const uint8_t barOn = m_bAutoSet != 0 ? 0 : 1;
    m_ActTurn.Reset(barOn);
    m_ActTurn.Initialize();
    m_AtBonus.Reset(barOn, m_nTutorialKind);
    if (m_pCamera != nullptr) {
        m_pCamera->StopAllMoves();
    }
    SetBattleCamera(kChainCamera, 0);
    g.m_Capture.FadeIn(kFadeSeconds, 0);
    m_ResultBonus.AddBonus(kBonusNextBattle, 127, 1);
    if (m_pCamera != nullptr) {
        // Grid (8, 10) at height 0.8, in the camera's order (height third).
        m_pCamera->SetTargetVec(CVector(8.0f, 10.0f, 0.8f));
        m_pCamera->SetAngles(340.0f, 30.0f, 0.0f);
        m_pCamera->SetDistance(20.0f);
        m_pCamera->MoveRotate(20.0f, 30.0f, 0.0f, kCameraTurnMs, kChanRotate, 0);
    }
    if (m_nChainFocus >= 0) {
        PlayNextBattleVoice(&m_aChrWork[m_nChainFocus], 0);
        // The focus member is used up here, so the voice is not played again for it.
        m_nChainFocus = -1;
    }
}
