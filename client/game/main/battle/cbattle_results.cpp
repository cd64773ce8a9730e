// The battle results of top phase 6. A won battle runs the victory
// sequence: the party gathers for the victory pose under its camera move
// and music, the bonus window counts the result bonuses, six panels count
// the experience in with level-ups, newly learned crafts are announced
// (a new S-craft may become the member's S-Break), then the Vyrite and
// the dropped items are shown and the windows close. Other end kinds end
// their results at once or on a press.
#include <utility>

#include "game/main/battle/battle_end_kind.h"
#include "game/main/battle/battle_result_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "game/main/menu/cwindowwork.h"
#include "system/ccc.h"
#include "system/debug_print.h"

using namespace battle_result;

namespace {

constexpr uint16_t kPartySide = 0x4000;
// The same bit as kBattleAuto in cbattle_run.cpp, so the two values have to change together.
constexpr uint32_t kFlagAutomatic = 0x20;
constexpr uint32_t kFlagKeepMusic = 0x10000;
constexpr uint32_t kModeResult = 0x20;
constexpr int kVictoryMusic = 408;
constexpr uint16_t kAlgoVictory = 23;
constexpr int32_t kFinisherOfSix = 2; // the party character who stands for slot 6
// Character numbers that PlaceVictoryStands passes over: they get no stand, and the next unit
// takes the place they would have had.
constexpr uint16_t kNoVictoryChr[2] = {82, 50};
constexpr uint16_t kAiModeNoPose = 4;
constexpr uint32_t kFadeInMs = 500;
constexpr int32_t kChanLook = 0;
constexpr int32_t kChanRotate = 1;
constexpr int32_t kChanDistance = 2;
constexpr float kPanelPending = 0.25f;

// The victory stands on the grid, given to the party in slot order.
constexpr float kStand[8][2] = {
    {8.0f, 7.0f}, {9.5f, 8.0f},  {6.5f, 9.0f},   {8.0f, 10.0f},
    {5.0f, 8.5f}, {11.5f, 7.5f}, {10.0f, 10.0f}, {6.0f, 11.0f},
};

bool IsKnockedOut(const BtChrWork& unit)
{
    return (unit.Conditions() & kCondKO) != 0;
}

} // namespace

// Called once a frame in top phase 6. A nonzero result keeps the phase running; 0 lets RunTopPhase
// go on to phase 11.
int32_t CBattle::Results()
{
    switch (m_byEndKind) {
    case kBattleEndWon:
    case kBattleEndFailed:
        return VictorySequence();
    case kBattleEndNpcDied:
        // With the automatic flag set, the death of the NPC still plays the full victory sequence;
        // without it the results wait for a press.
        if ((m_dwFlags & kFlagAutomatic) != 0) {
            return VictorySequence();
        }
        return CloseResultOnInput() ? 1 : 0;
    case kBattleEndWipedOut:
    case kBattleEndEnemiesGone:
        return CloseResultOnInput() ? 1 : 0;
    default:
        return 0;
    }
}

// Returns 0 while the allowance lasts and 1 on the call that finds it used up. With 3 left, three
// calls return 0 and the fourth returns 1.
int32_t CBattle::WaitSoundReady(int32_t request)
{
    (void)request;
    // The sound layer never reports a request ready here, so only the
    // allowance ends the wait.
    if (m_nSoundWaitLeft-- > 0) {
        return 0;
    }
    // Refilled before returning, so the next wait on this shared counter starts with a full
    // allowance.
    m_nSoundWaitLeft = kSoundWaitCalls;
    return 1;
}

