// The battle as the field sees it: started from a touched symbol, run in
// the step after the hand-over, and the field rebuilt (or the title) after
// it.
#include <cstring>

#include "game/main/battle/battle_end_kind.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/scenario/monster_def.h"
#include "graphics/it3_reader.h"
#include "system/debug_print.h"
#include "system/file_cache.h"

namespace {

constexpr int kTitleScene = 1;
constexpr uint16_t kNoTarget = 255;
// Mode-word bits the battle's return clears or sets.
constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kModeEncountSequence = 0x8000000;
// The pack cache's "loaded for the field" flag, cleared before a battle.
constexpr uint16_t kPackFieldFlag = 2;
constexpr uint16_t kPackClearMask = 16;
// Records offered the victory count.
constexpr uint8_t kVictoryRecords[] = {11, 12, 13};
// The party's object works and their off flag.
constexpr int kPartyWorks = 8;
// Bit 0 of the battle's flag word: the event goes on after the battle.
constexpr uint32_t kBattleFlagEventGoesOn = 0x1;

ObjectWork* LeaderObject(CSSaveData& save)
{
    return save.m_ObjectWorkNum > 0 ? save.m_ObjectWork : nullptr;
}

} // namespace

bool CGlobal::StartSymbolBattle(uint16_t symbol)
{
    CloseDrawList(0);
    CloseDrawList(1);
    SetClock333(0);
    m_Debug.ReleaseModelViewer();
    m_Debug.ReleaseEffectViewer();
    const uint8_t advantage = static_cast<uint8_t>(GetEncountAdvantage(symbol));

    // The symbol's monster record (numbered from the first monster
    // character, as every symbol reads its record) names its battle set,
    // which the set-up copies into the first row; its battle field is read
    // before the scripts and the works they live in are released and moved.
    if (m_Script.GetMonsterDef(symbol - m_Script.GetMonsterChrBase()) == nullptr) {
        DebugPrint("CGlobal::StartSymbolBattle: symbol %u has no monster record; no battle set\n",
                   symbol);
    }
    uint32_t field = 0;
    if (symbol < m_SaveData.m_ObjectWorkNum) {
        field = ReadMonsterBehaviour(m_SaveData.m_ObjectWork[symbol].m_abMonster).m_wBattleField;
    }

    PrepareBattle(kBattleSetTouched, advantage);
    float colour[4] = {m_Map.m_vColor.x, m_Map.m_vColor.y, m_Map.m_vColor.z, m_Map.m_vColor.w};

    m_Script.ReleaseSceneObject();
    RunDeferredRequests();
    ReleaseMap(&m_Map);
    m_Script.ClearScript();
    m_EffectMngr.ReleaseFieldEffects();
    m_EffectMngr.ReleaseEPS();
    m_EffectMngr.ReleaseObjects();
    m_EffectMngr.RunDeferredRelease();
    ReleaseChrTex(0);
    m_Capture.ReleaseTextures(-1);
    m_TexMgr.PurgeByLevel(0);
    RunDeferredRequests();
    ReleaseTempModel();
    ClearFileCache();
    RunDeferredRequests();
    FreeBattleBlock();

    for (int slot = 0; slot < CCC::kSlots; ++slot) {
        m_CCC.ClearFlags(slot, kPackFieldFlag);
    }
    m_FilePool.Clear();
    m_CCC.Clear(1, kPackClearMask);
    CEffectMngr::PreMemMove();
    m_CCC.CompactStep(1, 1, 0, 0);
    m_Script.ReallocSaveWork(nullptr, 1, 1);

    m_pBattle = NewBattleBlock();
    m_CCC.BeginCompaction(1, 1);
    CEffectMngr::PostMemMove();
    if (m_pBattle == nullptr) {
        return false;
    }
    m_wTalkTarget = symbol;
    // The set-up rows hold the touched symbols' battle sets: the battle
    // reads them as a touched start, which chains the rows the touch listed.
    m_pBattle->Start(kBattleSetTouched, field, 0, advantage, 0, colour);
    return true;
}

