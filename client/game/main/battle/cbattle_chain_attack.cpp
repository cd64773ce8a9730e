// The chain attack (team rush): two to four party members strike the
// chosen targets in one staged sequence. Battle step 32 waits for the
// members' voice packs, then plays the choreography of camera moves,
// cut-ins, effects and runs; each member's part is algo 14, read by its
// action script through its chain state, launch index and move goal.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cscreenoverlay.h"
#include "game/main/field/ccamera.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/ccc.h"
#include "system/cclm_format.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

// Sub steps of ChainCraftStep, in the order they run. Sub step 0, before these, requests the voice
// packs. kSubDone lies far above the rest, and the range test for ChainCraftSequence leaves it
// out.
enum : int32_t {
    kSubWait = 1,
    kSubStart = 2,
    kSubCrossFade = 3,
    kSubSetUp = 4,
    kSubCutIns = 5,
    kSubEffect = 6,
    kSubSetOff = 7,
    kSubRunIn = 8,
    kSubStrike = 9,
    kSubSettle = 10,
    kSubEnd = 11,
    kSubDone = 100,
};

// A member's progress, kept in m_byChainState. The order of the values counts: ChainRun passes
// over every member at kChainArrived or above.
enum : uint8_t {
    kChainReady = 0,
    kChainRunning = 1,
    kChainSetOut = 2,
    kChainOutside = 3,
    kChainArrived = 4,
    kChainDone = 5,
};

constexpr uint16_t kAlgoChainMember = 14;
constexpr uint16_t kAlgoPause = 24;
constexpr uint16_t kAlgoFinished = 100;
// One craft id for each team size: 140 for two members, 141 for three, 142 for four.
constexpr uint16_t kFirstChainCraft = 140;
constexpr uint16_t kLastChainCraft = 142;
constexpr uint16_t kChainPackSub = 30;
constexpr uint16_t kChainPackFlags = 0x8A;
constexpr uint16_t kPackLockFlag = 2;
// Added to an actor number, this gives the controller slot of that actor's voice pack.
constexpr int32_t kChainSlot = 40;
constexpr uint8_t kVoiceWaitFrames = 90;
constexpr uint32_t kFlagTeamStaging = 0x2000;
constexpr uint32_t kFlagComboCraft = 0x8000;
constexpr uint32_t kFlagChainBodies = 0x20000;
constexpr uint32_t kFlagChainRunning = 0x40000;
constexpr uint32_t kModeBattleCamera = 0x20;
constexpr int32_t kGroupAll = 247;
constexpr int32_t kGroupChain = 234;
constexpr int32_t kCutInMs = 120;
constexpr int32_t kEffectDelayMs = 1500;
constexpr int32_t kSetOffMs = 450;
constexpr int32_t kGatherMs = 600;
constexpr int32_t kGatherPerMemberMs = 150;
constexpr int32_t kLastRunnerMs = 500;
constexpr int32_t kRunnerMs = 100;
constexpr uint32_t kSwingMs = 7000;
constexpr int32_t kCutInSound = 508;
constexpr int32_t kFuncStand = 1;
constexpr int32_t kFuncChainEntry = 30;
constexpr int32_t kFuncChainStrike = 31;
constexpr int32_t kEndCamera = 23;
constexpr float kGridCentre = 8.0f;
constexpr float kFarSide = 16.0f;
constexpr uint16_t kChanLook = 0;
static_assert(sizeof(stCCLmEntry::name) == CBattle::kChainFileName - 1);
constexpr uint16_t kChanRotate = 1;
constexpr uint16_t kChanDistance = 2;

// Where members 0-3 wait outside the grid, and where they run to.
constexpr int16_t kOutside[4][2] = {{8, 1}, {8, 17}, {-3, 8}, {21, 8}};
// Each goal lies inward from the outside place of the same index: member 1 starts at z 17 and runs
// to z 14, member 2 starts at x -3 and runs to x 2.
constexpr int16_t kGoal[4][2] = {{8, 2}, {8, 14}, {2, 8}, {14, 8}};

