/*
 * Walks scenario bytecode without playing it, to list the calls, branches, resources, faces and
 * battles it reaches and to estimate its running time. CAnalysisRun puts the buffers to analyse,
 * and work arrays of its own, into the global script object and restores the old state when it is
 * destroyed. ScanScriptThread runs a CThreadScan, whose loop fetches one opcode at a time, records
 * what matters and mostly lets the engine's own handler move the thread on. Branches, cases and
 * calls recurse on separate threads that share one stScanContext, whose marks stop repeated walks.
 * FindScriptCommand does a lighter walk that looks for the nth use of one handler.
 */
#include "tools/pack_scan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/script_thread.h"
#include "system/cyr6calc.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "tools/pack_tool_result.h"

namespace {

using Handler = CScript::Handler;

constexpr uint32_t kNoPosition = CScript::kNoPosition;
// Goes into an entry's `a` where the scan reads no id from the command. The sound and face entries
// use -1 there instead.
constexpr int32_t kNoValue = 0xFFFF;
constexpr uint32_t kCallOperands = 3;    // opcode, slot, function
constexpr uint32_t kExecuteOperands = 6; // opcode, actor, thread, slot, function
constexpr uint32_t kTextStart = 3;       // opcode and the 16-bit speaker
constexpr size_t kTextCopy = 1024;
constexpr size_t kOpsName = 33; // 32 characters and the terminator
// Bounds the parsing as well as the result: digits are taken only while the value is at most 9999,
// so it cannot grow past 99999 however long the run of digits is.
constexpr int32_t kMaxFace = 9999;
// Flat guesses added through AddTime, in the same unit as a sleep command's operand.
constexpr int32_t kTextTime = 500;
constexpr int32_t kUseItemTime = 1500;
constexpr int32_t kBattleTime = 20000;
constexpr uint8_t kTextOperand1 = 0x07; // a control code with one operand byte
constexpr uint8_t kTextOperand2 = 0x1F; // a control code with two
constexpr int kSceneRecordSize = 64;

CScript& Script()
{
    return g_pGlobal->m_Script;
}

// The context of a call scanned without following: it sees the marks of
// the context it lies over, and what it marks or finds is dropped after.
// The contexts are kept for reuse, one per level of such calls.
class CSecondContext {
public:
    // The levels work as a stack, so these objects must be destroyed in the reverse order of their
    // making, as scoped locals are. The pool holds pointers because a growing vector would
    // otherwise move contexts that outer levels still refer to. The marks see the outer ones
    // through a parent link, while the function table has no such link and is copied. Taking over
    // the depth keeps the nesting limit counting and stops Run from taking this for a top scan and
    // clearing the shared call times.
    explicit CSecondContext(stScanContext& over)
    {
        static std::vector<std::unique_ptr<stScanContext>> s_pool;
        if (s_level == s_pool.size()) {
            s_pool.push_back(std::make_unique<stScanContext>());
        }
        m_context = s_pool[s_level++].get();
        m_context->visited.Clear();
        m_context->visited.SetParent(&over.visited);
        m_context->cases.Clear();
        m_context->cases.SetParent(&over.cases);
        m_context->functions = over.functions;
        m_context->used.clear();
        m_context->depth = over.depth;
        m_context->over = &over;
    }
    ~CSecondContext()
    {
        m_context->used.clear();
        --s_level;
    }
    CSecondContext(const CSecondContext&) = delete;
    CSecondContext& operator=(const CSecondContext&) = delete;

    stScanContext& Context() { return *m_context; }

private:
    // The number of these contexts now alive, which is also the pool index the next one takes.
    static inline size_t s_level = 0;
    stScanContext* m_context;
};

// A scan of one thread: the context, the result and the scan's own state.
class CThreadScan {
public:
    CThreadScan(ScriptThread* thread, const uint8_t* sceneRecord, uint32_t limit,
                stScanContext& context, bool follow, stScanResult& result)
        : m_thread(thread), m_scene(sceneRecord), m_limit(limit), m_ctx(context), m_follow(follow),
          m_result(result)
    {
    }

    int Run();

private:
    // kNext goes on with the command at the thread's position. kStop ends this walk alone.
    // kStopped ends it and makes Run return 1, which Call passes on to its own caller when
    // following; If, Switch, Event and Execute drop that answer.
    enum class Step { kNext, kStop, kStopped };

    Step Command(Handler handler, const uint8_t* code, uint32_t size);
    void Record(uint32_t offset, int32_t a, int32_t b, uint8_t kind, const char* name,
                uint32_t end = 0, uint8_t parallel = 0);
    uint16_t Ordinal(uint32_t offset) const
    {
        return Script().FindGlobalFunctionNo(m_thread->m_btScript, offset);
    }
    // Ends the branch at an offset outside the script.
    Step OutOfRange(const char* what, uint32_t offset, uint32_t size);
    Step EndRule(uint32_t size);
    Step Call(const uint8_t* code, uint32_t size, uint32_t at);
    Step Event(const uint8_t* code, uint32_t size, uint32_t at);
    Step Execute(const uint8_t* code, uint32_t size, uint32_t at);
    Step If(uint32_t at);
    Step Switch(uint32_t at);
    void Text(const uint8_t* code, uint32_t size, uint32_t at, bool named);
    void LoadOps(const uint8_t* code, uint32_t size, uint32_t at);
    void Battle(const uint8_t* code, uint32_t size, uint32_t at);
    // Scans a nested thread in the same context; its result's stop.
    int Nested(ScriptThread* thread, uint32_t limit, bool follow, stScanResult& result,
               stScanContext& context);
    // Adds to the running time estimate, which stays at kScanTimeCap once it
    // gets there (a long loop of sleeps must not wrap it).
    void AddTime(int64_t ms)
    {
        m_result.time = static_cast<int32_t>(std::min<int64_t>(m_result.time + ms, kScanTimeCap));
    }
    // A command that leaves the scene ends the scan only outside branches, because inside an if or
    // a case the code after it can still be reached another way. A called function starts with a
    // fresh result, so a stop in it ends the call and the branch that made it, but goes no further
    // than that branch.
    Step StopScene(uint32_t pc)
    {
        if (m_result.inIf == 0 && m_result.inSwitch == 0) {
            m_result.end = pc;
            return Step::kStopped;
        }
        return Step::kNext;
    }