uint8_t CGlobal::RunBattleAndReturn()
{
    m_Window.EndFrame();
    if (m_Window.m_quit != 0) {
        return 0;
    }
    if (m_pBattle == nullptr) {
        // A hand-over whose battle block never came: nothing to run.
        DebugPrint("CGlobal::RunBattleAndReturn: no battle block; the field goes on\n");
        m_bBattleRun = 0;
        m_Window.BeginFrame();
        return 0;
    }
    m_pBattle->Run();
    m_SaveData.ClearMode(kModeEncountSequence | kModeEvent);

    bool rebuild = false;
    if (m_pBattle->m_wReturnTitle != 0) {
        m_bReturnTitle = 1;
        m_nReinitStage = kFieldHeld;
        m_bBattleRun = 0;
    } else {
        CountBattleResult(*m_pBattle);
        if (m_Window.m_quit == 0) {
            RunDeferredRequests();
            rebuild = true;
        }
        if ((m_pBattle->m_dwFlags & kBattleFlagEventGoesOn) != 0) {
            m_SaveData.SetMode(kModeEvent);
        }
    }

    if (m_bReturnTitle != 0) {
        m_wTalkTarget = kNoTarget;
        FreeBattleBlock();
        m_BattleState = BattleState::None;
        m_bBattleRun = 0;
        m_bReturnTitle = 0;
        RequestScene(kTitleScene);
        m_Window.BeginFrame();
        return 0;
    }

    for (int i = 0; i < kPartyWorks && i < m_SaveData.m_ObjectWorkNum; ++i) {
        ObjectWork& work = m_SaveData.m_ObjectWork[i];
        if ((work.m_wFlags & ObjectWork::kFlagNotInUse) == 0) {
            work.m_btSymbolState = 0;
        }
    }
    m_byTouchCount =
        static_cast<uint8_t>((m_byTouchCount & 0x0F) | ((m_pBattle->m_byChainIndex & 0x0F) << 4));
    m_wTalkTarget = kNoTarget;
    m_bBattleRun = 0;
    FreeBattleBlock();

    bool rebuilt = true;
    if (rebuild) {
        // The returning state marks the entry as a return from battle: it
        // keeps the music and the sound effects.
        m_BattleState = BattleState::Returning;
        m_Script.m_nLastFileId = -1;
        rebuilt = m_Script.LoadEntry(static_cast<uint32_t>(m_SaveData.m_MapNo)) != 0;
    }
    m_BattleState = BattleState::None;
    m_nBattleEntryValue = 0;
    StopLoadingScreen();
    m_CCC.BeginCompaction(1, 1);
    if (!rebuilt) {
        // The game stays on the field, so that nothing unsaved is lost.
        DebugPrint(
            "CGlobal::RunBattleAndReturn: the field could not be rebuilt after the battle\n");
    } else {
        m_PartyTrain.GatherParty(LeaderObject(m_SaveData));
    }
    if (DrawEmptyFrame()) {
        m_Window.BeginFrame();
    }
    return 0;
}

void CGlobal::CountBattleResult(const CBattle& battle)
{
    m_byBattleResult = battle.m_byEndKind;
    m_byBattleResult2 = battle.m_byResult2;
    if (battle.m_bAutoSet != 0) {
        return;
    }
    if (battle.m_byEndKind != kBattleEndTimeOut) {
        m_SaveData.RaiseCounter(CSSaveData::kCounterBattles);
    }
    switch (battle.m_byEndKind) {
    case kBattleEndWon:
    {
        const uint16_t before = m_SaveData.GetCounter(CSSaveData::kCounterVictories);
        const uint16_t victories = m_SaveData.RaiseCounter(CSSaveData::kCounterVictories);
        if (victories != before) {
            for (uint8_t record : kVictoryRecords) {
                UnlockRecord(record, victories, 0);
            }
        }
    }
        break;
    case kBattleEndEscaped:
        m_SaveData.RaiseCounter(CSSaveData::kCounterEscapes);
        break;
    case kBattleEndWipedOut:
        m_SaveData.RaiseCounter(CSSaveData::kCounterDefeats);
        break;
    default:
        break;
    }
}
