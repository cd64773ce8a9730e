// The battle results of top phase 6. A won battle runs the victory
// sequence: the party gathers for the victory pose under its camera move
// and music, the bonus window counts the result bonuses, six panels count
// the experience in with level-ups, newly learned crafts are announced
// (a new S-craft may become the member's S-Break), then the Vyrite and
// the dropped items are shown and the windows close. Other end kinds end
// their results at once or on a press.
#include <algorithm>
#include <cstdio>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "game/main/menu/cwindowwork.h"
#include "game/scenario/cscript.h"
#include "system/ccc.h"
#include "system/debug_print.h"

namespace {

enum : int32_t {
    kStepStart = 35,
    kStepWiden = 36,
    kStepPose = 37,
    kStepLoaded = 38,
    kStepBonus = 39,
    kStepBonusShown = 41,
    kStepPanels = 42,
    kStepPanelsShown = 43,
    kStepCount = 44,
    kStepLevelUp = 45,
    kStepVyrite = 46,
    kStepVyriteShown = 47,
    kStepItems = 48,
    kStepItemsShown = 49,
    kStepLearned = 50,
    kStepAskSBreak = 51,
    kStepSBreakAnswer = 52,
    kStepSBreakSet = 53,
    kStepLearnedShown = 54,
    kStepMusicEnd = 56,
    kStepClose = 57,
    kStepGone = 58,
};

enum : uint8_t {
    kEndWon = 0,
    kEndWipedOut = 1,
    kEndFailed = 3,
    kEndNpcDied = 4,
    kEndEnemiesGone = 8,
};

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kPartyOut = 0x2000;
constexpr uint32_t kFlagAutomatic = 0x20;
constexpr uint32_t kFlagKeepMusic = 0x10000;
constexpr uint32_t kModeResult = 0x20;
constexpr int kVictoryMusic = 408;
constexpr uint16_t kAlgoVictory = 23;
constexpr int32_t kFinisherOfSix = 2; // the party character who stands for slot 6
constexpr uint16_t kNoVictoryChr[2] = {82, 50};
constexpr uint16_t kAiModeNoPose = 4;
constexpr uint32_t kFadeInMs = 500;
constexpr int32_t kChanLook = 0;
constexpr int32_t kChanRotate = 1;
constexpr int32_t kChanDistance = 2;
constexpr float kPanelPending = 0.25f;
constexpr uint8_t kTopLevel = CBTResultChara::kTopLevel;
constexpr int32_t kSCraftPromptY = 84;
constexpr int32_t kYesNoY = 136;

// The panels' party slots and places.
constexpr int32_t kPanelSlot[CBattle::kResultPanels] = {0, 1, 2, 3, 16, 17};
constexpr int32_t kPanelPlace[CBattle::kResultPanels][2] = {
    {16, 12}, {246, 12}, {16, 92}, {246, 92}, {16, 172}, {246, 172},
};
// The victory stands on the grid, given to the party in slot order.
constexpr float kStand[8][2] = {
    {8.0f, 7.0f}, {9.5f, 8.0f},  {6.5f, 9.0f},   {8.0f, 10.0f},
    {5.0f, 8.5f}, {11.5f, 7.5f}, {10.0f, 10.0f}, {6.0f, 11.0f},
};

// "<colour 2><craft><colour 0> as the S-Break?" and its answer, "... was
// set as the S-Break. It can be changed in [STATUS] of the camp screen."
constexpr char kAskSBreak[] = "%c%c%s%c%c"
                              "\x82\xf0\x82\x72\x83\x75\x83\x8c\x83\x43\x83\x4e\x97\x70\x82\xc9"
                              "\x90\xdd\x92\xe8\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
constexpr char kSBreakSet[] = "%c%c%s%c%c"
                              "\x82\xf0\x82\x72\x83\x75\x83\x8c\x83\x43\x83\x4e\x97\x70\x82\xc9"
                              "\x90\xdd\x92\xe8\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42"
                              "\n\t\t\t\t\t\t\t\t\t"
                              "\x83\x4c\x83\x83\x83\x93\x83\x76\x89\xe6\x96\xca\x82\xcc"
                              "[%c%c%s%c%c]"
                              "\x82\xc5\x95\xcf\x8d\x58\x8f\x6f\x97\x88\x82\xdc\x82\xb7\x81\x42";
constexpr char kColourCode = 7;
constexpr char kColourName = 2;
constexpr char kColourText = 0;

bool IsKnockedOut(const BtChrWork& unit)
{
    return (unit.Conditions() & kCondKO) != 0;
}

} // namespace