    ScriptThread* m_thread;
    const uint8_t* m_scene;
    // The offset at which the walk ends, or 0 for none. A nested branch gets its if's target or
    // its switch's default target here.
    uint32_t m_limit;
    stScanContext& m_ctx;
    // When false, called functions are walked for their time alone and events and executed threads
    // are recorded without being walked.
    bool m_follow;
    stScanResult& m_result;
    // The highest offset at which a walked if body ended. EndRule uses it to tell an end in the
    // middle of the function from the last one.
    uint32_t m_furthest = 0;
};

// Stamps the entry with the time reached so far and the thread's current slot, so a caller must
// add a command's time before or after this call depending on which moment the entry should carry.
// An entry whose key is already listed is dropped.
void CThreadScan::Record(uint32_t offset, int32_t a, int32_t b, uint8_t kind, const char* name,
                         uint32_t end, uint8_t parallel)
{
    stUsedEntry entry;
    entry.time = m_result.time;
    entry.slot = m_thread->m_btScript;
    entry.offset = offset;
    entry.a = a;
    entry.b = b;
    entry.kind = kind;
    entry.end = end;
    entry.parallel = parallel;
    entry.name = name;
    AddUsedEntry(m_ctx.used, entry);
}

int CThreadScan::Nested(ScriptThread* thread, uint32_t limit, bool follow, stScanResult& result,
                        stScanContext& context)
{
    return ScanScriptThread(thread, m_scene, limit, context, follow, result);
}

CThreadScan::Step CThreadScan::OutOfRange(const char* what, uint32_t offset, uint32_t size)
{
    PackToolNotice("scan: %s %u lies outside script %d (%u bytes); the branch ends there\n", what,
                   offset, m_thread->m_btScript, size);
    m_result.end = m_thread->m_dwPc;
    return Step::kStop;
}

// An end or return finishes the walk only when nothing walked so far reaches beyond it; otherwise
// it is stepped over as a one-byte command. Say an if has target 40 and its body jumps to 60: the
// body's walk ends at 60, m_furthest becomes 60, a return at 50 is passed, and one at 60 ends the
// function.
CThreadScan::Step CThreadScan::EndRule(uint32_t size)
{
    const uint32_t pc = m_thread->m_dwPc;
    if (m_result.inIf != 0 || m_result.inSwitch != 0 || pc < m_furthest) {
        m_thread->m_dwPc = pc + 1;
        return pc + 1 < size ? Step::kNext : OutOfRange("the offset", pc + 1, size);
    }
    m_result.end = pc;
    return Step::kStop;
}

// Moves the thread past the command itself, since Command returns straight from here and the
// engine's handler, which would enter the function, does not run.
CThreadScan::Step CThreadScan::Call(const uint8_t* code, uint32_t size, uint32_t at)
{
    if (at + kCallOperands > size) {
        return OutOfRange("the call's operands at", at, size);
    }
    const uint8_t slot = code[at + 1];
    const uint8_t function = code[at + 2];
    uint32_t targetSize = 0;
    if (slot < kScanSlots && Script().SlotCode(slot, &targetSize) != nullptr) {
        Record(at, slot, function, kUsedCall, "scp_call");
    }
    // A function past the slot's table is recorded, but has no code to walk.
    if (slot < kScanSlots && Script().SlotCode(slot, &targetSize) != nullptr &&
        function < Script().GetFunctionCount(slot)) {
        // The copy takes over the caller's thread state, unlike the zeroed threads of Event and
        // Execute. The caller's own position stays on the call, which is what `end` reports if the
        // callee stops the scene.
        ScriptThread copy = *m_thread;
        copy.m_btScript = slot;
        copy.m_dwStart = Script().GetFunctionAddr(slot, function);
        copy.m_dwPc = copy.m_dwStart;
        copy.m_nFunction = function;
        // The mark is set before the walk, so a function that calls itself is not entered again. A
        // call of a function already marked adds no time either.
        if (!m_ctx.visited.Test(slot, copy.m_dwStart)) {
            m_ctx.visited.Set(slot, copy.m_dwStart);
            m_ctx.MarkFunction(slot, function);
            stScanResult sub;
            if (m_follow) {
                const int stopped = Nested(&copy, 0, true, sub, m_ctx);
                AddTime(sub.time);
                if (stopped != 0) {
                    m_result.end = m_thread->m_dwPc;
                    return Step::kStopped;
                }
            } else {
                // What the called function finds is not kept: only its time,
                // which the top scan finds once for every call of it.
                std::unordered_map<uint64_t, int32_t>& times = m_ctx.Top().callTimes;
                // The slot sits above the 32-bit start offset, so equal offsets in different slots
                // stay apart: slot 2 with start 0x100 gives 0x200000100.
                const uint64_t key = uint64_t{slot} << 32 | copy.m_dwStart;
                auto known = times.find(key);
                if (known == times.end()) {
                    // The nested scan can add times of deeper calls to this same map and make it
                    // rehash, which invalidates iterators. That is why `known` is taken anew from
                    // emplace afterwards.
                    CSecondContext second(m_ctx);
                    Nested(&copy, 0, false, sub, second.Context());
                    known = times.emplace(key, sub.time).first;
                }
                AddTime(known->second);
            }
        }
    }
    m_thread->m_dwPc = at + kCallOperands;
    return Step::kNext;
}

// Walks the event on a thread of its own, beginning at the caller's current time so its entries
// fall on the same time line. Its duration is not added to the caller's, and a scene stop inside
// it does not stop the caller. Without following, the event is only recorded.
CThreadScan::Step CThreadScan::Event(const uint8_t* code, uint32_t size, uint32_t at)
{
    if (at + kCallOperands > size) {
        return OutOfRange("the event's operands at", at, size);
    }
    const uint8_t slot = code[at + 1];
    const uint8_t function = code[at + 2];
    uint32_t targetSize = 0;
    if (slot < kScanSlots && Script().SlotCode(slot, &targetSize) != nullptr) {
        Record(at, slot, function, kUsedCall, "scp_event");
        ScriptThread fresh;
        std::memset(&fresh, 0, sizeof(fresh));
        Script().EventStart(&fresh, slot, function, CScript::kNoActor, 1);
        // EventStart may leave the thread without a position, in which case there is nothing to
        // walk or mark.
        if (m_follow && fresh.m_dwPc != kNoPosition && !m_ctx.visited.Test(slot, fresh.m_dwStart)) {
            m_ctx.visited.Set(slot, fresh.m_dwStart);
            m_ctx.MarkFunction(slot, function);
            stScanResult sub;
            sub.time = m_result.time;
            Nested(&fresh, 0, true, sub, m_ctx);
        }
    }
    return Step::kNext; // the handler steps over the operands
}

// Treats the started thread as running beside this one: the entry is flagged parallel and the time
// found in it is not added here. The slot and function are bytes 4 and 5, behind the actor and
// thread operands. Unlike Call and Event, it records the command even when the slot holds no code.
CThreadScan::Step CThreadScan::Execute(const uint8_t* code, uint32_t size, uint32_t at)
{
    if (at + kExecuteOperands > size) {
        return OutOfRange("the execute's operands at", at, size);
    }
    const uint8_t slot = code[at + 4];
    const uint8_t function = code[at + 5];
    Record(at, slot, function, kUsedCall, "scp_execute", 0, 1);
    uint32_t targetSize = 0;
    if (slot < kScanSlots && Script().SlotCode(slot, &targetSize) != nullptr) {
        ScriptThread fresh;
        std::memset(&fresh, 0, sizeof(fresh));
        Script().EventStart(&fresh, slot, function, CScript::kNoActor, 1);
        if (m_follow && fresh.m_dwPc != kNoPosition && !m_ctx.visited.Test(slot, fresh.m_dwStart)) {
            m_ctx.visited.Set(slot, fresh.m_dwStart);
            m_ctx.MarkFunction(slot, function);
            stScanResult sub;
            sub.time = m_result.time;
            Nested(&fresh, 0, true, sub, m_ctx);
        }
    }
    m_thread->m_dwPc = at + kExecuteOperands;
    return Step::kNext;
}

// Walks the body whatever the condition would give, then goes on at the jump target, so both ways
// are covered. Evaluating the expression serves to move the thread to the 32-bit target stored
// behind it. If that lies at 20, the body starts at 24; with a target of 60 the nested walk covers
// 24 up to 60 and this one resumes at 60.
CThreadScan::Step CThreadScan::If(uint32_t at)
{
    Script().EvalExpression(m_thread, 0);
    const uint32_t pc = m_thread->m_dwPc;
    uint32_t size = 0;
    const uint8_t* code = Script().SlotCode(m_thread->m_btScript, &size);
    // The sum is made in 64 bits so that a position near the top of the 32-bit range cannot wrap
    // and pass the test.
    if (pc == kNoPosition || code == nullptr || uint64_t{pc} + 4 > size) {
        return OutOfRange("the if's jump target at", at, size);
    }
    const uint32_t target = ReadLE32(code + pc);
    const uint32_t branch = pc + 4;
    // A target equal to the size passes here: the body is still walked, and Run then ends the
    // outer walk with a notice. Beyond the size the if is recorded before the branch is given up,
    // so the list still shows it.
    if (target > size) {
        Record(at, static_cast<int32_t>(branch), static_cast<int32_t>(target), kUsedIf, "scp_if");
        return OutOfRange("the if's jump target", target, size);
    }
    uint32_t end = 0;
    // A body reached a second time is not walked again, and its entry then carries an end of 0.
    if (!m_ctx.visited.Test(m_thread->m_btScript, branch)) {
        m_ctx.visited.Set(m_thread->m_btScript, branch);
        ScriptThread copy = *m_thread;
        copy.m_dwPc = branch;
        stScanResult sub;
        // The body starts from the current time, but what it adds stays in `sub`: the estimate of
        // the outer walk leaves out time spent in branches.
        sub.time = m_result.time;
        sub.inIf = 1;
        Nested(&copy, target, m_follow, sub, m_ctx);
        end = sub.end;
        m_furthest = std::max(m_furthest, sub.end);
    }
    // Recorded after the body because `end` is known only then, so the entry follows those of the
    // body in the list until it is sorted.
    Record(at, static_cast<int32_t>(branch), static_cast<int32_t>(target), kUsedIf, "scp_if", end);
    m_thread->m_dwPc = target;
    return Step::kNext;
}

// Walks the cases one after another, each from its target up to the default target, then goes on
// at the default. Behind the expression lie a count byte, six bytes per case (two bytes, then a
// 32-bit target) and the 32-bit default target. With the count at 100 and three cases, the targets
// are read at 103, 109 and 115 and the default at 119.
CThreadScan::Step CThreadScan::Switch(uint32_t at)
{
    Script().EvalExpression(m_thread, 0);
    uint32_t size = 0;
    const uint8_t* code = Script().SlotCode(m_thread->m_btScript, &size);
    const uint32_t pc = m_thread->m_dwPc;
    if (pc == kNoPosition || code == nullptr || pc >= size) {
        return OutOfRange("the switch's cases at", at, size);
    }
    const uint8_t cases = code[pc];
    const uint64_t after = uint64_t{pc} + 1 + 6u * cases;
    // Checks the whole table at once, so the loop below can read the case targets without testing
    // each read.
    if (after + 4 > size) {
        return OutOfRange("the switch's cases at", at, size);
    }
    const uint32_t otherwise = ReadLE32(code + after);
    if (otherwise > size) {
        Record(at, 0, 0, kUsedSwitch, "scp_switch");
        return OutOfRange("the switch's default target", otherwise, size);
    }
    uint32_t end = 0;
    for (int i = 0; i < cases; ++i) {
        const uint32_t target = ReadLE32(code + pc + 1 + 6 * i + 2);
        if (target >= size) {
            PackToolNotice("scan: case target %u lies outside script %d (%u bytes); skipped\n",
                           target, m_thread->m_btScript, size);
            // A bad case target costs just that case, while a bad default target ends the branch,
            // as the walk would have nowhere to go on.
            continue;
        }
        // A case is walked once per top scan: nested switches stay linear.
        if (m_ctx.cases.Test(m_thread->m_btScript, target)) {
            continue;
        }
        m_ctx.cases.Set(m_thread->m_btScript, target);
        ScriptThread copy = *m_thread;
        copy.m_dwPc = target;
        stScanResult sub;
        sub.time = m_result.time;
        sub.inSwitch = 1;
        Nested(&copy, otherwise, m_follow, sub, m_ctx);
        // The entry's end is that of the first walked case that gave one; later cases do not
        // change it.
        if (end == 0 && sub.end != 0) {
            end = sub.end;
        }
    }
    Record(at, 0, 0, kUsedSwitch, "scp_switch", end);
    m_thread->m_dwPc = otherwise;
    return Step::kNext;
}

// Finds face tags, a '#' with digits and an 'F', and adds 500 for each, or 500 once for a text
// with none. The text is read from a copy, so the code stays unchanged. Moving past the command is
// left to the engine's handler, which Command runs afterwards.
void CThreadScan::Text(const uint8_t* code, uint32_t size, uint32_t at, bool named)
{
    uint32_t from = at + kTextStart;
    // A named text has a zero-terminated name in front of the message; the extra step passes its
    // terminator.
    if (named) {
        while (from < size && code[from] != 0) {
            ++from;
        }
        ++from;
    }
    char text[kTextCopy + 1] = {};
    size_t length = 0;
    while (from + length < size && length < kTextCopy && code[from + length] != 0) {
        text[length] = static_cast<char>(code[from + length]);
        ++length;
    }
    // Operand bytes of control codes can equal '#', a digit or 'F', so they are blanked before the
    // tags are looked for. After 0x07, for instance, an operand 0x23 would otherwise read as '#'.
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        const size_t operands = b == kTextOperand1 ? 1 : b == kTextOperand2 ? 2 : 0;
        for (size_t k = 1; k <= operands && i + k < length; ++k) {
            text[i + k] = ' ';
        }
        i += operands;
    }
    int faces = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '#' || i + 1 >= length ||
            !std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            continue;
        }
        size_t k = i + 1;
        int32_t value = 0;
        // The cast to unsigned char is needed because isdigit is undefined for negative values,
        // which bytes above 0x7F become where char is signed.
        while (k < length && std::isdigit(static_cast<unsigned char>(text[k])) &&
               value <= kMaxFace) {
            value = value * 10 + (text[k] - '0');
            ++k;
        }
        // "#12F" records face 12. "#12" without the 'F' is ordinary text, and for "#12345F" the
        // value passes kMaxFace and the tag is ignored.
        if (k < length && text[k] == 'F' && value <= kMaxFace) {
            Record(at, -1, value, kUsedFace, "#FACE");
            AddTime(kTextTime);
            ++faces;
        }
    }
    if (faces == 0) {
        AddTime(kTextTime);
    }
}

