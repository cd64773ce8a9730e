/*
 * Scans the functions of a scenario's scripts for faces, calls, and scene, music and battle
 * commands, and writes the result as a binary preload list and a readable text view. One analysis
 * object carries the whole run: it marks what the init functions reach, collects the idle faces,
 * then fills one table per kind of record, indexed by script slot and function. The phases must
 * run in that order, because the face lists depend on marks left by the two phases before them.
 * They share one scan context that each new function scan overwrites, so records are copied out
 * before the next scan. The finished tables go to BuildPreloadList, which computes all offsets
 * before it appends the data they point to.
 */
#include "tools/pack_subevents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "game/main/cglobal.h"
#include "game/scenario/script_thread.h"
#include "system/cyr6calc.h"
#include "system/le_bytes.h"
#include "tools/pack_list.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_file.h"
#include "tools/pack_tool_result.h"
#include "tools/pack_used_lists.h"

namespace {

// Upper limits of the idle face table: the first pass may hold 168 faces, the second 84.
constexpr size_t kFaceTableFirstPass = 168;
constexpr size_t kFaceTableSecondPass = 84;
// A face shown later than this time in its function is not an idle face; the limit itself still
// counts.
constexpr int32_t kIdleFaceTime = 1400;
constexpr int32_t kMaxFace = 9999;
// Length of the window after a battle, and also of the window at the start of a function that has
// had no battle yet.
constexpr int32_t kAfterBattle = 2800;
// Five 32-bit words: the header size itself, the idle face count and the offsets of the three
// indexes.
constexpr uint32_t kPreHeader = 20;
// Four 32-bit words: slot, function, entry count and the offset of the first entry.
constexpr uint32_t kPreIndexRow = 16;
// These four are byte positions in the scene record. The bytes there give the slot and function to
// start, so 60 is not itself a slot number.
constexpr int kInitSlot = 60;
constexpr int kInitFunction = 61;
constexpr int kReinitSlot = 62;
constexpr int kReinitFunction = 63;
constexpr int kPairs = kScanSlots * kScanFunctions;

// One list per slot and function, indexed by Pair(). An empty list means the function gets no
// index row and no section in the text view.
template <class Entry> using PerFunction = std::array<std::vector<Entry>, kPairs>;

// With no root argument the path stays relative to the current directory.
std::string ToolPath(const std::string& relative)
{
    const std::string root = g_aszToolArg[0];
    return root.empty() ? relative : root + "/" + relative;
}

// Flattens slot and function into one index, which the writers split again with / and %. The
// function must be below kScanFunctions, otherwise the index lands in the next slot's range.
int Pair(int slot, int function)
{
    return slot * kScanFunctions + function;
}

struct stFaceTime {
    int16_t face;
    uint32_t time;
};

// What a function's target loads, found once per analysis.
struct stTargetLoads {
    // The kPackFlag bits of the kinds of load commands found in the target.
    uint16_t flags = 0;
    // Bit masks built from the operands of its scp_load_anime_chip commands; LoadsOf defines the
    // mapping.
    uint32_t chips[2] = {0, 0};
};

// One analysis: the work of the three phases and the output.
class CSubEventAnalysis {
public:
    // The name and the buffers are kept by reference, so both must outlive the object. An empty
    // g_strPackToolScenaName selects the first pass, which also writes face lines and marks
    // functions called after battles.
    CSubEventAnalysis(const std::string& scn, const ScenarioBuffers& buffers)
        : m_scn(scn), m_buffers(buffers), m_firstPass(g_strPackToolScenaName.empty())
    {
    }

