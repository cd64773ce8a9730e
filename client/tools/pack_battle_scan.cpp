/*
 * Walks one function of a battle action script without playing it and adds the files its commands
 * load to a pack list. ScanBattleScript copies the script into a record of the tool's battle and
 * starts a Scan, whose loop passes the commands to Inspect. Inspect adds the files, then either
 * moves the thread itself or has RunCommand run the battle's own handler to get past the operands.
 * Branches, subroutines and threads become nested Scans that share the list, the visited marks and
 * the record, so code reached from several places is walked once from a given start.
 */
#include "tools/pack_battle_scan.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "platform/csemgr.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "tools/pack_gather.h"
#include "tools/pack_list.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_file.h"
#include "tools/pack_tool_result.h"

namespace {

// The tool's battle record that holds the script being scanned.
constexpr uint8_t kScanRecord = kRecordBattle;
constexpr size_t kChipList = 6;
constexpr uint32_t kChipEnd = 0xFFFFFFFFu;
constexpr uint32_t kChrIdBits = 0xFFFFF;
constexpr int kMonsterKind = 9;
constexpr int kAplKind = 8;
constexpr uint16_t kNoFunction = 0xFFFF;

// Opcodes the scanner reads itself.
constexpr uint8_t kOpEnd = 0x00;
constexpr uint8_t kOpEffectLoad = 0x12;
constexpr uint8_t kOpThreadStart = 0x22;
constexpr uint8_t kOpIf = 0x4B;
constexpr uint8_t kOpGosub = 0x50;
constexpr uint8_t kOpReturn = 0x51;
constexpr uint8_t kOpCall = 0x55;
constexpr uint8_t kOpVoice = 0x62;
constexpr uint8_t kOpSePlay = 0x64;
constexpr uint8_t kOpSePlayVol = 0x65;
constexpr uint8_t kOpSePlayMiss = 0x67;
constexpr uint8_t kOpChrTex = 0x6A;
constexpr uint8_t kOpTest = 0x79;
constexpr uint8_t kOpEffectObject = 0x8E;
constexpr uint8_t kOpFileRef = 0x9E;
constexpr uint8_t kOpInlineThread = 0xAE;
constexpr uint8_t kOpSeChannel = 0xB7;

constexpr uint32_t kIfLength = 9;
constexpr uint32_t kIfTarget = 7;
constexpr uint32_t kGosubLength = 3;
constexpr uint32_t kCallLength = 3;
constexpr uint32_t kThreadStartLabel = 3;
constexpr uint32_t kInlineLengthAt = 3;
constexpr uint32_t kInlineBody = 4;
// The inline body is followed by one more byte before the outer code resumes: with the command at
// 0x100 and a length byte of 10, the body is 0x104 to 0x10D and the walk goes on at 0x10F.
constexpr uint32_t kInlineExtra = 5;
constexpr uint32_t kVoiceIds = 2;
constexpr uint32_t kVoiceCount = 4;
constexpr uint32_t kEffectLoadName = 3;
constexpr uint32_t kEffectObjectName = 3;
constexpr uint8_t kEffectObjectLoad = 1;
constexpr uint32_t kFileRefName = 2;
constexpr uint32_t kChrTexId = 2;

bool HasBattleHandler(uint8_t opcode)
{
    return kBtScriptOps[opcode].m_pHandler != nullptr;
}

int RunBattleHandler(CBattle& battle, uint8_t opcode, BtChrWork* self, BtScriptThread* thread)
{
    thread->m_Ip.m_dwOffset += 1;
    return (battle.*kBtScriptOps[opcode].m_pHandler)(self, thread);
}

constexpr stBattleScanCommands kBattleCommands{HasBattleHandler, RunBattleHandler};

// The tool-scan word (the decode-only flag the handlers test) is 1 for the
// lifetime of this guard.
class ScanWordGuard {
public:
    explicit ScanWordGuard(CBattle& battle) : m_battle(battle)
    {
        m_battle.m_bDecodeOnly = 1;
    }
    // Sets the word to 0 rather than putting back an earlier value, so guards on the same battle
    // must not overlap. RunCommand keeps to this by ending its guard before the walk goes on.
    ~ScanWordGuard()
    {
        m_battle.m_bDecodeOnly = 0;
    }
    ScanWordGuard(const ScanWordGuard&) = delete;
    ScanWordGuard& operator=(const ScanWordGuard&) = delete;

private:
    CBattle& m_battle;
};

// The work of one top-level scan: the script (whole), its copy in the
// battle's record, the visited marks (one per offset) and the actor records
// of the nested scans.
class BattleScan {
public:
    BattleScan(const std::string& root, const std::vector<uint8_t>& script, CBattle& battle,
               CPackList& list, const stBattleScanCommands& commands);

