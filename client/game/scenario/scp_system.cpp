// The system, party and record commands: the second mode word, saved work,
// the release of a scene model slot, the party's field sprites, the party
// choice by points, the report window, record progress, the field's monster
// symbols, the fishing and notebook counts, the quest terminal, the
// fast-forward lock and the processor-clock request. Several answer through
// the command result register. In scan mode each only steps over its
// operands, except where a handler says more.
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/menu/field_menu_counts.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/script_thread.h"
#include "system/debug_print.h"

namespace {

// These handlers let a script change or query the game state held in g_pGlobal and its members,
// with two file-local helpers working out the notebook and party answers. Answers go to m_nResult,
// which stays as it was when a command has nothing to report. Handlers with plain operands leave
// early through EndOperands, those without operands step over one byte themselves, and
// scp_set_saved_work moves the program counter only after its expression has been evaluated. A
// return of 1 means done; scp_record_count can return 0 to be run again.
constexpr uint8_t kLastModel = 255;
constexpr uint8_t kNoMember = 255;
// The record number that waits for the record pop-up instead of counting.
constexpr uint8_t kRecordPopupWait = 128;

enum SymbolMode : uint8_t {
    kSymbolsReset = 0,
    kSymbolsHide = 1,
    kSymbolsResume = 2,
    kSymbolsPause = 3
};

enum NoteQuery : uint8_t { kNoteFish = 0, kNoteMonsters = 1 };
enum FishQuery : uint8_t { kFishCatches = 0, kFishLargest = 1 };

// Modes that are not listed, such as 0 to 3 or 9, are passed on unchanged to RunTerminal.
enum TerminalMode : uint8_t {
    kTerminalReportable = 4,
    kTerminalNothing5 = 5,
    kTerminalNothing6 = 6,
    kTerminalOpen = 7,
    kTerminalFinish = 8,
    kTerminalForbidFastForward = 10,
    kTerminalAllowFastForward = 11
};
// ListReportable's option for the terminal's count.
constexpr int kReportableOption = 1;

constexpr uint16_t kClock333 = 333;
constexpr uint16_t kClock266 = 266;
// Values stored in m_nClockMode beside the clock call; they are not the frequencies themselves.
enum ClockMode : uint8_t { kClockAsAsked = 0, kClockTo266 = 1, kClockTo333 = 2 };

// The fishing and notebook query: the count it answers, 0 for every other
// combination and for a fish kind past the records.
int32_t NoteValue(uint8_t command, uint8_t fish, uint8_t mode)
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    if (command == kNoteFish) {
        // The fish number comes straight from the script, so it is checked here before it indexes
        // m_Fish.
        if (fish >= CSSaveData::kFishKinds) {
            DebugPrint("scp_note_value: fish kind %d of %d answers 0\n", fish,
                       CSSaveData::kFishKinds);
            return 0;
        }
        const stFishRecord& record = save.m_Fish[fish];
        if (mode == kFishCatches) {
            // The 16-bit counts are added in 32 bits, so the total may pass 65535.
            int32_t sum = 0;
            for (const uint16_t count : record.m_awCount) {
                sum += count;
            }
            return sum;
        }
        return mode == kFishLargest ? record.m_wLargest : 0;
    }
    if (command == kNoteMonsters && mode == 0) {
        return CountMonsNoteEntries(0);
    }
    return 0;
}

// The party choice: among characters 1-3 whose points reach the limit, the
// one with the most points, more experience (unsigned) breaking ties;
// character 0 takes part in the comparison but is never the answer.
int32_t PickPartyMember(uint8_t limit)
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    // Character 0 sets the mark to beat. With limit 10, points 20, 15, 25, 25 and experience 100
    // for character 2 and 300 for character 3, 1 fails against 20, 2 takes the lead and 3 wins the
    // tie. Had character 0 held 30 points, nobody would pass and the answer would be 255.
    int best = 0;
    for (int c = 1; c <= 3; ++c) {
        const uint8_t points = save.m_ChrPoints[c];
        if (points < limit) {
            continue;
        }
        const uint8_t bestPoints = save.m_ChrPoints[best];
        // Compared as unsigned, so a stored value with the top bit set ranks as very large, not
        // negative.
        const auto exp = static_cast<uint32_t>(save.m_PartyParam[c].m_nExp);
        const auto bestExp = static_cast<uint32_t>(save.m_PartyParam[best].m_nExp);
        // Both comparisons are strict, so on equal points and equal experience the lower-numbered
        // character stays ahead.
        if (points > bestPoints || (points == bestPoints && exp > bestExp)) {
            best = c;
        }
    }
    return best == 0 ? kNoMember : best;
}

} // namespace

int CScript::scp_reload_party_chips(ScriptThread* thread)
{
    // Moved before the run mode is tested, so scanning and running both get past the one-byte
    // command.
    ++thread->m_dwPc;
    if (m_cRunMode != 0) {
        return 1;
    }
    g_pGlobal->LoadPartyChipPat();
    g_pGlobal->m_PreLoader.RequestBattlePacks();
    return 1;
}

int CScript::scp_mode2(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t type = in.U8();
    const uint32_t bits = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_mode2")) {
        return *answer;
    }
    // Type 0 sets the given bits; any other value clears them.
    if (type == 0) {
        g_pGlobal->m_SaveData.SetMode2(bits);
    } else {
        g_pGlobal->m_SaveData.ClearMode2(bits);
    }
    return 1;
}

