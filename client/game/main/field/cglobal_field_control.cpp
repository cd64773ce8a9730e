// The player's part of a field step: steering the leader relative to the
// camera, the field buttons (notebook ring, map, camp menu, talk or attack,
// leader change) and the party members walking the train behind the leader.
#include <algorithm>
#include <cmath>
#include <new>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/savedata/chrwork.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

// A work in state 0 is set up by StepPartyMembers and becomes normal in the same step; a leader at
// 128 or above stops steering altogether.
constexpr uint8_t kStateNew = 0;
constexpr uint8_t kStateNormal = 1;
constexpr uint8_t kStateSuspended = 128;
constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kModeNoAttackData = 0x2000;

constexpr float kPi = 3.14159265f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

// Steering: the analog value scaled to a move vector, the smallest vector
// that moves, the speed per unit of its length and the speed limits.
constexpr float kAnalogScale = 0.1f;
// This is compared with a squared length after scaling by 0.1: an analog value of 7 gives 0.49 and
// is ignored, 8 gives 0.64 and moves.
constexpr float kMinMoveSq = 0.5f;
// An analog value of 25 gives 2.5 / 127.5 = 0.0196, under the lower limit, so the leader stands;
// 26 just moves. A full 127 gives 0.0996 and is cut to 0.085.
constexpr float kSpeedDivisor = 127.5f;
constexpr float kMinSpeed = 0.02f;
constexpr float kMaxSpeed = 0.085f;
// The top speed times this factor is about 0.0594, just under kRunAnimeSpeed, so a walking leader
// does not show the run animation.
constexpr float kWalkFactor = 0.6988235f;
constexpr int32_t kAnalogFull = 127;

// Animation: speeds above these run or walk fast.
constexpr float kRunAnimeSpeed = 0.06f;
constexpr float kFastWalkAnimeSpeed = 0.025f;
constexpr float kRunRate = 1.3f;
constexpr float kFastWalkRate = 1.2f;
constexpr float kWalkRate = 1.1f;
constexpr uint16_t kAnimeWalk = 0;
constexpr uint16_t kAnimeRun = 1;
// The stop timer's walking cycle ends at this frame.
constexpr int kStopFrame = 5;

constexpr int kPartyWorks = 8;
constexpr uint16_t kNoTarget = 255;
constexpr uint16_t kLookPointBase = 128;
constexpr uint8_t kLeaderChangeHeld = 0x2;

// Items: the notebooks chosen by the directions left, down, up and right,
// the region map and the map screen it opens.
constexpr int32_t kNotebookByDirection[] = {1, 3, 2, 4};
constexpr int32_t kMapItem = 5;
constexpr int32_t kMapScreenItem = 6;
constexpr int kSoundRefused = 3;
constexpr int kSoundMenu = 70;
constexpr uint32_t kInputBlockAfterMenuMs = 50;
constexpr char kCannotUseReport[] = "#5CIt cannot be used now.";

// Party members' animation rate factors by character number.
constexpr float kAnimeFactor[12] = {1.0f, 1.1f, 1.2f, 0.9f, 1.1f, 1.0f,
                                    1.0f, 1.0f, 1.1f, 1.0f, 0.0f, 0.0f};

void PlaySound(CSeMgr& se, int n, int restart)
{
    se.SoundEffectPlay(n, restart, 0, 100, 0, 35, 0);
}

} // namespace

// Characters outside the table get a factor by their place, so that neighbours do not walk in
// step: objects 1 and 5 get 0.9, 3 and 7 get 1.1, the rest 1.0.
float CGlobal::GetPartyAnimeFactor(int chrNo, int objectIndex)
{
    if (chrNo >= 0 && chrNo < 12) {
        return kAnimeFactor[chrNo];
    }
    if (objectIndex >= 0 && objectIndex < kPartyWorks && (objectIndex & 1) != 0) {
        return (objectIndex & 2) != 0 ? 1.1f : 0.9f;
    }
    return 1.0f;
}

