// The game scene's calc hook: one logic step of the field, in the fixed
// order scripts, player control, map, camera, symbols and effects need.
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"

namespace {

constexpr int kTitleScene = 1;
constexpr uint16_t kNoTarget = 255;
constexpr uint16_t kFirstLookPoint = 128;
// Mode-word bits the step reads.
constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kModeMapChange = 0x1000;
constexpr uint32_t kModeBattle = 0x20000;
constexpr uint32_t kModeLoadPending = 0x200000;
// The talk indicators: frames 58-59 for a character or a flagged look
// point, 60-61 for another look point, 200 ms a frame.
constexpr uint32_t kLookPointRecord = 36;
constexpr uint32_t kLookPointFlags = 28;
constexpr uint32_t kLookPointTalkFlag = 0x2;
constexpr uint8_t kTalkFrames[2] = {58, 59};
constexpr uint8_t kLookFrames[2] = {60, 61};
constexpr int32_t kIndicatorFrameMs = 200;

uint32_t LookPointFlags(const CScript& script, int n)
{
    const uint8_t* points = script.GetLookPoints();
    if (points == nullptr || n >= script.GetLookPointCount()) {
        return 0;
    }
    uint32_t flags;
    std::memcpy(&flags, points + n * kLookPointRecord + kLookPointFlags, sizeof(flags));
    return flags;
}

// The leader's talk indicators toward the current target.
void UpdateTalkIndicators(CGlobal& g)
{
    const uint16_t target = g.m_wTalkTarget;
    if (target == kNoTarget || g.m_SaveData.TestMode(kModeEvent) != 0) {
        g.m_Emotion.SetTalkIndicators(-1, -1, kTalkFrames[0], kTalkFrames[1], kIndicatorFrameMs);
        return;
    }
    const bool talkFrames =
        target < kFirstLookPoint ||
        (LookPointFlags(g.m_Script, target - kFirstLookPoint) & kLookPointTalkFlag) != 0;
    const uint8_t* frames = talkFrames ? kTalkFrames : kLookFrames;
    g.m_Emotion.SetTalkIndicators(0, target, frames[0], frames[1], kIndicatorFrameMs);
}

// The map model and its colour: all a held field does in a step.
void UpdateMapOnly(CGlobal& g)
{
    g.UpdateMapModel(&g.m_Map);
    g.StepMapColor(&g.m_Map);
}

} // namespace

uint8_t CGlobal::GameCalc(CGlobal& global, int lastStep)
{
    (void)lastStep;
    if (global.m_bReturnTitle != 0) {
        global.m_wTalkTarget = kNoTarget;
        global.m_bReturnTitle = 0;
        global.RequestScene(kTitleScene);
        return 0;
    }
    if (global.m_nReinitStage == kFieldHeld) {
        UpdateMapOnly(global);
        return 0;
    }
    if (global.m_bBattleRun != 0) {
        return global.RunBattleAndReturn();
    }
    return global.FieldStep();
}

uint8_t CGlobal::FieldStep()
{
    const float ms = m_Clock.m_fStep;
    if (m_SaveData.TestMode(kModeBattle | kModeMapChange | kModeLoadPending) == 0 &&
        m_nReinitStage == kFieldRunning) {
        uint16_t symbol = kNoEncountSymbol;
        if (m_wEncountSymbol == kNoEncountSymbol) {
            CheckSymbolTouch();
        } else {
            symbol = static_cast<uint16_t>(RunEncountSequence());
        }
        if (symbol != kNoEncountSymbol && !StartSymbolBattle(symbol)) {
            return 0;
        }
    }
    // A battle started here or by a script command is handed over in this
    // step and runs in the next.
    const auto handOver = [this]() -> bool {
        if (m_SaveData.TestMode(kModeBattle) == 0) {
            return false;
        }
        UpdateMapOnly(*this);
        m_bBattleRun = 1;
        return true;
    };
    if (handOver()) {
        return 0;
    }
    m_Script.RunThreads();
    if (m_Script.m_wGameEnd != 0) {
        m_bReturnTitle = 1;
    }
    const bool refresh = m_bMapRefresh != 0;
    if (handOver()) {
        return 0;
    }
    if (m_nReinitStage == kFieldHeld) {
        UpdateMapOnly(*this);
        return 0;
    }
    if (m_nReinitStage == kFieldReinit) {
        m_Script.ReinitSec2(0);
        m_nReinitStage = kFieldFirstStep;
    }
    if (m_SaveData.TestMode(kModeMapChange | kModeLoadPending) != 0) {
        UpdateMapOnly(*this);
        m_nReinitStage = kFieldHeld;
        return 0;
    }
    m_Script.RunProcesses(0);
    HandleFieldClick();
    UpdateMapOnly(*this);
    m_ChrFade.ChrFadeUpdateField(ms);
    m_FieldArea.UpdatePeriodic(ms);
    m_Map.m_Fog.Update(ms);
    m_Script.RunProcesses(1);
    m_ItemProc.RegenTick();
    UpdateMonsterSymbols();
    m_wTalkTarget = FindTalkTarget();
    UpdateTalkIndicators(*this);
    m_Camera.UpdateMoves();
    m_Camera.Update(0, 0);
    CalcFieldChrVisibility();
    const int32_t firstStep = m_nReinitStage == kFieldFirstStep ? 1 : 0;
    if (firstStep != 0) {
        m_nReinitStage = kFieldRunning;
    }
    m_EffectMngr.Calc(ms, firstStep);
    m_EffectMngr.UpdateAllWorks();
    if (m_pCompass != nullptr) {
        m_pCompass->Update();
    }
    for (CScreenOverlay& overlay : m_aOverlay) {
        overlay.Update(ms);
    }
    m_Portrait.Update(ms);
    m_Visual.Update(ms);
    if (refresh) {
        m_bMapRefresh = 0;
        return 0;
    }
    return 1;
}