bool IsChainCraft(uint16_t id)
{
    return id >= kFirstChainCraft && id <= kLastChainCraft;
}

void PlaySound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

} // namespace

// Lists the .vag files in the actor's pack, at most capacity names. No cache or no pack slot gives
// 0, which ChainWaitVoices takes as nothing to wait for, so it must first see that the pack is
// done loading.
int CBattle::ChainVoiceFiles(int32_t actor, char (*names)[kChainFileName], int capacity) const
{
    const CCC* cache = PackCache();
    if (cache == nullptr) {
        return 0;
    }
    // The pack slot that holds this controller slot's pack: the slots of a
    // group are shared by several controller slots in some layouts.
    const int packSlot = cache->GetFileSlot(kChainSlot + actor);
    if (packSlot < 0) {
        return 0;
    }
    stCCLmEntry entries[kChainVoiceFiles];
    const int listed = CSafeFile::ListCCLmEntries(packSlot, entries, kChainVoiceFiles);
    int count = 0;
    for (int i = 0; i < listed && i < kChainVoiceFiles && count < capacity; ++i) {
        // The zeroed buffer is one byte longer than an entry's name field, so the copy is
        // terminated for strstr even when a name fills its whole field.
        char name[kChainFileName] = {};
        std::memcpy(name, entries[i].name, kChainFileName - 1);
        if (std::strstr(name, ".vag") != nullptr) {
            std::memcpy(names[count++], name, sizeof(name));
        }
    }
    return count;
}

// Called again and again, it carries the team rush one stage further each time the stage's
// condition is met. A case that ends in break goes on to the test at the bottom, so the first
// stage of ChainCraftSequence can run in the same call that prepared it.
void CBattle::ChainCraftStep()
{
    CCC* cache = PackCache();
    const int members = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    switch (m_nSubStep) {
    case 0:
        for (int k = 0; k < members; ++k) {
            const BtChrWork* member = GetChainMember(k);
            const uint32_t size = member != nullptr && cache != nullptr
                                      ? cache->GetPackSize(member->m_dwPackId, kChainPackSub, 0)
                                      : 0;
            if (size != 0) {
                const int slot = kChainSlot + member->m_wNo;
                cache->Request(slot, member->m_dwPackId, kChainPackSub, size, true, kChainPackFlags,
                               0);
            }
        }
        // Zero countdowns make ChainWaitVoices load each missing file the first time it finds it
        // missing.
        std::memset(m_aabVoiceWait, 0, sizeof(m_aabVoiceWait));
        m_byVoiceWaitLimit = kVoiceWaitFrames;
        m_nSubStep = kSubWait;
        return;
    case kSubWait:
        ChainWaitVoices();
        return;
    case kSubStart: {
        BtChrWork* first =
            members > 0 && m_awChainMember[0] < kActors ? &m_aChrWork[m_awChainMember[0]] : nullptr;
        if (first == nullptr) {
            DebugPrint("CBattle::ChainCraftStep: no chain members; the team rush ends\n");
            m_nSubStep = kSubDone;
            break;
        }
        const auto id = static_cast<uint16_t>(kFirstChainCraft + (members > 2 ? members - 2 : 0));
        AddATDelay(first, GetActionDelay(first, battle_act::kActTeamRush, id, false));
        m_nSBreakInsertMode = 0;
        RefreshSBreakButtons();
        m_nSeqTimer = 0;
        m_nSeqCounter = 0;
        std::memset(m_anLaunch, 0, sizeof(m_anLaunch));
        ClearChrAction(first, 1);
        const BtChrWork* current = m_nCurrentActor >= 0 && m_nCurrentActor < kActors
                                       ? &m_aChrWork[m_nCurrentActor]
                                       : first;
        // The others copy the current actor's act id and targets, so that the whole team works on
        // the same targets.
        for (int k = 1; k < members; ++k) {
            BtChrWork* member = &m_aChrWork[m_awChainMember[k]];
            member->m_wActId = current->m_wActId;
            std::memcpy(member->m_awTarget, current->m_awTarget, sizeof(member->m_awTarget));
            member->m_nTargetCount = current->m_nTargetCount;
        }
        m_pGlobal->m_Camera.StopAllMoves();
        m_pGlobal->m_SaveData.SetMode(kModeBattleCamera);
        m_nSubStep = kSubCrossFade;
        break;
    }
    case kSubDone:
        ChainEndStep();
        return;
    default:
        break;
    }
    const BtChrWork* current =
        m_nCurrentActor >= 0 && m_nCurrentActor < kActors ? &m_aChrWork[m_nCurrentActor] : nullptr;
    if (m_nSubStep >= kSubStart && m_nSubStep < kSubDone && current != nullptr &&
        IsChainCraft(current->m_wActId)) {
        ChainCraftSequence();
    }
}