int32_t CBattle::Results()
{
    switch (m_byEndKind) {
    case kEndWon:
    case kEndFailed:
        return VictorySequence();
    case kEndNpcDied:
        if ((m_dwFlags & kFlagAutomatic) != 0) {
            return VictorySequence();
        }
        return CloseResultOnInput() ? 1 : 0;
    case kEndWipedOut:
    case kEndEnemiesGone:
        return CloseResultOnInput() ? 1 : 0;
    default:
        return 0;
    }
}

int32_t CBattle::WaitSoundReady(int32_t request)
{
    (void)request;
    // The sound layer never reports a request ready here, so only the
    // allowance ends the wait.
    if (m_nSoundWaitLeft-- > 0) {
        return 0;
    }
    m_nSoundWaitLeft = kSoundWaitCalls;
    return 1;
}

int32_t CBattle::PickVictor() const
{
    int32_t slot = m_nCurrentActor;
    if (slot == 6) {
        slot = FindPartyByChrNo(kFinisherOfSix);
    }
    if (slot >= 0 && slot < kActors && (m_aChrWork[slot].m_wFlags & kPartySide) != 0) {
        return slot;
    }
    for (int n = 0; n < kPartySlots; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && !IsKnockedOut(unit)) {
            return n;
        }
    }
    return m_nCurrentActor >= 0 && m_nCurrentActor < kActors ? m_nCurrentActor : -1;
}

bool CBattle::IsResultPress() const
{
    return m_pGlobal != nullptr && (IsDecidePressed() || IsCancelPressed());
}

int32_t CBattle::VictorySequence()
{
    CGlobal& g = *m_pGlobal;
    const int32_t victor = PickVictor();
    // With no actor to pose there is nothing to show: the results end.
    if (victor < 0) {
        DebugPrint("CBattle::VictorySequence: no victor; the results end\n");
        return 0;
    }
    const bool press = IsResultPress();
    switch (m_nStep) {
    case kStepStart:
        VictoryStart(victor);
        m_nStep = kStepWiden;
        break;
    case kStepWiden:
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
            if (panel.m_fGlow > kPanelPending) {
                animating = true;
            } else if (panel.m_nArrow == CBTResultChara::kArrowPending) {
                panel.m_nArrow = 0;
            }
        }
        if (press && IsLevelUpPending()) {
            FinishResultCounting();
            break;
        }
        if (animating) {
            break;
        }
        if (m_nResultState == kResultLevelSound) {
            m_nResultState = 0;
            break;
        }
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
            m_ResultVyrite.SetWorkFlags(kWorkDimmed);
            m_nStep = kStepItems;
        }
        break;
    case kStepItems:
        if (!CBTResultItem::IsDrop(m_aawDrop[0])) {
            m_nStep = kStepMusicEnd;
            break;
        }
        g.m_Se.SoundEffectPlay(17, 1, 0, 100, 0, 35, 0);
        m_ResultItem.Open(0, 0, CBTResultItem::kModeItems);
        m_nStep = kStepItemsShown;
        break;
    case kStepItemsShown:
        if (press) {
            m_ResultItem.Close();
            m_nStep = kStepMusicEnd;
        }
        break;
    case kStepMusicEnd:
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

void CBattle::VictoryStart(int32_t victor)
{
    CGlobal& g = *m_pGlobal;
    for (int n : {512, 513, 517, 17}) {
        g.m_Se.SoundEffectPlay(n, 0, 3, 100, 0, 35, 0);
    }
    if (m_byChainIndex > 1) {
        g.UnlockRecord(20, 0, 0);
    }
    g.m_SaveData.SetMode(kModeResult);
    g.m_Capture.CrossFade(0.5f);
    for (int n = 0; n < kPartySlots; ++n) {
        BtChrWork* unit = &m_aChrWork[n];
        if (unit->IsEmptySlot() || IsKnockedOut(*unit)) {
            continue;
        }
        if ((unit->Conditions() & kCondVanish) != 0) {
            ClearConditionSlot(unit, kCondVanish);
            StartChrScript(unit, 1, 0, 0);
            ShowChr(unit, 1);
            FadeInBody(unit, kFadeInMs);
        }
        ResetConditions(unit);
        ClearChrAction(unit, 1);
    }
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
        m_pCamera->MoveDistance(5.0f, 0, kChanDistance, 0, 0);
        m_pCamera->MoveDistance(13.0f, 500, kChanDistance, 0, 0);
        m_pCamera->MoveYaw(340.0f, 30000, kChanRotate);
    }
}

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
        if (n == 6 || n == 7) {
            continue;
        }
        ShowChr(unit, 1);
        BtChrObj* body = unit->m_pBody;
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
    if (victor != 0 && first != nullptr && winner != nullptr) {
        std::swap(first->m_vPos.x, winner->m_vPos.x);
        std::swap(first->m_vPos.z, winner->m_vPos.z);
    }
}