int CScript::scp_set_saved_work(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t work = in.U8();
    // The expression is evaluated in scan mode too, because reading it is what finds where the
    // command ends; only the store is held back. The current value is passed in as the starting
    // value, and the Ok test keeps a failed work number from being looked up.
    const int32_t value = EvalExpression(in, thread, in.Ok() ? GetSavedWork(work) : 0);
    if (!in.Ok()) {
        return OperandFault(thread, "scp_set_saved_work");
    }
    if (m_cRunMode == 0) {
        SetSavedWork(work, value);
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_release_chr_model(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t base = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_release_chr_model")) {
        return *answer;
    }
    const uint8_t* header = GetHeader();
    const int models = header != nullptr ? header[scn::kModelCount] : 0;
    // Leaving here on a count of 0 also keeps 255 from turning into slot -1 below.
    if (models == 0) {
        return 1;
    }
    // With five models, 255 means slot 4.
    const int slot = base == kLastModel ? models - 1 : base;
    // The first test must come first, as it keeps the index inside m_anModelId. An id of -1 marks
    // a slot already released, so a repeated release does nothing.
    if (slot >= kModelIds || m_anModelId[slot] == -1) {
        return 1;
    }
    const auto id = static_cast<uint32_t>(m_anModelId[slot]);
    g_pGlobal->ReleaseChr(static_cast<int>(CGlobal::MapChrId(id)), CGlobal::GetChrIdKind(id));
    m_anModelId[slot] = -1;
    // The count shrinks only when the last slot goes: of five models, releasing slot 4 leaves a
    // count of 4, while releasing slot 2 leaves 5 with a gap of -1, so the later slots keep their
    // numbers.
    if (slot + 1 == models) {
        // The count lives in the loaded scene file's header.
        const_cast<uint8_t*>(header)[scn::kModelCount] = static_cast<uint8_t>(models - 1);
    }
    return 1;
}

int CScript::scp_pick_party_member(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t limit = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_pick_party_member")) {
        return *answer;
    }
    m_nResult = PickPartyMember(limit);
    return 1;
}

int CScript::scp_close_report(ScriptThread* thread)
{
    ++thread->m_dwPc;
    if (m_cRunMode != 0) {
        return 1;
    }
    g_pGlobal->m_ReportWindow.Close();
    return 1;
}

int CScript::scp_record_count(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t record = in.U8();
    in.U8();
    // This wait has to come before EndOperands: returning 0 here leaves the program counter on the
    // command, so it runs again until the pop-up is gone.
    if (in.Ok() && m_cRunMode == 0 && record == kRecordPopupWait &&
        g_pGlobal->IsRecordPopupShown()) {
        return 0;
    }
    if (const auto answer = EndOperands(thread, in, "scp_record_count")) {
        return *answer;
    }
    if (record != kRecordPopupWait) {
        // The count is cut to its low 8 bits, so 256 would read as 0. Record 128 leaves m_nResult
        // alone.
        m_nResult = static_cast<uint8_t>(g_pGlobal->CountRecordCondition(record));
    }
    return 1;
}

int CScript::scp_symbols(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_symbols")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    // The script's mode is not the argument of ResetSymbols: 2 becomes 1, and 3 becomes 2. Unknown
    // modes do nothing.
    switch (mode) {
    case kSymbolsReset:
        g.ResetSymbols(0);
        break;
    case kSymbolsHide:
        g.HideAllSymbols();
        break;
    case kSymbolsResume:
        g.ResetSymbols(1);
        break;
    case kSymbolsPause:
        g.ResetSymbols(2);
        break;
    default:
        break;
    }
    return 1;
}

int CScript::scp_note_value(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t command = in.U8();
    uint8_t fish = 0;
    uint8_t mode = 0;
    // The command byte decides the length: fish queries carry two more bytes, monster queries one,
    // and other commands none. Reading the wrong number would put the next command out of step.
    if (command == kNoteFish) {
        fish = in.U8();
        mode = in.U8();
    } else if (command == kNoteMonsters) {
        mode = in.U8();
    }
    // Set before EndOperands, so the result is 0 even when the handler leaves early.
    m_nResult = 0;
    if (const auto answer = EndOperands(thread, in, "scp_note_value")) {
        return *answer;
    }
    m_nResult = NoteValue(command, fish, mode);
    return 1;
}

int CScript::scp_terminal(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_terminal")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    switch (mode) {
    case kTerminalForbidFastForward:
        g.ForbidFastForward();
        break;
    case kTerminalAllowFastForward:
        g.AllowFastForward();
        break;
    case kTerminalReportable:
        // No list is passed, as only the returned count is wanted.
        m_nResult = g.m_QuestLog.ListReportable(nullptr, kReportableOption);
        break;
    case kTerminalNothing5:
    case kTerminalNothing6:
        break;
    case kTerminalOpen:
        g.m_QuestLog.m_terminal.m_nState = CTerminal::kStateOpen;
        break;
    case kTerminalFinish:
        g.m_QuestLog.m_terminal.Finish();
        break;
    default:
        m_nResult = g.m_QuestLog.RunTerminal(mode);
        break;
    }
    return 1;
}

int CScript::scp_cpu_clock(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t clock = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_cpu_clock")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    // Only exact matches count: 300, like 222 itself, ends in the last branch and asks for 222.
    if (clock == kClock333) {
        g.m_nClockMode = kClockTo333;
        g.SetClock333(0);
    } else if (clock == kClock266) {
        g.m_nClockMode = kClockTo266;
        g.SetClock266(0);
    } else {
        g.m_nClockMode = kClockAsAsked;
        g.SetClock222(0);
    }
    return 1;
}