// Holds the team rush back until the members' packs have arrived and their voice files are loaded,
// or the time limit runs out. Packs come first: while one is still loading the limit is not
// counted down.
void CBattle::ChainWaitVoices()
{
    CCC* cache = PackCache();
    const int members = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    bool ready = true;
    bool missing = false;
    for (int k = 0; k < members; ++k) {
        const BtChrWork* member = GetChainMember(k);
        if (member == nullptr) {
            continue;
        }
        // Packs and files both live at the member's own controller slot:
        // the list is not in actor order (the acting member comes first).
        const int slot = kChainSlot + member->m_wNo;
        if (cache != nullptr &&
            (cache->GetSlotState(slot) & (CCC::kRequested | CCC::kLoading)) != 0) {
            ready = false;
            continue;
        }
        char names[kChainVoiceFiles][kChainFileName];
        const int files = ChainVoiceFiles(member->m_wNo, names, kChainVoiceFiles);
        for (int f = 0; f < files; ++f) {
            char path[64];
            std::snprintf(path, sizeof(path), "%s/%s", "se", names[f]);
            // Both 1 and -1 end the wait for this file; any other answer counts it as missing.
            const int loaded = m_pGlobal->m_Se.IsFileLoaded(path);
            if (loaded == -1 || loaded == 1) {
                continue;
            }
            missing = true;
            // One countdown for each member and file keeps a load from being asked for in every
            // call. After a request it is 15 to 22, so the next one follows 16 to 23 calls later
            // if the file is still missing.
            uint8_t& countdown = m_aabVoiceWait[k][f];
            if (countdown != 0) {
                --countdown;
            } else {
                m_pGlobal->m_Se.LoadFile(path, 1);
                countdown = static_cast<uint8_t>(15 + (CrtRand() & 7));
            }
        }
    }
    if (!ready) {
        return;
    }
    if (missing) {
        // The limit starts at 90 and drops once in each call that finds a file missing. On the
        // 90th such call it reaches 0 and the team rush goes on without waiting longer.
        if (m_byVoiceWaitLimit > 0) {
            --m_byVoiceWaitLimit;
        }
        if (m_byVoiceWaitLimit != 0) {
            return;
        }
        DebugPrintLv(4, "ChainCraft SE Wait : TimeOut\n");
    }
    m_nSubStep = kSubStart;
}