// Turns the name operand into a file id and a tag. At most 32 characters are taken, and the zeroed
// array supplies the terminator if the name is longer or runs to the end of the script.
void CThreadScan::LoadOps(const uint8_t* code, uint32_t size, uint32_t at)
{
    char name[kOpsName] = {};
    for (size_t i = 0; i + 1 < kOpsName && at + 1 + i < size && code[at + 1 + i] != 0; ++i) {
        name[i] = static_cast<char>(code[at + 1 + i]);
    }
    // The base name as the data tree's 8.3 names give it.
    std::string base = GetBaseNameNoExt(name);
    // The name is rewritten in place through a raw pointer, which does not update the string's own
    // length; the resize brings it back in line with the terminator.
    NormalizePath(base.data(), base.c_str());
    base.resize(std::strlen(base.c_str()));
    int32_t tag = 0;
    const size_t underscore = base.find('_');
    if (underscore != std::string::npos && underscore + 1 < base.size()) {
        // Packs the two characters behind the first underscore, the first in the low byte: a base
        // name ending in "_ab" gives 0x6261. With one character only the low byte is set, and
        // without any the tag stays 0.
        tag = static_cast<uint8_t>(base[underscore + 1]);
        if (underscore + 2 < base.size()) {
            tag |= static_cast<uint8_t>(base[underscore + 2]) << 8;
        }
    }
    Record(at, CScript::GetScnFileId(base.c_str()), tag, kUsedOps, "scp_load_ops");
}

