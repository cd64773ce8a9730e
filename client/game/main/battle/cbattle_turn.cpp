// The turn loop: the battle's step machine while the top phase is 4. Each
// frame runs the work around the dispatch and one step's handler; this file
// holds the dispatcher and the steps of the turn order itself (announce,
// advance, AT bonus).
#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/ccc.h"
#include "system/debug_print.h"

using namespace battle_turn;

namespace {

constexpr int kGaugeButton = 8; // raw pad bit 0x200: shows the status gauges
constexpr uint32_t kFlagAutomatic = 0x20;
constexpr uint32_t kPerTurnFlags = 0x2000 | 0x40000 | 0x200000;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kOffGrid = 0x1000;                   // second flags
constexpr uint16_t kPerTurnFlags2 = 0x10 | 0x20 | 0x40; // second flags
constexpr int kTurnActors = 18;                         // actors 0-17 take part in a turn's reset
constexpr uint8_t kNoMark = 255;
constexpr int32_t kCameraTurn = 6;
constexpr uint32_t kCameraDelayMs = 300;
constexpr float kFirstTurnFade = 0.3f;
// Tutorial pages offered at a turn's start (bits of the offered pages).
constexpr uint16_t kPageTurnOrder = 0x1;
constexpr uint16_t kPageATBonus = 0x4;
constexpr uint16_t kPageTurnStart = 0x40;

// AT bonus kinds and their award.
constexpr uint8_t kBonusChain = 14;
constexpr int32_t kBonusGlow = 27; // system effect
constexpr uint32_t kBonusGlowFlags = 64;
constexpr int kBonusChime = 568;
constexpr int kChimeQuiet = 40; // volume under a voice
constexpr int kChimeLoud = 100;
constexpr int kSePriority = 35;

// Read-ahead of the next actor's action packs: the sub keys of its
// function packs.
constexpr uint16_t kPackAttack = 5;
constexpr uint16_t kPackCast = 6;
constexpr uint16_t kPackSCraft = 26;
constexpr uint16_t kPackGuest = 34;
constexpr uint16_t kAlgoCast = 6;
constexpr uint16_t kAlgoCharge = 8;

// A share of `max` as the AT bonus gives it: a double product truncated
// toward zero, kept in 16 bits, at least 1.
uint16_t BonusShare(uint32_t max, float share)
{
    const auto amount = static_cast<uint16_t>(static_cast<double>(share) * max);
    return amount == 0 ? 1 : amount;
}

bool IsTurnLoopStep(int32_t step)
{
    switch (step) {
    case kStepATBonus:
    case kStepWaitAction:
    case kStepCommand:
    case kStepSelection:
    case kStepTarget:
    case kStepList:
    case kStepMove:
    case kStepGuest:
    case kStepAnnounce:
    case kStepAdvance:
    case kStepKnockOut:
    case kStepDeaths:
    case kStepOwnConditions:
    case kStepEndOfAction:
    case kStepReflectEnd:
    case kStepBeforeEndCheck:
    case kStepEndCheck:
    case kStepActivate:
    case kStepTeamRush:
    case kStepChainCraft:
    case kStepDeferred:
    case kStepRetreat:
    case kStepTutorial:
    case kStepAIReaction:
    case kStepEndPending:
    case kStepAutomatic:
        return true;
    default:
        return false;
    }
}

} // namespace

