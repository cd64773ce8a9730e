// What the preloader asks of the scenario engine: the command classes, the
// function numbers over the loaded code, the scene's monsters, and the pack
// request and file readiness of the script commands.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/ccc.h"
#include "system/csafefile.h"
#include "system/le_bytes.h"
#include "system/pack_cache_link.h"

namespace {

constexpr uint32_t kBigChrPack = 604160;
constexpr uint32_t kBigMapPack = 0xC0000;

} // namespace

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

uint32_t CScript::HeaderWord16(int slot, uint32_t offset) const
{
    if (slot < 0 || slot >= kScriptSlots || m_apScript[slot] == nullptr ||
        uint64_t{offset} + 2 > m_anScriptSize[slot]) {
        return 0;
    }
    return ReadLE16(m_apScript[slot] + offset);
}

int CScript::GetFunctionCount(int slot) const
{
    const uint32_t table = HeaderWord16(slot, kFunctionTable);
    const uint32_t bytes = HeaderWord16(slot, kFunctionTableSize);
    if (table == 0 || uint64_t{table} + bytes > m_anScriptSize[slot]) {
        return 0;
    }
    return static_cast<int>(bytes / 4);
}

uint16_t CScript::GetGlobalFunctionNo(int slot, int n) const
{
    if (slot < 0 || slot >= kScriptSlots) {
        return kNoEvent;
    }
    int number = 1 + n;
    for (int i = 0; i < slot; ++i) {
        number += GetFunctionCount(i);
    }
    return static_cast<uint16_t>(number);
}

int CScript::GetFunctionIndex(int slot, uint32_t offset) const
{
    const int count = GetFunctionCount(slot);
    if (offset == kNoPosition || count == 0) {
        return 0;
    }
    const uint8_t* table = m_apScript[slot] + HeaderWord16(slot, kFunctionTable);
    int found = count - 1;
    for (int i = 0; i < count; ++i) {
        const uint32_t start = ReadLE32(table + 4 * i);
        const uint32_t end = i + 1 < count ? ReadLE32(table + 4 * (i + 1)) : m_anScriptSize[slot];
        if (offset >= start && offset < end) {
            found = i;
            break;
        }
    }
    return found;
}

bool CScript::IsSceneThreadActive() const
{
    return g_pGlobal->m_SaveData.m_SceneThread.m_bActive != 0;
}

int CScript::GetFirstNpcChrNo() const
{
    return g_pGlobal->m_SaveData.m_btFirstNpc;
}

int CScript::GetMonsterChrBase() const
{
    return 8 + static_cast<int>(HeaderWord16(0, kNpcCount) & 0xFF);
}

const uint8_t* CScript::GetMonsterDef(int index) const
{
    if (m_apScript[0] == nullptr || m_anScriptSize[0] < kHeaderSize || index < 0 ||
        index >= m_apScript[0][kMonsterCount]) {
        return nullptr;
    }
    const uint64_t at = HeaderWord16(0, kMonsterRecords) + uint64_t{kMonsterDefSize} * index;
    if (at + kMonsterDefSize > m_anScriptSize[0]) {
        return nullptr;
    }
    return m_apScript[0] + at;
}

int CScript::RequestPack(uint32_t key, uint16_t subKey, uint8_t kind, int first, int last, int mode,
                         int priority)
{
    CCC& ccc = g_pGlobal->m_CCC;
    const uint8_t* marks = g_pGlobal->m_abSectionMark;
    if (marks[0] != 0 || marks[1] != 0 || marks[2] != 0) {
        ccc.Step(-1, 0);
        PackWait();
    }
    const int slot = ccc.FindSlot(key, subKey, kind);
    if (slot >= 0 && mode == 0 && (ccc.GetFlags(slot, 0) & CCC::kArchive) != 0) {
        ccc.Unload(slot);
        return 0;
    }
    if (slot < 0) {
        const uint32_t size = ccc.GetPackSize(key, subKey, kind);
        if (size == 0) {
            return -1;
        }
        uint16_t flags = priority == 0 ? 50 : priority == 2 ? 82 : 18;
        if (mode == 1 ||
            (mode == 2 && (ccc.CheckMemory(size, 0, 0) != 0 || (kind == 4 && size >= kBigChrPack) ||
                           (kind == 3 && size >= kBigMapPack)))) {
            flags |= CCC::kArchive;
        }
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

int CScript::CheckPackReady(const char* path, uint32_t key, uint16_t subKey, uint8_t kind,
                            int first, int last, int type)
{
    (void)first;
    (void)last;
    CCC& ccc = g_pGlobal->m_CCC;
    const uint8_t* marks = g_pGlobal->m_abSectionMark;
    if (marks[0] != 0 || marks[1] != 0 || marks[2] != 0) {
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
    if ((state & 0x10) != 0) {
        return ccc.RequestADRFile(slot, path, 0, type != 0 ? 1 : 0) != 0 ? 0 : -1;
    }
    if ((state & 0x0F) != 0) {
        return 0;
    }
    return state != 0 ? 1 : -1;
}
