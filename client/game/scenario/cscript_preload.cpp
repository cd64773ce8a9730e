// What the preloader asks of the scenario engine: the command classes, the
// function numbers over the loaded code, the scene's monsters, and the pack
// request and file readiness of the script commands.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "system/ccc.h"
#include "system/csafefile.h"
#include "system/pack_cache_link.h"

namespace {

constexpr uint32_t kBigChrPack = 604160;
constexpr uint32_t kBigMapPack = 0xC0000;

} // namespace

// Folds opcodes that need the same treatment into one class: the three text opcodes become Text,
// and the menu, map object and effect waits become WaitOther. An unlisted opcode gives Other.
PreCommand CScript::CommandOf(uint8_t opcode)
{
    switch (opcode) {
    case Opcode::scp_text:
    case Opcode::scp_chr_text:
    case Opcode::scp_named_text:
        return PreCommand::Text;
    case Opcode::scp_call:
        return PreCommand::Call;
    case Opcode::scp_execute:
        return PreCommand::Execute;
    case Opcode::scp_event:
        return PreCommand::Event;
    case Opcode::scp_wait_thread:
        return PreCommand::WaitThread;
    case Opcode::scp_wait_fade:
        return PreCommand::WaitFade;
    case Opcode::scp_wait_bgm:
        return PreCommand::WaitBgm;
    case Opcode::scp_wait_text_key:
        return PreCommand::WaitTextKey;
    case Opcode::scp_wait_text_close:
        return PreCommand::WaitTextClose;
    case Opcode::scp_wait_menu:
    case Opcode::scp_wait_mapobj:
    case Opcode::scp_wait_effect:
        return PreCommand::WaitOther;
    case Opcode::scp_battle:
        return PreCommand::Battle;
    case Opcode::scp_portrait_wait:
        return PreCommand::PortraitWait;
    case Opcode::scp_use_item:
        return PreCommand::UseItem;
    case Opcode::scp_sleep:
        return PreCommand::Sleep;
    default:
        return PreCommand::Other;
    }
}

bool CScript::IsSceneThreadActive() const
{
    return g_pGlobal->m_SaveData.m_SceneThread.m_bActive != 0;
}

// Answers -1 when the pack has no size or its slot is free, 0 while there is nothing to use yet, 1
// when it is present without an ADR and 2 when it has one. A caller that gets 0 has to ask again.
int CScript::RequestPack(uint32_t key, uint16_t subKey, uint8_t kind, int first, int last, int mode,
                         int priority)
{
    CCC& ccc = g_pGlobal->m_CCC;
    // Immediate mode steps the loader and waits before the lookup, so the slot states read below
    // are the ones after the wait.
    if (IsImmediateMode()) {
        ccc.Step(-1, 0);
        PackWait();
    }
    const int slot = ccc.FindSlot(key, subKey, kind);
    // Mode 0 does not accept a slot flagged kArchive. It is unloaded and 0 answered, without a new
    // request in this call.
    if (slot >= 0 && mode == 0 && (ccc.GetFlags(slot, 0) & CCC::kArchive) != 0) {
        ccc.Unload(slot);
        return 0;
    }
    if (slot < 0) {
        const uint32_t size = ccc.GetPackSize(key, subKey, kind);
        if (size == 0) {
            return -1;
        }
        // 50 is 18 + 32 and 82 is 18 + 64, so the bits of 18 are set at every priority.
        uint16_t flags = priority == 0 ? 50 : priority == 2 ? 82 : 18;
        // Mode 2 decides by memory and size: a kind 4 pack of 604160 gets kArchive, one of 604159
        // only when CheckMemory answers non-zero.
        if (mode == 1 ||
            (mode == 2 && (ccc.CheckMemory(size, 0, 0) != 0 || (kind == 4 && size >= kBigChrPack) ||
                           (kind == 3 && size >= kBigMapPack)))) {
            flags |= CCC::kArchive;
        }
        // When no slot can be picked nothing is requested, yet the answer is still 0.
        const int picked = ccc.PickSlot(first, last, key, subKey, kind);
        if (picked >= 0) {
            ccc.Request(picked, key, subKey, size, true, flags, kind);
        }
        return 0;
    }
    const int state = ccc.GetSlotState(slot);
    if ((state & (CCC::kRequested | CCC::kLoading)) != 0) {
        return 0;
    }
    if (state == CCC::kFree) {
        return -1;
    }
    if (ccc.HasADR(slot)) {
        return 2;
    }
    ccc.Touch(slot);
    ccc.SetFlags(slot, CCC::kForced);
    return 1;
}

// Answers 1 when the file can be used, 0 while it is on its way and -1 when its pack or the file
// is not available. The slot range is ignored, since nothing is picked here.
int CScript::CheckPackReady(const char* path, uint32_t key, uint16_t subKey, uint8_t kind,
                            int first, int last, int type)
{
    (void)first;
    (void)last;
    CCC& ccc = g_pGlobal->m_CCC;
    if (IsImmediateMode()) {
        ccc.Step(-1, 0);
        PackWait();
    }
    if (CSafeFile::IsOnMemory(path)) {
        return 1;
    }
    const int slot = ccc.FindSlot(key, subKey, kind);
    if (slot < 0 || !ccc.HasADR(slot)) {
        return -1;
    }
    const int state = ccc.GetADRState(slot);
    // Bit 0x10 is tested before the low four bits, so a state of 0x11 still issues the request.
    // Past both tests a state such as 0x20 is ready and 0 is a failure.
    if ((state & 0x10) != 0) {
        return ccc.RequestADRFile(slot, path, 0, type != 0 ? 1 : 0) != 0 ? 0 : -1;
    }
    if ((state & 0x0F) != 0) {
        return 0;
    }
    return state != 0 ? 1 : -1;
}