// The time is added first, so the entry is stamped with the moment after the battle. An id cut off
// by the end of the script is recorded as 0.
void CThreadScan::Battle(const uint8_t* code, uint32_t size, uint32_t at)
{
    AddTime(kBattleTime);
    const int32_t id = at + 5 <= size ? static_cast<int32_t>(ReadLE32(code + at + 1)) : 0;
    Record(at, id, 0, kUsedBattle, "scp_battle");
}

// Handles one command in two steps: note what the scan wants from it, then let the engine's
// handler run so that the thread moves over the operands or follows a jump. The cases that return
// early set the position themselves or end the walk. The handlers act on the global state, which
// CAnalysisRun replaces for the time of the analysis.
CThreadScan::Step CThreadScan::Command(Handler handler, const uint8_t* code, uint32_t size)
{
    const uint32_t at = m_thread->m_dwPc;
    BeginWalkCommand(at, code[at]);
    // An operand that would run past the end of the script reads as 0.
    const auto u16At = [&](uint32_t offset) -> int32_t {
        return at + offset + 2 <= size ? ReadLE16(code + at + offset) : 0;
    };
    if (handler == &CScript::scp_end || handler == &CScript::scp_return) {
        return EndRule(size);
    }
    if (handler == &CScript::scp_load_chr) {
        Record(at, kNoValue, Ordinal(at), kUsedChr, "scp_load_chr");
    } else if (handler == &CScript::scp_load_anime_chip) {
        Record(at, kNoValue, 0x8000, kUsedChr, "scp_load_anime_chip");
    } else if (handler == &CScript::scp_load_effect) {
        Record(at, kNoValue, Ordinal(at), kUsedEffect, "scp_load_effect");
    } else if (handler == &CScript::scp_use_item) {
        AddTime(kUseItemTime);
        Record(at, kNoValue, Ordinal(at), kUsedEffect, "scp_use_item");
    } else if (handler == &CScript::scp_event_begin) {
        Record(at, kNoValue, 0, kUsedEventBegin, "scp_event_begin");
    } else if (handler == &CScript::scp_talk_begin) {
        Record(at, kNoValue, 0, kUsedEventBegin, "scp_talk_begin");
    } else if (handler == &CScript::scp_place_name2) {
        Record(at, kNoValue, 1, kUsedPicture, "scp_place_name2");
    } else if (handler == &CScript::scp_portrait_create) {
        Record(at, kNoValue, 1, kUsedPicture, "scp_portrait_create");
    } else if (handler == &CScript::scp_load_ops) {
        LoadOps(code, size, at);
    } else if (handler == &CScript::scp_sound) {
        Record(at, -1, Ordinal(at), kUsedEffect, "scp_sound");
    } else if (handler == &CScript::scp_sound_load) {
        Record(at, -1, Ordinal(at), kUsedEffect, "scp_sound_load");
    } else if (handler == &CScript::scp_sound_distance) {
        Record(at, -1, Ordinal(at), kUsedEffect, "scp_sound_distance");
    } else if (handler == &CScript::scp_event) {
        // Event gives kStop only when its operands are cut off; otherwise control falls through to
        // the handler call at the end.
        if (Event(code, size, at) == Step::kStop) {
            return Step::kStop;
        }
    } else if (handler == &CScript::scp_call) {
        return Call(code, size, at);
    } else if (handler == &CScript::scp_if) {
        return If(at);
    } else if (handler == &CScript::scp_switch) {
        return Switch(at);
    } else if (handler == &CScript::scp_execute) {
        return Execute(code, size, at);
    } else if (handler == &CScript::scp_text || handler == &CScript::scp_chr_text) {
        Text(code, size, at, false);
    } else if (handler == &CScript::scp_named_text) {
        Text(code, size, at, true);
    } else if (handler == &CScript::scp_play_bgm) {
        Record(at, kNoValue, u16At(1), kUsedBgm, "scp_play_bgm");
    } else if (handler == &CScript::scp_battle) {
        Battle(code, size, at);
    } else if (handler == &CScript::scp_sleep) {
        AddTime(u16At(1));
    } else if (handler == &CScript::scp_wait_thread || handler == &CScript::scp_wait_text_key ||
               handler == &CScript::scp_wait_menu || handler == &CScript::scp_wait_mapobj ||
               handler == &CScript::scp_wait_effect || handler == &CScript::scp_portrait_wait) {
        AddTime(500);
    } else if (handler == &CScript::scp_wait_fade) {
        AddTime(1000);
    } else if (handler == &CScript::scp_wait_bgm) {
        AddTime(2000);
    } else if (handler == &CScript::scp_wait_text_close) {
        AddTime(250);
    } else if (handler == &CScript::scp_new_scene) {
        const int32_t id = at + 5 <= size ? static_cast<int32_t>(ReadLE32(code + at + 1)) : 0;
        const int32_t entry = at + 6 <= size ? code[at + 5] : 0;
        Record(at, id, entry, kUsedNewScene, "scp_new_scene");
        // Inside a branch the walk goes on, and the engine's handler then moves the thread past
        // the operands.
        if (StopScene(at) == Step::kStopped) {
            return Step::kStopped;
        }
    } else if (handler == &CScript::scp_idle) {
        // The position is moved by hand because the handler is not run for this command. The
        // reported end lies behind it, while for a new scene or a game end it is the command
        // itself.
        m_thread->m_dwPc = at + 1;
        if (StopScene(at + 1) == Step::kStopped) {
            return Step::kStopped;
        }
        return Step::kNext;
    } else if (handler == &CScript::scp_game_end) {
        if (StopScene(at) == Step::kStopped) {
            return Step::kStopped;
        }
    }
    (Script().*handler)(m_thread);
    return Step::kNext;
}

