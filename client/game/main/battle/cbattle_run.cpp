// The battle's own frame loop: it begins and ends the device frames, steps
// the clock, the input latch and the music, runs the top phase (loading,
// opening, start-up wait, turns, results, finish) and draws the battle,
// until the battle is over or the window closes.
#include <algorithm>

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "graphics/it3_reader.h"
#include "graphics/model_draw_list.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/file_names.h"
#include "system/handheld_calls.h"
#include "system/pack_cache_link.h"

namespace {

// Battle flags.
constexpr uint32_t kBattlePaused = 0x10;
constexpr uint32_t kBattleAuto = 0x20;
constexpr uint32_t kBattleNoOpeningStart = 0x200;
// Gates the running battle: without it FrameUpdate runs no algos or scripts, and popups and
// character colours are not updated.
constexpr uint32_t kBattleLive = 0x800;
constexpr uint32_t kBattleNoDemo = 0x800000;
constexpr uint32_t kBattleScriptedOpening = 0x20000000;
// Save-data mode bits.
constexpr uint32_t kModeFollowChr = 0x1;
constexpr uint32_t kModeBattleSetup = 0x20;
// Two bits that are cleared together, on a refused entry and in Release.
constexpr uint32_t kModeBattleEntry = 0x20000 | 0x40000;
constexpr uint32_t kMode2Dark = 0x1;
constexpr uint16_t kHeadNoResults = 0x80;
constexpr uint16_t kHoldFinish = 10;
// Frame time factors.
constexpr int kLiveSplit = 2;
// Number of parts for a frame at the skip factor. A 16 ms step at speed 1 becomes 768 ms, which is
// run as 12 parts of 64 ms instead of one large jump.
constexpr int kSkipSplit = 12;
constexpr float kSkipFactor = 48.0f;
constexpr uint8_t kDarkCap = 0x22;
// The sound-load watchdog clears a stuck loading-busy flag after 150 frames.
constexpr int32_t kLoadBusyFrames = 150;
// A 16 ms step turns the camera by 1.28.
constexpr float kCameraTurnPerMs = 0.08f;
constexpr int kBtnTurnLeft = 9;  // raw bit 0x100
constexpr int kBtnTurnRight = 8; // raw bit 0x200
constexpr uint8_t kStartUpTimeout = 90;
// The start-up images use the slots from 10 on, at most twelve, so 10 to 21.
constexpr int kStartUpFirstSlot = 10;
constexpr int kStartUpMaxImages = 12;
constexpr int kStartUpWaitSound = 558;
// Volatile memory the purge keeps free.
constexpr int32_t kVolatileLow = 276480;
constexpr int32_t kMapPreBytes = 0x8000;
// Algos that do not make an actor busy.
constexpr uint16_t kAlgoIdle = 0;
constexpr uint16_t kAlgoWaitA = 6;
constexpr uint16_t kAlgoWaitB = 8;
constexpr uint16_t kAlgoWaitC = 20;
constexpr uint16_t kAlgoStartMotion = 1;
constexpr uint32_t kDisabling = 0x8000830E;
constexpr int32_t kFullCp = 200;
// Actor groups of the show and hide calls.
constexpr int32_t kGroupEnemies = 233;
constexpr int32_t kGroupParty = 245;
constexpr int32_t kGroupAll = 247;

// Limits the three low channels to 0x22 and keeps the top byte: 0xFF8010FF becomes 0xFF221022.
uint32_t CapChannels(uint32_t colour)
{
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = std::min<uint32_t>(colour >> shift & 0xFF, kDarkCap);
        out |= channel << shift;
    }
    return out;
}

} // namespace

