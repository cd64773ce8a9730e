// Neighbours of the turn loop that come with the battle's commands, action
// end, finish, presentation and menus. Until built each logs what it leaves
// out; the action steps do only what keeps turns going: the action's AT
// delay is added and the end check sees a beaten side.
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

namespace {

enum : int32_t {
    kStepAnnounce = 18,
    kStepEndOfAction = 26,
    kStepEndCheck = 29,
};

enum : uint16_t {
    kAlgoCast = 6,
    kAlgoCharge = 8,
};

constexpr int32_t kResultsPhase = 5;
constexpr uint8_t kEndWon = 0;
constexpr uint8_t kEndWipedOut = 1;
constexpr uint8_t kEndTimeLimit = 7;

// Slots of m_abTurnStandInLogged.
enum : int { kLogActionEnd, kLogEndCheck };

bool TakeOnce(uint8_t& logged)
{
    if (logged != 0) {
        return false;
    }
    logged = 1;
    return true;
}

} // namespace

void CBattle::PollSBreakInput()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::PollSBreakInput: the S-Break menu is not built yet; no "
                               "S-Break is requested\n");
}

void CBattle::RefreshAllGauges(int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::RefreshAllGauges: the status gauges of the turn loop are "
                               "not built yet; nothing refreshed\n");
}

void CBattle::ShowGauges(int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::ShowGauges: the status gauges of the turn loop are not "
                               "built yet; nothing shown\n");
}

void CBattle::HideGauges(int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::HideGauges: the status gauges of the turn loop are not "
                               "built yet; nothing hidden\n");
}

void CBattle::CheckEffectSkip()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::CheckEffectSkip: the effect skip is not built yet; no "
                               "skip starts\n");
}

void CBattle::ApplyDeferredATDelay()
{
    BtChrWork* actor = m_pWaitActor;
    if (m_byATDelayApplied != 0 || actor == nullptr) {
        return;
    }
    const bool casting = m_nWaitAlgo == kAlgoCast || m_nWaitAlgo == kAlgoCharge;
    AddATDelay(actor, GetActionDelay(actor, actor->m_wActKind, actor->m_wActId, casting));
    m_byATDelayApplied = 1;
}

void CBattle::WaitActionEnd()
{
    if (m_nSubStep == 0) {
        if (TakeOnce(m_abTurnStandInLogged[kLogActionEnd])) {
            DebugPrint("CBattle::WaitActionEnd: the action end's counters, tutorials and "
                       "banners are not built yet; it only waits for the actors\n");
        }
        if (m_byATDelayApplied == 0 && m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
            BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
            const bool casting = actor->m_wAlgo == kAlgoCast || actor->m_wAlgo == kAlgoCharge;
            AddATDelay(actor, GetActionDelay(actor, actor->m_wActKind, actor->m_wActId, casting));
        }
        m_nSubStep = 1;
        return;
    }
    for (int n = 0; n < 16; ++n) {
        const BtChrWork& actor = m_aChrWork[n];
        if (!actor.IsEmptySlot() && (actor.Conditions() & kCondKO) == 0 && IsActorBusy(&actor, 0)) {
            return;
        }
    }
    m_fStepTimer = 0.0f;
    m_byATDelayApplied = 0;
    m_byDeferMark = 0;
    m_nStep = kStepEndOfAction;
    m_nSubStep = 0;
}

void CBattle::EndOfAction()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::EndOfAction: the action end's clean-up and knock-out "
                               "steps are not built yet; the end check follows\n");
    m_nStep = kStepEndCheck;
    m_nSubStep = 0;
}

void CBattle::EndCheck()
{
    if (TakeOnce(m_abTurnStandInLogged[kLogEndCheck])) {
        DebugPrint("CBattle::EndCheck: knock-outs, deaths, escapes and AI reactions are not "
                   "built yet; only a beaten side or the turn limit ends the battle\n");
    }
    const bool timeUp = TickTimeLimit();
    if (IsPartyDown()) {
        m_byEndKind = kEndWipedOut;
    } else if (AllEnemiesDefeated(0, -1)) {
        m_byEndKind = kEndWon;
    } else if (timeUp) {
        m_byEndKind = kEndTimeLimit;
    } else {
        m_nStep = kStepAnnounce;
        m_nSubStep = 0;
        return;
    }
    m_nTopPhase = kResultsPhase;
    m_nStep = 0;
    m_nSubStep = 0;
}

// The command steps and the end-of-action steps the turn loop reaches only
// when a script sets them: the action ends (step 29).
void CBattle::EndStepNotBuilt(const char* name)
{
    DebugPrint("CBattle::%s: not built yet; the action ends\n", name);
    m_nStep = kStepEndCheck;
    m_nSubStep = 0;
}

void CBattle::CheckKO()
{
    EndStepNotBuilt("CheckKO");
}

void CBattle::ProcessDeaths()
{
    EndStepNotBuilt("ProcessDeaths");
}

void CBattle::StepOwnConditions()
{
    EndStepNotBuilt("StepOwnConditions");
}

void CBattle::StepReflectEnd()
{
    EndStepNotBuilt("StepReflectEnd");
}

void CBattle::StepAIReaction()
{
    EndStepNotBuilt("StepAIReaction");
}

void CBattle::ChainCraftStep()
{
    EndStepNotBuilt("ChainCraftStep");
}

void CBattle::RunTutorial()
{
    EndStepNotBuilt("RunTutorial");
}

void CBattle::StepEndPending()
{
    DebugPrint("CBattle::StepEndPending: not built yet; the next turn starts\n");
    m_nStep = kStepAnnounce;
    m_nSubStep = 0;
}

int32_t CBattle::PlayBonusVoice(const BtChrWork*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::PlayBonusVoice: the AT-bonus voices are not built yet; "
                               "none plays\n");
    return 0;
}
