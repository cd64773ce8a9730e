// The switch from the field to a battle inside the game scene, and the
// texture-slot helpers of the battle.
#include <cstring>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "graphics/it3_reader.h"
#include "host/window/message_box.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_cache.h"

namespace {

constexpr const char* kBattleTag = "CBATTLE";
// Scene 1 is the title.
constexpr int kTitleScene = 1;
// The pack cache's "loaded for the field" flag, cleared before a battle, and
// the cache's clear mask.
constexpr uint16_t kPackFieldFlag = 2;
constexpr uint16_t kPackClearMask = 16;

} // namespace

// Saves what the battle needs from the field, tears the field down, frees any earlier battle,
// compacts memory and only then allocates the new block. Answers 1 once the battle has started and
// 0 when there was no memory for it; by then the field is already released.
int CGlobal::BattleEntry(int32_t set, uint32_t mode, uint32_t value, uint8_t byte, uint32_t flags)
{
    CloseDrawList(0);
    CloseDrawList(1);
    m_Debug.ReleaseModelViewer();
    m_Debug.ReleaseEffectViewer();
    SetClock333(0);
    float colour[4];
    // Copied before the teardown, so Start gets the colour as it was on entry.
    std::memcpy(colour, m_afFieldColour, sizeof(colour));
    m_Script.SaveChrLoad();
    m_nChainBattle = 1;
    PrepareBattle(set, byte);

    CloseAllWindows();
    CloseOpenScriptMenus();
    m_Script.ReleaseSceneObject();
    RunDeferredRequests();
    ReleaseMap(&m_Map);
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

    // When one battle leads into another, the old block is still held here; it goes before the
    // compaction so that its space can be used again. With no earlier battle this does nothing.
    FreeBattleBlock();
    for (int slot = 0; slot < CCC::kSlots; ++slot) {
        m_CCC.ClearFlags(slot, kPackFieldFlag);
    }
    m_FilePool.Clear();
    m_CCC.Clear(1, kPackClearMask);
    // The steps that move memory stay between this call and PostMemMove. The null check on the new
    // block comes after both, so the pair is completed on failure too.
    CEffectMngr::PreMemMove();
    m_CCC.CompactStep(1, 1, 0, 0);
    m_Script.ReallocSaveWork(nullptr, 1, 1);

    m_pBattle = NewBattleBlock();
    m_CCC.BeginCompaction(1, 1);
    CEffectMngr::PostMemMove();
    if (m_pBattle == nullptr) {
        return 0;
    }
    m_pBattle->Start(set, mode, value, byte, flags, colour);
    return 1;
}

CBattle* CGlobal::NewBattleBlock()
{
    void* block = CPU::NewBack(static_cast<int32_t>(sizeof(CBattle)), kBattleTag);
    if (block == nullptr) {
        // The field is gone already: the only way on is the title.
        DebugPrint("CGlobal::NewBattleBlock: no memory for the battle block (%d bytes); back to "
                   "the title\n",
                   static_cast<int32_t>(sizeof(CBattle)));
        CWindow::MessageBox("CBATTLE", "There is not enough memory to start the battle.",
                            HostMessageBoxButtons::Ok, kHostIdOk);
        m_BattleState = BattleState::None;
        RequestScene(kTitleScene);
        return nullptr;
    }
    std::memset(block, 0, sizeof(CBattle));
    auto* battle = new (block) CBattle();
    // Set after the construction, which could otherwise overwrite it.
    battle->m_pGlobal = this;
    m_BattleState = BattleState::Running;
    return battle;
}

void CGlobal::FreeBattleBlock()
{
    if (m_pBattle != nullptr) {
        // The order matters: the blocks are released while the object is still alive, then it is
        // destroyed by hand because it was built in place, and its memory goes last. The null
        // pointer makes a second call harmless.
        m_pBattle->ReleaseBlocks();
        m_pBattle->~CBattle();
        CPU::Del(m_pBattle);
        m_pBattle = nullptr;
    }
}

int32_t* CGlobal::ReleaseTexSlot(int32_t* slot)
{
    // A negative slot holds no texture; writing -1 afterwards keeps a repeated call from releasing
    // the same one twice.
    if (*slot >= 0) {
        m_TexMgr.Release(*slot, 0);
    }
    *slot = -1;
    return slot;
}

// Works like ReleaseTexSlot for 16-bit slots, but answers the empty value -1 instead of the slot's
// address.
int32_t CGlobal::ReleaseTexSlot16(int16_t* slot)
{
    if (*slot >= 0) {
        m_TexMgr.Release(*slot, 0);
    }
    *slot = -1;
    return -1;
}