// Runs the battle until RunTopPhase reports its end or BeginFrame returns 0. Within a frame the
// order is input, sound, top phase, drawing, then the update of the world.
void CBattle::Run()
{
    CGlobal& g = *m_pGlobal;
    InitMembers();
    m_nChainStart = 0;
    m_bDrawSkipMark = 0;
    m_bRunInit = 0;
    while (g.m_Window.BeginFrame() != 0) {
        // Cleared at the start of the frame; RunTopPhase sets it again when this frame must not be
        // drawn.
        m_bDrawSkipMark = 0;
        g.m_Clock.Step(0);
        g.m_Pad.Latch(g.m_Input, &g.m_dwPadWord);
        g.m_Debug.KeyCheats();
        // Input stays blocked until the time runs out. The compare stops the unsigned value from
        // wrapping: 10 ms left with a 16 ms step gives 0. The latch is also cleared on the frame
        // that reaches 0.
        if (g.m_dwInputBlockMs != 0) {
            const uint32_t step = g.m_Clock.m_wStep;
            g.m_dwInputBlockMs = g.m_dwInputBlockMs > step ? g.m_dwInputBlockMs - step : 0;
            g.m_Pad.ClearLatch(&g.m_dwPadWord);
        }
        if ((m_dwFlags & kBattlePaused) == 0) {
            m_MainMenu.Control(0);
            m_SBreakMenu.MouseHover(g.m_Pad.m_dwMenuWord);
        }
        if (GetLoadBusy() != 0) {
            // The count has to pass 150, so the flag is cleared on the 151st counted frame.
            if (++m_nLoadBusyFrames > kLoadBusyFrames) {
                m_nLoadBusyFrames = 0;
                ClearLoadBusy();
                DebugPrint("SE Load Restart (by time out)\n");
            }
        }
        g.m_Clock.Step(0);
        g.m_Clock.Advance();
        g.m_Bgm.Update();

        const bool lockedCamera = g.m_SaveData.TestMode(kModeBattleSetup) != 0;
        if (!lockedCamera) {
            const bool left = g.m_Pad.m_abHeld[kBtnTurnLeft] != 0;
            const bool right = g.m_Pad.m_abHeld[kBtnTurnRight] != 0;
            // Both buttons held cancel each other out.
            if (left != right) {
                const float turn = g.m_Clock.m_fStep * kCameraTurnPerMs;
                g.m_Camera.AddYaw(left ? turn : -turn);
            }
            // Copied while the camera is free; during the locked mode the last yaw is kept.
            m_fCameraYaw = g.m_Camera.GetYaw();
        }

        // When this returns true the device frame has already been ended in there, so the loop
        // must return without drawing or ending it again.
        if (RunTopPhase()) {
            return;
        }
        if (m_bDrawSkipMark != 0) {
            // FrameUpdate tests the same member before it spreads the idle scripts, so a frame
            // that is not drawn also marks that spread as done.
            m_byDrawSkip = 1;
        } else {
            UpdateHud();
        }

        CWindow& window = g.m_Window;
        // The list is opened, submitted and closed even on a frame without drawing, so the calls
        // stay paired.
        g.OpenDrawList(0);
        window.SetGuState(kGuDepthTest, 1, 0);
        window.SetGuState(kGuDepthTestAlt, 1, 0);
        window.SetGuState(kGuDepthWrite, 1, 0);
        if (m_bDrawSkipMark == 0) {
            window.SetGuState(kGuClear, 0, 0);
            window.SetGuState(kGuDepthFunc, 0, 0);
            window.SetGuState(kGuCulling, 0, 0);
            window.SetGuState(kGuBlendMode, 0, 0);
            ResetModelDrawList();
            DrawFrame();
        }
        g.SubmitDrawList(0);
        // The world moves on after the list is submitted, so DrawFrame shows what the previous
        // update left, plus the changes made by the top phase and UpdateHud.
        FrameUpdate();
        g.CloseDrawList(0);
        window.EndFrame();

        // Memory is compacted after the frame has ended and no draw list is open. Request 2 also
        // brackets the move with the effect manager's calls, which have to stay on either side of
        // it.
        if (m_nCompactRequest != 0) {
            if (m_nCompactRequest == 2) {
                CEffectMngr::PreMemMove();
            }
            g.m_CCC.BeginCompaction(1, 1);
            if (m_nCompactRequest == 2) {
                CEffectMngr::PostMemMove();
            }
            m_nCompactRequest = 0;
        }
        StepDeferredRelease();
        g.RunDeferredRequests();
    }
    // The window is closing: the pending requests are carried out and the battle gives back what
    // it holds.
    g.RunDeferredRequests();
    Release();
}

