/*
 * Walks the bytecode of a scenario's script functions and turns the files their commands load into
 * packs and list texts. MakeEventPacks drives it: under an analysis run over the buffers it packs
 * the character table, then starts threads on the functions and passes them to GatherEventFiles.
 * There a CGather steps through the commands, and Walk, Command, Branch and Enter call one another
 * recursively while filling one shared stPackSet. That set carries both the files found and the
 * marks of code already walked, so it has to be cleared wherever a new pack or list text begins.
 */
#include "tools/pack_events.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/item/item_records.h"
#include "game/scenario/script_thread.h"
#include "host/fs/host_path.h"
#include "platform/csemgr.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "tools/pack_gather.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_result.h"

namespace {

constexpr uint32_t kNoPosition = CScript::kNoPosition;
// Offsets in buffer 0: a 16-bit offset of the character table and a one-byte count of its 32-bit
// ids.
constexpr uint32_t kChrTable = 0x38;
constexpr uint32_t kChrCount = 0x4C;
constexpr int kChrKindMonster = 9;
constexpr int kChrKindApl = 8;
constexpr uint8_t kBookKind = 21;
// UseItem passes over items 1 to 5 even when their type is kBookKind.
constexpr int32_t kFirstBookItem = 1;
constexpr int32_t kLastPlainBookItem = 5;
constexpr size_t kEffectName = 256; // 255 characters and the terminator
constexpr size_t kAddedName = 129;
// Both lengths include the opcode byte: a call at offset 100 goes on at 103, an execute at 106.
constexpr uint32_t kCallOperands = 3;
constexpr uint32_t kExecuteOperands = 6;
// Offsets in the scene record of two byte pairs, slot first and function second. MakeEventPacks
// keeps the functions named there out of the talk pack.
constexpr int kInitSlot = 60;
constexpr int kReinitSlot = 62;

CScript& Script()
{
    return g_pGlobal->m_Script;
}

// An empty root leaves the path relative to the current folder; joining it with "/" would make it
// absolute.
std::string Under(const std::string& root, const std::string& relative)
{
    return root.empty() ? relative : root + "/" + relative;
}

// Adds a file to a part unless it is left out; read when a root is given.
void AddFile(CPackList& part, const std::string& path, const std::string& skipName,
             const std::string& root)
{
    // The skip test compares base names and comes before the read, so a file the part already
    // holds is not loaded again.
    if (IsSkippedEntry(part, skipName)) {
        return;
    }
    stListRecord record;
    // With an empty root the record gets just its key and path and no file is opened. With a root,
    // a file that cannot be read adds nothing.
    if (MakeCCLmListData(record, path, root.empty()) && part.Add(std::move(record))) {
        DebugPrint("add \"%s\"\n", path.c_str());
    }
}

// A text operand of at most capacity - 1 characters from `at`, cut at the
// script's end; the offset behind its terminator in *next.
std::string TextAt(const uint8_t* code, uint32_t size, uint32_t at, size_t capacity, uint32_t* next)
{
    std::string text;
    uint32_t p = at;
    // Characters over the capacity are dropped but still passed, so *next stays right: with
    // capacity 129, a 200-character name yields 128 characters and *next = at + 201. Without a
    // terminator *next becomes size + 1, which Walk then takes as outside the script.
    while (p < size && code[p] != 0) {
        if (text.size() + 1 < capacity) {
            text.push_back(static_cast<char>(code[p]));
        }
        ++p;
    }
    *next = p + 1;
    return text;
}

// One gathering. The set and the root are held by reference and must outlive it. Marks of followed
// functions and if bodies are kept in the set and last until it is cleared, while the case marks
// and the nesting depth belong to this object.
class CGather {
public:
    CGather(stPackSet& set, const uint8_t* scene, bool follow, const std::string& root)
        : m_set(set), m_scene(scene), m_follow(follow), m_root(root)
    {
    }

    int Walk(ScriptThread* thread, uint32_t limit);

private:
    // kNext goes on at the thread's m_dwPc. kEnd ends the current Walk with 0, kEnded with 1; that
    // 1 also ends a walk that reached the target through scp_event or scp_call.
    enum class Step { kNext, kEnd, kEnded };

    Step Command(ScriptThread* thread, CScript::Handler handler, const uint8_t* code,
                 uint32_t size);
    // Gathers from function `function` of `slot` when followed and not yet
    // walked; the target's answer.
    int Enter(int slot, int function);
    int Branch(const ScriptThread& from, uint32_t start, uint32_t limit);
    void Sound(const uint8_t* code, uint32_t size, uint32_t at);
    void UseItem(const uint8_t* code, uint32_t size, uint32_t at);

