// The combination craft: a craft of two fixed partners, run as algo 15 of
// the leading partner. Both pay its AT delay and CP; the first partner's
// script plays it while the other waits; the effect skip may cut it short.
#include <cstring>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cscreenoverlay.h"
#include "game/main/field/ccamera.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

// The craft's stages, kept between calls in the leading partner's m_wAlgoStep and taken in the
// order listed. kComboFade has no case label of its own: the default branch serves it, so a step
// value that isn't listed also lands in the closing wait.
enum : uint16_t {
    kComboStart = 0,
    kComboPlay = 1,
    kComboDone = 100,
    kComboCues = 101,
    kComboFade = 102,
};

constexpr uint16_t kAlgoPause = 24;
constexpr uint32_t kModeBattleCamera = 0x20;
constexpr uint32_t kFlagTeamStaging = 0x2000;
constexpr uint32_t kFlagComboCraft = 0x8000;
constexpr uint32_t kFlagChainBodies = 0x20000;
constexpr uint16_t kBodyShownFlag = 0x1;
constexpr int32_t kGroupAll = 247;
constexpr int32_t kFuncStand = 1;
constexpr int32_t kAllThreads = 255;
constexpr int32_t kComboSound = 557;
constexpr int kRecordCost = 16; // the CP cost's offset in the craft record
constexpr int32_t kEndCamera = 23;
// Bounds both the loop that saves the algos at the start and the one that hands them back at the
// end. The two must cover the same slots, and m_awComboSavedAlgo needs room for this many.
constexpr int kShownActors = 20;
constexpr int32_t kPlayableChrs = 12;

} // namespace