// Turns v in place by the negated camera yaw, which is kept in degrees; the length does not
// change, so SteerLeader may measure it beforehand.
CVector& CGlobal::RotateByCameraYaw(CVector& v) const
{
    return v.RotateZ(-m_Camera.GetYaw() * kDegToRad);
}

namespace {

// The analog values, or with mouse steering held the cursor's offset from
// the leader on the screen, both in 480 x 272 units.
void ReadSteering(CGlobal& g, const ChrWork& leader, int32_t* ax, int32_t* ay)
{
    *ax = g.m_Pad.m_anAnalog[0];
    *ay = g.m_Pad.m_anAnalog[1];
    if (!field_pad::Held(g.m_Pad, field_pad::kMouseSteer)) {
        return;
    }
    const float rect[4] = {0.0f, 0.0f, static_cast<float>(CWindow::kVirtualWidth),
                           static_cast<float>(CWindow::kVirtualHeight)};
    CVector screen;
    CYr6Calc::WorldToScreen(screen, leader.Position(), rect, &g.m_Camera.m_mProjection,
                            &g.m_Camera.m_mView, nullptr, 0);
    int32_t px = 0;
    int32_t py = 0;
    g.m_Window.GetCursorClientPos(&px, &py, 0);
    const CWindow& w = g.m_Window;
    // Window pixels are brought to the 480 x 272 units of the projected leader position. A scale
    // that is not positive counts as 1, which avoids a division by zero.
    const auto mx =
        static_cast<int32_t>(static_cast<float>(px) / (w.m_scaleX > 0 ? w.m_scaleX : 1));
    const auto my = static_cast<int32_t>(static_cast<float>(py - w.m_bandTop) /
                                         (w.m_scaleY > 0 ? w.m_scaleY : 1));
    // These are divisors below, so they are held at 1 or more. With the leader at x = 240 and the
    // cursor at 360, ax is 120 * 127 / 240 = 63, doubled to 126. Larger results are possible and
    // are caught by the speed limit.
    const int32_t sx = std::max(static_cast<int32_t>(screen.x), 1);
    const int32_t sy = std::max(static_cast<int32_t>(screen.y), 1);
    *ax = ((mx - sx) * kAnalogFull / sx) * 2;
    *ay = ((my - sy) * kAnalogFull / sy) * 4;
}

} // namespace

namespace {

// The leader's speed and yaw from the steering input; answers the speed.
float SteerLeader(CGlobal& g, ObjectWork& leader, const ChrWork& leaderChr)
{
    int32_t ax = 0;
    int32_t ay = 0;
    ReadSteering(g, leaderChr, &ax, &ay);
    CVector v(0.0f, 0.0f, 0.0f);
    float length = 0.0f;
    // Holding the shortcut button leaves the vector at zero, so the directions choose a notebook
    // without moving the leader.
    if (!field_pad::Held(g.m_Pad, field_pad::kShortcut) && (ax != 0 || ay != 0)) {
        v.Set2(-kAnalogScale * static_cast<float>(ax), kAnalogScale * static_cast<float>(ay));
        length = std::sqrt(v.x * v.x + v.y * v.y);
    }
    g.RotateByCameraYaw(v);
    if (v.x * v.x + v.y * v.y > kMinMoveSq) {
        v.Normalize();
    } else {
        v.Set2(0.0f, 0.0f);
        length = 0.0f;
    }
    float speed = length / kSpeedDivisor;
    if (speed < kMinSpeed) {
        speed = 0.0f;
    } else if (speed > kMaxSpeed) {
        speed = kMaxSpeed;
    }
    // This comes before the yaw is set, so an attacking leader neither moves nor turns.
    if (leader.m_btSymbolState == kSymbolAttacking) {
        speed = 0.0f;
    }
    if (speed != 0.0f) {
        // Adding pi reverses the vector, which undoes the signs chosen above, and gives degrees
        // from 0 to 360. With camera yaw 0, ax = 100 and ay = 0 give v = (-1, 0), atan2 gives -90
        // and the yaw is 90.
        const float yaw = (std::atan2(v.x, v.y) + kPi) * kRadToDeg;
        leader.m_fMoveYaw = yaw;
        leader.m_fTargetYaw = yaw;
        leader.m_pChrWork->m_fFacing = yaw;
        const bool runButton = field_pad::Held(g.m_Pad, field_pad::kWalkRun);
        const bool runs = (g.m_Config.m_settingWord & CConfig::kSettingRun) != 0;
        // The run setting decides what happens without the button, and the button turns that
        // round.
        const bool walking = runs ? runButton : !runButton;
        if (walking) {
            // The lower limit keeps slow walking from falling under the smallest speed: 0.025
            // would become 0.0175 and is raised to 0.02.
            speed = std::max(speed * kWalkFactor, kMinSpeed);
        }
    }
    leader.m_fSpeed = speed;
    const float yaw = leader.m_pChrWork->m_fFacing * kDegToRad;
    // The direction is written on standing steps too, from the facing that was kept, so it is a
    // unit vector even when the speed is 0.
    g.m_vLeaderDir.Set3(std::sin(yaw), std::cos(yaw), 0.0f);
    return speed;
}

// The notebook chosen by a direction held in the first steps of a shortcut
// hold; 0 for none.
int32_t NotebookByDirection(const CPadState& pad)
{
    if (pad.m_nDirIdle == 0) {
        return 0;
    }
    // Latch order left, right, up, down; the choice order left, down, up,
    // right.
    constexpr int kLeft = 0;
    constexpr int kRight = 1;
    constexpr int kUp = 2;
    constexpr int kDown = 3;
    // The first held direction in this order wins, so left and up together choose item 1.
    const int order[] = {kLeft, kDown, kUp, kRight};
    for (int i = 0; i < 4; ++i) {
        if (pad.m_abHeld[order[i]] != 0) {
            return kNotebookByDirection[i];
        }
    }
    return 0;
}

} // namespace