    int Scan(uint32_t function, uint32_t startOffset, bool nested, uint32_t depth);

private:
    enum class Step { Next, Stop };

    // The command's operand bytes at `at`..`at + count`: null (said) when
    // they pass the code's end.
    const uint8_t* Bytes(uint32_t at, uint32_t count);
    // The text at `at`, up to its zero byte; false (said) when it has none.
    bool Text(uint32_t at, std::string& text);
    void Fault(const char* what, uint32_t at);

    Step Inspect(BtScriptThread& thread, BtChrWork* self, uint8_t op, uint32_t start, bool nested,
                 uint32_t depth, uint32_t steps);
    Step RunCommand(BtScriptThread& thread, uint8_t op, BtChrWork* self);
    void Nested(uint32_t offset, uint32_t depth);

    void AddSound(int number);
    void AddIfPresent(const std::string& path);
    BtChrWork* WorkAt(uint32_t depth);

    const std::string& m_root;
    const std::vector<uint8_t>& m_script;
    CBattle& m_battle;
    CPackList& m_list;
    const stBattleScanCommands& m_commands;
    uint32_t m_nCode; // bytes the battle's record holds: the code that can run
    // Marks the offsets where nested scans began, not the commands walked through. A shared branch
    // target costs one scan, and pieces of code that start each other cannot recurse forever.
    std::vector<bool> m_visited;
    // One actor record per depth, reused by sibling scans. They sit behind pointers because outer
    // scans still hold theirs while a deeper scan makes the vector grow.
    std::vector<std::unique_ptr<BtChrWork>> m_works;
    bool m_bFullSaid = false;
};

BattleScan::BattleScan(const std::string& root, const std::vector<uint8_t>& script, CBattle& battle,
                       CPackList& list, const stBattleScanCommands& commands)
    : m_root(root), m_script(script), m_battle(battle), m_list(list), m_commands(commands),
      m_visited(script.size(), false)
{
    BtScriptRecord& record = m_battle.m_aScript[kScanRecord];
    const size_t copied = script.size() < kScriptRecordBytes ? script.size() : kScriptRecordBytes;
    std::memset(record.m_abyData, 0, sizeof(record.m_abyData));
    if (copied > 0) {
        std::memcpy(record.m_abyData, script.data(), copied);
    }
    record.m_dwLength = static_cast<uint32_t>(copied);
    m_nCode = static_cast<uint32_t>(copied);
}

void BattleScan::Fault(const char* what, uint32_t at)
{
    PackToolFailure("battle script: %s at 0x%x (the code has %u bytes); this branch ends\n", what,
                    at, m_nCode);
}

const uint8_t* BattleScan::Bytes(uint32_t at, uint32_t count)
{
    // The offset is tested first so that the subtraction cannot wrap. With 100 bytes of code, 3
    // bytes at 97 pass and 3 at 98 fail.
    if (at > m_nCode || m_nCode - at < count) {
        Fault("an operand past the end", at);
        return nullptr;
    }
    return m_script.data() + at;
}

bool BattleScan::Text(uint32_t at, std::string& text)
{
    const void* zero = at < m_nCode ? std::memchr(m_script.data() + at, 0, m_nCode - at) : nullptr;
    if (zero == nullptr) {
        Fault("a name without its zero byte", at);
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_script.data() + at),
                static_cast<const uint8_t*>(zero) - (m_script.data() + at));
    return true;
}

BtChrWork* BattleScan::WorkAt(uint32_t depth)
{
    while (m_works.size() <= depth) {
        m_works.push_back(std::make_unique<BtChrWork>());
    }
    BtChrWork* work = m_works[depth].get();
    std::memset(static_cast<void*>(work), 0, sizeof(BtChrWork));
    return work;
}

void BattleScan::AddSound(int number)
{
    char name[128];
    stSeEntry entry{};
    if (g_pPackToolSe == nullptr ||
        !g_pPackToolSe->MakeFileName(number, name, sizeof(name), &entry)) {
        DebugPrint("battle script: sound %d has no file in the sound table; left out\n", number);
        return;
    }
    AddGatheredFile(m_list, MakeToolPath(m_root, "se/" + GetBaseNameNoExt(name) + ".vag"));
}

void BattleScan::AddIfPresent(const std::string& path)
{
    if (ToolFileSize(path) >= 0) {
        AddGatheredFile(m_list, path);
    }
}