    // Meant for one call per object, since the face table and the marks are not reset. False when
    // an output file or an append to the face text failed.
    bool Run();

private:
    CScript& Script() { return g_pGlobal->m_Script; }
    // The functions of a slot the per-function tables hold: a table that
    // names more is cut, with a line.
    int FunctionCount(int slot)
    {
        const int count = Script().GetFunctionCount(slot);
        if (count <= kScanFunctions) {
            return count;
        }
        PackToolNotice("%s: script %d names %d functions, more than the %d the analysis holds; "
                       "the rest are not analysed\n",
                       m_scn.c_str(), slot, count, kScanFunctions);
        return kScanFunctions;
    }
    bool HasScript(int slot)
    {
        // The slot is compared first, so SlotCode is never asked for a slot the script object does
        // not have, even if kScanSlots is larger.
        uint32_t size = 0;
        return slot < CScript::kScriptSlots && Script().SlotCode(slot, &size) != nullptr;
    }
    // A fresh scan of one function in the context, its records sorted.
    void ScanFunction(int slot, int function, bool follow);
    void InitFunctions();
    void IdleFaces();
    void FaceLists();
    void Calls();
    bool AppendFaceLines(const std::vector<std::string>& lines);
    const stTargetLoads& LoadsOf(int slot, int function);
    uint8_t Conditional(const stUsedEntry& entry) const;
    bool Write();
    bool WriteTextView();