// Hands the battle back to kStepWaitAction, clears the lock flag of the members' packs and passes
// their sound numbers to the cache as volatile sounds.
void CBattle::ChainEndStep()
{
    m_pGlobal->m_Camera.StopAllMoves();
    m_nStep = battle_turn::kStepWaitAction;
    m_nSubStep = 0;
    CCC* cache = PackCache();
    const int members = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    for (int k = 0; k < members; ++k) {
        const BtChrWork* member = GetChainMember(k);
        if (member == nullptr) {
            continue;
        }
        if (cache != nullptr) {
            cache->ClearFlagsByKey(member->m_dwPackId, kChainPackSub, 0, kPackLockFlag);
        }
        char names[kChainVoiceFiles][kChainFileName];
        const int files = ChainVoiceFiles(member->m_wNo, names, kChainVoiceFiles);
        for (int f = 0; f < files; ++f) {
            // The number follows yr7se or yr7v, so digits skips five or four characters:
            // yr7v01234.vag gives 1234.
            const char* at = std::strstr(names[f], "yr7se");
            const char* digits = at != nullptr ? at + 5 : nullptr;
            if (at == nullptr) {
                at = std::strstr(names[f], "yr7v");
                digits = at != nullptr ? at + 4 : nullptr;
            }
            if (digits == nullptr) {
                continue;
            }
            // At most five digits: sound numbers are 16-bit.
            int32_t number = 0;
            int used = 0;
            // Up to six digits are read, one more than is allowed, so that a longer number is seen
            // and refused: 123456 is dropped, not cut to 12345.
            while (used < 6 && digits[used] >= '0' && digits[used] <= '9') {
                number = number * 10 + (digits[used] - '0');
                ++used;
            }
            if (used == 0 || used > 5 || number > 0xFFFE) {
                DebugPrint("CBattle::ChainCraftStep: no sound number in \"%s\"; not kept\n",
                           names[f]);
                continue;
            }
            bool held = false;
            for (int i = 0; i < m_nLoadedSounds && i < kLoadedSounds; ++i) {
                held = held || m_anLoadedSound[i] == number;
            }
            if (!held && cache != nullptr) {
                cache->AddVolatileSe(static_cast<uint16_t>(number));
            }
        }
    }
}

// Runs one stage per call. The stages share m_nSeqTimer and m_nSeqCounter, so each must leave both
// as the next one expects them; in some stages the timer counts up, in others down.
void CBattle::ChainCraftSequence()
{
    CGlobal& g = *m_pGlobal;
    const int n = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    const auto dt = static_cast<int32_t>(m_fFrameTime);
    switch (m_nSubStep) {
    case kSubCrossFade:
        g.m_Capture.CrossFade(0.5f);
        m_nSubStep = kSubSetUp;
        m_nSeqTimer = 0;
        break;
    case kSubSetUp:
        ChainSetUp();
        break;
    case kSubCutIns:
        // Each cut-in starts at least 120 ms after the one before. The timer goes back to 0, not
        // down by 120, so frames of 33 ms give gaps of 132 ms.
        m_nSeqTimer += dt;
        if (m_nSeqTimer >= kCutInMs) {
            m_nSeqTimer = 0;
            if (m_nSeqCounter < CGlobal::kOverlays) {
                g.m_aOverlay[m_nSeqCounter].Start(1, m_nSeqCounter);
            }
            if (m_nSeqCounter == 0) {
                PlaySound(kCutInSound);
                // The first member starts its algo with the first cut-in. The others follow in
                // ChainSetOff, which for that reason does not start this one again.
                BtChrWork* first = &m_aChrWork[m_awChainMember[0]];
                first->m_byChainState = kChainReady;
                SetAlgo(kAlgoChainMember, first);
            }
            if (++m_nSeqCounter >= n) {
                m_nSeqCounter = 0;
                m_nSeqTimer = 0;
                m_nSubStep = kSubEffect;
            }
        }
        break;
    case kSubEffect:
        m_nSeqTimer += dt;
        if (m_nSeqTimer >= kEffectDelayMs) {
            const CVector at(kGridCentre, 0.0f, kGridCentre);
            // Uses the system that ChainSetUp loaded into place 0. The handle is kept for
            // ChainFinish, which kills the effect.
            g.m_EffectMngr.PutEffect0(&m_pChainEffect, nullptr, nullptr, &at, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, g.m_EffectMngr.m_apSystem[0],
                                      nullptr, 0, 0, 0, 0.0f, 0);
            m_nSeqCounter = 0;
            m_nSeqTimer = 0;
            m_nSubStep = kSubSetOff;
        }
        break;
    case kSubSetOff:
        ChainSetOff();
        break;
    case kSubRunIn:
        ChainPlaceOutside();
        break;
    case kSubStrike:
        ChainRun();
        break;
    case kSubSettle: {
        // Waits for the popups to end and for each member's algo to reach 100, which
        // AlgoChainMember sets once its script is done.
        bool finished = IsPopupBusy() == 0;
        for (int k = 0; k < n && finished; ++k) {
            finished = m_aChrWork[m_awChainMember[k]].m_wAlgoStep >= kAlgoFinished;
        }
        if (finished) {
            m_nSubStep = kSubEnd;
            g.m_Capture.CrossFade(0.5f);
        }
        break;
    }
    case kSubEnd:
        ChainFinish();
        break;
    default:
        break;
    }
}