// Steps the battle's top phase and returns true when Run must return. The paths that return true
// end the device frame themselves. Phases 0 to 2 fall through, so a finished entry starts the
// opening in the same frame.
bool CBattle::RunTopPhase()
{
    CGlobal& g = *m_pGlobal;
    switch (m_nTopPhase) {
    case 0:
        g.m_CCC.SetLayout(0);
        g.m_CCC.MakeRoom(0, 3000, 5000);
        g.m_CCC.SetReserve(1200, 1200);
        // Repeated on each frame of this phase until m_nMapPackState leaves 0.
        if (m_nMapPackState == 0) {
            SetLoadBusy();
            SetVolatileMode0();
            ClearFileCache();
            RequestMapPack();
        }
        // The first frame only lets the field's capture fade out; the
        // entry comes on a later frame, once the pack list is read.
        if (m_bRunInit == 0 || g.m_Capture.IsFadingOut()) {
            m_bRunInit = 1;
            m_bDrawSkipMark = 1;
            return false;
        }
        // The pack list is not read yet, so this frame is left undrawn and the phase is tried
        // again.
        if (m_nMapPackState == 0) {
            m_bDrawSkipMark = 1;
            return false;
        }
        g.m_Script.ClearScript();
        // A refused entry undoes what was begun: the entry bits, the resources and the
        // loading-busy flag. EndFrame is needed here because Run returns straight away.
        if (Entry(m_nTutorialKind) == 0) {
            g.m_SaveData.ClearMode(kModeBattleEntry);
            Release();
            g.m_Window.EndFrame();
            ClearLoadBusy();
            return true;
        }
        g.m_Capture.MakeTextures(-1);
        // OpeningDemo counts its steps in m_nStep and has to start from 0.
        m_nStep = 0;
        m_nSubStep = 0;
        [[fallthrough]];
    case 1:
        MapVolatileLoadStart();
        // Sets up the opening's first camera position. The result is not needed, because phase 2
        // asks again in the same frame.
        OpeningDemo();
        if ((m_dwFlags & kBattleNoOpeningStart) == 0) {
            ResetTurnDisplays();
            if (g.m_Debug.TestBattleFlag(kDbgFullCp) && (m_dwFlags & kBattleAuto) == 0) {
                for (int a = 0; a < 4; ++a) {
                    BtChrWork& work = m_aChrWork[a];
                    AddCP(&work, kFullCp);
                    // EP is topped up by what is missing: 120 of 300 adds 180, and a full unit is
                    // left alone.
                    if (work.m_Status.m_wEP < work.m_Status.m_wMaxEP) {
                        AddEP(&work, work.m_Status.m_wMaxEP - work.m_Status.m_wEP, true);
                    }
                }
            }
        }
        DebugPrint("Battle - StartDemo \n");
        m_nTopPhase = 2;
        if ((m_dwFlags & kBattleScriptedOpening) != 0) {
            StartBattleFunc(nullptr, 2, 0);
        }
        [[fallthrough]];
    case 2:
        MapVolatileLoadStart();
        // Nonzero means the opening is still running.
        if (OpeningDemo() != 0) {
            return false;
        }
        StartBattleFunc(nullptr, 1, 0);
        m_nTopPhase = 3;
        // The allowance that StartUpWait counts down in phase 3.
        m_byPackTimeout = kStartUpTimeout;
        m_nChainStart = 0;
        ClearLoadBusy();
        return false;
    case 3:
        MapVolatileLoadStart();
        if (StartUpWait()) {
            return false;
        }
        // An automatic battle goes straight to its turn step. A normal one first lets the capture
        // finish fading in, so the turn is not announced during the fade.
        if ((m_dwFlags & kBattleAuto) != 0) {
            m_nStep = battle_turn::kStepAutomatic;
        } else {
            if (g.m_Capture.IsFadingIn()) {
                return false;
            }
            m_nStep = battle_turn::kStepAnnounce;
        }
        m_nSubStep = 0;
        m_nTopPhase = 4;
        g.m_CCC.SetReserve(1024, 1750);
        return false;
    case 4:
        MapVolatileLoadStart();
        TurnLoop();
        return false;
    case 5:
        // Both menus are put away before the results. With kHeadNoResults the victory part is
        // passed over and the battle goes to its finish.
        m_SBreakMenu.Close();
        m_MainMenu.Reset();
        if ((m_wHeadFlags & kHeadNoResults) != 0) {
            m_nTopPhase = 11;
            return false;
        }
        m_nTopPhase = 6;
        [[fallthrough]];
    case 6:
        // The finish starts on the next frame, with the sub-step back at 0.
        if (Results() == 0) {
            m_nTopPhase = 11;
            m_nSubStep = 0;
        }
        return false;
    case 11: {
        if (m_wStepHold == kHoldFinish) {
            return false;
        }
        // Copied now because RestartForRetry resets the members before it uses the colour to set
        // the scene light.
        const CVector light = m_vLightColor;
        if (BattleFinish() == 0) {
            return false;
        }
        // BattleFinish asks for a retry by leaving the top phase at 0; otherwise the battle is
        // over.
        if (m_nTopPhase == 0) {
            RestartForRetry(light);
            return false;
        }
        g.m_Window.EndFrame();
        g.RunDeferredRequests();
        return true;
    }
    case 12:
        NextBattleSetup();
        return false;
    default:
        return false;
    }
}