    const std::string& m_scn;
    const ScenarioBuffers& m_buffers;
    const bool m_firstPass;
    // Working area of the current scan. Its `used` list is valid only until the next ScanFunction.
    stScanContext m_context;
    stScanResult m_result;
    std::vector<stFaceTime> m_faces;
    std::array<uint8_t, kPairs> m_reached{};     // by the init functions
    std::array<uint8_t, kPairs> m_afterBattle{}; // called soon after a battle
    PerFunction<stPreFaceEntry> m_faceLists;
    PerFunction<stPreExecEntry> m_execs;
    PerFunction<stPreCommandEntry> m_commands;
    // Results of LoadsOf by Pair() index, so a function called from many places is searched once.
    std::map<int, stTargetLoads> m_loads;
    // Turns false when a face line could not be appended; the analysis goes on and Run reports it
    // at the end.
    bool m_ok = true;
};

// Clears the marks and records of the previous scan first, so the caller sees this function alone.
// The time order it leaves in `used` is relied on by the battle window in FaceLists. IdleFaces
// passes `follow` as true, FaceLists and Calls as false.
void CSubEventAnalysis::ScanFunction(int slot, int function, bool follow)
{
    m_context.ClearMarks();
    m_context.used.clear();
    m_result = stScanResult{};
    ScriptThread thread;
    std::memset(&thread, 0, sizeof(thread));
    Script().EventStart(&thread, slot, function, CScript::kNoActor, 1);
    ScanScriptThread(&thread, SceneRecordOf(m_buffers[0]), 0, m_context, follow, m_result);
    SortUsedEntriesByTime(m_context.used);
}

// Runs both functions through the same context without clearing between them, so the marks copied
// at the end cover the two together. Without a scene record m_reached stays all zero and IdleFaces
// then skips no function.
void CSubEventAnalysis::InitFunctions()
{
    const uint8_t* scene = SceneRecordOf(m_buffers[0]);
    if (scene == nullptr) {
        PackToolPrint("%s: no scene record; the init functions are not analysed\n", m_scn.c_str());
        return;
    }
    const char* lines[2] = {"Init - analyze...\n", "Reinit - analyze...\n"};
    const int at[2][2] = {{kInitSlot, kInitFunction}, {kReinitSlot, kReinitFunction}};
    for (int i = 0; i < 2; ++i) {
        PackToolPrint("%s", lines[i]);
        ScriptThread thread;
        std::memset(&thread, 0, sizeof(thread));
        Script().EventStart(&thread, scene[at[i][0]], scene[at[i][1]], CScript::kNoActor, 1);
        ScanScriptThread(&thread, scene, 0, m_context, true, m_result);
    }
    SortUsedEntriesByTime(m_context.used);
    m_context.used.clear();
    // A copy is needed because every later scan clears and reuses the context.
    m_reached = m_context.functions;
}

// Opens in append mode, so the lines of IdleFaces stay in place when FaceLists adds its own. The
// file is closed after each call, which makes a failed write show up in the result.
bool CSubEventAnalysis::AppendFaceLines(const std::vector<std::string>& lines)
{
    CToolFile file;
    if (!file.Open(ToolPath("cclm/mc1/" + m_scn + "_f.txt"), "a")) {
        return false;
    }
    for (const std::string& line : lines) {
        file.Write(line.data(), line.size());
    }
    return file.Close();
}

// Collects the faces shown early in functions the init functions do not reach, each face once. On
// the first pass it also marks the functions called shortly after a battle, which FaceLists needs
// afterwards.
void CSubEventAnalysis::IdleFaces()
{
    const size_t cap = m_firstPass ? kFaceTableFirstPass : kFaceTableSecondPass;
    for (int slot = 0; slot < kScanSlots; ++slot) {
        if (!HasScript(slot)) {
            continue;
        }
        PackToolPrint("SubEvent - analyze...\n");
        for (int f = 0; f < FunctionCount(slot); ++f) {
            if (m_reached[Pair(slot, f)] != 0) {
                continue;
            }
            ScanFunction(slot, f, true);
            const UsedEntryList& used = m_context.used;
            if (m_firstPass) {
                // Marks each non-parallel call from the battle's time up to 2800 later, both ends
                // included: a battle at 5000 covers calls from 5000 to 7800. The sum is made in 64
                // bits so a late battle cannot overflow it, and the range tests on slot and
                // function keep Pair() inside the table.
                for (const stUsedEntry& battle : used) {
                    if (battle.kind != kUsedBattle) {
                        continue;
                    }
                    for (const stUsedEntry& e : used) {
                        if (e.time >= battle.time &&
                            int64_t{e.time} <= int64_t{battle.time} + kAfterBattle &&
                            e.parallel == 0 && e.name.find("scp_call") != std::string::npos &&
                            e.a >= 0 && e.a < kScanSlots && e.b >= 0 && e.b < kScanFunctions) {
                            m_afterBattle[Pair(e.a, e.b)] = 1;
                        }
                    }
                }
            }
            for (const stUsedEntry& e : used) {
                // The upper limit of 9999 also guarantees that the number fits the 16-bit field of
                // the table.
                if (e.kind != kUsedFace || e.time > kIdleFaceTime || e.b > kMaxFace) {
                    continue;
                }
                const auto face = static_cast<int16_t>(e.b);
                // The first function that shows a face fixes its time; a later function showing it
                // earlier does not change the entry.
                if (std::any_of(m_faces.begin(), m_faces.end(),
                                [&](const stFaceTime& t) { return t.face == face; })) {
                    continue;
                }
                char name[32];
                std::snprintf(name, sizeof(name), "ka%05d.itp", e.b);
                // On the second pass a face the MC1 lists already name takes no place in the
                // smaller table.
                if (!m_firstPass && IsInMc1Lists(m_scn, name)) {
                    continue;
                }
                // A face shown at time 0 goes to the face text as well. This stands before the
                // size test, so it happens even when the table is already full.
                if (m_firstPass && e.time == 0) {
                    AddIdleFace(e.b);
                    char lines[2][64];
                    std::snprintf(lines[0], sizeof(lines[0]), "// Scp(%d), Sub(%03d), t=%d hima\n",
                                  slot, f, e.time);
                    std::snprintf(lines[1], sizeof(lines[1]), "face/ka%05d.itp\n", e.b);
                    m_ok = AppendFaceLines({lines[0], lines[1]}) && m_ok;
                }
                // Ends only this function's loop. The remaining functions are still scanned, so
                // their battle marks and time 0 faces are not lost.
                if (m_faces.size() >= cap) {
                    break;
                }
                m_faces.push_back({face, static_cast<uint32_t>(e.time)});
            }
        }
    }
    // Earliest faces first; equal times keep the order in which they were found.
    std::stable_sort(m_faces.begin(), m_faces.end(),
                     [](const stFaceTime& x, const stFaceTime& y) { return x.time < y.time; });
    m_context.used.clear();
}

// Builds the face table of every function, including those the init functions reach. On the first
// pass, faces near the start or after a battle in reached or marked functions are also written to
// the face text.
void CSubEventAnalysis::FaceLists()
{
    for (int slot = 0; slot < kScanSlots; ++slot) {
        if (!HasScript(slot)) {
            continue;
        }
        for (int f = 0; f < FunctionCount(slot); ++f) {
            ScanFunction(slot, f, false);
            std::vector<stPreFaceEntry>& list = m_faceLists[Pair(slot, f)];
            list.clear();
            const UsedEntryList& used = m_context.used;
            if (m_firstPass &&
                (m_reached[Pair(slot, f)] != 0 || m_afterBattle[Pair(slot, f)] != 0)) {
                std::vector<std::string> lines;
                // The window starts as 0 to 2800 and moves with each battle met. With faces at
                // 2000, 3000 and 12800 and a battle at 10000, the first is written, the second is
                // past 2800, and the battle raises the limit to 12800, which lets the third in.
                // This works only because the records are in time order.
                int64_t limit = kAfterBattle;
                for (const stUsedEntry& e : used) {
                    if (e.kind == kUsedBattle) {
                        limit = int64_t{e.time} + kAfterBattle;
                    }
                    if (e.kind == kUsedFace && e.b <= kMaxFace && e.time <= limit) {
                        char line[64];
                        std::snprintf(line, sizeof(line), "// Scp(%d), Sub(%03d), t=%d\n", slot, f,
                                      e.time);
                        lines.emplace_back(line);
                        std::snprintf(line, sizeof(line), "face/ka%05d.itp\n", e.b);
                        lines.emplace_back(line);
                    }
                }
                // Opening for append would create the file, so it is left alone when there is
                // nothing to add.
                if (!lines.empty()) {
                    m_ok = AppendFaceLines(lines) && m_ok;
                }
            }
            for (const stUsedEntry& e : used) {
                if (e.kind != kUsedFace || e.b > kMaxFace) {
                    continue;
                }
                const stPreFaceEntry node{static_cast<int16_t>(e.b), 0, e.offset,
                                          static_cast<uint32_t>(e.time)};
                // Only an exact repeat is dropped. The same command reached at two different times
                // gives two entries.
                const bool listed = std::any_of(list.begin(), list.end(), [&](const auto& n) {
                    return n.face == node.face && n.offset == node.offset && n.time == node.time;
                });
                if (!listed) {
                    list.push_back(node);
                }
            }
            std::stable_sort(list.begin(), list.end(),
                             [](const auto& x, const auto& y) { return x.time < y.time; });
        }
    }
    m_context.used.clear();
}

// Searches the target's code for load commands instead of scanning it, so the records in m_context
// that Calls is looping over stay untouched.
const stTargetLoads& CSubEventAnalysis::LoadsOf(int slot, int function)
{
    const auto known = m_loads.find(Pair(slot, function));
    if (known != m_loads.end()) {
        return known->second;
    }
    struct stFlagHandler {
        CScript::Handler handler;
        uint16_t flag;
    };
    // Several commands share a flag; once one of them is found, the others with that flag are not
    // searched for.
    static const stFlagHandler kFlags[] = {
        {&CScript::scp_load_chr, kPackFlagChr},
        {&CScript::scp_load_effect, kPackFlagEffect},
        {&CScript::scp_sound, kPackFlagEffect},
        {&CScript::scp_sound_load, kPackFlagEffect},
        {&CScript::scp_sound_distance, kPackFlagEffect},
        {&CScript::scp_use_item, kPackFlagEffect},
        {&CScript::scp_place_name2, kPackFlagPicture},
        {&CScript::scp_portrait_create, kPackFlagPicture},
        {&CScript::scp_load_anime_chip, kPackFlagChips},
    };
    stTargetLoads loads;
    for (const stFlagHandler& f : kFlags) {
        if ((loads.flags & f.flag) == 0 && FindScriptCommand(1, slot, function, f.handler) >= 0) {
            loads.flags |= f.flag;
        }
    }
    uint32_t size = 0;
    const uint8_t* code = Script().SlotCode(slot, &size);
    // Asks for the first, second, third and further occurrence until the search returns a negative
    // offset. A slot without code ends the loop before the first search.
    for (int n = 1; code != nullptr; ++n) {
        const int64_t at = FindScriptCommand(n, slot, function, &CScript::scp_load_anime_chip);
        if (at < 0) {
            break;
        }
        // The command byte and its two operand bytes must lie inside the code; a command cut off
        // by the end is passed over.
        if (static_cast<uint64_t>(at) + 3 > size) {
            continue;
        }
        const uint16_t v = ReadLE16(code + at + 1);
        // Values from 257 go to the second word counted from bit 0: 257 sets bit 0, 288 bit 31,
        // and 289 wraps to bit 0 again. Values 238 to 245 go to bits 16 to 23 of the first word,
        // so 240 sets bit 18. The rest use their value modulo 32 in the first word. Different
        // values can therefore share a bit.
        if (v >= 257) {
            loads.chips[1] |= 1u << ((v - 257) % 32);
        } else if (v >= 238 && v <= 245) {
            loads.chips[0] |= 1u << ((v - 222) % 32);
        } else {
            loads.chips[0] |= 1u << (v % 32);
        }
    }
    // Map elements do not move on later insertions, so the returned reference stays valid while
    // more targets are added.
    return m_loads.emplace(Pair(slot, function), loads).first->second;
}

// Tells whether the entry lies inside an if or switch of the same slot, with the end exclusive:
// for a branch from 100 to 140, offset 139 is inside and 140 is not. The slot is compared because
// offsets count within one slot's code. It reads the current scan, so it must be called before the
// next one.
uint8_t CSubEventAnalysis::Conditional(const stUsedEntry& entry) const
{
    for (const stUsedEntry& branch : m_context.used) {
        if ((branch.kind == kUsedIf || branch.kind == kUsedSwitch) && branch.slot == entry.slot &&
            branch.offset <= entry.offset && uint64_t{entry.offset} + 1 <= branch.end) {
            return 1;
        }
    }
    return 0;
}

// Fills the call table and the command table of every function from one scan each.
void CSubEventAnalysis::Calls()
{
    for (int slot = 0; slot < kScanSlots; ++slot) {
        if (!HasScript(slot)) {
            continue;
        }
        for (int f = 0; f < FunctionCount(slot); ++f) {
            ScanFunction(slot, f, false);
            std::vector<stPreExecEntry>& execs = m_execs[Pair(slot, f)];
            std::vector<stPreCommandEntry>& commands = m_commands[Pair(slot, f)];
            execs.clear();
            commands.clear();
            for (const stUsedEntry& e : m_context.used) {
                if (e.kind == kUsedCall) {
                    stPreExecEntry exec{};
                    exec.time = static_cast<uint32_t>(e.time);
                    exec.offset = e.offset;
                    exec.function = static_cast<uint16_t>(e.b);
                    exec.callerSlot = e.slot;
                    exec.slot = static_cast<uint8_t>(e.a);
                    exec.conditional = Conditional(e);
                    exec.parallel = e.parallel;
                    // A call whose target lies outside the tables is still listed, with its flags
                    // and chip masks left at zero.
                    if (e.a >= 0 && e.a < kScanSlots && e.b >= 0 && e.b < kScanFunctions) {
                        const stTargetLoads& loads = LoadsOf(e.a, e.b);
                        exec.flags = loads.flags;
                        exec.chips[0] = loads.chips[0];
                        exec.chips[1] = loads.chips[1];
                    }
                    exec.ordinal = Script().GetGlobalFunctionNo(e.a, e.b);
                    execs.push_back(exec);
                } else if (e.kind == kUsedNewScene || e.kind == kUsedBgm || e.kind == kUsedBattle) {
                    stPreCommandEntry command{};
                    command.time = static_cast<uint32_t>(e.time);
                    command.offset = e.offset;
                    command.kind = e.kind;
                    command.conditional = Conditional(e);
                    // Music keeps its number in `b`, the other two kinds in `a`. Only a new scene
                    // uses words[0], for its second value; words[1] stays zero.
                    command.param = e.kind == kUsedBgm ? e.b : e.a;
                    command.words[0] = e.kind == kUsedNewScene ? static_cast<uint16_t>(e.b) : 0;
                    commands.push_back(command);
                }
            }
            std::stable_sort(execs.begin(), execs.end(),
                             [](const auto& x, const auto& y) { return x.time < y.time; });
            std::stable_sort(commands.begin(), commands.end(),
                             [](const auto& x, const auto& y) { return x.time < y.time; });
        }
    }
    m_context.used.clear();
}

// Writes the same tables as the binary list for reading by people, plus the times of the idle
// faces, which the binary list leaves out.
bool CSubEventAnalysis::WriteTextView()
{
    CToolFile file;
    if (!file.Open(ToolPath("cclm/PreLoadMap/" + m_scn + ".txt"), "w")) {
        return false;
    }
    file.Print("▼顔：ヒマ用\n");
    for (size_t i = 0; i < m_faces.size(); ++i) {
        file.Print("    #%02d : %4d  t=%d\n", static_cast<int>(i), m_faces[i].face,
                   static_cast<int>(m_faces[i].time));
    }
    auto header = [&](int pair, size_t count) {
        file.Print(">Scp(%d), Sub(%03d) total %d ------------------------------------\n",
                   pair / kScanFunctions, pair % kScanFunctions, static_cast<int>(count));
    };
    file.Print("\n\n▼顔：サブルーチン\n");
    for (int pair = 0; pair < kPairs; ++pair) {
        if (m_faceLists[pair].empty()) {
            continue;
        }
        header(pair, m_faceLists[pair].size());
        for (const stPreFaceEntry& n : m_faceLists[pair]) {
            file.Print("    Exec(%05u) : %4d  t=%u\n", n.offset, n.face, n.time);
        }
    }
    file.Print("\n\n▼サブルーチン呼び出し\n");
    for (int pair = 0; pair < kPairs; ++pair) {
        if (m_execs[pair].empty()) {
            continue;
        }
        header(pair, m_execs[pair].size());
        for (const stPreExecEntry& e : m_execs[pair]) {
            // Each of the five low flag bits has a fixed column, so flags 0x05 give "C_L__". The
            // sixth byte is the terminating zero.
            char pack[6] = "_____";
            const char marks[5] = {'C', 'E', 'L', 'P', 'T'};
            for (int bit = 0; bit < 5; ++bit) {
                if ((e.flags & (1u << bit)) != 0) {
                    pack[bit] = marks[bit];
                }
            }
            char ordinal[8];
            CYr6Calc::ToBase36(ordinal, e.ordinal, 2);
            file.Print("    Exec(%05u) : Cmp=%d, Pack=%s, ex=%d, JmpAni=%s, JmpScp=%d, "
                       "JmpFunc=%03d, Data[0]=0x%08x, Data[1]=0x%08x, t=%u\n",
                       e.offset, e.conditional, pack, e.parallel, ordinal, e.slot, e.function,
                       e.chips[0], e.chips[1], e.time);
        }
    }
    file.Print("\n\n▼コマンド呼び出し\n");
    for (int pair = 0; pair < kPairs; ++pair) {
        if (m_commands[pair].empty()) {
            continue;
        }
        header(pair, m_commands[pair].size());
        for (const stPreCommandEntry& c : m_commands[pair]) {
            const char* name = c.kind == kUsedNewScene ? "new_scene"
                               : c.kind == kUsedBgm    ? "play_bgm "
                               : c.kind == kUsedBattle ? "battle   "
                                                       : "?????????";
            file.Print("    Exec(%05u) : Cmp=%d, Cmd=\"%s\", dwParam=%d, wParam[0]=%d, "
                       "wParam[1]=%d, t=%u\n",
                       c.offset, c.conditional, name, c.param, c.words[0], c.words[1], c.time);
        }
    }
    return file.Close();
}

// Writes the binary list, then the text view, and reports failure if either failed.
bool CSubEventAnalysis::Write()
{
    std::vector<int16_t> faces;
    for (const stFaceTime& f : m_faces) {
        faces.push_back(f.face);
    }
    const std::vector<uint8_t> list = BuildPreloadList(faces, m_faceLists, m_execs, m_commands);
    const std::string prePath = ToolPath("cclm/map4/" + m_scn + ".pre");
    CToolFile pre;
    bool ok = pre.Open(prePath, "wb");
    if (ok) {
        pre.Write(list.data(), list.size());
        ok = pre.Close();
    }
    // The call stands on the left of && so the text view is written even when the binary list
    // failed.
    ok = WriteTextView() && ok;
    const auto any = [](const auto& table) {
        return std::any_of(table.begin(), table.end(), [](const auto& v) { return !v.empty(); });
    };
    // With all four tables empty the list would hold only a header and end rows, so the file is
    // removed again. This also gets rid of a list left by an earlier run, while the text view
    // stays.
    if (faces.empty() && !any(m_faceLists) && !any(m_execs) && !any(m_commands)) {
        RemoveToolFile(prePath);
    }
    return ok;
}

bool CSubEventAnalysis::Run()
{
    std::array<const std::vector<uint8_t>*, kScanSlots> buffers{};
    for (int slot = 0; slot < kScanSlots; ++slot) {
        buffers[slot] = &m_buffers[slot];
    }
    // Made before the first phase and kept in scope until Write has returned. It is given pointers
    // to the caller's buffers, which are not copied here.
    CAnalysisRun run(buffers);
    InitFunctions();
    IdleFaces();
    FaceLists();
    Calls();
    // Write comes first so that the lists are still produced when an append to the face text
    // failed.
    return Write() && m_ok;
}

// Writes one row per non-empty function and an all-zero row as the end mark. That row cannot be
// mistaken for slot 0, function 0, because a real row has a count of at least 1. `data` enters as
// the offset of this table's first entry and leaves as that of the next table's, so the calls must
// follow the order in which the entries are appended.
template <class Entry>
void AppendIndex(std::vector<uint8_t>& out, const PerFunction<Entry>& table, uint32_t& data)
{
    for (int pair = 0; pair < kPairs; ++pair) {
        if (table[pair].empty()) {
            continue;
        }
        uint8_t row[kPreIndexRow];
        WriteLE32(row, static_cast<uint32_t>(pair / kScanFunctions));
        WriteLE32(row + 4, static_cast<uint32_t>(pair % kScanFunctions));
        WriteLE32(row + 8, static_cast<uint32_t>(table[pair].size()));
        WriteLE32(row + 12, data);
        out.insert(out.end(), row, row + kPreIndexRow);
        // Holds only while AppendEntry writes exactly sizeof(Entry) bytes for each entry.
        data += static_cast<uint32_t>(table[pair].size() * sizeof(Entry));
    }
    out.insert(out.end(), kPreIndexRow, 0);
}

// Number of rows AppendIndex will write for the table, without its end row.
size_t Rows(const auto& table)
{
    return static_cast<size_t>(
        std::count_if(table.begin(), table.end(), [](const auto& v) { return !v.empty(); }));
}

// The three overloads write each field in little-endian order at its place in the struct. The
// buffer starts zeroed, so padding bytes come out as zero instead of leftover memory, and the
// output is the same on each run.
void AppendEntry(std::vector<uint8_t>& out, const stPreFaceEntry& e)
{
    uint8_t b[sizeof(stPreFaceEntry)] = {};
    WriteLE16(b, static_cast<uint16_t>(e.face));
    WriteLE32(b + offsetof(stPreFaceEntry, offset), e.offset);
    WriteLE32(b + offsetof(stPreFaceEntry, time), e.time);
    out.insert(out.end(), b, b + sizeof(b));
}

void AppendEntry(std::vector<uint8_t>& out, const stPreExecEntry& e)
{
    uint8_t b[sizeof(stPreExecEntry)] = {};
    WriteLE32(b, e.time);
    WriteLE32(b + offsetof(stPreExecEntry, offset), e.offset);
    WriteLE16(b + offsetof(stPreExecEntry, function), e.function);
    b[offsetof(stPreExecEntry, callerSlot)] = e.callerSlot;
    b[offsetof(stPreExecEntry, slot)] = e.slot;
    b[offsetof(stPreExecEntry, conditional)] = e.conditional;
    b[offsetof(stPreExecEntry, parallel)] = e.parallel;
    WriteLE16(b + offsetof(stPreExecEntry, flags), e.flags);
    WriteLE16(b + offsetof(stPreExecEntry, ordinal), e.ordinal);
    // The two chip masks lie one after the other, the second 4 bytes on.
    WriteLE32(b + offsetof(stPreExecEntry, chips), e.chips[0]);
    WriteLE32(b + offsetof(stPreExecEntry, chips) + 4, e.chips[1]);
    out.insert(out.end(), b, b + sizeof(b));
}

void AppendEntry(std::vector<uint8_t>& out, const stPreCommandEntry& e)
{
    uint8_t b[sizeof(stPreCommandEntry)] = {};
    WriteLE32(b, e.time);
    WriteLE32(b + offsetof(stPreCommandEntry, offset), e.offset);
    b[offsetof(stPreCommandEntry, kind)] = e.kind;
    b[offsetof(stPreCommandEntry, conditional)] = e.conditional;
    WriteLE32(b + offsetof(stPreCommandEntry, param), static_cast<uint32_t>(e.param));
    WriteLE16(b + offsetof(stPreCommandEntry, words), e.words[0]);
    WriteLE16(b + offsetof(stPreCommandEntry, words) + 2, e.words[1]);
    out.insert(out.end(), b, b + sizeof(b));
}

// Walks the table in the same index order as AppendIndex, which is what makes the row offsets
// point to the right entries.
template <class Entry>
void AppendEntries(std::vector<uint8_t>& out, const PerFunction<Entry>& table)
{
    for (const std::vector<Entry>& entries : table) {
        for (const Entry& e : entries) {
            AppendEntry(out, e);
        }
    }
}

} // namespace

