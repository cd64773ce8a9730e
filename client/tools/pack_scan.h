#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/scenario/cscript.h"

struct ChrWork;
struct ObjectWork;
struct ScriptThread;

// The pack tool's analysis of scenario scripts: the game's own command
// handlers run in the engine's analysis mode (run mode 2), where they only
// step over their operands, while a scanner looks at each command first and
// records what it would load, which functions it starts and roughly when.

// Kinds of the found-command records.
constexpr uint8_t kUsedOps = 3;
constexpr uint8_t kUsedChr = 4;
constexpr uint8_t kUsedEffect = 5; // effects, sounds and used items
constexpr uint8_t kUsedPicture = 7;
constexpr uint8_t kUsedEventBegin = 8;
constexpr uint8_t kUsedBattle = 249;
constexpr uint8_t kUsedBgm = 250;
constexpr uint8_t kUsedNewScene = 251;
constexpr uint8_t kUsedCall = 252; // call, event or execute
constexpr uint8_t kUsedSwitch = 253;
constexpr uint8_t kUsedIf = 254;
constexpr uint8_t kUsedFace = 255;

// Script slots the analysis knows; the engine fills 0-5 with a scenario.
constexpr int kScanSlots = 8;
constexpr int kScanFunctions = 256;
// The size of one scenario buffer of the analysis, and the most steps one
// scan takes (one per script byte) before it gives up on a loop.
constexpr uint32_t kScenarioBufferSize = 262260;
constexpr uint32_t kScanStepLimit = kScenarioBufferSize;
// How deep scans of calls, starts and branches nest.
constexpr int kScanDepthLimit = 64;
// The most a time estimate (ms) reaches: sums stop there.
constexpr int32_t kScanTimeCap = INT32_MAX;

// One command the scanner found. Two records are the same when their time,
// slot, offset, values A and B and kind are.
struct stUsedEntry {
    int32_t time = 0;    // ms since the start of the function the analysis began with
    uint8_t slot = 0;    // script slot of the command
    uint32_t offset = 0; // of the command's opcode byte
    int32_t a = 0;
    int32_t b = 0;
    uint8_t kind = 0;
    uint32_t end = 0;     // if and switch: where the branch scan stopped
    uint8_t parallel = 0; // 1 for a function started by execute
    std::string name;     // the command's keyword, "#FACE" for a face code
};

// The records of one analysis, in the order the commands were found, with
// an index of their key fields so that the duplicate test stays cheap.
class UsedEntryList {
public:
    using const_iterator = std::vector<stUsedEntry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const stUsedEntry& operator[](size_t i) const { return m_entries[i]; }
    void clear();

    const stUsedEntry* Find(const stUsedEntry& probe) const;
    void Add(const stUsedEntry& probe);
    void SortByTime();

private:
    struct Key {
        int32_t time;
        uint8_t slot;
        uint32_t offset;
        int32_t a;
        int32_t b;
        uint8_t kind;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static Key KeyOf(const stUsedEntry& e) { return {e.time, e.slot, e.offset, e.a, e.b, e.kind}; }

    std::vector<stUsedEntry> m_entries;
    std::unordered_map<Key, size_t, KeyHash> m_index;
};

// The record equal to `probe` in the six key fields, or null.
const stUsedEntry* FindUsedEntry(const UsedEntryList& list, const stUsedEntry& probe);
// Adds the probe unless an equal record is listed.
void AddUsedEntry(UsedEntryList& list, const stUsedEntry& probe);
// Sorts by time, ascending; records of equal time keep their order.
void SortUsedEntriesByTime(UsedEntryList& list);

// A set of marks over script offsets of every slot, emptied in constant
// time: a mark is the generation that set it.
class CScanMarks {
public:
    // Forgets the own marks; the parent's stay visible.
    void Clear();
    // Marks of `parent` count as set here too (null: none).
    void SetParent(const CScanMarks* parent) { m_parent = parent; }
    bool Test(int slot, uint32_t offset) const;
    void Set(int slot, uint32_t offset);

private:
    std::array<std::vector<uint32_t>, kScanSlots> m_stamps;
    uint32_t m_generation = 1;
    const CScanMarks* m_parent = nullptr;
};

// The result of one scan: the running time estimate (in and out), where the
// scan stopped and whether it walks a branch of an if or a switch.
struct stScanResult {
    int32_t time = 0;
    uint32_t end = 0;
    uint8_t inIf = 0;
    uint8_t inSwitch = 0;
};

// The work of one analysis: the offsets of the function starts and true
// branches walked, the functions entered, the switch cases walked by the
// current top scan, and the records found.
struct stScanContext {
    CScanMarks visited;
    CScanMarks cases;
    std::array<uint8_t, kScanSlots * kScanFunctions> functions{};
    UsedEntryList used;
    int depth = 0;
    // The commands the current top scan looked at, those of the calls it
    // walked in second contexts included.
    uint64_t steps = 0;
    // The time each function called without following yields, by slot and
    // start offset: a top scan walks such a function once and gives every
    // later call of it that time.
    std::unordered_map<uint64_t, int32_t> callTimes;
    // A second context's: the context it lies over, which keeps the steps
    // and the call times of the top scan.
    stScanContext* over = nullptr;