namespace {

// What the buttons asked of the rest of the step.
enum class ButtonResult { kGoOn, kEndStep };

// The camp menu in its own block for the time it runs; answers the menu's
// answer, or -1 when there was no room for it.
int RunCampMenu(CGlobal& g)
{
    // The menu is built by placement new in a block from CPU::New, so its destructor must be
    // called by hand before CPU::Del frees the block. m_pCampMenu is set for just that time.
    void* block = CPU::New(static_cast<int32_t>(sizeof(CCampMenu)), "CampMenu");
    if (block == nullptr) {
        DebugPrint("HandleFieldClick: no room for the camp menu (%d bytes), not opened\n",
                   static_cast<int>(sizeof(CCampMenu)));
        return -1;
    }
    g.m_pCampMenu = new (block) CCampMenu();
    const int answer = g.CampMenu();
    // m_Party[0] is read after the menu has ended, so a leader changed in it gets the right data.
    if (g.m_SaveData.TestMode(kModeNoAttackData) == 0) {
        g.LoadFieldAttackData(0);
        g.SetLeaderCCLM(g.m_SaveData.m_Party[0]);
    }
    if (g.m_pCompass != nullptr) {
        g.m_pCompass->UpdateMode(0);
    }
    g.m_pCampMenu->~CCampMenu();
    CPU::Del(block);
    g.m_pCampMenu = nullptr;
    return answer;
}

void ReportCannotUse(CGlobal& g)
{
    g.ShowReport(kCannotUseReport, 0, 0, 0, 0);
}

// At most one branch acts per step, in the order shortcut, map, menu, decide, leader change.
// Holding the walk/run button blocks the map and the menu but not the later branches.
ButtonResult HandleButtons(CGlobal& g)
{
    CPadState& pad = g.m_Pad;
    const bool runHeld = field_pad::Held(pad, field_pad::kWalkRun);
    if (field_pad::Held(pad, field_pad::kShortcut)) {
        // The ring is asked for on each step the shortcut is held; choosing a notebook withdraws
        // the request, whether or not the item can be used.
        g.m_dwRingRequest = pad.m_nDirIdle != 0 ? 1 : 2;
        const int32_t notebook = NotebookByDirection(pad);
        if (notebook != 0) {
            g.m_dwRingRequest = 0;
            if (g.m_ItemProc.TryUseItem(notebook, 0, 1) != 0) {
                g.m_byRingAlpha = 0;
            } else {
                ReportCannotUse(g);
            }
        }
    } else if (!runHeld && field_pad::Pressed(pad, field_pad::kMap)) {
        // Owning item 5 is the condition, but item 6 is the one used.
        if (g.m_ItemProc.GetItemNum(kMapItem, 1) > 0) {
            g.m_ItemProc.UseItem(kMapScreenItem, 0);
        } else {
            PlaySound(g.m_Se, kSoundRefused, 0);
            ReportCannotUse(g);
        }
    } else if (!runHeld && (field_pad::Pressed(pad, field_pad::kMenu) ||
                            field_pad::Pressed(pad, field_pad::kMenu2))) {
        PlaySound(g.m_Se, kSoundMenu, 1);
        const int answer = RunCampMenu(g);
        // Answer 1 holds the field and skips the party's movement. Answer 2 only sets the title
        // flag, and the step goes on, as it does with -1 when no menu could be opened.
        if (answer == 1) {
            g.m_nReinitStage = CGlobal::kFieldHeld;
            return ButtonResult::kEndStep;
        }
        if (answer == 2) {
            g.m_bReturnTitle = 1;
        }
        g.m_dwInputBlockMs = kInputBlockAfterMenuMs;
    } else if (field_pad::Pressed(pad, field_pad::kDecide) ||
               field_pad::Pressed(pad, field_pad::kMouseClick)) {
        const uint16_t target = g.m_wTalkTarget;
        if (target != kNoTarget) {
            // Targets share one number range: below 128 is an object index, from 128 a look point,
            // so 130 is look point 2, and 255 means none. The target is used up and the step ends
            // even if the index is past the table.
            if (target >= kLookPointBase) {
                g.m_Script.StartLookPoint(static_cast<uint16_t>(target - kLookPointBase));
            } else if (target < g.m_SaveData.m_ObjectWorkNum) {
                g.m_Script.StartTalk(&g.m_SaveData.m_ObjectWork[target]);
            }
            g.m_wTalkTarget = kNoTarget;
            return ButtonResult::kEndStep;
        }
        g.SetLeaderHit();
    } else if (field_pad::Pressed(pad, field_pad::kLeaderChange)) {
        g.RequestLeaderChange(0);
        g.m_byLeaderChange |= kLeaderChangeHeld;
    }
    // The held bit is cleared here rather than in the branch above, so that a release is noticed
    // when another button was handled. A step that ends early leaves it for a later one.
    if (!field_pad::Held(pad, field_pad::kLeaderChange)) {
        g.m_byLeaderChange &= static_cast<uint8_t>(~kLeaderChangeHeld);
    }
    return ButtonResult::kGoOn;
}

} // namespace

