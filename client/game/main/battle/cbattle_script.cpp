// The battle's action-script records: loading the common and the battle's own
// scripts, starting functions of an actor's or a system record, and the small
// queries the scripts and the AI ask of the battle.
#include <cstring>
#include <iterator>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kSystemScriptId = 0x190000;
constexpr uint32_t kSystem2ScriptId = 0x190001;
constexpr uint32_t kHeaderBytes = 6;
constexpr uint32_t kPairBytes = 16;
constexpr uint32_t kTextureListAt = 6;
constexpr uint32_t kTextureEntryBytes = 8;
constexpr int kMaxTextures = 10;
constexpr uint16_t kNoFunction = 0xFFFF;
constexpr uint8_t kRedirectOp = 0xAF;
constexpr uint32_t kRedirectBase = 400;
constexpr int32_t kOwnActionBase = 1000;
constexpr uint32_t kMagicCostAt = 16;
constexpr int kPartySlotCount = 8;
constexpr int kActingActors = 16;

// What is wrong with the header of a script of `length` bytes, or null when
// its offsets all lie inside: function table, pair block, link block and the
// texture list (at most ten entries, then its end mark).
const char* CheckScriptHeader(const uint8_t* data, uint32_t length)
{
    // Must come first: the three reads below need six bytes.
    if (length < kHeaderBytes) {
        return "shorter than its header";
    }
    const uint32_t table = ReadLE16(data);
    const uint32_t pairs = ReadLE16(data + 2);
    const uint32_t link = ReadLE16(data + 4);
    // Room for at least one 16-bit entry is demanded. An offset below 6 would point into the
    // header itself.
    if (table < kHeaderBytes || table + 2 > length) {
        return "function table past the end";
    }
    if (pairs < kHeaderBytes || pairs + kPairBytes > length) {
        return "pair block past the end";
    }
    // A link offset of 0 means that the script has no link block, so it passes unchecked.
    if (link != 0 && (link < kHeaderBytes || link >= length)) {
        return "link block past the end";
    }
    // Entries are 8 bytes apart and the list ends at a 32-bit word of all ones. With ten textures
    // the mark sits at 6 + 8 * 10 = 86, so 90 bytes are needed. The loop ends by the eleventh look
    // at the latest.
    for (int i = 0;; ++i) {
        const uint32_t at = kTextureListAt + kTextureEntryBytes * static_cast<uint32_t>(i);
        if (at + 4 > length) {
            return "texture list past the end";
        }
        if (ReadLE32(data + at) == 0xFFFFFFFFu) {
            return nullptr;
        }
        if (i == kMaxTextures) {
            return "more than ten textures";
        }
    }
}

} // namespace

// Reads at most kScriptRecordBytes into the record and keeps them if the header holds up. Any
// failure leaves a length of 0, which makes FindFunction reject every function. The record's
// threads are not touched here; ClearScriptRecord resets them.
bool CBattle::LoadScriptRecord(int32_t record, uint32_t id)
{
    BtScriptRecord& r = m_aScript[record];
    int32_t bytes = 0;
    if (DataLoad(r.m_abyData, id, static_cast<int32_t>(kScriptRecordBytes), &bytes) == 0) {
        r.m_dwLength = 0;
        return false;
    }
    r.m_dwLength = static_cast<uint32_t>(bytes);
    const char* fault = CheckScriptHeader(r.m_abyData, r.m_dwLength);
    if (fault != nullptr) {
        DebugPrint("CBattle: action script %x (%d bytes): %s; not loaded\n", id, bytes, fault);
        // The bytes go as well as the length, because StartChrScript judges a record empty by its
        // first byte.
        std::memset(r.m_abyData, 0, sizeof(r.m_abyData));
        r.m_dwLength = 0;
        return false;
    }
    return true;
}

// Returns 1 even if a script failed to load; later starts on that record are then logged and run
// nothing.
int32_t CBattle::LoadCommonScripts()
{
    LoadScriptRecord(kRecordCommon, kSystemScriptId);
    LoadScriptRecord(kRecordSystem2, kSystem2ScriptId);
    return 1;
}

int32_t CBattle::LoadBattleScript()
{
    // Id 0 means a battle without a script of its own. The record then keeps its former contents,
    // and StartBattleFunc tests the same id so that they are not started.
    if (m_dwScriptId != 0) {
        LoadScriptRecord(kRecordBattle, m_dwScriptId);
    }
    return 1;
}