// Sets the same battle up again so that phase 0 can load it afresh. What identifies the battle is
// read into locals first, because ResetMembers runs before SelectBattleSet needs it.
void CBattle::RestartForRetry(const CVector& light)
{
    CGlobal& g = *m_pGlobal;
    const int32_t number = m_nTutorialKind;
    const uint8_t automatic = m_bAutoSet;
    const uint32_t scriptId = m_dwScriptId;
    const uint8_t kind = m_nAdvantageKind;
    const uint8_t choice = m_bySetChoice;
    // The low 16 flag bits are passed on: kBattleAuto (0x20) goes through, kBattleScriptedOpening
    // (0x20000000) is masked off.
    ResetMembers(m_dwFlags & 0xFFFF);
    SelectBattleSet(automatic != 0 ? -1 : 0, static_cast<uint32_t>(number), 255, scriptId, kind);
    // Written after both calls, so the earlier choice stands whatever they stored.
    m_bySetChoice = choice;
    g.m_EffectMngr.SetSceneLight(light.x, light.y, light.z, light.w, 0);
    m_ResultBonus.Reset();
    SetLoadBusy();
    SetVolatileMode0();
    g.m_CCC.MakeRoom(0, 3000, 5000);
    g.m_CCC.SetReserve(1200, 1200);
    // The old buffer is freed before its pointer is replaced by a new 32 KiB block.
    if (m_pMapPre != nullptr) {
        CPU::Del(m_pMapPre);
    }
    m_pMapPre = CPU::NewBack(kMapPreBytes, "btmap_pre");
    // State 0 makes phase 0 request the map pack again.
    m_nMapPackState = 0;
    const char* map = GetSetupMapName();
    char key[kMapNameBytes] = {};
    if (map != nullptr) {
        MakeTexKey(key, map);
    }
    NormalizePath(m_szMapName, key);
    m_bDrawSkipMark = 1;
    m_bRunInit = 0;
    // Release returns at once while this is set, so it is cleared to let the retried battle be
    // released in its turn.
    m_bReleased = 0;
    m_nChainStart = 1;
    g.m_Capture.FadeIn(0.8f, 0);
}

// Works out two frame times: one with the skip factor for the battle, and a raw one without it. A
// 16 ms step at speed 1 and factor 48 gives 768 and 16.
void CBattle::UpdateTimes()
{
    CGameClock& clock = m_pGlobal->m_Clock;
    m_nClockCopy = static_cast<int32_t>(clock.m_dwTime);
    const float step = clock.m_fStep;
    if ((m_dwFlags & kBattlePaused) != 0) {
        // While paused both times are 0 and m_nElapsed stands still, but the clock copy above goes
        // on.
        m_fFrameTime = 0.0f;
        m_fRawFrameTime = 0.0f;
        return;
    }
    m_fFrameTime = step * m_fSpeed * m_fSkipFactor;
    m_fRawFrameTime = step * m_fSpeed;
    // The fraction is dropped, so 16.7 adds 16. Adding in 64 bits and converting through unsigned
    // makes the counter wrap instead of overflowing as a signed value.
    const int64_t sum = static_cast<int64_t>(m_nElapsed) + static_cast<int64_t>(m_fFrameTime);
    m_nElapsed = static_cast<int32_t>(static_cast<uint32_t>(sum));
}

// Updates the displays once before drawing, with the raw time of all the frame's steps, so that
// skipping does not speed them up. The motion blur is the exception and takes the skipped time.
void CBattle::UpdateHud()
{
    CGlobal& g = *m_pGlobal;
    const int n = g.m_Window.GetFrameSteps();
    const float f = static_cast<float>(n) * m_fRawFrameTime;
    // The colours start from neutral each time, so UpdateChrColours does not build on the last
    // frame's result.
    for (BtChrObj& body : m_aChrObj) {
        body.m_dwColor = 0xFFFFFFFFu;
        body.m_dwAddColor = 0;
    }
    if (m_nStep != battle_turn::kStepKnockOut) {
        SetPanelHighlight(m_nCurrentActor);
    }
    UpdateStatusPanels(f);
    if ((m_dwFlags & kBattleLive) != 0) {
        UpdateChrColours();
        UpdatePopups(f);
    }
    m_MainMenu.Update(f);
    m_SBreakMenu.Update(f);
    m_ActTurn.Update(f);
    m_AtBonus.Update(f);
    g.m_MotionBlur.Update(static_cast<float>(n) * m_fFrameTime);
    g.UpdateRecordPopup();
}