// Chooses who poses: the current actor if on the party side, else the first standing party member,
// else the current actor whatever its side. If slot 9 acted last without the party bit and slot 0
// is knocked out, a standing slot 1 is chosen.
int32_t CBattle::PickVictor() const
{
    int32_t slot = m_nCurrentActor;
    if (slot == 6) {
        slot = FindPartyByChrNo(kFinisherOfSix);
    }
    // The slot may be out of range here, from the current actor or from the lookup, so the bounds
    // are tested before the array is indexed.
    if (slot >= 0 && slot < kActors && (m_aChrWork[slot].m_wFlags & kPartySide) != 0) {
        return slot;
    }
    for (int n = 0; n < kPartySlots; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && !IsKnockedOut(unit)) {
            return n;
        }
    }
    // Nobody in the party slots is standing. A -1 from here makes VictorySequence end the results.
    return m_nCurrentActor >= 0 && m_nCurrentActor < kActors ? m_nCurrentActor : -1;
}

bool CBattle::IsResultPress() const
{
    return m_pGlobal != nullptr && (IsDecidePressed() || IsCancelPressed());
}

// Runs the step in m_nStep once per call and returns 1 to be called again, 0 when the results are
// over. Steps leave by break to reach the music handling at the bottom; some fall through so that
// the next step starts in the same frame.
int32_t CBattle::VictorySequence()
{
    CGlobal& g = *m_pGlobal;
    const int32_t victor = PickVictor();
    // With no actor to pose there is nothing to show: the results end.
    if (victor < 0) {
        DebugPrint("CBattle::VictorySequence: no victor; the results end\n");
        return 0;
    }
    // Read once, so all tests in this call agree on whether there was a press.
    const bool press = IsResultPress();
    switch (m_nStep) {
    case kStepStart:
        VictoryStart(victor);
        m_nStep = kStepWiden;
        break;
    case kStepWiden:
        // VictoryStart left a 500 ms distance move running on this channel. The slow pull back to
        // 14 starts once that move is done; without a camera the step passes at once.
        if (m_pCamera != nullptr && m_pCamera->IsMoveDone(kChanDistance) == 0) {
            break;
        }
        if (m_pCamera != nullptr) {
            m_pCamera->MoveDistance(14.0f, 3000, kChanDistance, 0, 0);
        }
        m_fStepTimer = 0.0f;
        m_nStep = kStepPose;
        [[fallthrough]];
    case kStepPose:
        // A knocked out victor gets no pose. Otherwise the special character poses as well, if
        // there is one: special 8 with victor 0 sets both, while special 0 with victor 0 sets slot
        // 0 once.
        if (!IsKnockedOut(m_aChrWork[victor])) {
            const uint8_t special = FindSpecialChr(1);
            if (special < kActors) {
                SetAlgo(kAlgoVictory, &m_aChrWork[special]);
            }
            if (special >= kActors || special != victor) {
                SetAlgo(kAlgoVictory, &m_aChrWork[victor]);
            }
        }
        m_nStep = kStepLoaded;
        break;
    case kStepLoaded:
        if (WaitLoadingDone() == 0) {
            m_nStep = kStepBonus;
        }
        break;
    case kStepBonus:
        // The bonus window waits for the victor's script to go idle; a press opens it early.
        if (!press && !IsScriptIdle(victor, -1)) {
            break;
        }
        m_ResultBonus.Open();
        m_nStep = kStepBonusShown;
        m_fStepTimer = 0.0f;
        break;
    case kStepBonusShown:
        if (!press && !m_ResultBonus.IsDone()) {
            break;
        }
        // Finish comes before GetTotal whether the count ran out or a press cut it short, so the
        // record is given the total after finishing.
        m_ResultBonus.Finish();
        m_nLearnedIndex = 0;
        g.UnlockRecord(19, static_cast<int32_t>(m_ResultBonus.GetTotal()), 0);
        m_nStep = kStepPanels;
        break;
    case kStepPanels:
        if (press) {
            m_ResultBonus.Close();
            OpenResultPanels();
            g.m_Se.SoundEffectPlay(0, 1, 0, 100, 0, 35, 0);
            m_nLearnedIndex = 0;
            m_nStep = kStepPanelsShown;
        }
        break;
    case kStepPanelsShown: {
        if (!press) {
            break;
        }
        m_fStepTimer = 0.0f;
        bool left = false;
        // The slide is finished on all panels before the step changes. If no filled panel has
        // experience left, the count and level-up steps are skipped and the learned crafts come
        // next.
        for (CBTResultChara& panel : m_aResultChara) {
            panel.FinishSlide();
            left = left || (!panel.IsEmpty() && panel.m_fLeft > 0.0f);
        }
        if (left) {
            m_nStep = kStepCount;
            break;
        }
        DimResultPanels();
        LearnResultCrafts();
        m_nStep = kStepLearned;
        break;
    }
    case kStepCount:
        // A press finishes the counting in one go and moves on; without one the panels count a
        // little further each frame.
        if (press) {
            FinishResultCounting();
            m_nStep = kStepLevelUp;
            break;
        }
        CountResultPanels();
        break;
    case kStepLevelUp: {
        bool animating = false;
        for (CBTResultChara& panel : m_aResultChara) {
            // A glow above 0.25 still counts as animating and holds the step. At 0.25 or below, a
            // pending arrow is reset to 0.
            if (panel.m_fGlow > kPanelPending) {
                animating = true;
            } else if (panel.m_nArrow == CBTResultChara::kArrowPending) {
                panel.m_nArrow = 0;
            }
        }
        // While a level-up is still pending, a press finishes the counting but stays in this step,
        // so the result can be seen before the next press.
        if (press && IsLevelUpPending()) {
            FinishResultCounting();
            break;
        }
        if (animating) {
            break;
        }
        // This state is used up here and costs one frame before the step can go on.
        if (m_nResultState == kResultLevelSound) {
            m_nResultState = 0;
            break;
        }
        // When nothing is left the experience is stored without a press. Otherwise a press closes
        // the popup and goes back to kStepCount if a filled panel has experience left, so several
        // level-ups alternate between the two steps.
        bool toStore = m_nResultState == kResultNothingLeft;
        if (!toStore && press) {
            m_PopupWindow.Close();
            bool left = false;
            for (CBTResultChara& panel : m_aResultChara) {
                panel.m_nArrow = CBTResultChara::kArrowNone;
                left = left || (!panel.IsEmpty() && panel.m_fLeft > 0.0f);
            }
            if (left) {
                m_nStep = kStepCount;
                break;
            }
            toStore = true;
        }
        if (toStore) {
            DimResultPanels();
            m_nResultState = 0;
            // Stored before kStepLearned, which follows on the next call.
            StoreResultExperience();
            m_nStep = kStepLearned;
        }
        break;
    }
    case kStepLearned:
        StepLearnedCraft();
        break;
    case kStepLearnedShown:
        if (press) {
            m_ResultItem.Close();
            const int16_t craft = m_aanLearned[m_nLearnedIndex][1];
            // For a craft in this range the index stays on its entry while the S-Break question is
            // asked; otherwise it moves to the next entry here.
            if (CItemProc::IsItemRange250(static_cast<uint16_t>(craft)) != 0) {
                m_nStep = kStepAskSBreak;
            } else {
                ++m_nLearnedIndex;
                m_nStep = kStepLearned;
            }
        }
        break;
    case kStepAskSBreak:
        AskSBreakCraft();
        break;
    case kStepSBreakAnswer:
        AnswerSBreakCraft();
        break;
    case kStepSBreakSet:
        if (press) {
            g.CloseReport();
            m_nStep = kStepLearned;
        }
        break;
    case kStepVyrite:
        if (!press && m_ResultVyrite.IsDropDone() == 0) {
            break;
        }
        g.m_CCC.ReadAheadPack(g.m_SaveData.m_dwMapKey, 0, 1, 0);
        m_nStep = kStepVyriteShown;
        m_nLearnedIndex = 0;
        break;
    case kStepVyriteShown:
        if (press) {
            // The window is dimmed but stays open behind the items until kStepClose.
            m_ResultVyrite.SetWorkFlags(kWorkDimmed);
            m_nStep = kStepItems;
        }
        break;
    case kStepItems:
        // Only the first entry is tested, so the drops have to be filled from entry 0 for the item
        // window to appear.
        if (!CBTResultItem::IsDrop(m_aawDrop[0])) {
            m_nStep = kStepMusicEnd;
            break;
        }
        g.m_Se.SoundEffectPlay(17, 1, 0, 100, 0, 35, 0);
        m_ResultItem.Open(0, 0, CBTResultItem::kModeItems);
        m_nStep = kStepItemsShown;
        [[fallthrough]];
    case kStepItemsShown:
        if (press) {
            m_ResultItem.Close();
            m_nStep = kStepMusicEnd;
        }
        break;
    case kStepMusicEnd:
        // Ends a music wait that is still open before the characters are preloaded. Setting
        // kMusicNone also closes the wait for the music handling below.
        if (m_nVictoryMusic != kMusicNone) {
            if (WaitSoundReady(-1) != 1) {
                break;
            }
            DebugPrint("VICTORY BGM Play Started...(RESULT_END)\n");
            m_nVictoryMusic = kMusicNone;
        }
        PreLoadChrp();
        m_nStep = kStepClose;
        [[fallthrough]];
    case kStepClose:
        for (CBTResultChara& panel : m_aResultChara) {
            panel.Close();
        }
        m_ResultItem.Close();
        m_ResultVyrite.Close();
        ReleaseQueueEffects(m_aWaitQueue);
        m_nStep = kStepGone;
        [[fallthrough]];
    case kStepGone:
        // Close does not end the results by itself: the step repeats until neither window is
        // listed. The windows and panels are then removed from the global list, since they are
        // members of this battle.
        if (g.IsWindowListed(&m_ResultVyrite) == 0 && g.IsWindowListed(&m_ResultItem) == 0) {
            g.RemoveWindow(&m_ResultVyrite);
            g.RemoveWindow(&m_ResultItem);
            for (CBTResultChara& panel : m_aResultChara) {
                g.RemoveWindow(&panel);
            }
            return 0;
        }
        break;
    default:
        DebugPrint("CBattle::VictorySequence: step %d is no result step; the results end\n",
                   m_nStep);
        return 0;
    }
    // Reached by the steps that break. A negative state starts the victory music; a waiting one is
    // polled until the wait ends, and the characters are then preloaded. Kept music passes without
    // waiting.
    if (m_nVictoryMusic < 0) {
        g.m_Bgm.PlayBgm(kVictoryMusic, 0, 0, 0);
        DebugPrint("VICTORY BGM Play Started...\n");
        m_nVictoryMusic = kMusicWaiting;
    } else if (m_nVictoryMusic >= kMusicWaiting) {
        if (WaitSoundReady(-1) == 1 || m_nVictoryMusic == kMusicKept) {
            m_nVictoryMusic = kMusicNone;
            DebugPrint("VICTORY BGM Playing...\n");
            PreLoadChrp();
        }
    }
    return 1;
}