void CBattle::ClearScriptRecord(int32_t record)
{
    BtScriptRecord& r = m_aScript[record];
    // Nothing past the loaded bytes is read: only they are cleared, so a
    // script that clears the same record in a loop costs no more than it.
    std::memset(r.m_abyData, 0, r.Length());
    // Has to follow the memset, which takes its size from the length.
    r.m_dwLength = 0;
    for (BtScriptThread& thread : r.m_aThread) {
        thread = BtScriptThread{};
    }
}

void CBattle::ClearScriptRecords()
{
    for (int r = 0; r < kScriptRecords; ++r) {
        ClearScriptRecord(r);
    }
}

// The code offset of `function` in `record`, when both its table entry and
// its code lie inside the loaded bytes.
static bool FindFunction(const BtScriptRecord& r, int32_t function, uint16_t* start)
{
    // The sign is tested before the cast, which would turn -1 into a huge table index. A start
    // equal to the length is already outside, so a record of length 0 has no functions.
    return function >= 0 && r.FunctionStart(static_cast<uint32_t>(function), start) &&
           *start < r.Length();
}

// Starts a function from the actor's own record, whose index is the actor's number. A missing
// actor, an empty slot, function -1 and an empty record all return silently; a number without a
// record or a function that is not in it is logged.
void CBattle::StartChrScript(BtChrWork* actor, int32_t function, int32_t flag, int32_t thread)
{
    if (actor == nullptr || actor->IsEmptySlot() || function == -1) {
        return;
    }
    const uint8_t no = ActorNo(actor);
    // The records from kRecordCommon up belong to the system and the battle, so an actor number
    // that high must not index them.
    if (no >= kRecordCommon) {
        DebugPrint("CBattle::StartChrScript: actor %u has no script record; function %d not "
                   "started\n",
                   no, function);
        return;
    }
    const BtScriptRecord& r = m_aScript[no];
    if (r.m_abyData[0] == 0) {
        return;
    }
    uint16_t start = 0;
    if (!FindFunction(r, function, &start)) {
        DebugPrint("CBattle::StartChrScript: actor %u has no function %d in its %u bytes\n", no,
                   function, r.Length());
        return;
    }
    StartScriptFunc(actor, no, function, flag, thread);
}

// Points thread `thread` of `record` at `function` and runs the record's
// threads; a missing function or thread is logged and starts nothing.
static void StartRecordFunc(CBattle& battle, BtChrWork* actor, int32_t record, int32_t function,
                            int32_t thread, const char* name)
{
    BtScriptRecord& r = battle.m_aScript[record];
    uint16_t start = 0;
    // The bounds of the thread are checked before it is used as an index into m_aThread.
    if (thread < 0 || thread >= kScriptThreads || !FindFunction(r, function, &start)) {
        DebugPrint("%s: no function %d on thread %d in the record's %u bytes\n", name, function,
                   thread, r.Length());
        return;
    }
    // Whatever the thread was running is overwritten: base and instruction pointer name the new
    // record, and the call and byte-id stacks are emptied so that no return address of the old
    // function survives.
    BtScriptThread& t = r.m_aThread[thread];
    t.m_Base = {static_cast<uint32_t>(record), 0};
    t.m_Ip = {static_cast<uint32_t>(record), start};
    t.m_byFlags = kThreadRunning;
    t.m_Calls.Clear();
    ClearByteIdStack(&t.m_ByteIds);
    // The threads run within this call, so the caller must have its own state ready before
    // starting a function.
    battle.RunChrScripts(actor, record);
}

void CBattle::StartSystemFunc(BtChrWork* actor, int32_t function, int32_t thread)
{
    StartRecordFunc(*this, actor, kRecordCommon, function, thread, "CBattle::StartSystemFunc");
}

void CBattle::StartSystem2Func(BtChrWork* actor, int32_t function, int32_t thread)
{
    StartRecordFunc(*this, actor, kRecordSystem2, function, thread, "CBattle::StartSystem2Func");
}