void CBattle::OpenResultPanels()
{
    const float total = m_ResultBonus.GetTotal();
    const auto factor = static_cast<uint32_t>(std::max(0.0f, total));
    const uint32_t top = CBTResultChara::LevelExp(kTopLevel);
    for (int k = 0; k < kResultPanels; ++k) {
        const int32_t slot = kPanelSlot[k];
        BtChrWork& unit = m_aChrWork[slot];
        CBTResultChara& panel = m_aResultChara[k];
        const int32_t x = kPanelPlace[k][0];
        const int32_t y = kPanelPlace[k][1];
        const int32_t support = k >= 4 ? 1 : 0;
        panel.m_fLeft = 0.0f;
        panel.m_fGained = 0.0f;
        if (unit.IsEmptySlot()) {
            panel.SetWindow(0, -1, 4, -1, x, y, support);
            continue;
        }
        if (slot < 4 && (unit.m_wFlags & kPartyOut) != 0) {
            continue;
        }
        // The product is kept in 32 bits: 9,999 x 9 does not fit the 16
        // bits of the battle's count.
        uint32_t exp = uint32_t{unit.m_wExpGained} * factor;
        const bool noGain =
            IsKnockedOut(unit) || (support != 0 && !CScript::IsMainPartyChrNo(unit.m_wChrNo));
        const auto current = static_cast<uint32_t>(std::max(unit.m_Status.m_nExp, 0));
        if (noGain) {
            exp = 0;
        } else if (uint64_t{current} + exp > top) {
            exp = current < top ? top - current : 0;
        }
        unit.m_wExpGained = static_cast<uint16_t>(std::min<uint32_t>(exp, 0xFFFF));
        panel.SetWindow(unit.m_wChrNo, slot, 4, m_anTexSlot[kFirstFaceTex + k], x, y, support);
        panel.m_fLeft = static_cast<float>(exp);
        panel.m_fGained = static_cast<float>(exp);
        panel.m_dwStartExp = current;
        panel.m_dwShownExp = current;
        panel.m_byLevel = static_cast<uint8_t>(std::min<uint16_t>(unit.m_Status.m_wLevel, 255));
    }
}

void CBattle::CountResultPanels()
{
    int32_t tick = 0;
    for (CBTResultChara& panel : m_aResultChara) {
        if (panel.CountExp(&tick) != 0) {
            panel.m_nArrow = CBTResultChara::kArrowPending;
            m_nStep = kStepLevelUp;
        }
    }
}

void CBattle::FinishResultCounting()
{
    const uint32_t top = CBTResultChara::LevelExp(kTopLevel);
    bool levelled = false;
    for (CBTResultChara& panel : m_aResultChara) {
        if (panel.IsEmpty() || panel.m_fLeft <= 0.0f) {
            continue;
        }
        const uint8_t before = panel.m_byLevel;
        const uint64_t reached =
            uint64_t{panel.m_dwShownExp} + static_cast<uint32_t>(panel.m_fLeft);
        if (reached >= top) {
            panel.m_dwShownExp = top;
            panel.m_byLevel = std::max(before, kTopLevel);
        } else {
            panel.m_dwShownExp = static_cast<uint32_t>(reached);
            panel.m_byLevel = CBTResultChara::LevelOf(panel.m_dwShownExp, before);
        }
        panel.m_fLeft = 0.0f;
        if (panel.m_byLevel > before) {
            panel.m_fGlow = 1.0f;
            panel.m_fLabelOffset = 10.0f;
            levelled = true;
        }
    }
    if (levelled) {
        m_pGlobal->m_Se.SoundEffectPlay(516, 1, 0, 100, 0, 35, 0);
        m_nResultState = kResultLevelSound;
    } else {
        m_nResultState = kResultNothingLeft;
    }
}

bool CBattle::IsLevelUpPending() const
{
    for (const CBTResultChara& panel : m_aResultChara) {
        if (panel.IsEmpty() || panel.m_fLeft <= 0.0f || panel.m_byLevel >= kTopLevel) {
            continue;
        }
        const uint64_t reached =
            uint64_t{panel.m_dwShownExp} + static_cast<uint32_t>(panel.m_fLeft);
        if (reached >= CBTResultChara::LevelExp(panel.m_byLevel + 1)) {
            return true;
        }
    }
    return false;
}