void BattleScan::Nested(uint32_t offset, uint32_t depth)
{
    // Depths run from 0 to kScanNestLimit - 1: a scan at depth 510 may start one at 511, which may
    // start no more. The bound protects the program stack, as a nested scan is a real recursive
    // call.
    if (depth + 1 >= kScanNestLimit) {
        PackToolFailure("battle script: code at 0x%x nests more than %u scans deep; not scanned\n",
                        offset, kScanNestLimit);
        return;
    }
    Scan(0, offset, true, depth + 1);
}

BattleScan::Step BattleScan::RunCommand(BtScriptThread& thread, uint8_t op, BtChrWork* self)
{
    const uint32_t at = thread.m_Ip.m_dwOffset;
    {
        ScanWordGuard word(m_battle);
        m_commands.m_pRun(m_battle, op, self, &thread);
    }
    // A thread that the handler stopped is taken as a command cut short, which is a failure of the
    // run. A thread moved to another record has merely left the scanned script, so that walk ends
    // without a message.
    if (!thread.IsRunning()) {
        PackToolFailure("battle script: the command 0x%02X at 0x%x does not read whole; this "
                        "branch ends\n",
                        op, at);
        return Step::Stop;
    }
    return thread.m_Ip.m_nRecord == kScanRecord ? Step::Next : Step::Stop;
}

// Handles one command with `at` on its opcode, so the first operand is at +1. Cases that break go
// on to RunCommand, whose handler moves the thread past the operands; cases that return Next have
// set the offset themselves and skip the handler. A new case has to do one of the two, or the walk
// stays on the same byte until the step limit.
BattleScan::Step BattleScan::Inspect(BtScriptThread& thread, BtChrWork* self, uint8_t op,
                                     uint32_t start, bool nested, uint32_t depth, uint32_t steps)
{
    const uint32_t at = thread.m_Ip.m_dwOffset;
    const uint8_t* bytes = nullptr;
    std::string name;
    switch (op) {
    case kOpSeChannel:
        return Step::Stop;
    case kOpIf: {
        if ((bytes = Bytes(at, kIfLength)) == nullptr) {
            return Step::Stop;
        }
        const uint16_t target = ReadLE16(bytes + kIfTarget);
        // Both ways of the condition are scanned: the fall-through first as a nested scan, then
        // the target by this walk. For an if at 0x200 the fall-through is 0x209. One equal to
        // start is this walk's own code; the test is needed because a top-level start is not in
        // the visited marks.
        if (at + kIfLength != start) {
            Nested(at + kIfLength, depth);
        }
        // A jump back to where this walk began would only repeat it. Jumps back to some other
        // offset are not noticed here, and such a loop runs until the step limit.
        if (target == start) {
            DebugPrint("自分で自分をよんだ2\n");
            return Step::Stop;
        }
        thread.m_Ip.m_dwOffset = target;
        return Step::Next;
    }
    case kOpEffectLoad:
        if (!Text(at + kEffectLoadName, name)) {
            return Step::Stop;
        }
        GatherEffectFiles(MakeToolPath(m_root, "effect/" + name), m_list, m_root);
        break;
    case kOpVoice:
        if ((bytes = Bytes(at, kVoiceIds + 2 * kVoiceCount)) == nullptr) {
            return Step::Stop;
        }
        for (uint32_t i = 0; i < kVoiceCount; ++i) {
            const uint16_t number = ReadLE16(bytes + kVoiceIds + 2 * i);
            if (number != 0) {
                AddSound(number);
            }
        }
        break;
    case kOpSePlay:
    case kOpSePlayVol:
    case kOpSePlayMiss:
        if ((bytes = Bytes(at, 3)) == nullptr) {
            return Step::Stop;
        }
        AddSound(ReadLE16(bytes + 1));
        break;
    case kOpFileRef:
        if ((bytes = Bytes(at, kFileRefName)) == nullptr || !Text(at + kFileRefName, name)) {
            return Step::Stop;
        }
        // A nonzero flag byte makes the name an effect, which goes through the effect gatherer;
        // zero makes it a path under the root, added if the file is there.
        if (bytes[1] != 0) {
            GatherEffectFiles(MakeToolPath(m_root, "effect/" + name), m_list, m_root);
        } else {
            const std::string path = MakeToolPath(m_root, name);
            DebugPrint("CCLM Add %s\n", path.c_str());
            AddIfPresent(path);
        }
        break;
    case kOpEffectObject:
        if ((bytes = Bytes(at, kEffectObjectName)) == nullptr) {
            return Step::Stop;
        }
        if (bytes[1] == kEffectObjectLoad) {
            if (!Text(at + kEffectObjectName, name)) {
                return Step::Stop;
            }
            AddIfPresent(MakeToolPath(m_root, "effect/object/" + GetBaseNameNoExt(name) + ".it3"));
        }
        break;
    case kOpChrTex:
        if ((bytes = Bytes(at, kChrTexId + 4)) == nullptr) {
            return Step::Stop;
        }
        AddGatheredFile(m_list, MakeToolPath(m_root, ChrTexturePath(ReadLE32(bytes + kChrTexId))));
        break;
    case kOpThreadStart:
        if ((bytes = Bytes(at, kThreadStartLabel + 2)) == nullptr) {
            return Step::Stop;
        }
        Nested(ReadLE16(bytes + kThreadStartLabel), depth);
        break;
    case kOpGosub:
        if ((bytes = Bytes(at, kGosubLength)) == nullptr) {
            return Step::Stop;
        }
        // The subroutine is scanned as a nested walk, which its return command ends. This walk
        // then steps over the 3 bytes itself without running the handler.
        Nested(ReadLE16(bytes + 1), depth);
        thread.m_Ip.m_dwOffset = at + kGosubLength;
        return Step::Next;
    case kOpInlineThread:
        if ((bytes = Bytes(at, kInlineBody)) == nullptr) {
            return Step::Stop;
        }
        Nested(at + kInlineBody, depth);
        thread.m_Ip.m_dwOffset = at + bytes[kInlineLengthAt] + kInlineExtra;
        return Step::Next;
    case kOpCall:
        thread.m_Ip.m_dwOffset = at + kCallLength;
        return Step::Next;
    case kOpReturn:
        // Ends the nested scan alone; the walk that started it has its own thread and goes on
        // after its command. At the top level the command goes to its handler instead.
        if (nested) {
            DebugPrint("return %d %d\n", static_cast<int>(kBattleScanStepLimit), static_cast<int>(steps));
            return Step::Stop;
        }
        break;
    case kOpTest:
        if ((bytes = Bytes(at, 2)) == nullptr) {
            return Step::Stop;
        }
        DebugPrint("___test %d\n", bytes[1]);
        break;
    default:
        break;
    }
    return RunCommand(thread, op, self);
}