// Prepares the scene once, from kStepStart. The stands must be given out before the camera is
// aimed, because the aim is taken from the victor's new position.
void CBattle::VictoryStart(int32_t victor)
{
    CGlobal& g = *m_pGlobal;
    for (int n : {512, 513, 517, 17}) {
        g.m_Se.SoundEffectPlay(n, 0, 3, 100, 0, 35, 0);
    }
    if (m_byChainIndex > 1) {
        g.UnlockRecord(20, 0, 0);
    }
    // This is the bit Run tests as kModeBattleSetup: while it is set, the turn buttons do not move
    // the camera.
    g.m_SaveData.SetMode(kModeResult);
    g.m_Capture.CrossFade(0.5f);
    for (int n = 0; n < kPartySlots; ++n) {
        BtChrWork* unit = &m_aChrWork[n];
        if (unit->IsEmptySlot() || IsKnockedOut(*unit)) {
            continue;
        }
        // Tested ahead of ResetConditions, so a vanished member is first brought back with its
        // script, shown and faded in over 500 ms.
        if ((unit->Conditions() & kCondVanish) != 0) {
            ClearConditionSlot(unit, kCondVanish);
            StartChrScript(unit, 1, 0, 0);
            ShowChr(unit, 1);
            FadeInBody(unit, kFadeInMs);
        }
        ResetConditions(unit);
        ClearChrAction(unit, 1);
    }
    // Has to come before PlaceVictoryStands, which shows again those of these units that it
    // places.
    for (int n = kPartySlots; n < 16; ++n) {
        HideChr(&m_aChrWork[n]);
    }
    if ((m_dwFlags & kFlagKeepMusic) != 0) {
        m_nVictoryMusic = kMusicKept;
    } else {
        g.m_Bgm.PlayBgm(kVictoryMusic, 0, 0, 0);
        DebugPrint("VICTORY BGM Play Started...\n");
        m_nVictoryMusic = kMusicWaiting;
    }
    PlaceVictoryStands(victor);
    const BtChrObj* body = m_aChrWork[victor].m_pBody;
    if (m_pCamera != nullptr && body != nullptr) {
        CVector look = body->m_vPos;
        look.y += 1.0f;
        m_pCamera->MoveTarget(look, 0, kChanLook, 0);
        m_pCamera->MoveRotate(20.0f, 20.0f, 0.0f, 0, kChanRotate, 0);
        // The zero-time call puts the camera at 5, and the second call then moves it out to 13 in
        // 500 ms.
        m_pCamera->MoveDistance(5.0f, 0, kChanDistance, 0, 0);
        m_pCamera->MoveDistance(13.0f, 500, kChanDistance, 0, 0);
        m_pCamera->MoveYaw(340.0f, 30000, kChanRotate);
    }
}