void CBattle::DimResultPanels()
{
    for (CBTResultChara& panel : m_aResultChara) {
        panel.SetWorkFlags(kWorkDimmed);
    }
}

void CBattle::LearnResultCrafts()
{
    m_nLearnedIndex = 0;
    for (const int32_t slot : kPanelSlot) {
        const BtChrWork& unit = m_aChrWork[slot];
        if (!unit.IsEmptySlot()) {
            LearnLevelCrafts(unit.m_wChrNo, &unit.m_Status);
        }
    }
}

void CBattle::StoreResultExperience()
{
    const uint32_t top = CBTResultChara::LevelExp(kTopLevel);
    m_nLearnedIndex = 0;
    for (int k = 0; k < kResultPanels; ++k) {
        BtChrWork& unit = m_aChrWork[kPanelSlot[k]];
        CBTResultChara& panel = m_aResultChara[k];
        if (unit.IsEmptySlot() || IsKnockedOut(unit) || panel.IsEmpty()) {
            continue;
        }
        PartyParameter* stats = &unit.m_Status;
        const uint32_t current = std::min(static_cast<uint32_t>(std::max(stats->m_nExp, 0)), top);
        stats->m_nExp = static_cast<int32_t>(current);
        const uint32_t gained = std::min(static_cast<uint32_t>(panel.m_fGained), top - current);
        CGlobal::AddExp(stats, static_cast<uint16_t>(gained));
        panel.m_fLeft = 0.0f;
        panel.m_dwShownExp = static_cast<uint32_t>(stats->m_nExp);
        m_pGlobal->UnlockRecord(25, stats->m_wLevel, 0);
        LearnLevelCrafts(unit.m_wChrNo, stats);
    }
}

void CBattle::StepLearnedCraft()
{
    if (m_nLearnedIndex < 0 || m_nLearnedIndex >= kLearnedCrafts ||
        m_aanLearned[m_nLearnedIndex][1] == -1) {
        m_ResultVyrite.Open(m_awCrystal);
        m_nStep = kStepVyrite;
        return;
    }
    const int16_t chr = m_aanLearned[m_nLearnedIndex][0];
    const int16_t craft = m_aanLearned[m_nLearnedIndex][1];
    m_pGlobal->m_Se.SoundEffectPlay(517, 1, 0, 100, 0, 35, 0);
    PlayLearnVoice(chr, craft);
    m_ResultItem.Open(craft, chr, CBTResultItem::kModeLearned);
    m_nStep = kStepLearnedShown;
}

void CBattle::AskSBreakCraft()
{
    const int16_t chr = m_aanLearned[m_nLearnedIndex][0];
    const int16_t craft = m_aanLearned[m_nLearnedIndex][1];
    CSSaveData& save = m_pGlobal->m_SaveData;
    if (chr < 0 || chr >= CSSaveData::kCharacters ||
        save.m_SBreakCraft[chr] == static_cast<uint16_t>(craft)) {
        ++m_nLearnedIndex;
        m_nStep = kStepLearned;
        return;
    }
    const char* name = GetMagicName(nullptr, craft);
    char text[kPromptBytes];
    std::snprintf(text, sizeof(text), kAskSBreak, kColourCode, kColourName,
                  name != nullptr ? name : "", kColourCode, kColourText);
    OpenPrompt(text, kSCraftPromptY);
    OpenYesNo(1, 0, kYesNoY);
    m_nStep = kStepSBreakAnswer;
}

void CBattle::AnswerSBreakCraft()
{
    const int answer = m_YesNo.InputValue();
    const int16_t chr = m_aanLearned[m_nLearnedIndex][0];
    const int16_t craft = m_aanLearned[m_nLearnedIndex][1];
    if (answer == 1) {
        m_pGlobal->m_SaveData.m_SBreakCraft[chr] = static_cast<uint16_t>(craft);
        CloseYesNo();
        const char* name = GetMagicName(nullptr, craft);
        char text[kPromptBytes];
        std::snprintf(text, sizeof(text), kSBreakSet, kColourCode, kColourName,
                      name != nullptr ? name : "", kColourCode, kColourText, kColourCode,
                      kColourName, "STATUS", kColourCode, kColourText);
        OpenPrompt(text, -1);
        ++m_nLearnedIndex;
        m_nStep = kStepSBreakSet;
    } else if (answer == 0 || answer == CYr6Menu::kCancel) {
        // A cancel answers "No": the old S-Break stays.
        CloseYesNo();
        ++m_nLearnedIndex;
        m_nStep = kStepLearned;
    }
}