// Advances the world by as many steps as the window reports, then settles the colours for drawing.
// It runs after the draw list is submitted.
void CBattle::FrameUpdate()
{
    CGlobal& g = *m_pGlobal;
    UpdateTimes();
    const int n = g.m_Window.GetFrameSteps();
    const bool skip = m_fSkipFactor >= kSkipFactor;
    for (int i = 0; i < n; ++i) {
        // The last pass is marked 1 and those before it 2: three steps give 2, 2, 1.
        g.m_nStepsLeft = static_cast<uint8_t>(i + 1 < n ? 2 : 1);
        // Later passes need their own clock step and frame times, and they start the colours from
        // neutral again.
        if (i > 0) {
            g.m_Clock.Step(0);
            g.m_Clock.Advance();
            UpdateTimes();
            for (int b = 0; b < 20; ++b) {
                m_aChrObj[b].m_dwColor = 0xFFFFFFFFu;
                m_aChrObj[b].m_dwAddColor = 0;
            }
            if ((m_dwFlags & kBattleLive) != 0) {
                UpdateChrColours();
                UpdatePopups(m_fRawFrameTime);
            }
        }
        g.m_Capture.UpdateFade(m_fFrameTime);
        UpdateCutIns(m_fFrameTime);
        g.m_Fade.Update(m_fFrameTime);
        m_GameOver.Update(m_fFrameTime);

        if ((m_dwFlags & kBattleLive) != 0) {
            const int k = skip ? kSkipSplit : kLiveSplit;
            const float whole = m_fFrameTime;
            // The algos and scripts read m_fFrameTime, so it holds the time of one part during the
            // loop: 16 ms runs as two parts of 8. The full time has to be put back afterwards for
            // the camera, bodies and effects.
            m_fFrameTime = whole / static_cast<float>(k);
            m_fSubStepTime = m_fFrameTime;
            for (int part = 0; part < k; ++part) {
                // In each part a unit's algo runs before its own scripts. The current actor's
                // shared records and then the battle's own record follow once the units are done.
                for (int a = 0; a < 20; ++a) {
                    BtChrWork& work = m_aChrWork[a];
                    if (work.IsEmptySlot()) {
                        continue;
                    }
                    RunAlgo(&work);
                    RunChrScripts(&work, a);
                }
                // The current actor can be out of range, in which case the shared records are not
                // run.
                if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
                    BtChrWork& current = m_aChrWork[m_nCurrentActor];
                    RunChrScripts(&current, kRecordCommon);
                    RunChrScripts(&current, kRecordSystem2);
                }
                RunChrScripts(nullptr, kRecordBattle);
            }
            m_fFrameTime = whole;
            if (m_byDrawSkip == 0) {
                // The first live frame spreads the actors' idle scripts so
                // they do not move in step.
                m_byDrawSkip = 1;
                m_fSubStepTime = 1.0f;
                for (int a = 0; a < 16; ++a) {
                    BtChrWork& work = m_aChrWork[a];
                    if (work.IsEmptySlot()) {
                        continue;
                    }
                    // Each of the first 16 units gets its own random number of extra script
                    // passes, with the sub-step time set to 1.
                    const int extra = CYr6Calc::RandN(200);
                    for (int r = 0; r < extra; ++r) {
                        RunChrScripts(&work, a);
                    }
                }
            }
        }

        g.m_Camera.UpdateMoves();
        g.m_Camera.Update(0, 0);
        UpdateChrBodies(i, n);
        // Effects take the skipped time in the same twelve parts, 64 ms each for a 768 ms frame.
        if (skip) {
            for (int part = 0; part < kSkipSplit; ++part) {
                g.m_EffectMngr.Calc(m_fFrameTime / kSkipSplit, 0);
            }
        } else {
            g.m_EffectMngr.Calc(m_fFrameTime, 0);
        }
        for (XFileWork& work : g.m_aXFileWork) {
            work.UpdateAnime(m_fFrameTime);
        }
        // The bodies' after-images take their snapshots and age with the
        // battle's frame.
        g.m_AfterImage.Update(m_fFrameTime);

        if ((m_dwFlags & kBattleLive) != 0) {
            for (CBattleDrawBar& bar : m_aaDrawBar[0]) {
                bar.Update(m_fRawFrameTime);
            }
            g.m_EffectMngr.UpdateAllWorks();
            g.m_EffectMngr.UpdateBgDarken(m_fFrameTime);
            g.UpdateMapModel(&m_BattleMap);
            g.StepMapColor(&m_BattleMap);
            UpdateAreaMarkers();
            m_HelpBar.Update(m_fFrameTime);
            if (g.IsChrLightOn() != 0) {
                CVector light = g.m_Camera.m_vLookAt;
                // The light sits 1 above the look-at point but not below 1: a z of 2.5 gives 3.5
                // and a z of -3 gives 1.
                light.z = std::max(light.z + 1.0f, 1.0f);
                g.m_Window.SetLightPos(light);
            }
        }
    }
    PackCache()->Step(-1, 1);

    const bool dark = g.m_SaveData.TestMode2(kMode2Dark) != 0;
    for (int b = 0; b < 20; ++b) {
        BtChrObj& body = m_aChrObj[b];
        if (m_aChrWork[b].IsEmptySlot()) {
            continue;
        }
        if (dark) {
            body.m_dwColor = CapChannels(body.m_dwColor);
            body.m_dwAddColor = CapChannels(body.m_dwAddColor);
        }
        // UpdateHud sets m_dwColor back to white before the next DrawFrame, so the finished
        // colours are kept in fields of their own.
        body.m_dwDrawColor = body.m_dwColor;
        body.m_dwDrawAddColor = body.m_dwAddColor;
    }
    if (m_pStageEffect != nullptr) {
        float* light = m_pStageEffect->m_afLightColor;
        light[0] = m_vLightColor.x;
        light[1] = m_vLightColor.y;
        light[2] = m_vLightColor.z;
        light[3] = m_vLightColor.w;
    }
    // The volatile purge of phases 2-4: the platform reports no volatile
    // memory in use, so it stops at the pack count.
    if (m_nTopPhase >= 2 && m_nTopPhase <= 4 && VolatileListUsage(0) > 0 &&
        VolatileListUsage(1) < kVolatileLow) {
        // Called with no buffer and -1, this returns the number of packs.
        const int32_t packs = GetBattlePackName(nullptr, -1);
        // Goes from the last pack down and stops after one removal, so at most one pack goes per
        // call. With 10 packs and 2 already removed it starts at index 7; a name that cannot be
        // removed is passed over.
        for (int32_t i = packs - 1 - m_nVolatileRemovals; i >= 0; --i) {
            char name[64] = {};
            GetBattlePackName(name, i);
            if (VolatileListRemove(name, 0) != 0) {
                ++m_nVolatileRemovals;
                DebugPrint("\n\nVolatile getsize is low!! Removed VolaFile \"%s\"\n\n\n", name);
                break;
            }
        }
    }
}

