// The pack commands: preload the packs of an event about to play, wait for
// them and lock them, drop them, queue face pictures, and report an event's
// sound effects to the pack tool.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"
#include "tools/pack_used_lists.h"

namespace {

constexpr uint32_t kPackModePreload = 0x20;
constexpr uint8_t kChrPackType = 1;
constexpr uint16_t kLockedFlag = CCC::kForced; // kept against unloading
constexpr uint32_t kFaceCuePosition = 0xFFFE;
constexpr int8_t kPackToolScan = 2;

// A function's pack: the map's key, the pack number and the kind with its
// request's slot range.
struct PackKey {
    uint32_t map;
    uint16_t number;
    uint8_t kind;
    int first;
    int last;
};

// Reads (slot, function offset, type); the slot operand is not used: the
// number always comes from the thread's own script slot.
PackKey ReadPackKey(const CScript& script, const ScriptThread* thread, ScriptOperands& in)
{
    in.U8();
    const uint16_t function = in.U16();
    const uint8_t type = in.U8();
    PackKey key{};
    key.map = g_pGlobal->m_dwScenarioId;
    const bool chr = type == kChrPackType;
    key.kind = chr ? kChrPackKind : kEffectPackKind;
    key.first = chr ? kChrPackFirst : kEffectPackFirst;
    key.last = chr ? kChrPackLast : kEffectPackLast;
    key.number = PackNumberOf(script, thread, function, key.kind);
    return key;
}

// The sounds each form of the event-sound command reports.
void ReportPackSounds(uint8_t form)
{
    switch (form) {
    case 1:
        AddUsedSeId(14);
        AddUsedSeId(15);
        AddUsedSeId(17);
        break;
    case 2:
        AddUsedSeId(13);
        AddUsedSeId(7);
        break;
    case 3:
        AddUsedSeId(13);
        break;
    default:
        break;
    }
}

} // namespace

int CScript::scp_reserved_e5(ScriptThread* thread)
{
    thread->m_dwPc += 1;
    return 1;
}

int CScript::scp_reserved_e6(ScriptThread* thread)
{
    thread->m_dwPc += 1;
    return 1;
}

int CScript::scp_preload_pack(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const PackKey key = ReadPackKey(*this, thread, in);
    if (const auto answer = EndOperands(thread, in, "scp_preload_pack")) {
        return *answer;
    }
    if ((g_pGlobal->m_dwPackMode & kPackModePreload) != 0) {
        m_ScriptFaults.Print("scp_preload_pack => %d, %d, %d\n", key.map, key.number, key.kind);
        RequestPack(key.map, key.number, key.kind, key.first, key.last, 0, 2);
    }
    return 1;
}

int CScript::scp_pack_se(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t form = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_pack_se");
    }
    thread->m_dwPc = in.Position();
    if (m_cRunMode == kPackToolScan) {
        ReportPackSounds(form);
    }
    return 1;
}

int CScript::scp_unload_pack(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const PackKey key = ReadPackKey(*this, thread, in);
    if (const auto answer = EndOperands(thread, in, "scp_unload_pack")) {
        return *answer;
    }
    CCC& ccc = g_pGlobal->m_CCC;
    const int slot = ccc.FindSlot(key.map, key.number, key.kind);
    if (slot >= 0) {
        m_ScriptFaults.Print("scp_unload_pack => %d, %d, %d\n", key.map, key.number, key.kind);
        ccc.ClearFlags(slot, kLockedFlag);
        ccc.Unload(slot);
    }
    return 1;
}

int CScript::scp_face_cue(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t face = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_face_cue")) {
        return *answer;
    }
    g_pGlobal->m_PreLoader.FaceCue(static_cast<int16_t>(face), thread->m_btScript,
                                   thread->m_nFunction, kFaceCuePosition);
    return 1;
}

int CScript::scp_wait_preload_pack(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const PackKey key = ReadPackKey(*this, thread, in);
    if (const auto answer = HoldOperands(*this, thread, in, "scp_wait_preload_pack")) {
        return *answer;
    }
    CCC& ccc = g_pGlobal->m_CCC;
    const int slot = ccc.FindSlot(key.map, key.number, key.kind);
    if (slot >= 0) {
        const int state = ccc.GetSlotState(slot);
        if ((state & CCC::kOnMemory) != 0) {
            ccc.Touch(slot);
            ccc.SetFlags(slot, kLockedFlag);
        } else if ((state & (CCC::kRequested | CCC::kLoading)) != 0) {
            return 0;
        }
    }
    m_ScriptFaults.Print("scp_wait_preload_pack nuketa => %d, %d, %d\n", key.map, key.number,
                         key.kind);
    thread->m_dwPc = in.Position();
    return 1;
}