int CThreadScan::Run()
{
    if (m_ctx.depth >= kScanDepthLimit) {
        PackToolNotice("scan: branches and calls nest deeper than %d at %u of script %d; not "
                       "walked\n",
                       kScanDepthLimit, m_thread->m_dwPc, m_thread->m_btScript);
        m_result.end = m_thread->m_dwPc;
        return 0;
    }
    // Depth 0 means a top scan, whose case marks, call times and step count start afresh. The
    // visited marks, function marks and entries are kept, so one context can serve several top
    // scans in a row.
    if (m_ctx.depth == 0) {
        m_ctx.cases.Clear();
        m_ctx.callTimes.clear();
        m_ctx.steps = 0;
    }
    ++m_ctx.depth;
    int answer = 0;
    uint32_t steps = 0;
    const uint64_t begun = CAnalysisRun::WorkDone();
    for (;;) {
        const uint32_t pc = m_thread->m_dwPc;
        // Reaching the limit, or jumping beyond it, is the normal end of a branch. The end keeps
        // the position actually reached, which for a body that jumps forward lies past its target.
        if (pc == kNoPosition || (m_limit != 0 && pc >= m_limit)) {
            m_result.end = pc;
            Script().ClearThread(m_thread);
            break;
        }
        uint32_t size = 0;
        const uint8_t* code = Script().SlotCode(m_thread->m_btScript, &size);
        if (code == nullptr || pc >= size) {
            OutOfRange("the offset", pc, size);
            break;
        }
        if (!CAnalysisRun::TakeStep(pc, m_thread->m_btScript)) {
            m_result.end = pc;
            break;
        }
        ++m_ctx.Top().steps;
        // The first test counts this loop's own commands. The second counts the work since the
        // loop began, nested walks included, but works only while a CAnalysisRun exists, as
        // WorkDone is 0 without one.
        if (++steps > kScanStepLimit || CAnalysisRun::WorkDone() - begun > kScanStepLimit) {
            PackToolNotice("scan: %u steps at %u of script %d without an end (a loop?); the scan "
                           "stops there\n",
                           kScanStepLimit, pc, m_thread->m_btScript);
            m_result.end = pc;
            break;
        }
        const Handler handler = CScript::CommandHandler(code[pc]);
        // An opcode without a handler has an unknown length, so the walk cannot step over it and
        // ends without a notice.
        if (handler == nullptr) {
            m_result.end = pc;
            break;
        }
        const Step step = Command(handler, code, size);
        if (step == Step::kStop) {
            break;
        }
        if (step == Step::kStopped) {
            answer = 1;
            break;
        }
    }
    --m_ctx.depth;
    return answer;
}

