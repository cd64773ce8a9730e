/*
 * Resolves the pack number of a script function and decides, before a pack command acts, whether
 * it ends, stops or runs on.
 */
#include "game/scenario/script_pack_wait.h"

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

uint16_t PackNumberOf(const CScript& script, const ScriptThread* thread, int function, uint8_t kind)
{
    const uint16_t number = script.GetGlobalFunctionNo(thread->m_btScript, function);
    const uint16_t substitute = g_pGlobal->m_PreLoader.FindDai(number, kind);
    // 0xFFFF is FindDai's answer for no substitute, so the script's own number stands.
    return substitute != 0xFFFF ? substitute : number;
}

bool IsImmediateMode()
{
    const uint8_t* marks = g_pGlobal->m_abSectionMark;
    return marks[0] != 0 || marks[1] != 0 || marks[2] != 0;
}

std::optional<int> HoldOperands(CScript& script, ScriptThread* thread, const ScriptOperands& in,
                                const char* command)
{
    // Checked before pc is touched: after a failed read, Position() does not mark the end of the
    // operands.
    if (!in.Ok()) {
        return script.OperandFault(thread, command);
    }
    if (script.m_cRunMode != 0) {
        thread->m_dwPc = in.Position();
        return 1;
    }
    return std::nullopt;
}