// Moves all targets by the same amount, so their centre comes to the grid centre and their
// formation is kept. With a centre at x 10, z 5, a target at x 11, z 5 goes to x 9, z 8.
void CBattle::GatherTargets(BtChrWork* actor)
{
    CVector centre;
    GetTargetsCentre(&centre, actor, false);
    const float dx = centre.x - kGridCentre;
    const float dz = centre.z - kGridCentre;
    for (int t = 0; t < actor->m_nTargetCount && t < 16; ++t) {
        const uint16_t target = actor->m_awTarget[t];
        if (target < kActors && m_aChrWork[target].m_pBody != nullptr) {
            m_aChrWork[target].m_pBody->m_vPos.x -= dx;
            m_aChrWork[target].m_pBody->m_vPos.z -= dz;
        }
    }
}

// Builds the stage in one call: switches the visible groups, gathers the targets, lines up the
// members and sets the camera. ChainFinish takes it down again, so what is added here needs its
// counterpart there.
void CBattle::ChainSetUp()
{
    CGlobal& g = *m_pGlobal;
    const int n = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    BtChrWork* current = &m_aChrWork[m_nCurrentActor];
    m_adwPendingCond[16] = 1;
    g.m_EffectMngr.BeginBgDarken(0, 0);
    m_dwFlags |= kFlagTeamStaging | kFlagChainRunning | kFlagChainBodies;
    g.m_EffectMngr.ShowEPS(0);
    HideChrGroup(current, kGroupAll);
    ShowChrGroup(current, kGroupChain, 0);
    for (int k = 0; k < n; ++k) {
        ResetHitCache(&m_aChrWork[m_awChainMember[k]]);
    }
    LoadCutIns(1);
    g.m_SaveData.SetMode(kModeBattleCamera);
    g.m_Camera.StopAllMoves();
    GatherTargets(current);
    const uint16_t first = current->m_awTarget[0];
    if (current->m_pBody != nullptr && first < kActors && m_aChrWork[first].m_pBody != nullptr) {
        // Takes the acting character's body far off the stage. This must come before the row is
        // laid out, which puts it back if it is one of the members.
        current->m_pBody->m_vPos =
            m_aChrWork[first].m_pBody->m_vPos + CVector(-10000.0f, 0.0f, -10000.0f);
    }
    for (int m = 0; m < n; ++m) {
        BtChrObj* body = m_aChrWork[m_awChainMember[m]].m_pBody;
        if (body != nullptr) {
            // The row is centred on x 8 with 1.2 between members: three stand at 9.2, 8 and 6.8,
            // all at z 4.5.
            body->m_vPos = CVector(kGridCentre + 0.6f * static_cast<float>(n - 1) -
                                       1.2f * static_cast<float>(m),
                                   0.0f, kGridCentre - 3.5f);
            body->m_fYaw = 0.0f;
        }
    }
    for (int t = 0; t < current->m_nTargetCount && t < 16; ++t) {
        const uint16_t target = current->m_awTarget[t];
        if (target < kActors && m_aChrWork[target].m_pBody != nullptr) {
            m_aChrWork[target].m_pBody->m_fYaw = 225.0f;
        }
    }
    g.m_EffectMngr.LoadFromEffectDir(&g.m_EffectMngr.m_apSystem[0], "eff/chain01.eff", 0, 0, 1);
    g.m_EffectMngr.LoadFromEffectDir(&g.m_EffectMngr.m_apSystem[1], "eff/chain02.eff", 0, 0, 1);
    m_nSeqCounter = 0;
    for (int m = 0; m < n; ++m) {
        BtChrWork* member = &m_aChrWork[m_awChainMember[m]];
        StartChrScript(member, kFuncChainEntry, 0, 0);
        StartChrScript(member, kFuncStand, 0, 0);
    }
    // Camera points have the height third: this is x 8, z 3.5 and height 1.
    g.m_Camera.MoveTarget(CVector(kGridCentre, 3.5f, 1.0f), 0, kChanLook, 0);
    g.m_Camera.MoveYaw(180.0f, 0, kChanRotate);
    g.m_Camera.MoveDistance(15.0f, 0, kChanDistance, 0, 0);
    m_nSubStep = kSubCutIns;
}