// The walk of FindScriptCommand: its hit counter, its visited set and the
// wanted handler.
struct stFind {
    Handler handler;
    bool follow;
    // Counts down the matches still to pass: for the second match it starts at 2, and the command
    // that brings it to 0 is the one found.
    int remaining;
    CScanMarks* visited;
    // Stays -1 until the match is found, then holds its offset within the script that contains it.
    int64_t found = -1;
    int depth = 0;
};

// Walks a thread; true when the search ended (found).
bool FindIn(stFind& find, ScriptThread* thread, uint32_t limit, bool inIf)
{
    CScript& script = Script();
    if (find.depth >= kScanDepthLimit) {
        return false;
    }
    ++find.depth;
    bool ended = false;
    const uint64_t begun = CAnalysisRun::WorkDone();
    for (uint32_t steps = 0; !ended; ++steps) {
        const uint32_t pc = thread->m_dwPc;
        // Reaching a limit ends this level without a message; the search then goes on in the level
        // above.
        if (pc == kNoPosition || (limit != 0 && pc >= limit) || steps >= kScanStepLimit ||
            CAnalysisRun::WorkDone() - begun >= kScanStepLimit) {
            break;
        }
        uint32_t size = 0;
        const uint8_t* code = script.SlotCode(thread->m_btScript, &size);
        if (code == nullptr || pc >= size) {
            break;
        }
        const Handler handler = CScript::CommandHandler(code[pc]);
        if (handler == nullptr || !CAnalysisRun::TakeStep(pc, thread->m_btScript)) {
            break;
        }
        BeginWalkCommand(pc, code[pc]);
        // The match is tested before the command has any effect, so ends, calls and branches can
        // be searched for as well.
        if (handler == find.handler && --find.remaining == 0) {
            find.found = pc;
            ended = true;
            break;
        }
        // Enters a function once per search, when following is on; true when the match lies in it.
        // The slot comes from a byte, so testing its upper bound is enough.
        auto enter = [&](int slot, int function) {
            if (!find.follow || slot >= kScanSlots) {
                return false;
            }
            ScriptThread fresh;
            std::memset(&fresh, 0, sizeof(fresh));
            script.EventStart(&fresh, slot, function, CScript::kNoActor, 0);
            if (fresh.m_dwPc == kNoPosition || find.visited->Test(slot, fresh.m_dwStart)) {
                return false;
            }
            find.visited->Set(slot, fresh.m_dwStart);
            return FindIn(find, &fresh, 0, false);
        };
        if (handler == &CScript::scp_new_scene || handler == &CScript::scp_idle) {
            break;
        }
        if (handler == &CScript::scp_end || handler == &CScript::scp_return) {
            // Inside an if body an end is stepped over, so that the rest of the body up to its
            // limit is searched too.
            if (!inIf) {
                break;
            }
            thread->m_dwPc = pc + 1;
            continue;
        }
        if (handler == &CScript::scp_call || handler == &CScript::scp_event) {
            if (pc + kCallOperands > size) {
                break;
            }
            ended = enter(code[pc + 1], code[pc + 2]);
            thread->m_dwPc = pc + kCallOperands;
            continue;
        }
        if (handler == &CScript::scp_execute) {
            if (pc + kExecuteOperands > size) {
                break;
            }
            ended = enter(code[pc + 4], code[pc + 5]);
            thread->m_dwPc = pc + kExecuteOperands;
            continue;
        }
        if (handler == &CScript::scp_if || handler == &CScript::scp_switch) {
            script.EvalExpression(thread, 0);
            const uint32_t at = thread->m_dwPc;
            if (at == kNoPosition) {
                break;
            }
            if (handler == &CScript::scp_if) {
                if (uint64_t{at} + 4 > size) {
                    break;
                }
                const uint32_t target = ReadLE32(code + at);
                if (target > size) {
                    break;
                }
                // The body is marked and walked on a copy, which leaves this thread free to go on
                // at the target.
                if (!find.visited->Test(thread->m_btScript, at + 4)) {
                    find.visited->Set(thread->m_btScript, at + 4);
                    ScriptThread copy = *thread;
                    copy.m_dwPc = at + 4;
                    ended = FindIn(find, &copy, target, true);
                }
                thread->m_dwPc = target;
                continue;
            }
            const uint8_t cases = at < size ? code[at] : 0;
            const uint64_t after = uint64_t{at} + 1 + 6u * cases;
            if (at >= size || after + 4 > size) {
                break;
            }
            const uint32_t otherwise = ReadLE32(code + after);
            if (otherwise > size) {
                break;
            }
            for (int i = 0; i < cases && !ended; ++i) {
                const uint32_t target = ReadLE32(code + at + 1 + 6 * i + 2);
                if (target >= size || find.visited->Test(thread->m_btScript, target)) {
                    continue;
                }
                find.visited->Set(thread->m_btScript, target);
                ScriptThread copy = *thread;
                copy.m_dwPc = target;
                // A case inherits `inIf` from its switch: an end in a case finishes that case,
                // unless the switch itself lies in an if body.
                ended = FindIn(find, &copy, otherwise, inIf);
            }
            thread->m_dwPc = otherwise;
            continue;
        }
        (script.*handler)(thread);
    }
    --find.depth;
    return ended;
}

} // namespace

// The index holds positions in the entry vector, so the two must be emptied together.
void UsedEntryList::clear()
{
    m_entries.clear();
    m_index.clear();
}