int32_t CBattle::TurnLoop()
{
    BossDebugKeys();
    UpdatePinchBgm(0, 0);
    if (m_nStep10Mark == 0) {
        CheckSBreakInput();
    }
    const bool gaugeStep = m_nStep >= kStepSelection && m_nStep <= kStepMove;
    if (m_pGlobal != nullptr && m_pGlobal->m_Pad.m_abHeld[kGaugeButton] != 0 &&
        (gaugeStep || m_nStep == kStepTeamRush)) {
        SetOverheadGauge(-1);
        ShowOverheadGauges(-1);
    } else {
        HideOverheadGauges(-1);
    }
    CheckSkipInput();

    if (!IsTurnLoopStep(m_nStep)) {
        // A step nothing handles (a script may set any) would hold the
        // battle for good: the action ends instead.
        DebugPrint("CBattle::TurnLoop: step %d has no handler; the action ends (step 29)\n",
                   m_nStep);
        m_nStep = kStepEndCheck;
        m_nSubStep = 0;
    }
    switch (m_nStep) {
    case kStepATBonus:
        AwardATBonus();
        break;
    case kStepWaitAction:
        m_nStep10Mark = 0;
        if (m_nWaitState == 1) {
            ApplyDeferredATDelay();
            m_anBattleWord[kWordTurnStarted] = 0;
            m_nStep = kStepDeferred;
            m_nSubStep = 0;
            ReleaseQueueEffects(m_aWaitQueue);
        } else {
            WaitActionEnd();
        }
        break;
    case kStepCommand:
        CommandMenu();
        if (m_pGlobal != nullptr) {
            CScreenCapture& capture = m_pGlobal->m_Capture;
            if (!capture.IsFading() || capture.IsFadingOut()) {
                capture.ReleaseTextures(-1);
            }
        }
        break;
    case kStepSelection:
        BeginSelection();
        break;
    case kStepTarget:
        TargetSelect();
        break;
    case kStepList:
        CommitCommand();
        break;
    case kStepMove:
        MoveSelect();
        break;
    case kStepGuest:
        CallGuest();
        break;
    case kStepAnnounce: {
        bool sBreak = false;
        const uint8_t next = FindNextTurnActor(&sBreak);
        const BtChrWork* actor = next < kActors ? &m_aChrWork[next] : nullptr;
        DebugPrint("▼ [%d] %sの出番\n", next, actor != nullptr ? actor->m_szName : "");
        DebugPrint("----------------------------------------\n");
        ReadAheadTurnPacks(next, sBreak);
        TurnAnnounce();
        m_nStep10Mark = 0;
        TurnAdvance();
        break;
    }
    case kStepAdvance:
        TurnAdvance();
        break;
    case kStepKnockOut:
        if (m_nWaitState != 0) {
            WaitLoadingDone();
        } else {
            CheckKO();
        }
        break;
    case kStepDeaths:
        ProcessDeaths();
        break;
    case kStepOwnConditions:
        StepOwnConditions();
        break;
    case kStepEndOfAction:
        EndOfAction();
        ReleaseQueueEffects(m_aWaitQueue);
        DelVolatile();
        ReleaseChrAtodeAll(1);
        PreLoadVictoryMotion();
        break;
    case kStepReflectEnd:
        StepReflectEnd();
        break;
    case kStepEndCheck:
        EndCheck();
        break;
    case kStepActivate:
        ActivateAction();
        if (m_nStep == kStepWaitAction) {
            m_nStep10Mark = 1;
        }
        break;
    case kStepTeamRush:
        TeamRush();
        break;
    case kStepChainCraft:
        ChainCraftStep();
        break;
    case kStepDeferred:
        if (WaitLoadingDone() == 0) {
            m_nStep = kStepWaitAction;
            m_nSubStep = 0;
        }
        break;
    case kStepRetreat:
        Retreat();
        break;
    case kStepTutorial:
        RunTutorial();
        break;
    case kStepAIReaction:
        StepAIReaction();
        break;
    case kStepEndPending:
        StepEndPending();
        break;
    default: // 28 turns into 29 below; 62 is an automatic battle's idle step
        break;
    }
    if (m_nStep == kStepBeforeEndCheck) {
        m_nStep = kStepEndCheck;
        m_nSubStep = 0;
    }
    m_ActTurn.Update(m_fFrameTime);
    return 1;
}

uint8_t CBattle::FindNextTurnActor(bool* sBreak) const
{
    *sBreak = false;
    for (int slot = 1; slot < CActTurnWindow::kIcons; ++slot) {
        const CActTurnIcon* icon = m_ActTurn.m_apList[slot];
        if (icon == nullptr || icon->m_pChr == nullptr) {
            break;
        }
        // A preview of where an action puts its actor, or an icon out of
        // the order, is no turn; an S-Break's icon always is.
        if (icon->m_byInserted == 0 && (!icon->IsShown() || icon->Test(CActTurnIcon::kPreview))) {
            continue;
        }
        *sBreak = icon->m_byInserted != 0;
        return static_cast<uint8_t>(icon->m_pChr->m_wNo);
    }
    return kNoActor;
}