// Lays out header, idle faces, three indexes and then the entries of the three tables, with
// offsets counted from the start of the list. The per-function tables must already be sorted, as
// their order is kept.
std::vector<uint8_t> BuildPreloadList(const std::vector<int16_t>& idleFaces,
                                      const PerFunction<stPreFaceEntry>& faces,
                                      const PerFunction<stPreExecEntry>& execs,
                                      const PerFunction<stPreCommandEntry>& commands)
{
    std::vector<uint8_t> out(kPreHeader, 0);
    WriteLE32(out.data(), kPreHeader);
    WriteLE32(out.data() + 4, static_cast<uint32_t>(idleFaces.size()));
    for (int16_t face : idleFaces) {
        out.push_back(static_cast<uint8_t>(face & 0xFF));
        out.push_back(static_cast<uint8_t>((face >> 8) & 0xFF));
    }
    // An odd number of 16-bit faces is filled up with two zero bytes, so the indexes start on a
    // multiple of 4. The count in the header does not include this filler.
    if (idleFaces.size() % 2 != 0) {
        out.insert(out.end(), 2, 0);
    }
    // Each index takes its rows plus one end row. With 3 idle faces the face index is at 20 + 6 +
    // 2 = 28; 2 face rows put the call index at 28 + 48 = 76, and no call rows put the command
    // index at 92.
    const auto faceIndex = static_cast<uint32_t>(out.size());
    const auto execIndex = static_cast<uint32_t>(faceIndex + kPreIndexRow * (Rows(faces) + 1));
    const auto commandIndex = static_cast<uint32_t>(execIndex + kPreIndexRow * (Rows(execs) + 1));
    WriteLE32(out.data() + 8, faceIndex);
    WriteLE32(out.data() + 12, execIndex);
    WriteLE32(out.data() + 16, commandIndex);
    // The 3 counts the end rows. Continuing the example with 1 command row, the entries start at
    // 28 + 16 * 6 = 124, just behind the command index.
    uint32_t data = static_cast<uint32_t>(
        faceIndex + kPreIndexRow * (Rows(faces) + Rows(execs) + Rows(commands) + 3));
    // The order faces, calls, commands must be the same here, in the offsets above and in the
    // entries below; changing one alone makes the rows point to the wrong data.
    AppendIndex(out, faces, data);
    AppendIndex(out, execs, data);
    AppendIndex(out, commands, data);
    AppendEntries(out, faces);
    AppendEntries(out, execs);
    AppendEntries(out, commands);
    return out;
}

bool AnalyzeSubEvents(const std::string& scn, const ScenarioBuffers& buffers)
{
    // The object contains several arrays of kPairs elements, so it is created on the heap to spare
    // the stack.
    auto analysis = std::make_unique<CSubEventAnalysis>(scn, buffers);
    return analysis->Run();
}