// Steps the opening's camera and motions and returns 1 while it runs, 0 when it is over. Step 6 is
// the end, whether reached by the steps or by a press.
int32_t CBattle::OpeningDemo()
{
    CGlobal& g = *m_pGlobal;
    // A scripted opening does not use the steps below: it holds the phase until m_nStep is 6.
    if (m_dwScriptId != 0 && (m_dwFlags & kBattleScriptedOpening) != 0) {
        return m_nStep != 6 ? 1 : 0;
    }
    if ((m_dwFlags & kBattleNoDemo) != 0) {
        SetBattleCamera(19, 0);
        return 0;
    }
    // Presses made during the fade-in are thrown away, so they cannot skip the opening.
    if (g.m_Capture.IsFadingIn()) {
        g.m_Pad.ClearLatch(&g.m_dwPadWord);
        g.m_Pad.ResetRepeat(&g.m_dwPadWord);
    }
    // Skipping needs step 0 to have run and the loading to be done. Step 6 is then handled in this
    // same call.
    if (m_nStep > 0 && m_nLoadingState == kLoadDone &&
        battle_pad::Pressed(g.m_Pad, battle_pad::kBtnDecide)) {
        m_nStep = 6;
    }
    CCamera& camera = g.m_Camera;
    // Camera points are grid (x, height, y); the camera takes them with the
    // height third.
    const auto target = [&camera](float x, float h, float y, uint32_t ms) {
        // The height moves to the third place: target(3, 0.8, 10) passes (3, 10, 0.8).
        camera.MoveTarget(CVector(x, y, h, 0.0f), ms, 0, 0);
    };
    const auto rotate = [&camera](float yaw, float pitch, uint32_t ms) {
        camera.MoveRotate(yaw, pitch, 0.0f, ms, 0, 0);
    };
    const auto distance = [&camera](float d, uint32_t ms) { camera.MoveDistance(d, ms, 0, 0, 0); };
    BtChrWork& first = m_aChrWork[8];
    // Worked out on each call from the unit in slot 8, and it selects the branch in steps 0 to 3.
    const bool enemyVariant = HasScriptFunction(&first, 9);
    switch (m_nStep) {
    case 0:
        if (enemyVariant) {
            // The zero-time calls set the starting view and the timed ones run from there: over 6
            // seconds the pitch goes from 20 to 15 and the distance from 15 to 20.
            target(8, 0, 10, 0);
            rotate(0, 20, 0);
            rotate(0, 15, 6000);
            distance(15, 0);
            distance(20, 6000);
        } else {
            target(3, 0.8f, 10, 0);
            rotate(45, 20, 0);
            distance(20, 0);
            target(7, 0.8f, 10, 2000);
            rotate(30, 20, 2000);
            // The party is hidden for the opening shot unless it was ambushed; step 3 shows it
            // again.
            if (m_nAdvantageKind != kEncounterAmbushed) {
                HideChrGroup(nullptr, kGroupParty);
            }
        }
        m_nStep = 1;
        return 1;
    case 1:
        if (g.m_Capture.IsFadingIn()) {
            return 1;
        }
        if (enemyVariant) {
            SetAlgo(kAlgoStartMotion, &first);
        } else {
            StartPartyAlgo(0);
        }
        m_nStep = 2;
        return 1;
    case 2:
        if (enemyVariant) {
            // An empty slot 8 has nothing to wait for and lets the step go on.
            if (!first.IsEmptySlot() && IsActorBusy(&first, 0)) {
                return 1;
            }
            StartPartyAlgo(0);
        } else {
            if (camera.IsMoveDone(255) == 0) {
                return 1;
            }
            if (!first.IsEmptySlot() && IsActorBusy(&first, 0)) {
                return 1;
            }
            // Here the speaker already moved in step 1, so the others follow now. In the other
            // variant the speaker starts in this step and the others in step 3.
            StartPartyAlgo(1);
        }
        g.m_Capture.CrossFade(0.3f);
        m_nStep = 3;
        return 1;
    case 3:
        if (enemyVariant) {
            StartPartyAlgo(1);
        }
        target(8, 2, 1, 0);
        rotate(120, 20, 0);
        distance(20, 0);
        target(8, 0, 3, 0);
        rotate(140, 20, 1500);
        if (m_nAdvantageKind != kEncounterAmbushed) {
            // Everyone is shown first and the enemies are hidden after that, so the order matters
            // for who remains in view.
            ShowChrGroup(nullptr, kGroupAll, 0);
            HideChrGroup(nullptr, kGroupEnemies);
        }
        m_nStep = 4;
        return 1;
    case 4:
        if (camera.IsMoveDone(255) == 0 || AnyUnitBusy(0)) {
            return 1;
        }
        m_nStep = 6;
        return 1;
    case 6:
        // The opening is held until MapVolatileLoadStart has dealt with its request and cleared
        // the counter.
        return m_nMapVolatile != 0 ? 1 : 0;
    default:
        return 1;
    }
}