// Starts the members one after another. The first sets no delay, so the second follows in the next
// call, and later ones 450 ms apart.
void CBattle::ChainSetOff()
{
    const int n = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    m_nSeqTimer -= static_cast<int32_t>(m_fFrameTime);
    if (m_nSeqTimer > 0) {
        return;
    }
    if (m_nSeqCounter < n) {
        BtChrWork* member = &m_aChrWork[m_awChainMember[m_nSeqCounter]];
        if (m_nSeqCounter > 0) {
            member->m_byChainState = kChainReady;
            SetAlgo(kAlgoChainMember, member);
            m_nSeqTimer = kSetOffMs;
        }
        member->m_byChainState = kChainRunning;
        ++m_nSeqCounter;
    }
    if (m_nSeqCounter >= n) {
        m_nSeqCounter = 0;
        // This replaces the 450 ms just set for the last member: two members leave 300 ms, three
        // 150 and four 0.
        m_nSeqTimer = kGatherMs - kGatherPerMemberMs * n;
        m_nSubStep = kSubRunIn;
    }
}

// First hands each member its order and kChainSetOut, then, after the last runner's time, cuts to
// the strike scene with the members outside the grid and the camera swinging.
void CBattle::ChainPlaceOutside()
{
    CGlobal& g = *m_pGlobal;
    const int n = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    // The last runner's 500 ms pass before the camera swings round.
    m_nSeqTimer -= static_cast<int32_t>(m_fFrameTime);
    if (m_nSeqTimer > 0) {
        return;
    }
    if (m_nSeqCounter < n) {
        BtChrWork* member = &m_aChrWork[m_awChainMember[m_nSeqCounter]];
        member->m_byChainOrder = static_cast<uint8_t>(m_nSeqCounter);
        member->m_byChainState = kChainSetOut;
        // With three members they set out at about 0, 100 and 200 ms, and the check below is first
        // reached at about 700 ms.
        m_nSeqTimer = m_nSeqCounter == n - 1 ? kLastRunnerMs : kRunnerMs;
        ++m_nSeqCounter;
        return;
    }
    for (int k = 0; k < n; ++k) {
        const BtChrObj* body = m_aChrWork[m_awChainMember[k]].m_pBody;
        if (body != nullptr && body->m_vPos.x != kGridCentre && body->m_vPos.z != kFarSide) {
            return;
        }
    }
    // One random sign for both moves keeps the tilt on the same side during the swing. The first
    // move, with time 0, sets the start and the second turns from 45 to 135 degrees in 7 seconds.
    const float roll = (CrtRand() % 100) > 49 ? 1.0f : -1.0f;
    g.m_Camera.SetFov(0.6f);
    g.m_Camera.MoveTarget(CVector(kGridCentre, kGridCentre, 0.0f), 0, kChanLook, 0);
    g.m_Camera.MoveRotate(45.0f, 10.0f, 5.0f * roll, 0, kChanRotate, 0);
    g.m_Camera.MoveRotate(135.0f, 20.0f, 15.0f * roll, kSwingMs, kChanRotate, 0);
    for (int k = 0; k < n; ++k) {
        BtChrWork* member = &m_aChrWork[m_awChainMember[k]];
        if (member->m_pBody != nullptr) {
            member->m_pBody->m_vPos = CVector(static_cast<float>(kOutside[k][0]), 0.0f,
                                              static_cast<float>(kOutside[k][1]));
        }
        FaceToward(member, kGridCentre, kGridCentre);
        member->m_anChainGoal[0] = kGoal[k][0];
        member->m_anChainGoal[1] = kGoal[k][1];
        member->m_byChainState = kChainOutside;
    }
    BtChrWork* current = &m_aChrWork[m_nCurrentActor];
    for (int t = 0; t < current->m_nTargetCount && t < 16; ++t) {
        const uint16_t target = current->m_awTarget[t];
        if (target < kActors) {
            ShowChr(&m_aChrWork[target], 0);
            UpdateChrBody(target, 0.0f, 0, 1);
        }
    }
    m_nSeqCounter = 0;
    for (int k = 0; k < n - 1; ++k) {
        m_anLaunch[k] = 0;
    }
    m_nSubStep = kSubStrike;
}