    stPackSet& m_set;
    const uint8_t* m_scene;
    bool m_follow;
    const std::string& m_root;
    CScanMarks m_cases;
    int m_depth = 0;
};

int CGather::Enter(int slot, int function)
{
    uint32_t size = 0;
    // The slot is a byte out of the script, so it is checked before a thread is started on it.
    if (slot >= kScanSlots || Script().SlotCode(slot, &size) == nullptr) {
        return 0;
    }
    ScriptThread fresh;
    std::memset(&fresh, 0, sizeof(fresh));
    Script().EventStart(&fresh, slot, function, CScript::kNoActor, 0);
    // Returning 0 lets the caller go on behind its call, whether following is off, the function
    // has no start or it was walked before.
    if (!m_follow || fresh.m_dwPc == kNoPosition || m_set.visited.Test(slot, fresh.m_dwStart)) {
        return 0;
    }
    // Marked before the walk, so that a function calling itself, directly or through others, is
    // found marked and not entered again.
    m_set.visited.Set(slot, fresh.m_dwStart);
    return Walk(&fresh, 0);
}

int CGather::Branch(const ScriptThread& from, uint32_t start, uint32_t limit)
{
    // The branch runs on a copy, so the caller's thread keeps its own position and can go on
    // behind the branch afterwards.
    ScriptThread copy = from;
    copy.m_dwPc = start;
    return Walk(&copy, limit);
}

void CGather::Sound(const uint8_t* code, uint32_t size, uint32_t at)
{
    if (at + 3 > size) {
        return;
    }
    const uint16_t number = ReadLE16(code + at + 1);
    char file[128];
    stSeEntry entry{};
    if (g_pPackToolSe == nullptr ||
        !g_pPackToolSe->MakeFileName(number, file, sizeof(file), &entry)) {
        DebugPrint("sound %u has no file in the sound table; left out\n", number);
        return;
    }
    // Whatever extension the sound table gives, the file is looked up under se/ as ".vag" with a
    // lower-case name.
    std::string name = GetBaseNameNoExt(file);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    name += ".vag";
    AddFile(m_set.partB, Under(m_root, "se/" + name), name, m_root);
}

void CGather::UseItem(const uint8_t* code, uint32_t size, uint32_t at)
{
    if (at + 3 > size) {
        return;
    }
    const int32_t item = ReadLE16(code + at + 1);
    // The record starts zeroed, so if nothing is copied for the item its type is 0, not kBookKind,
    // and no file is added.
    ItemData data{};
    g_pGlobal->m_ItemProc.CopyItemData(&data, item);
    if (data.type != kBookKind || (item >= kFirstBookItem && item <= kLastPlainBookItem)) {
        return;
    }
    PackToolPrint("use_item( %d ) - book %d\n", item, data.str);
    char book[32];
    // A str of 7 gives "text/t_book07._dt". The shared c_book.itp is asked for with each book;
    // from the second one on the skip test finds it in the part.
    std::snprintf(book, sizeof(book), "text/t_book%02d._dt", data.str);
    AddFile(m_set.partB, Under(m_root, book), book, m_root);
    AddFile(m_set.partB, Under(m_root, "etc/c_book.itp"), "c_book.itp", m_root);
}

// Handles the command at the thread's position. Commands that name files have them gathered and
// then run through their own handler, which is left to move m_dwPc. The skip_text, event, call,
// execute, if and switch commands set m_dwPc here and return without running theirs.
CGather::Step CGather::Command(ScriptThread* thread, CScript::Handler handler, const uint8_t* code,
                               uint32_t size)
{
    const uint32_t at = thread->m_dwPc;
    BeginWalkCommand(at, code[at]);
    if (handler == &CScript::scp_new_scene || handler == &CScript::scp_idle) {
        return Step::kEnded;
    }
    if (handler == &CScript::scp_end || handler == &CScript::scp_return) {
        return Step::kEnd;
    }
    if (handler == &CScript::scp_load_chr) {
        if (at + 5 <= size) {
            std::string path;
            std::string name;
            MakeChrTexturePath(path, name, m_root, ReadLE32(code + at + 1));
            AddFile(m_set.partA, path, name, m_root);
        }
    } else if (handler == &CScript::scp_load_effect) {
        uint32_t next = 0;
        // The name begins behind the opcode and one further byte. The offset behind it is not
        // needed, since the command's handler still runs.
        const std::string name = TextAt(code, size, at + 2, kEffectName, &next);
        GatherEffectFiles(Under(m_root, "effect/" + name), m_set.partB, m_root);
    } else if (handler == &CScript::scp_sound || handler == &CScript::scp_sound_load ||
               handler == &CScript::scp_sound_distance) {
        Sound(code, size, at);
    } else if (handler == &CScript::scp_use_item) {
        UseItem(code, size, at);
    } else if (handler == &CScript::scp_skip_text) {
        uint32_t next = 0;
        // The text is taken as the path of a file to pack, relative to the root. The walk goes on
        // behind its terminator.
        const std::string name = TextAt(code, size, at + 1, kAddedName, &next);
        const std::string path = Under(m_root, name);
        PackToolPrint("CCLM Add %s\n", path.c_str());
        AddFile(m_set.partA, path, path, m_root);
        thread->m_dwPc = next;
        return Step::kNext;
    } else if (handler == &CScript::scp_event || handler == &CScript::scp_call) {
        if (at + kCallOperands > size) {
            return Step::kEnd;
        }
        // The operands are slot and function. A 1 means the target reached a new scene or idle, so
        // the commands behind this call are not walked either.
        if (Enter(code[at + 1], code[at + 2]) != 0) {
            return Step::kEnded;
        }
        thread->m_dwPc = at + kCallOperands;
        return Step::kNext;
    } else if (handler == &CScript::scp_execute) {
        if (at + kExecuteOperands > size) {
            return Step::kEnd;
        }
        // Slot and function are the last two bytes of the command. The answer is dropped: unlike
        // with a call, a scene change in the target does not end this walk.
        Enter(code[at + 4], code[at + 5]);
        thread->m_dwPc = at + kExecuteOperands;
        return Step::kNext;
    } else if (handler == &CScript::scp_if || handler == &CScript::scp_switch) {
        // Evaluated to bring m_dwPc behind the expression, to the jump data. The result is not
        // used, because both outcomes of an if and the cases of a switch are walked.
        Script().EvalExpression(thread, 0);
        const uint32_t pc = thread->m_dwPc;
        if (pc == kNoPosition || pc >= size) {
            return Step::kEnd;
        }
        if (handler == &CScript::scp_if) {
            // The sum is made in 64 bits so that an offset near the top of the 32-bit range cannot
            // wrap and pass the test.
            if (uint64_t{pc} + 4 > size || ReadLE32(code + pc) > size) {
                return Step::kEnd;
            }
            const uint32_t target = ReadLE32(code + pc);
            // The body is walked on a copy up to the jump target, then this walk goes on at the
            // target, so the code behind the if is not walked twice. With the jump data at 50 and
            // a target of 80, the branch covers 54 up to 80. The mark keeps a loop that leads back
            // here from walking the body again.
            if (!m_set.visited.Test(thread->m_btScript, pc + 4)) {
                m_set.visited.Set(thread->m_btScript, pc + 4);
                Branch(*thread, pc + 4, target);
            }
            thread->m_dwPc = target;
            return Step::kNext;
        }
        const uint8_t cases = code[pc];
        // A case takes 6 bytes, its 32-bit target in the last four, and the default target follows
        // the last case. With 3 cases at pc 100 the entries lie at 101, 107 and 113 and the
        // default target at 119.
        const uint64_t after = uint64_t{pc} + 1 + 6u * cases;
        if (after + 4 > size || ReadLE32(code + after) > size) {
            return Step::kEnd;
        }
        // Serves twice: as the place where this walk goes on and as the limit at which the case
        // branches stop.
        const uint32_t otherwise = ReadLE32(code + after);
        for (int i = 0; i < cases; ++i) {
            const uint32_t target = ReadLE32(code + pc + 1 + 6 * i + 2);
            // A case is walked once per gathering, as the scanner walks
            // it once per scan: cases that lead back to their switch stay
            // linear.
            if (target < size && !m_cases.Test(thread->m_btScript, target)) {
                m_cases.Set(thread->m_btScript, target);
                Branch(*thread, target, otherwise);
            }
        }
        thread->m_dwPc = otherwise;
        return Step::kNext;
    }
    (Script().*handler)(thread);
    return Step::kNext;
}

int CGather::Walk(ScriptThread* thread, uint32_t limit)
{
    // Branch and Enter recurse through here, so the depth is bounded to keep a script from
    // exhausting the native stack. The answer 0 lets the caller go on.
    if (m_depth >= kScanDepthLimit) {
        PackToolNotice("gather: branches and calls nest deeper than %d; not walked\n",
                       kScanDepthLimit);
        return 0;
    }
    ++m_depth;
    int answer = 0;
    // Taken at entry, so that work counted before this walk began does not use up its limit.
    const uint64_t begun = CAnalysisRun::WorkDone();
    for (uint32_t steps = 0;; ++steps) {
        const uint32_t pc = thread->m_dwPc;
        // A limit of 0 means none. This test comes before the bounds check, so a thread that ended
        // in the normal way gives no notice.
        if (pc == kNoPosition || (limit != 0 && pc >= limit)) {
            Script().ClearThread(thread);
            break;
        }
        uint32_t size = 0;
        // Looked up anew at each step, since a handler may have moved the thread to another
        // script.
        const uint8_t* code = Script().SlotCode(thread->m_btScript, &size);
        if (code == nullptr || pc >= size) {
            PackToolNotice("gather: offset %u lies outside script %d; the walk ends there\n", pc,
                           thread->m_btScript);
            break;
        }
        if (steps >= kScanStepLimit || CAnalysisRun::WorkDone() - begun >= kScanStepLimit) {
            PackToolNotice("gather: %u steps at %u of script %d without an end; the walk stops\n",
                           kScanStepLimit, pc, thread->m_btScript);
            break;
        }
        if (!CAnalysisRun::TakeStep(pc, thread->m_btScript)) {
            break;
        }
        const CScript::Handler handler = CScript::CommandHandler(code[pc]);
        if (handler == nullptr) {
            break;
        }
        const Step step = Command(thread, handler, code, size);
        if (step == Step::kEnd) {
            break;
        }
        if (step == Step::kEnded) {
            answer = 1;
            break;
        }
    }
    // The loop is left by break alone, which keeps this decrement paired with the increment; a
    // return inside the loop would leave the depth raised for the walks that follow.
    --m_depth;
    return answer;
}

// The part's records as paths under the root, for a list text that the
// pack step reads under the same root.
CPackList RelativeList(const CPackList& part, const std::string& root)
{
    // The same capacity as the source, so no record can be refused. File contents are not copied,
    // as a list text needs just the paths.
    CPackList relative(part.Capacity());
    for (const stListRecord& record : part.Records()) {
        stListRecord entry;
        entry.key = record.key;
        entry.path = record.path;
        // With the root "out", "out/se/a.vag" becomes "se/a.vag"; a path that does not begin with
        // the root stays as it is.
        if (!root.empty() && entry.path.rfind(root + "/", 0) == 0) {
            entry.path.erase(0, root.size() + 1);
        }
        relative.Add(std::move(entry));
    }
    return relative;
}

void StartOn(ScriptThread* thread, int slot, int function)
{
    // Callers pass a thread straight from the stack, so its fields are zeroed before EventStart
    // sets it up.
    std::memset(thread, 0, sizeof(*thread));
    Script().EventStart(thread, slot, function, CScript::kNoActor, 0);
}

} // namespace