// Mixes time, offset, both values, slot and kind; slot and kind share one word, so slot 2 and kind
// 3 give 0x203. The last shift folds high bits into the low ones, which tables sized by a power of
// two depend on. Fields compared by Key must agree with what is hashed here.
size_t UsedEntryList::KeyHash::operator()(const Key& k) const
{
    uint64_t h = static_cast<uint32_t>(k.time);
    h = h * 1000003u ^ k.offset;
    h = h * 1000003u ^ static_cast<uint32_t>(k.a);
    h = h * 1000003u ^ static_cast<uint32_t>(k.b);
    h = h * 1000003u ^ (uint32_t{k.slot} << 8 | k.kind);
    return static_cast<size_t>(h ^ (h >> 29));
}

// The pointer leads into the vector: adding an entry can invalidate it, and sorting can put
// another entry behind it.
const stUsedEntry* UsedEntryList::Find(const stUsedEntry& probe) const
{
    const auto found = m_index.find(KeyOf(probe));
    return found != m_index.end() ? &m_entries[found->second] : nullptr;
}

void UsedEntryList::Add(const stUsedEntry& probe)
{
    // The position is stored before the entry exists, which is right because push_back places it
    // exactly there. When the key is already present neither container changes, so the first entry
    // stays.
    if (m_index.emplace(KeyOf(probe), m_entries.size()).second) {
        m_entries.push_back(probe);
    }
}

// Entries of equal time keep the order they were found in. The positions change, so the index is
// rewritten: times 500, 0, 500 become 0, 500, 500, and the first entry's index goes from 0 to 1.
void UsedEntryList::SortByTime()
{
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const stUsedEntry& x, const stUsedEntry& y) { return x.time < y.time; });
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_index[KeyOf(m_entries[i])] = i;
    }
}

const stUsedEntry* FindUsedEntry(const UsedEntryList& list, const stUsedEntry& probe)
{
    return list.Find(probe);
}

void AddUsedEntry(UsedEntryList& list, const stUsedEntry& probe)
{
    list.Add(probe);
}

void SortUsedEntriesByTime(UsedEntryList& list)
{
    list.SortByTime();
}

// Raising the generation makes the old stamps stale without touching them, so clearing costs
// almost nothing. When the counter wraps to 0, the value of unused stamps, the tables must be
// wiped and counting restarts at 1; otherwise unused offsets would count as marked.
void CScanMarks::Clear()
{
    if (++m_generation == 0) {
        for (std::vector<uint32_t>& stamps : m_stamps) {
            std::fill(stamps.begin(), stamps.end(), 0u);
        }
        m_generation = 1;
    }
}

// A mark in a parent set counts as well, which is how a second context sees what the context below
// it has visited.
bool CScanMarks::Test(int slot, uint32_t offset) const
{
    if (slot < 0 || slot >= kScanSlots) {
        return false;
    }
    const std::vector<uint32_t>& stamps = m_stamps[slot];
    return (offset < stamps.size() && stamps[offset] == m_generation) ||
           (m_parent != nullptr && m_parent->Test(slot, offset));
}

// Offsets outside the slots or the scenario buffer are ignored and so stay unmarked. Marks go to
// this set alone, not to its parent.
void CScanMarks::Set(int slot, uint32_t offset)
{
    if (slot < 0 || slot >= kScanSlots || offset >= kScenarioBufferSize) {
        return;
    }
    std::vector<uint32_t>& stamps = m_stamps[slot];
    if (offset >= stamps.size()) {
        // Grows ahead of need to avoid a resize per mark: from an empty table, offset 10 gives 256
        // stamps, and offset 300 then gives 768, as far as kScenarioBufferSize allows. New stamps
        // are 0, which no generation in use equals.
        stamps.resize(std::max<size_t>(offset + 1, std::min<size_t>(stamps.size() * 2 + 256,
                                                                    kScenarioBufferSize)),
                      0u);
    }
    stamps[offset] = m_generation;
}

// Leaves the entries found, the case marks and the call times as they are.
void stScanContext::ClearMarks()
{
    visited.Clear();
    functions.fill(0);
}

// The table is flat, with kScanFunctions flags per slot; numbers outside it count as unmarked.
bool stScanContext::FunctionMarked(int slot, int function) const
{
    return slot >= 0 && slot < kScanSlots && function >= 0 && function < kScanFunctions &&
           functions[slot * kScanFunctions + function] != 0;
}

void stScanContext::MarkFunction(int slot, int function)
{
    if (slot >= 0 && slot < kScanSlots && function >= 0 && function < kScanFunctions) {
        functions[slot * kScanFunctions + function] = 1;
    }
}

// Must run before each walked command. The difference is the engine work used since the last turn
// began, so it has to be charged before BeginTurn resets the counter. The fresh turn then gives
// the next command its full allowance.
void BeginWalkCommand(uint32_t pc, uint8_t opcode)
{
    CAnalysisRun::TakeWork(CScript::kTurnWork - Script().m_dwTurnWork);
    Script().m_ScriptFaults.SetSite(opcode);
    Script().BeginTurn();
    Script().BeginCommand(pc);
}

// Moves the given thread itself, so a caller that still needs its position must pass a copy. Time
// and branch flags already in `result` are the starting state of the scan.
int ScanScriptThread(ScriptThread* thread, const uint8_t* sceneRecord, uint32_t limit,
                     stScanContext& context, bool follow, stScanResult& result)
{
    CThreadScan scan(thread, sceneRecord, limit, context, follow, result);
    return scan.Run();
}

// `n` counts from 1. Gives the offset of the match, or -1 when the arguments name no loaded
// function or the walk ends without enough matches.
int64_t FindScriptCommand(int n, int slot, int function, CScript::Handler handler, bool follow)
{
    CScript& script = Script();
    uint32_t size = 0;
    if (n <= 0 || slot < 0 || slot >= kScanSlots || script.SlotCode(slot, &size) == nullptr ||
        function < 0 || function >= script.GetFunctionCount(slot)) {
        return -1;
    }
    // Static so the stamp tables are reused between searches; Clear makes the marks of the
    // previous search void.
    static CScanMarks s_visited;
    s_visited.Clear();
    ScriptThread thread;
    std::memset(&thread, 0, sizeof(thread));
    script.EventStart(&thread, slot, function, CScript::kNoActor, 0);
    stFind find{handler, follow, n, &s_visited};
    FindIn(find, &thread, 0, false);
    return find.found;
}