// Runs one step per call; a wait is a call that leaves m_wAlgoStep as it was. The member list is
// read afresh on each call, so it has to stay the same from the start to the last step, and the
// leading partner must be in it, since the last step moves just the listed members to another
// algo.
void CBattle::AlgoComboCraft(BtChrWork* actor)
{
    CGlobal& g = *m_pGlobal;
    const int members = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    const auto member = [&](int k) { return &m_aChrWork[m_awChainMember[k]]; };
    switch (actor->m_wAlgoStep) {
    case kComboStart: {
        const uint16_t id = actor->m_wActId;
        // As every action does at its start: the places, sides and display
        // states the craft's end puts back (RestoreChrPos) are the ones from
        // before it gathers and hides the actors.
        SaveChrPos();
        actor->m_byChainOrder = 0;
        m_adwPendingCond[16] = 1;
        g.m_SaveData.SetMode(kModeBattleCamera);
        // Taken before this step touches anyone's script or action, so that kComboDone can give
        // each actor back what it was doing.
        for (int n = 0; n < kShownActors; ++n) {
            m_awComboSavedAlgo[n] = m_aChrWork[n].m_wAlgo;
        }
        for (int k = 0; k < members; ++k) {
            member(k)->m_wActId = id;
            member(k)->m_wActKind = kActChainCraft;
            ClearChrAction(member(k), 0);
            ResetHitCache(member(k));
        }
        g.m_Camera.StopAllMoves();
        g.m_Camera.LookingTgt_Clear();
        g.m_Capture.CrossFade(0.5f);
        g.m_EffectMngr.BeginBgDarken(0, 0);
        m_dwFlags |= kFlagComboCraft | kFlagChainBodies;
        for (int t = 0; t < actor->m_nTargetCount && t < 16; ++t) {
            const uint16_t target = actor->m_awTarget[t];
            if (target >= kActors) {
                continue;
            }
            BtChrWork& work = m_aChrWork[target];
            // A knocked-out target is passed over, script and shown flag both untouched. The
            // leading partner is exempt from this test: as its own target it is hidden, but gets
            // no stand script, because the member loop below sets the members' scripts.
            if (target != actor->m_wNo && (work.Conditions() & kCondKO) != 0) {
                continue;
            }
            if (target != actor->m_wNo) {
                StartChrScript(&work, kFuncStand, 0, 0);
            }
            if (work.m_pBody != nullptr) {
                work.m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodyShownFlag);
            }
        }
        LoadCutIns(CScreenOverlay::kModeTwoMembers);
        ScriptSound::Current().SoundEffectPlay(kComboSound, 1, 0, 100, 0, 35, 0);
        ShowSkipBar();
        const uint8_t* record = GetMagicData(actor, id);
        // The cost is the little-endian word at bytes 16 and 17, so 0x1E 0x00 reads as 30. Without
        // a record the cost is 0 and the craft still runs.
        const int32_t cost = record != nullptr ? ReadLE16(record + kRecordCost) : 0;
        const int32_t function = ComboCraftIndex(id);
        for (int k = 0; k < members; ++k) {
            BtChrWork* m = member(k);
            // The delay is worked out for each partner separately, while the CP cost is one figure
            // that each is charged in full: at 30, two partners are charged 60 between them.
            AddATDelay(m, GetActionDelay(m, kActCraft, id, false));
            SubCP(m, cost, false);
            for (uint32_t slot = 2; slot <= 9; ++slot) {
                EndChrEffect(m, 1, slot);
            }
            if (m->m_pBody != nullptr) {
                // Both partners are put at the origin with their height kept. This overwrites
                // their places in the field, so it can't move ahead of SaveChrPos.
                m->m_pBody->m_vPos.x = 0.0f;
                m->m_pBody->m_vPos.z = 0.0f;
                m->m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodyShownFlag);
            }
            m->m_byChainOrder = 0;
            std::memcpy(m->m_awTarget, actor->m_awTarget, sizeof(m->m_awTarget));
            m->m_nTargetCount = actor->m_nTargetCount;
            if (k == 0) {
                StartChrScript(m, function, 0, 0);
            } else {
                StopChrScript(m, kAllThreads);
            }
        }
        // Counted under the second member's number, and just when character 0 leads: members 0 and
        // 3 raise the count of 3, members 3 and 0 raise none. The size test comes first so that
        // member(1) isn't read from a shorter list.
        if (members >= 2 && member(0)->m_wChrNo == 0 && member(1)->m_wChrNo < kPlayableChrs) {
            g.m_SaveData.RaiseComboCount(member(1)->m_wChrNo);
        }
        m_nSBreakInsertMode = 0;
        RefreshSBreakButtons();
        HideChrGroup(actor, kGroupAll);
        GatherTargets(actor);
        actor->m_wAlgoStep = kComboPlay;
        break;
    }
    case kComboPlay: {
        // Starts true, so an empty member list passes at once. The first two members must both be
        // idle, although the first alone was given a function.
        bool idle = true;
        for (int k = 0; k < members && k < 2; ++k) {
            idle = idle && IsScriptIdle(member(k)->m_wNo, -1);
        }
        if (idle) {
            actor->m_wAlgoStep = kComboDone;
        }
        break;
    }
    case kComboDone: {
        // Nothing is put back while a popup is busy. The step advances at its end, so everything
        // below runs once.
        if (IsPopupBusy() != 0) {
            break;
        }
        for (int k = 0; k < members; ++k) {
            StopChrScript(member(k), kAllThreads);
        }
        g.m_EffectMngr.EndBgDarken(0);
        g.m_EffectMngr.ShowEPS(1);
        g.m_EffectMngr.ReleaseFieldEffects();
        ReleaseChrAtodeAll(0);
        ReleaseCutIns();
        RestoreChrPos((m_wKeepPositions & 1) == 0);
        g.m_Camera.StopAllMoves();
        if (m_bAutoSet == 0) {
            g.m_Capture.FadeIn(0.5f, 0);
            if (actor->m_pBody != nullptr) {
                g.m_Camera.SetFocusFromActor(actor->m_pBody);
            }
            SetBattleCamera(kEndCamera, 0);
        }
        // Done whatever RestoreChrPos was told: even with bit 0 of m_wKeepPositions set, the
        // leading partner returns to its saved place.
        if (actor->m_pBody != nullptr) {
            actor->m_pBody->m_vPos = actor->m_pBody->m_vSavedPos;
        }
        m_dwFlags &= ~(kFlagTeamStaging | kFlagComboCraft | kFlagChainBodies);
        for (int n = 0; n < kShownActors; ++n) {
            BtChrWork& work = m_aChrWork[n];
            if (work.IsEmptySlot() || IsGuestSlot(n, 1)) {
                continue;
            }
            if ((work.Conditions() & kCondKO) == 0) {
                ShowChr(&work, 1);
            }
            // The leading partner is left out because it still has the cue and fade steps to run;
            // resuming it here would cut them off. The others get their saved algo through
            // m_wPrevAlgo, which must be filled before ResumeAfterHit.
            if (n != actor->m_wNo) {
                work.m_wPrevAlgo = m_awComboSavedAlgo[n];
                if (work.m_pBody != nullptr) {
                    work.m_pBody->m_nLastFunc = -1;
                }
                ResumeAfterHit(&work);
            }
        }
        actor->m_wAlgoStep = kComboCues;
        break;
    }
    case kComboCues:
        // This comes before the wait below, so EndSkipPlayback may be called again on each pass
        // until StepDamageCue returns 0.
        if (m_nCueReplay == 0) {
            EndSkipPlayback();
        }
        if (StepDamageCue() != 0) {
            break;
        }
        EndEffectSkip();
        actor->m_wAlgoStep = kComboFade;
        break;
    default: {
        if (g.m_EffectMngr.IsLightMoving() != 0 || g.m_Capture.IsFading()) {
            break;
        }
        // The step isn't advanced here: giving the members the pause algo is what ends the craft.
        for (int k = 0; k < members; ++k) {
            BtChrWork* m = member(k);
            SetAlgo(kAlgoPause, m);
            if (IsStealthBreakable(m)) {
                RemoveCondition(m, kCondStealth, 0);
            }
        }
        g.m_Clock.m_fSpeed = 1.0f;
        break;
    }
    }
}