// Gives the stands to the units that qualify, up to the last panel slot. A skipped unit uses no
// stand: with slots 0, 1 and 3 filled and slot 2 empty, slot 3 gets the third stand, (6.5, 9).
void CBattle::PlaceVictoryStands(int32_t victor)
{
    int stand = 0;
    for (int n = 0; n <= kPanelSlot[kResultPanels - 1]; ++n) {
        BtChrWork* unit = &m_aChrWork[n];
        if (unit->IsEmptySlot() || (unit->m_wFlags & kPartySide) == 0 ||
            unit->m_wChrNo == kNoVictoryChr[0] || unit->m_wChrNo == kNoVictoryChr[1] ||
            unit->m_wAiMode == kAiModeNoPose) {
            continue;
        }
        if (IsGuestSlot(n, 0) && static_cast<int16_t>(unit->m_wChrNo) >= 0) {
            const bool down = IsKnockedOut(*unit);
            StartChrScript(unit, down ? 4 : 1, down ? 1 : 0, 0);
        }
        // Slots 6 and 7 can have had their guest script started above, but they take no stand.
        if (n == 6 || n == 7) {
            continue;
        }
        ShowChr(unit, 1);
        BtChrObj* body = unit->m_pBody;
        // A unit without a body uses up no stand, and once all eight are gone further units keep
        // their position.
        if (body == nullptr || stand >= 8) {
            continue;
        }
        body->m_fYaw = 180.0f;
        body->m_fFade = 255.0f;
        body->m_vPos.x = kStand[stand][0];
        body->m_vPos.z = kStand[stand][1];
        ++stand;
    }
    BtChrObj* first = m_aChrWork[0].m_pBody;
    BtChrObj* winner = m_aChrWork[victor].m_pBody;
    // The victor trades places with slot 0 to take the first stand. Victor 2 on the third stand
    // moves from (6.5, 9) to (8, 7) and slot 0 goes the other way; the height is not swapped.
    if (victor != 0 && first != nullptr && winner != nullptr) {
        std::swap(first->m_vPos.x, winner->m_vPos.x);
        std::swap(first->m_vPos.z, winner->m_vPos.z);
    }
}