namespace {

// The stop timer (the animation timer) runs on after a member stops until
// its walking cycle wraps or reaches the standing frame; then the member
// stands.
void RunStopTimer(CGlobal& g, ChrWork& chr)
{
    // Position 0 is the standing state: the animation is not stepped again, only its number and
    // rate are reset.
    if (chr.m_fFramePos == 0.0f) {
        chr.m_wAnime = kAnimeWalk;
        chr.m_fAnimeSpeed = kWalkRate;
        return;
    }
    const float before = chr.m_fFramePos;
    g.StepChrAnime(&chr);
    // A position smaller than before means the cycle wrapped; otherwise 50 to just under 60 counts
    // as frame 5. Position 0 makes the next call take the standing branch.
    if (chr.m_fFramePos < before || static_cast<int>(chr.m_fFramePos * 0.1f) == kStopFrame) {
        chr.m_fFramePos = 0.0f;
        chr.m_wFrame = static_cast<uint16_t>(CGlobal::GetWalkFrame(0));
    }
}

void SetWalkAnime(ChrWork& chr, float speed, int objectIndex, bool forceWalk)
{
    const float factor = CGlobal::GetPartyAnimeFactor(chr.m_wChr, objectIndex);
    uint16_t anime = kAnimeWalk;
    if (speed > kRunAnimeSpeed) {
        anime = kAnimeRun;
        chr.m_fAnimeSpeed = factor * kRunRate;
    } else if (speed > kFastWalkAnimeSpeed) {
        chr.m_fAnimeSpeed = factor * kFastWalkRate;
    } else {
        chr.m_fAnimeSpeed = factor * kWalkRate;
    }
    if ((chr.m_wFlags & ChrWork::kFlagAnimeFixed) != 0 || forceWalk) {
        anime = kAnimeWalk;
    }
    chr.m_wAnime = anime;
}

// Follower k takes its place, yaw and speed from the party train.
void FollowTrain(CGlobal& g, ObjectWork& obj, int k)
{
    // Only x and y come from the train; the height is left to the UpdateChrGround call later in
    // the step.
    const CPartyTrain::Entry& e = g.m_PartyTrain.GetFollowerPos(k);
    ChrWork& chr = *obj.m_pChrWork;
    chr.m_fFacing = e.m_fYaw;
    obj.m_fMoveYaw = e.m_fYaw;
    obj.m_fTargetYaw = e.m_fYaw;
    obj.m_fSpeed = e.m_fSpeed;
    chr.m_afPos[0] = e.m_afOut[0];
    chr.m_afPos[1] = e.m_afOut[1];
}

// The leader's step; answers true when its ground is done.
void StepLeader(CGlobal& g, ObjectWork& obj)
{
    ChrWork& chr = *obj.m_pChrWork;
    float saved[4];
    std::copy(std::begin(chr.m_afPos), std::end(chr.m_afPos), saved);
    g.MoveChrForward(&obj, 0);
    int blocked = g.UpdateChrGround(&chr, 0, 0);
    // Landing on the point tried last step counts as standing still. Against a wall, the first
    // step is put back but keeps its speed; if the next step tries the same point again, the speed
    // becomes 0 and the stop timer takes over.
    if (chr.m_afPos[0] == g.m_afLastLeaderPos[0] && chr.m_afPos[1] == g.m_afLastLeaderPos[1]) {
        blocked = 1;
        obj.m_fSpeed = 0.0f;
    }
    // The tried point is stored before the position is put back, since the test above compares one
    // attempt with the next.
    g.m_afLastLeaderPos[0] = chr.m_afPos[0];
    g.m_afLastLeaderPos[1] = chr.m_afPos[1];
    if (blocked != 0) {
        std::copy(std::begin(saved), std::end(saved), chr.m_afPos);
    }
}

// Steps the party in object order, so the leader pushes its new place to the train before the
// followers read theirs. k counts the members present, not the objects: if object 1 is off, object
// 2 is follower 1.
void StepPartyMembers(CGlobal& g)
{
    CSSaveData& save = g.m_SaveData;
    const int works = std::min(save.m_ObjectWorkNum, kPartyWorks);
    ObjectWork& leader = save.m_ObjectWork[0];
    // Read once before the loop, because StepLeader can set the speed to 0 while the followers of
    // this step still go by the leader's intent.
    const bool leaderMoves = leader.m_fSpeed != 0.0f;
    const bool leaderAttacks = leader.m_btSymbolState == kSymbolAttacking;
    int k = 0;
    for (int j = 0; j < works; ++j) {
        ObjectWork& obj = save.m_ObjectWork[j];
        // The cooldown runs before the checks below, so it also counts down for members that are
        // off or have no character.
        CGlobal::StepHitCooldown(&obj, g.m_Clock.m_fStep);
        ChrWork* chr = obj.m_pChrWork;
        if (chr == nullptr) {
            continue;
        }
        if ((chr->m_wFlags & ChrWork::kFlagOff) != 0) {
            // These characters are carried along at the leader's position while off.
            if (g.m_Script.IsPartySlot4Or5(chr->m_wChr) && leader.m_pChrWork != nullptr) {
                std::copy(std::begin(leader.m_pChrWork->m_afPos),
                          std::end(leader.m_pChrWork->m_afPos), chr->m_afPos);
            }
            continue;
        }
        if (obj.m_btSymbolState == kStateNew) {
            obj.m_btSymbolState = kStateNormal;
            chr->m_wAnime = kAnimeWalk;
            chr->m_fAnimeSpeed = kWalkRate;
            if ((chr->m_wFlags & ChrWork::kFlagAnimeHeld) == 0) {
                chr->m_fFramePos = 0.0f;
            }
        }
        // The state is tested again below, so a member whose attack ends in this call with the
        // normal state also moves in this step.
        if (obj.m_btSymbolState == kSymbolAttacking) {
            g.RunFieldAttack();
        }
        bool groundDone = false;
        if (obj.m_btSymbolState == kStateNormal) {
            if (leaderMoves) {
                if (k == 0) {
                    StepLeader(g, obj);
                    groundDone = true;
                } else {
                    FollowTrain(g, obj, k);
                }
                SetWalkAnime(*chr, obj.m_fSpeed, j, k > 0 && leaderAttacks);
                if (obj.m_fSpeed != 0.0f) {
                    g.StepChrAnime(chr);
                    // Only a step with real movement is recorded, so the train does not fill up
                    // with copies of one spot while the leader is held.
                    if (k == 0) {
                        g.m_PartyTrain.Push(&obj, 0, 1);
                    }
                } else {
                    RunStopTimer(g, *chr);
                }
            } else {
                // With the leader standing, the members finish their walking cycle, and followers
                // still take their place from the train.
                RunStopTimer(g, *chr);
                if (k > 0) {
                    FollowTrain(g, obj, k);
                }
            }
        }
        // StepLeader has already settled the leader's ground and may have put the position back; a
        // second call is not needed.
        if (!groundDone && (chr->m_wFlags & ChrWork::kFlagHidden) == 0) {
            g.UpdateChrGround(chr, 0, 0);
        }
        // Every second member present, beginning with the first, gives step effects.
        if (leaderMoves && k % 2 == 0 && save.m_Party[j] != ChrWork::kNoCharacter) {
            g.m_StepEffect.Step(&obj);
        }
        ++k;
    }
}

} // namespace