void CBattle::ReadAheadTurnPacks(uint8_t actor, bool sBreak)
{
    CCC* cache = PackCache();
    if (cache == nullptr || actor >= kScriptRecords) {
        return;
    }
    const BtChrWork& work = m_aChrWork[actor];
    const uint32_t key = work.m_dwPackId;
    uint16_t subKey = 0;
    if (actor >= 4 && actor < kRecordCommon && work.m_wAlgo != kAlgoCast &&
        work.m_wAlgo != kAlgoCharge) {
        if (IsGuestSlot(actor, 1)) {
            subKey = kPackGuest;
        } else if (cache->GetPackSize(key, kPackAttack, 0) != 0) {
            subKey = kPackAttack;
        } else if (cache->GetPackSize(key, kPackCast, 0) != 0) {
            subKey = kPackCast;
        }
    } else if (actor < 4 && sBreak && cache->GetPackSize(key, kPackSCraft, 0) != 0) {
        subKey = kPackSCraft;
    }
    if (subKey != 0) {
        cache->ReadAheadPack(key, subKey, 0, 0);
    }
}

void CBattle::TurnAnnounce()
{
    SetPanelHighlight(-1);
    if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
        BtChrWork& current = m_aChrWork[m_nCurrentActor];
        current.m_wMainTarget = current.m_awTarget[0];
    }
    m_ActTurn.ConfirmPreview();

    m_byLastHit = kNoMark;
    m_dwFlags &= ~kPerTurnFlags;
    m_MagMenu.ClearMemory();
    ClearChainMembers();
    m_MoveProc.m_nState = -1;
    m_MoveProc.m_nType = 0;
    m_wCounterActor = kNoMark;
    m_wLastElement = 0;
    m_wAiCounter = 0;

    for (int n = 0; n < kTurnActors; ++n) {
        BtChrWork& work = m_aChrWork[n];
        work.m_byDone = 0;
        work.m_byInterrupted = 0;
        work.m_byGuarded = 0;
        work.m_byATChanged = 0;
        work.m_byBusy = 0;
        work.m_awTurnMark[0] = kNoMark;
        work.m_awTurnMark[1] = kNoMark;
        work.m_wLastAttacker = kNoMark;
        work.m_byTurnByte = 0;
        if (work.IsEmptySlot() || (work.m_wFlags2 & kOffGrid) != 0) {
            continue;
        }
        if (work.m_pBody != nullptr) {
            // Where the actor stands now is where its action's walk home
            // ends: its home point and its own grid cell.
            work.m_avMove[1] = work.m_pBody->m_vPos;
            work.m_anCell[0] = static_cast<int16_t>(CellOf(work.m_pBody->m_vPos.x));
            work.m_anCell[1] = static_cast<int16_t>(CellOf(work.m_pBody->m_vPos.z));
        }
        work.m_wFlags2 &= static_cast<uint16_t>(~kPerTurnFlags2);
        if (n < 17) {
            m_adwPendingCond[n] = 0;
        }
        work.m_wRandom = static_cast<uint16_t>(CrtRand() & 0x7FFF);
        work.m_byReflected = 0;
        work.m_nDamageRateSum = 0;
    }
    m_adwPendingCond[16] = 0;
    m_anBattleWord[kWordDamageRate] = 100;
    m_nPrevActor = m_nCurrentActor;

    m_nLastATStep = static_cast<int32_t>(m_ActTurn.AdvanceTime());
    m_anBattleWord[kWordTurnStarted] = 1;
    m_nStep = kStepAdvance;
    m_nSubStep = 0;
}