void stPackSet::Clear()
{
    partA.Clear();
    partB.Clear();
    // Without this, code walked for one function would count as walked for the next, whose list
    // would then lack the files found there.
    visited.Clear();
}

bool MakeChrTexturePath(std::string& path, std::string& name, const std::string& root, uint32_t id)
{
    name = std::string(CGlobal::GetChrTexName(static_cast<int>(id))) + ".itc";
    const int kind = CGlobal::GetChrIdKind(id);
    const char* folder = kind == kChrKindMonster ? "monster/"
                         : kind == kChrKindApl   ? "apl/"
                                                 : "chr/";
    path = (root.empty() ? "" : root + "/") + folder + name;
    return true;
}

int GatherEventFiles(ScriptThread* thread, const uint8_t* sceneRecord, uint32_t limit,
                     stPackSet& set, bool follow, const std::string& root)
{
    // A new gatherer for each call starts with empty case marks, while the marks in the set carry
    // over from earlier calls until the set is cleared.
    CGather gather(set, sceneRecord, follow, root);
    return gather.Walk(thread, limit);
}

void MakeEventPacks(const std::string& scn, const ScenarioBuffers& buffers)
{
    const std::string root = g_aszToolArg[0];
    const std::string folder = Under(root, "cclm/map4/");
    // These are pointers into the caller's buffers, which must stay unchanged in place while the
    // run below lives.
    std::array<const std::vector<uint8_t>*, kScanSlots> slots{};
    for (int slot = 0; slot < kScanSlots; ++slot) {
        slots[slot] = &buffers[slot];
    }
    CAnalysisRun run(slots);
    HostMakeDirs(folder);
    auto set = std::make_unique<stPackSet>();
    const std::vector<uint8_t>& scene = buffers[0];
    const uint8_t* record = SceneRecordOf(scene);

    // The scenario's characters.
    if (scene.size() > kChrCount) {
        const uint32_t table = ReadLE16(scene.data() + kChrTable);
        const uint32_t count = scene[kChrCount];
        // A table at 0x100 with 3 characters needs a buffer of at least 0x10C bytes. When it does
        // not fit, no id is read and the other packs are still built.
        if (uint64_t{table} + 4u * count > scene.size()) {
            PackToolFailure("%s: the character table lies outside the scenario; no characters\n",
                            scn.c_str());
        } else {
            for (uint32_t i = 0; i < count; ++i) {
                std::string path;
                std::string name;
                MakeChrTexturePath(path, name, root, ReadLE32(scene.data() + table + 4 * i));
                AddFile(set->partA, path, name, root);
            }
        }
    }
    OutputCCLmPack(folder + scn + ".mcc", set->partA);
    set->Clear();

    int total = 0;
    for (int slot = 0; slot < CScript::kScriptSlots; ++slot) {
        total += Script().GetFunctionCount(slot);
    }
    // Ordinals count from 1, hence the extra element; index 0 stays unused.
    std::vector<uint8_t> talk(static_cast<size_t>(total) + 1, 0);
    std::vector<uint8_t> command(static_cast<size_t>(total) + 1, 0);
    // Functions named in the scene record are skipped by the talk pass and so stay unmarked, which
    // gives them list texts of their own in the second pass. Without a scene record no function
    // counts as one.
    auto isInit = [&](int slot, int function) {
        return record != nullptr &&
               ((record[kInitSlot] == slot && record[kInitSlot + 1] == function) ||
                (record[kReinitSlot] == slot && record[kReinitSlot + 1] == function));
    };

    // The talk functions, gathered together.
    int ordinal = 0;
    for (int slot = 0; slot < CScript::kScriptSlots; ++slot) {
        for (int f = 0; f < Script().GetFunctionCount(slot); ++f) {
            // Counted before any continue, because both passes must give a function the same
            // number: after 3 functions in slot 0, slot 1 begins at 4. The number indexes the
            // marks and names the list texts.
            ++ordinal;
            if (isInit(slot, f)) {
                continue;
            }
            // Tested first, so a function holding both commands is marked as command and goes
            // neither into the talk pack nor into a list text.
            if (FindScriptCommand(1, slot, f, &CScript::scp_pack_se) >= 0) {
                command[ordinal] = 1;
            } else if (FindScriptCommand(1, slot, f, &CScript::scp_talk_begin) >= 0) {
                DebugPrint("★talk_begin みっけ　Scp:%d, Func:%d\n", slot, f);
                talk[ordinal] = 1;
                ScriptThread thread;
                StartOn(&thread, slot, f);
                // The set is not cleared between talk functions, so a file that several of them
                // load is packed once.
                GatherEventFiles(&thread, record, 0, *set, false, root);
            }
        }
    }
    // Room for both parts at their fullest, so no Add is refused.
    CPackList talks(2 * kPackSetPartCapacity);
    for (const CPackList* part : {&set->partA, &set->partB}) {
        for (const stListRecord& r : part->Records()) {
            talks.Add(r);
        }
    }
    OutputCCLmPack(folder + scn + "_zz.mcz", talks);
    talks.Clear();
    set->Clear();

    // Every other function: the list texts of its event packs.
    ordinal = 0;
    for (int slot = 0; slot < CScript::kScriptSlots; ++slot) {
        for (int f = 0; f < Script().GetFunctionCount(slot); ++f) {
            ++ordinal;
            if (talk[ordinal] != 0) {
                continue;
            }
            if (command[ordinal] != 0) {
                PackToolPrint("イベント[%d]はcclm作らんよ "
                              "cclm_cmdあるよって---------------------------------\n",
                              ordinal);
                continue;
            }
            // Cleared per function, so that a list text names its function's files even when an
            // earlier list names them too.
            set->Clear();
            ScriptThread thread;
            StartOn(&thread, slot, f);
            GatherEventFiles(&thread, record, 0, *set, false, root);
            char nn[8];
            // The ordinal in base 36 with two digits: 40 is 1 * 36 + 4, so the files are
            // "<scn>u14.mcc.txt" and "<scn>u14.mce.txt".
            CYr6Calc::ToBase36(nn, static_cast<uint32_t>(ordinal), 2);
            const std::string base = folder + scn + "u" + nn;
            if (!set->partA.Empty()) {
                OutputCCLmText(base + ".mcc", RelativeList(set->partA, root));
            }
            if (!set->partB.Empty()) {
                OutputCCLmText(base + ".mce", RelativeList(set->partB, root));
            }
        }
    }
}