// First notes which members have arrived, then launches at most one per call, in list order. A
// launch needs the previous member's launch flag, a timer that has run out and the member's own
// arrival.
void CBattle::ChainRun()
{
    const int n = m_wChainMembers < kChainRunners ? m_wChainMembers : kChainRunners;
    for (int k = 0; k < n; ++k) {
        BtChrWork* member = &m_aChrWork[m_awChainMember[k]];
        // Launched members are passed over too. Otherwise the branch below would overwrite the
        // centre goal they get at launch with their old one.
        if (member->m_byChainState >= kChainArrived || member->m_pBody == nullptr) {
            continue;
        }
        const CVector& p = member->m_pBody->m_vPos;
        // Arrived means less than 1 away on both axes: for the goal x 8, z 2, a body at x 8.5, z
        // 1.2 has arrived.
        if (std::abs(p.x - member->m_anChainGoal[0]) < 1.0f &&
            std::abs(p.z - member->m_anChainGoal[1]) < 1.0f) {
            member->m_byChainState = kChainArrived;
        } else {
            member->m_anChainGoal[0] = kGoal[k][0];
            member->m_anChainGoal[1] = kGoal[k][1];
        }
    }
    const int c = m_nSeqCounter;
    if (c > 0 && c < n && m_anLaunch[c - 1] == 0) {
        BtChrWork* previous = &m_aChrWork[m_awChainMember[c - 1]];
        // Asked again in each call until it is true. The return follows even then, so the next
        // member is launched one call later at the earliest.
        m_anLaunch[c - 1] = TestScriptThread(previous, previous->m_wNo, -1, 2) ? 1 : 0;
        return;
    }
    if (m_nSeqTimer > 0) {
        m_nSeqTimer -= static_cast<int32_t>(m_fFrameTime);
        return;
    }
    if (c >= n) {
        m_nSubStep = kSubSettle;
        return;
    }
    BtChrWork* member = &m_aChrWork[m_awChainMember[c]];
    if (member->m_byChainState != kChainArrived) {
        return;
    }
    member->m_byChainState = kChainDone;
    member->m_anChainGoal[0] = 8;
    member->m_anChainGoal[1] = 8;
    if (++m_nSeqCounter >= n) {
        m_nSubStep = kSubSettle;
    }
}