void CBattle::TurnAdvance()
{
    if (m_nSubStep == 0) {
        m_nSubStep = 1;
        if (m_nTurnCount == 0) {
            if (m_pGlobal != nullptr) {
                m_pGlobal->m_Capture.CrossFade(kFirstTurnFade);
            }
            return;
        }
    }
    if (m_nSubStep == 1) {
        if (m_nTurnCount == 0) {
            ShowChrGroup(nullptr, 247, 0);
        }
        m_ActTurn.BeginStep();
        AddSupportToTurnOrder();
        m_ActTurn.Rearrange(0);
        m_AtBonus.Advance();
        int32_t head = m_ActTurn.GetHeadChr();
        if ((m_dwFlags & kFlagAutomatic) != 0) {
            head = m_anAutoWord[1] < 0 ? kNoActor : m_anAutoWord[1];
        }
        if (head != kNoActor && head < kActors) {
            m_nCurrentActor = head;
            if (!IsGuestSlot(head, 1) && head < 16) {
                SetBattleCamera(kCameraTurn, m_nTurnCount == 0 ? 0 : kCameraDelayMs);
            }
            if ((m_aChrWork[head].m_wFlags & kPartySide) == 0) {
                m_nLastPartyActor = -1;
            }
        }
        m_nSubStep = 2;
        m_fStepTimer = 0.0f;
        return;
    }
    if (m_ActTurn.IsBusy()) {
        return;
    }
    // A tutorial page takes over the step (59) and comes back to it.
    const uint16_t page = IsTutorialStep(kPageTurnOrder) ? kPageTurnOrder
                          : IsTutorialStep(kPageATBonus) && m_AtBonus.GetActiveBonus() != 0
                              ? kPageATBonus
                          : IsTutorialStep(kPageTurnStart) ? kPageTurnStart
                                                           : 0;
    if (page != 0) {
        OpenTutorial(page, 0);
        return;
    }
    m_fStepTimer = 0.0f;
    m_ActTurn.PushSnapshot(CActTurnWindow::kAllSnapshots);
    m_nStep = kStepATBonus;
    m_nSubStep = 0;
}

void CBattle::AwardATBonus()
{
    m_fStepTimer -= m_fFrameTime;
    if (m_nSubStep != 0) {
        m_nStep = kStepActivate;
        m_nSubStep = 0;
        m_fStepTimer = 0.0f;
        return;
    }
    m_nSubStep = 1;
    const uint8_t kind = m_AtBonus.GetActiveBonus();
    m_fStepTimer = 0.0f;
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    const bool voice = kind != kBonusChain && PlayTurnVoice(actor) != 0;
    if (m_nCurrentActor >= 8 && FindCondition(actor, kCondStealth, 0) != nullptr) {
        return;
    }
    if (kind == 0) {
        return;
    }
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_EffectMngr.KillEffect(&m_pATBonusEffect);
    }
    if (m_nCurrentActor >= 16 || IsGuestSlot(m_nCurrentActor, 1)) {
        return;
    }
    const float blue[3] = {0.5f, 0.8f, 1.0f};
    const float green[3] = {0.5f, 1.0f, 0.5f};
    const float* glow = blue;
    const PartyParameter& status = actor->m_Status;
    switch (kind) {
    case 1:
        AddHP(actor, BonusShare(status.m_dwMaxHP, 0.1f), true);
        break;
    case 2:
        AddHP(actor, BonusShare(status.m_dwMaxHP, 0.5f), true);
        break;
    case 3:
        AddEP(actor, BonusShare(status.m_wMaxEP, 0.1f), true);
        break;
    case 4:
        AddEP(actor, BonusShare(status.m_wMaxEP, 0.5f), true);
        break;
    case 5:
        AddCP(actor, 10);
        glow = green;
        break;
    case 6:
        AddCP(actor, 50);
        glow = green;
        break;
    default: // the other kinds act where their rules are
        return;
    }
    CBattleEffect* work =
        PlaySystemEffect(kBonusGlow, actor, &m_pATBonusEffect, kBonusGlowFlags, 1.0f, nullptr);
    if (work != nullptr) {
        work->SetColor(glow[0], glow[1], glow[2], 1.0f);
    }
    ScriptSound::Current().SoundEffectPlay(kBonusChime, 1, 0, voice ? kChimeQuiet : kChimeLoud, 0,
                                           kSePriority, 0);
}

void CBattle::ReleaseQueueEffects(BtWaitLoad* queue)
{
    for (int i = 0; i < kWaitQueue; ++i) {
        BtWaitLoad& entry = queue[i];
        if (entry.m_wKind != BtWaitLoad::kEffect || entry.m_pEffect == nullptr) {
            continue;
        }
        if (m_pGlobal != nullptr) {
            m_pGlobal->m_EffectMngr.ReleaseEffect(&entry.m_pEffect, 0, 1);
        }
        entry.m_pEffect = nullptr;
        entry.m_wKind = BtWaitLoad::kFree;
    }
}