void CBattle::StartBattleFunc(BtChrWork* actor, int32_t function, int32_t thread)
{
    if (m_dwScriptId == 0) {
        return;
    }
    const BtScriptRecord& r = m_aScript[kRecordBattle];
    uint16_t entry = 0;
    // A table entry of 0xFFFF marks a function that this battle leaves out, which is normal and
    // returns without a log line. Other misses fall through to StartRecordFunc and are logged
    // there.
    if (function >= 0 && r.FunctionStart(static_cast<uint32_t>(function), &entry) &&
        entry == kNoFunction) {
        return;
    }
    StartRecordFunc(*this, actor, kRecordBattle, function, thread, "CBattle::StartBattleFunc");
}

// Follows one redirect in the second system script. Id 412 looks up function 12; if its code
// starts with the redirect opcode and the 16-bit word after it is 450, the result is 50. Anything
// else gives 0xFFFF, meaning no redirect.
uint16_t CBattle::GetSystemRedirect(uint32_t id) const
{
    if (id < kRedirectBase) {
        return kNoFunction;
    }
    const BtScriptRecord& r = m_aScript[kRecordSystem2];
    uint16_t start = 0;
    if (!r.FunctionStart(id - kRedirectBase, &start)) {
        DebugPrint("CBattle::GetSystemRedirect: %u lies past the system script's table\n", id);
        return kNoFunction;
    }
    uint16_t target = 0;
    if (start >= r.Length() || r.m_abyData[start] != kRedirectOp ||
        !r.Read16(start + 1u, &target) || target < kRedirectBase) {
        // A target below 400 is refused before the subtraction, which would otherwise wrap round
        // in 16 bits.
        return kNoFunction;
    }
    return static_cast<uint16_t>(target - kRedirectBase);
}

// Kind 2 is paid in EP, kinds 3 and 4 in CP, and other kinds cost nothing here. Having exactly the
// cost is enough.
bool CBattle::CanAffordAction(const BtChrWork* actor, int32_t kind, int32_t id) const
{
    if (kind != 2 && kind != 3 && kind != 4) {
        return true;
    }
    const uint8_t* record = GetMagicData(actor, id);
    if (record == nullptr) {
        DebugPrint("CBattle::CanAffordAction: no record of action %d; not affordable\n", id);
        return false;
    }
    // The cost word is signed, so 0xFFFF reads as -1 rather than 65535.
    const int32_t cost = static_cast<int16_t>(ReadLE16(record + kMagicCostAt));
    if (kind == 2) {
        // The item code may change an EP cost for this actor; without it the cost from the record
        // stands.
        const int32_t ep =
            m_pItemProc != nullptr ? m_pItemProc->CalcQuartzBonus(ActorNo(actor), cost) : cost;
        return actor->m_Status.m_wEP >= ep;
    }
    return actor->m_Status.m_wCP >= cost;
}

// Returns null once the index has passed the actor's target count, or when the stored number is no
// actor slot, as with a marker for no target. Callers have to test for that.
BtChrWork* CBattle::GetCurrentHitTarget(BtChrWork* actor)
{
    // The index is held against the array size too, so a count larger than the array cannot lead
    // to a read past its end.
    if (actor->m_nTargetIndex >= actor->m_nTargetCount ||
        actor->m_nTargetIndex >= std::size(actor->m_awTarget)) {
        return nullptr;
    }
    const uint16_t target = actor->m_awTarget[actor->m_nTargetIndex];
    return target < kActors ? &m_aChrWork[target] : nullptr;
}

bool CBattle::IsPartySlot(int32_t n)
{
    return n >= 0 && n < kPartySlotCount;
}

// Ids from 1000 name the actor's own actions: 1002 is text 2 in its work, so a work is needed.
// Lower ids go to the item code and ignore the work. Null means that there is no text.
const char* CBattle::GetActionHelp(const BtChrWork* work, int32_t id) const
{
    if (id >= kOwnActionBase) {
        const int32_t own = id - kOwnActionBase;
        if (work == nullptr || own >= BtChrWork::kOwnMagic) {
            DebugPrint("CBattle::GetActionHelp: no own action %d\n", id);
            return nullptr;
        }
        return work->m_aaszMagicText[own];
    }
    return m_pItemProc != nullptr ? m_pItemProc->GetMagicHelp(id) : nullptr;
}

const char* CBattle::GetCurrentActionHelp(int32_t id) const
{
    // No actor is current between battles and before the first turn, when the number is -1; the
    // help is then null.
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActingActors) {
        return nullptr;
    }
    return GetActionHelp(&m_aChrWork[m_nCurrentActor], id);
}