// Starts from the function table when startOffset is 0, else at the offset itself. A walk has its
// own thread, actor and step count, while the list and the marks are shared. The answer includes
// the records added by scans nested in it, since it compares the list's count before and after.
int BattleScan::Scan(uint32_t function, uint32_t startOffset, bool nested, uint32_t depth)
{
    if (nested) {
        if (startOffset >= m_nCode) {
            Fault("a branch target past the end", startOffset);
            return 0;
        }
        if (m_visited[startOffset]) {
            return 0;
        }
        // Marked before the walk, not after, so code that leads back to its own start finds the
        // mark and returns 0 instead of recursing.
        m_visited[startOffset] = true;
    }
    uint32_t start = startOffset;
    if (start == 0) {
        // The table is read from the whole script, not from the copy in the record, so an entry
        // may lie at or past m_nCode; the loop below then reports it.
        uint16_t entry = 0;
        // 0 ends the table: there is no such function.
        if (!BattleFunctionEntry(m_script, function, &entry) || entry == kNoFunction ||
            entry == 0) {
            return 0;
        }
        start = entry;
    }
    const size_t before = m_list.Count();
    BtChrWork* self = WorkAt(depth);
    BtScriptThread thread{};
    thread.m_Base = {kScanRecord, 0};
    thread.m_Ip = {kScanRecord, start};
    // The handlers step only a thread that runs.
    thread.m_byFlags = kThreadRunning;
    thread.m_Calls.Clear();
    ClearByteIdStack(&thread.m_ByteIds);

    uint32_t steps = 0;
    while (true) {
        if (thread.m_Ip.m_nRecord != kScanRecord) {
            break;
        }
        const uint32_t at = thread.m_Ip.m_dwOffset;
        if (at >= m_nCode) {
            Fault("code past the end", at);
            break;
        }
        const uint8_t op = m_script[at];
        // This holds for the scanner's own opcodes too: one without a handler in the table ends
        // the walk quietly and does not reach Inspect.
        if (op == kOpEnd || !m_commands.m_pHas(op)) {
            break;
        }
        // Tested before a command, not per file. Outer scans meet the same test at their next
        // command, so the recursion unwinds, and the flag keeps it to one message.
        if (m_list.Count() >= m_list.Capacity()) {
            if (!m_bFullSaid) {
                m_bFullSaid = true;
                PackToolFailure("the list is full (%zu files): the scan stops at 0x%x\n",
                                m_list.Capacity(), at);
            }
            break;
        }
        // Counts this walk's commands alone; a nested scan starts again at 0. As the count rises
        // before the test, the command numbered kBattleScanStepLimit - 1 is the last one
        // inspected. This bound is what ends loops in the script.
        if (++steps >= kBattleScanStepLimit) {
            DebugPrint("●走査距離長すぎた！\n");
            break;
        }
        if (Inspect(thread, self, op, start, nested, depth, steps) == Step::Stop) {
            break;
        }
    }
    return static_cast<int>(m_list.Count() - before);
}

} // namespace