// Runs one field step in a fixed order: the train is made ready, the leader is steered, the
// buttons are handled, then the party moves. A button result of kEndStep leaves out the movement,
// although the leader's speed and facing are already set.
void CGlobal::HandleFieldClick()
{
    if (m_Clock.IsPaused() || m_bFreeCamera != 0 || m_SaveData.m_ObjectWork == nullptr ||
        m_SaveData.m_ObjectWorkNum <= 0) {
        return;
    }
    ObjectWork& leader = m_SaveData.m_ObjectWork[0];
    // During an event or with a suspended leader, input is not read; only the fast-forward and the
    // characters' ground are kept up to date.
    if (leader.m_btSymbolState >= kStateSuspended || m_SaveData.TestMode(kModeEvent) != 0) {
        UpdateFastForward();
        const int chrs = std::min(m_SaveData.m_ChrWorkNum, kPartyWorks);
        for (int i = 0; i < chrs; ++i) {
            UpdateChrGround(&m_SaveData.m_ChrWork[i], 0, 0);
        }
        return;
    }
    m_nFastForwardHold = 0;
    // An empty train is filled from the leader first, as the followers take their places from it
    // later in this step.
    if (!m_PartyTrain.HasHistory()) {
        m_PartyTrain.ResetFrom(&leader);
    }
    m_PartyTrain.CheckJump();
    // The game scene's block starts with the field's input-lock countdown.
    if (m_pGameData != nullptr) {
        int16_t& inputLock = *static_cast<int16_t*>(m_pGameData);
        if (inputLock > 0) {
            --inputLock;
        }
    }
    if (leader.m_pChrWork == nullptr) {
        return;
    }
    SteerLeader(*this, leader, *leader.m_pChrWork);
    // A running screen capture blocks the buttons but not the steering or the party's movement.
    if (m_Capture.m_nMode == CScreenCapture::kIdle &&
        HandleButtons(*this) == ButtonResult::kEndStep) {
        return;
    }
    StepPartyMembers(*this);
}