// Starts the opening motion for the speaker when all is 0, and for the rest of slots 0 to 4
// otherwise. The opening calls it both ways, one after the other, to cover the party without
// starting the speaker twice.
void CBattle::StartPartyAlgo(int32_t all)
{
    if (all != 0) {
        for (int a = 0; a < 5; ++a) {
            BtChrWork& work = m_aChrWork[a];
            if (a == m_nSpeaker || work.IsEmptySlot() ||
                FindCondition(&work, kDisabling, 0) != nullptr) {
                continue;
            }
            SetAlgo(kAlgoStartMotion, &work);
        }
        return;
    }
    if (m_nSpeaker < 0 || m_nSpeaker >= kActors) {
        return;
    }
    BtChrWork& speaker = m_aChrWork[m_nSpeaker];
    if (speaker.IsEmptySlot()) {
        return;
    }
    // The special character moves whatever its conditions. Any other speaker has to be in slots 0
    // to 3 and free of disabling conditions.
    if (FindSpecialChr(1) == m_nSpeaker ||
        (m_nSpeaker < 4 && FindCondition(&speaker, kDisabling, 0) == nullptr)) {
        SetAlgo(kAlgoStartMotion, &speaker);
    }
}

// Returns true while one of the start-up image slots is still set. When none is, it frees the
// images and returns false.
bool CBattle::StartUpWait()
{
    if (m_byPackCount == 0) {
        return false;
    }
    // Kept to the twelve slots that are used: a count of 14 is treated as 12.
    const int count = std::min<int>(m_byPackCount, kStartUpMaxImages);
    for (int i = 0; i < count; ++i) {
        if (CSafeFile::IsCCLmSet(kStartUpFirstSlot + i)) {
            // Stops at 0, so the byte does not wrap round.
            if (m_byPackTimeout > 0) {
                --m_byPackTimeout;
            }
            m_pGlobal->m_Se.SoundEffectPlay(kStartUpWaitSound, 0, 3, 100, 0, 35, 0);
            return true;
        }
    }
    if (m_byPackTimeout == 0) {
        DebugPrint("StartUp TimeOut\n");
    }
    DebugPrint("CCLm x%d 削除\n", count);
    for (int i = 0; i < count; ++i) {
        // The slot lets go of the image before it is deleted, and the pointer is cleared so that
        // it is not deleted twice.
        CSafeFile::SetCCLm(nullptr, kStartUpFirstSlot + i);
        if (m_apPackImage[i] != nullptr) {
            CSafeFile::DeleteCCLm(static_cast<CCLmImage*>(m_apPackImage[i]));
            m_apPackImage[i] = nullptr;
        }
    }
    // Phase 3 can call again while the capture fades in; a count of 0 makes those calls return at
    // once.
    m_byPackCount = 0;
    m_pGlobal->m_Script.ReallocSaveWork(nullptr, 1, 1);
    m_pGlobal->m_Script.ReallocSaveWork(&m_SaveSnapshot, 1, 1);
    return false;
}