    // The context the top scan began in.
    stScanContext& Top() { return over != nullptr ? over->Top() : *this; }
    // Forgets the marks (not the records).
    void ClearMarks();
    bool FunctionMarked(int slot, int function) const;
    void MarkFunction(int slot, int function);
};

// Walks the thread from its program counter until it stops, adding records
// to the context and the estimated time of the commands it passes to
// result.time; sets result.end. 1 when a scene change or an idle stopped it
// (or a followed call stopped so), else 0. A limit of 0 means none; a walk
// stops anyway after kScanStepLimit commands, at an offset outside its
// script, or deeper than kScanDepthLimit, with a console line.
int ScanScriptThread(ScriptThread* thread, const uint8_t* sceneRecord, uint32_t limit,
                     stScanContext& context, bool follow, stScanResult& result);

// Readies the engine for the command at `pc` of a walk, whose opcode is
// `opcode`: the command, with an if's or a switch's expression, gets a whole
// turn's work, whatever the commands before it spent, and the fault lines
// it causes are its own.
void BeginWalkCommand(uint32_t pc, uint8_t opcode);

// The offset of the n-th command (from 1) with the handler reached from
// function `function` of `slot`, walking if and switch branches; calls,
// events and starts of other functions are entered only with `follow`.
// -1 when there is none. The visited set is kept between calls.
int64_t FindScriptCommand(int n, int slot, int function, CScript::Handler handler,
                          bool follow = false);

// The analysis mode for the life of the object: the engine's run mode 2
// (message texts only walked, their faces reported), the scenario buffers
// in the script slots 0-5 (6, the system script, empty) and fresh tables of
// 128 character and object works in the save data. Everything is put back
// at the end.
class CAnalysisRun {
public:
    static constexpr int kWorks = 128;
    // The work all walks of one run may do together: a fixed share and a
    // share for each script byte. Each command looked at costs one, and the
    // work its expressions and operands took from the engine's turn besides,
    // so that a loop of long expressions costs what it takes. A file whose
    // every walk ends only at its step limit would otherwise cost that limit
    // once per function, branch and kind of walk; a run past its budget
    // stops every walk at once.
    static constexpr uint64_t kStepsFixed = 2 * uint64_t{kScenarioBufferSize};
    static constexpr uint64_t kStepsPerByte = 32;

    explicit CAnalysisRun(const std::array<const std::vector<uint8_t>*, kScanSlots>& buffers);
    ~CAnalysisRun();
    CAnalysisRun(const CAnalysisRun&) = delete;
    CAnalysisRun& operator=(const CAnalysisRun&) = delete;

    // Takes one step of the current run's budget for the command at `pc` of
    // `slot`; false (said once) when the budget is spent. True outside a run.
    static bool TakeStep(uint32_t pc, int slot);
    // Takes `units` more of the current run's budget (as much as is left):
    // the engine's work a walked command spent. Nothing outside a run.
    static void TakeWork(uint32_t units);
    // The work the current run's walks have done so far (0 outside a run): a
    // walk measures its own, with its branches and calls, against
    // kScanStepLimit as it counts its commands, so that a walk spent on a loop
    // leaves the later walks their share.
    static uint64_t WorkDone();

private:
    static CAnalysisRun* s_pCurrent;
    CAnalysisRun* m_pOuter; // the run this one lies in, if any
    uint64_t m_nStepsLeft;
    uint64_t m_nWorkDone = 0;
    // The lines the walked scripts cause go through the engine's gate.
    FaultLineScope m_faults;
    const uint8_t* m_apScript[CScript::kAllSlots];
    uint32_t m_anScriptSize[CScript::kAllSlots];
    int8_t m_cRunMode;
    uint8_t m_bScanMode;
    ChrWork* m_pChrWork;
    ObjectWork* m_pObjectWork;
    int32_t m_nChrWork;
    int32_t m_nObjectWork;
    std::vector<ChrWork> m_chr;
    std::vector<ObjectWork> m_object;
};

// The scene record of a scenario: the entry record after its 84-byte header
// (null for a shorter buffer); its bytes 60-63 name the init and re-init
// functions.
const uint8_t* SceneRecordOf(const std::vector<uint8_t>& scenario);