CAnalysisRun* CAnalysisRun::s_pCurrent = nullptr;

// Takes one unit from the current run's budget, or allows the step freely when there is no run.
// Once the budget is used up it keeps refusing, which brings the remaining walks of that run to an
// end.
bool CAnalysisRun::TakeStep(uint32_t pc, int slot)
{
    CAnalysisRun* run = s_pCurrent;
    if (run == nullptr) {
        return true;
    }
    if (run->m_nStepsLeft == 0) {
        PackToolNotice("scan: the file's walks have looked at every command they may; the walk "
                       "stops at %u of script %d, as every later one does\n",
                       pc, slot);
        return false;
    }
    --run->m_nStepsLeft;
    ++run->m_nWorkDone;
    return true;
}

void CAnalysisRun::TakeWork(uint32_t units)
{
    CAnalysisRun* run = s_pCurrent;
    if (run != nullptr) {
        // Capped at what is left because the counter is unsigned and would wrap to a huge budget.
        // With 10 left, a charge of 25 takes 10, and the next TakeStep refuses.
        const uint64_t taken = std::min<uint64_t>(units, run->m_nStepsLeft);
        run->m_nStepsLeft -= taken;
        run->m_nWorkDone += taken;
    }
}

uint64_t CAnalysisRun::WorkDone()
{
    return s_pCurrent != nullptr ? s_pCurrent->m_nWorkDone : 0;
}

// Allows a fixed number of steps plus a share for each byte of the buffers. The script object gets
// pointers into those buffers, so they must outlive the run and must not be resized during it.
// Runs may nest, but have to be destroyed in the reverse order, since each one restores the state
// it found.
CAnalysisRun::CAnalysisRun(const std::array<const std::vector<uint8_t>*, kScanSlots>& buffers)
    : m_pOuter(s_pCurrent), m_nStepsLeft(kStepsFixed), m_faults(&g_pGlobal->m_Script.m_ScriptFaults)
{
    s_pCurrent = this;
    for (const std::vector<uint8_t>* buffer : buffers) {
        m_nStepsLeft += buffer != nullptr ? kStepsPerByte * buffer->size() : 0;
    }
    CGlobal& g = *g_pGlobal;
    CScript& script = g.m_Script;
    std::memcpy(m_apScript, script.m_apScript, sizeof(m_apScript));
    std::memcpy(m_anScriptSize, script.m_anScriptSize, sizeof(m_anScriptSize));
    // Slots without a buffer, and those beyond the scanned ones, are set empty, so the walk cannot
    // wander into scripts that were loaded before.
    for (int slot = 0; slot < CScript::kAllSlots; ++slot) {
        const std::vector<uint8_t>* buffer = slot < kScanSlots ? buffers[slot] : nullptr;
        const bool used = buffer != nullptr && !buffer->empty() && slot < CScript::kScriptSlots;
        script.m_apScript[slot] = used ? buffer->data() : nullptr;
        script.m_anScriptSize[slot] = used ? static_cast<uint32_t>(buffer->size()) : 0;
    }
    m_cRunMode = script.m_cRunMode;
    m_bScanMode = g.m_bScanMode;
    script.m_cRunMode = 2;
    g.m_bScanMode = 2;
    // Starts the turn's work count afresh, so the first walked command is not charged for work
    // done before this run.
    script.BeginTurn();

    CSSaveData& save = g.m_SaveData;
    // The works in use are set aside by pointer and count, not copied. Handlers that change
    // characters or objects then write to this run's arrays.
    m_pChrWork = save.m_ChrWork;
    m_pObjectWork = save.m_ObjectWork;
    m_nChrWork = save.m_ChrWorkNum;
    m_nObjectWork = save.m_ObjectWorkNum;
    // Both arrays get their full size before addresses are taken: the links below and the pointers
    // handed to the save data would dangle if the vectors grew later.
    m_chr.assign(kWorks, ChrWork{});
    m_object.assign(kWorks, ObjectWork{});
    for (int i = 0; i < kWorks; ++i) {
        m_object[i].m_pChrWork = &m_chr[i];
        m_object[i].ClearLinks();
        for (ScriptThread& thread : m_object[i].m_aThread) {
            script.ClearThread(&thread);
        }
    }
    save.m_ChrWork = m_chr.data();
    save.m_ObjectWork = m_object.data();
    save.m_ChrWorkNum = kWorks;
    save.m_ObjectWorkNum = kWorks;
}

// Puts back the pointers, sizes, modes and counts saved by the constructor. What the handlers
// wrote into the run's own works is dropped with them.
CAnalysisRun::~CAnalysisRun()
{
    s_pCurrent = m_pOuter;
    CGlobal& g = *g_pGlobal;
    CScript& script = g.m_Script;
    std::memcpy(script.m_apScript, m_apScript, sizeof(m_apScript));
    std::memcpy(script.m_anScriptSize, m_anScriptSize, sizeof(m_anScriptSize));
    script.m_cRunMode = m_cRunMode;
    g.m_bScanMode = m_bScanMode;
    CSSaveData& save = g.m_SaveData;
    save.m_ChrWork = m_pChrWork;
    save.m_ObjectWork = m_pObjectWork;
    save.m_ChrWorkNum = m_nChrWork;
    save.m_ObjectWorkNum = m_nObjectWork;
}

// The record lies directly behind the script header. The result points into the scenario's buffer
// and is valid only as long as that is unchanged; a scenario too short for a whole record gives
// null.
const uint8_t* SceneRecordOf(const std::vector<uint8_t>& scenario)
{
    return scenario.size() >= CScript::kHeaderSize + kSceneRecordSize
               ? scenario.data() + CScript::kHeaderSize
               : nullptr;
}