CToolBattle::CToolBattle()
    : m_pBlock(::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle))))
{
    std::memset(m_pBlock, 0, sizeof(CBattle));
    m_pBattle = new (m_pBlock) CBattle();
}

CToolBattle::~CToolBattle()
{
    // The faults are closed while the battle still exists. The destructor is then called by hand
    // because the object was built in place, and the block goes back through the aligned delete
    // that matches its aligned new.
    m_pBattle->m_ScriptFaults.Close("battle script scan");
    m_pBattle->~CBattle();
    ::operator delete(m_pBlock, std::align_val_t(alignof(CBattle)));
}

const stBattleScanCommands& BattleCommandTable()
{
    return kBattleCommands;
}

bool BattleFunctionEntry(const std::vector<uint8_t>& script, uint32_t function, uint16_t* entry)
{
    if (script.size() < 2) {
        PackToolFailure("battle script: %zu bytes hold no function table\n", script.size());
        return false;
    }
    // The script's first two bytes give the table's offset and an entry takes 2 bytes: with the
    // table at 0x40, the entry of function 3 is at 0x46, and a script of 0x48 bytes just holds it.
    // Entries of 0 or 0xFFFF are answered as they are; Scan turns them down.
    const size_t at = ReadLE16(script.data()) + 2 * static_cast<size_t>(function);
    if (at + 2 > script.size()) {
        PackToolFailure("battle script: the entry of function %u lies at 0x%zx, past the %zu bytes "
                        "of the script\n",
                        function, at, script.size());
        return false;
    }
    *entry = ReadLE16(script.data() + at);
    return true;
}

int ScanBattleScript(const std::string& root, uint32_t function, const std::vector<uint8_t>& script,
                     CBattle& battle, CPackList& list, const stBattleScanCommands& commands)
{
    // A new BattleScan per call brings fresh visited marks, so two functions that share code both
    // walk it. Offset 0 sends Scan to the function table.
    BattleScan scan(root, script, battle, list, commands);
    return scan.Scan(function, 0, false, 0);
}

std::string ChrTexturePath(uint32_t id)
{
    const int kind = CGlobal::GetChrIdKind(id);
    const char* folder = kind == kMonsterKind ? "monster" : kind == kAplKind ? "apl" : "chr";
    char path[64];
    std::snprintf(path, sizeof(path), "%s/ch%05x.itc", folder, id & kChrIdBits);
    return path;
}

bool GetScriptChipName(std::string& name, std::string& folder, uint32_t n,
                       const std::vector<uint8_t>& script)
{
    // The entries up to n are all checked, not just n, because bytes behind the end mark would
    // read as ids. With two chips, n = 2 meets the mark at offset 14 and answers false.
    for (uint32_t i = 0; i <= n; ++i) {
        const size_t at = kChipList + 4 * static_cast<size_t>(i);
        if (at + 4 > script.size()) {
            PackToolFailure("battle script: the chip list runs past the %zu bytes of the script "
                            "without its end mark\n",
                            script.size());
            return false;
        }
        if (ReadLE32(script.data() + at) == kChipEnd) {
            // The regular end of the list gives no message, so a caller can count n up until the
            // answer is false. name and folder are left as they were.
            return false;
        }
    }
    const uint32_t id = ReadLE32(script.data() + kChipList + 4 * static_cast<size_t>(n));
    // Kind 8 falls under "chr" here, while ChrTexturePath gives it "apl".
    folder = CGlobal::GetChrIdKind(id) == kMonsterKind ? "monster" : "chr";
    char text[16];
    std::snprintf(text, sizeof(text), "ch%05x", id & kChrIdBits);
    name = text;
    return true;
}