// Carries out a pending load request once. A nonzero m_nMapVolatile is the request, and it is
// cleared at the end, which also lets OpeningDemo finish. The increment shows in the message: a
// request of 1 prints 2.
void CBattle::MapVolatileLoadStart()
{
    if (m_nMapVolatile == 0) {
        return;
    }
    ++m_nMapVolatile;
    ClearLoadBusy();
    SetVolatileMode2();
    DebugPrint("Battle : MapVolatile Loading Start...(%d)\n", m_nMapVolatile);
    PreloadBattlePacks(1);
    m_pGlobal->CheckMapSeLoaded(0);
    m_nMapVolatile = 0;
}

// Gives back what the battle holds and returns the save-data mode to the field. The flag is set
// before the work starts, so a second call does nothing until RestartForRetry clears it.
void CBattle::Release()
{
    if (m_bReleased != 0) {
        return;
    }
    m_bReleased = 1;
    m_ScriptFaults.Close("battle");
    CGlobal& g = *m_pGlobal;
    m_ArtsName.Destroy();
    m_ArtsName2.Destroy();
    m_BtlWindow.Destroy();
    for (CHintPortrait& hint : m_aHint) {
        // The portraits are members of the battle, so they must also leave the global window list
        // or it would keep pointers to freed memory.
        hint.Destroy();
        g.RemoveWindow(&hint);
    }
    m_GameOver.DestroyWindows();
    m_ResultBonus.Destroy();
    // The result windows live in the battle block, which is freed after this.
    for (CBTResultChara& panel : m_aResultChara) {
        panel.Destroy();
    }
    m_ResultItem.Destroy();
    m_ResultVyrite.Destroy();
    m_Emotion.Release();
    m_Emotion.Clear();
    m_MainMenu.Reset();
    m_SBreakMenu.Reset();
    // What the channels still hold is released before the characters go.
    for (int i = 0; i < 4; ++i) {
        StepDeferredRelease();
    }
    // The remaining windows are closed before the finished ones are taken off the list.
    g.CloseAllWindows();
    g.CloseOpenScriptMenus();
    g.RemoveFinishedWindows();
    // The action list stays listed once opened (it is not removed when it
    // finishes); it lives in the battle block, which is freed after this.
    g.RemoveWindow(&m_MagMenu);

    for (int32_t& slot : m_anTexSlot) {
        g.ReleaseTexSlot(&slot);
    }
    g.ReleaseTexSlot(&m_nTexNumbers);
    for (int a = 0; a < 20; ++a) {
        ReleaseChr(a);
    }
    for (XFileWork& work : g.m_aXFileWork) {
        work.Release();
    }
    ReleaseCutIns();
    // However the battle ended (finished, refused at its entry or cut short
    // by the closing window), every effect work stops and the placement
    // effects, the field's effect slots and the textures and models the
    // battle reloaded for the cached definitions go back; the deferred
    // requests below carry out what went to the deferred-release list.
    CEffectMngr& effects = g.m_EffectMngr;
    for (CBattleEffect& work : effects.m_aWork) {
        work.Release();
    }
    effects.ReleaseEPS();
    effects.ReleaseFieldEffects();
    effects.ReleaseObjects();
    ReleaseEffectHandles();
    // An action cut short (the window closed mid-action) still holds the
    // effects it loaded for itself.
    ReleaseQueueEffects(m_aWaitQueue);
    // The bodies queued in the display layers are the battle's; the lists
    // take a fresh block when the field queues again.
    g.m_EffectMngr.ReleaseDispLists();
    g.RunDeferredRequests();

    g.m_SaveData.ClearMode(kModeBattleEntry);
    g.m_SaveData.SetMode(kModeFollowChr);
    // An automatic battle leaves the screen fade as it stands.
    if ((m_dwFlags & kBattleAuto) == 0) {
        g.m_Fade.Clear();
    }
    g.ReleaseOPS(&m_BattleMap.m_OPS);
    // The map textures' directory is set just for releasing the map and is changed back right
    // after.
    g.m_Window.SetTexDir("data_3rd/map/texture");
    ReleaseBattleMap();
    g.m_Window.SetTexDir("");
    // Puts the map colour back to full, so no darkening from the battle remains.
    g.SetMapColor(&m_BattleMap, 0, 1.0f, 1.0f, 1.0f, 1.0f);
    ReleaseTempModel();
    ClearFileCache();
    ResetModelDrawList();
}