// Takes down what ChainSetUp built. The running effect is killed before the field effects are
// released, and the positions are restored after the hidden characters are shown again.
// kFlagChainRunning stays set here.
void CBattle::ChainFinish()
{
    CGlobal& g = *m_pGlobal;
    g.m_EffectMngr.KillEffect(&m_pChainEffect);
    g.m_EffectMngr.EndBgDarken(0);
    g.m_Camera.ClearFollowChr();
    g.m_EffectMngr.ShowEPS(1);
    g.m_EffectMngr.ReleaseFieldEffects();
    ReleaseChrAtodeAll(0);
    ReleaseCutIns();
    BtChrWork* current = &m_aChrWork[m_nCurrentActor];
    ShowChrGroup(current, kGroupAll, 1);
    RestoreChrPos((m_wKeepPositions & 1) == 0);
    SetAlgo(kAlgoPause, &m_aChrWork[m_awChainMember[0]]);
    m_dwFlags &= ~(kFlagTeamStaging | kFlagComboCraft | kFlagChainBodies);
    SetBattleCamera(kEndCamera, 0);
    const uint16_t first = current->m_awTarget[0];
    if (first < kActors) {
        ShowChr(&m_aChrWork[first], 0);
    }
    m_nSubStep = kSubDone;
}

// One step per call: prepare, start the script, wait until it is idle and return to the stand
// function, then 100. kSubSettle waits for that last value.
void CBattle::AlgoChainMember(BtChrWork* actor)
{
    switch (actor->m_wAlgoStep) {
    case 0:
        m_adwPendingCond[16] = 1;
        actor->m_wAlgoStep = 1;
        break;
    case 1:
        StartChrScript(actor, IsChainCraft(actor->m_wActId) ? kFuncChainStrike : kFuncStand, 0, 0);
        actor->m_wAlgoStep = 2;
        break;
    case 2:
        if (IsScriptIdle(actor->m_wNo, -1)) {
            StartChrScript(actor, kFuncStand, 0, 0);
            actor->m_wAlgoStep = 3;
        }
        break;
    case 3:
        actor->m_wAlgoStep = kAlgoFinished;
        break;
    default:
        break;
    }
}

// Returns kTeamRushCancelled on cancel, 0 once a valid target is confirmed and -1 while the choice
// goes on. Index 0 of m_anTarget is the target now and index 1 the one of the last call;
// m_anCursorCell keeps the last call's cell in 2 and 3.
int32_t CBattle::SelectTeamRushTarget(BtChrWork* actor)
{
    if (IsCancelPressed()) {
        PlaySound(2);
        return kTeamRushCancelled;
    }
    MoveTargetCursor();
    // Must run before m_anTarget[1] is overwritten further down, as it remembers the last call's
    // target if that is still in the list.
    m_nRememberedTarget = IsInTargetList(m_anTarget[1]) ? m_anTarget[1] : -1;

    int32_t target = m_anTarget[0];
    const bool cellChanged =
        m_anCursorCell[0] != m_anCursorCell[2] || m_anCursorCell[1] != m_anCursorCell[3];
    if (target != m_anTarget[1] || cellChanged) {
        ClearTargetList(actor);
    }
    if (target < 0) {
        // All negative targets become one value, so that staying off target does not look like a
        // change in every call.
        target = kTgtInvalid;
        m_anTarget[0] = kTgtInvalid;
        m_anCursorCell[0] = -1;
        m_anCursorCell[1] = -1;
    }
    const bool changed = target != m_anTarget[1];
    const bool valid = target >= 0 && IsInTargetList(target);
    if (changed && valid) {
        CollectAreaTargets(m_nCurrentActor, target, nullptr);
        m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId, false);
        m_anCursorCell[0] = -1;
        m_anCursorCell[1] = -1;
    }
    if (changed) {
        SetAreaMarker(actor->m_wNo, target, 0);
    }
    m_anTarget[1] = target;
    m_anCursorCell[2] = m_anCursorCell[0];
    m_anCursorCell[3] = m_anCursorCell[1];
    if (!IsDecidePressed() || !valid) {
        return -1;
    }
    PlaySound(1);
    return 0;
}
