// Deferred actions: an algo that needs data starts only once the resources
// of its script function are in memory. The function is scanned (its
// instructions stepped over by their own handlers in scan mode) into a queue
// of packs, character textures, effect definitions and sounds with the time
// each is first needed; the loads are issued in that order and waited for.
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/item/citemproc.h"
#include "game/scenario/script_sound.h"
#include "system/ccc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Values of m_nWaitAlgo that CraftMotionIndex and the scan treat specially; a value not listed
// here falls through to the action's own record when the function is chosen.
enum : uint16_t {
    kAlgoAttack = 5,
    kAlgoCast = 6,
    kAlgoArt = 7,
    kAlgoCharge = 8,
    kAlgoItem = 11,
    kAlgoDefeat = 12,
    kAlgoChainLeader = 15,
    kAlgoCounter = 17,
    kAlgoInPlaceCraft = 18,
    kAlgoVictory = 23,
};

// Opcodes the scan gives meaning to. Any other opcode with a handler is only stepped over by
// SkipScriptOp, so an instruction that loads or uses a resource has to be listed here and handled
// in CreateWaitLoadCue.
enum : uint8_t {
    kOpEnd = 0x00,
    kOpWaitSet = 0x06,
    kOpEffectLoad = 0x12,
    kOpEffectPlay = 0x18,
    kOpEffectPlayF = 0x19,
    kOpBase = 0x1B,
    kOpCall = 0x55,
    kOpVoice = 0x62,
    kOpSePlay = 0x64,
    kOpSePlayVol = 0x65,
    kOpSePlayMiss = 0x67,
    kOpLoadChrTex = 0x6A,
    kOpCallSystem = 0x8B,
    kOpSeChannel = 0xB7,
};

constexpr uint16_t kOwnActionBase = 1000;
constexpr uint16_t kChosenAction = 0xFFFF; // a call of the action's own function
constexpr uint16_t kSystemActionBase = 400;
constexpr uint16_t kFuncSystemCall = 10;
constexpr uint32_t kCommonPackKey = 0x30190000;
constexpr uint32_t kSystem2PackKey = 0x30190001;
constexpr uint32_t kLastUsed = 0xFFFFFFFEu; // need times from here on are never used
constexpr uint32_t kStartLead = 3000;       // a sound played at once is loaded ahead
constexpr uint16_t kSoundLimit = 3000;      // effects and voices; others are not checked
constexpr int kSoundTries = 300;
constexpr int kSeList = 32;
constexpr int kSePriority = 35;
constexpr int kLoadMode = 1;
constexpr uint16_t kPackFlags = 10;
constexpr uint32_t kPhaseSecond = 0x2;
constexpr uint16_t kSlotBusy = CCC::kRequested | CCC::kLoading;

// Reads of a scanned instruction's operands, each checked against the
// record's loaded length; the first read past it fails the scan.
class ScanReader {
public:
    // `at` is the offset of the opcode byte, so operand offsets passed to the reads start at 1.
    // The record is held by reference and must outlive the reader.
    ScanReader(const BtScriptRecord& record, uint32_t at) : m_record(record), m_at(at) {}
    bool ok() const { return m_ok; }
    uint8_t U8(uint32_t offset) { return Fits(offset, 1) ? Data(offset)[0] : 0; }
    uint16_t U16(uint32_t offset) { return Fits(offset, 2) ? ReadLE16(Data(offset)) : 0; }
    uint32_t U32(uint32_t offset) { return Fits(offset, 4) ? ReadLE32(Data(offset)) : 0; }
    // The zero-ended text at `offset` into `out` (cut to `size` - 1); the
    // offset just after its zero byte, or 0 when it has none in the record.
    uint32_t Text(uint32_t offset, char* out, uint32_t size)
    {
        // Counting goes on past the cut, so the returned offset follows the real zero byte even
        // for a long name. With size 4, "abcdef" stores "abc" but returns offset + 7. A valid
        // result is at least 1, which leaves 0 free to mean failure.
        uint32_t n = 0;
        for (;; ++n) {
            if (!Fits(offset + n, 1)) {
                out[0] = '\0';
                return 0;
            }
            const uint8_t c = Data(offset + n)[0];
            if (c == 0) {
                break;
            }
            if (n + 1 < size) {
                out[n] = static_cast<char>(c);
            }
        }
        out[n + 1 < size ? n : size - 1] = '\0';
        return offset + n + 1;
    }

private:
    bool Fits(uint32_t offset, uint32_t bytes)
    {
        const uint32_t length = m_record.Length();
        // m_at is tested first because length - m_at is unsigned and would wrap. With a length of
        // 100 and m_at 98, U16(1) needs 3 bytes where 2 remain and fails. m_ok stays false
        // afterwards, so later reads return 0 and one ok() test covers several reads.
        if (m_at > length || offset + bytes > length - m_at) {
            m_ok = false;
        }
        return m_ok;
    }
    const uint8_t* Data(uint32_t offset) const { return m_record.m_abyData + m_at + offset; }

    const BtScriptRecord& m_record;
    uint32_t m_at;
    bool m_ok = true;
};

// Does not check for room: the caller must make sure that *used is below kWaitQueue. The scan does
// so before each instruction, and an instruction adds at most one entry.
BtWaitLoad* AddEntry(BtWaitLoad* queue, int* used, uint16_t kind, uint16_t id, uint32_t need)
{
    BtWaitLoad& entry = queue[(*used)++];
    entry = {};
    entry.m_wKind = kind;
    entry.m_wId = id;
    entry.m_dwNeed = need;
    entry.m_wState = BtWaitLoad::kNotIssued;
    return &entry;
}

// The newest entry of `kind` with `id`, searching backwards; null none.
BtWaitLoad* FindNewest(BtWaitLoad* queue, int used, uint16_t kind, uint16_t id)
{
    // A slot can be loaded more than once in a function. After two loads into slot 3, a play of
    // slot 3 means the second, so the search runs from the end.
    for (int i = used - 1; i >= 0; --i) {
        if (queue[i].m_wKind == kind && queue[i].m_wId == id) {
            return &queue[i];
        }
    }
    return nullptr;
}

// The first use of a loaded resource sets its need time.
void MarkUsed(BtWaitLoad* entry, uint32_t now)
{
    // A null entry means that the scan saw no load for the slot, and nothing is marked. Later uses
    // keep the earlier time, since the scan clock only moves forward from the first use.
    if (entry != nullptr && entry->m_dwNeed == BtWaitLoad::kNeverUsed) {
        entry->m_dwNeed = now;
    }
}

// The slot given here is provisional: IssueWaitLoads replaces it with the cache slot once the pack
// is requested. The need time of 0 plays no part, because packs are issued in queue order.
void AddPack(BtWaitLoad* queue, int* used, uint32_t key, uint32_t subKey, int32_t slot)
{
    BtWaitLoad* entry = AddEntry(queue, used, BtWaitLoad::kPack, 0, 0);
    entry->m_dwKey = key;
    entry->m_dwSubKey = subKey;
    entry->m_nSlot = slot;
}

bool IsOwnLoadedSound(const int16_t* loaded, int count, uint16_t id)
{
    for (int i = 0; i < count; ++i) {
        // The list holds signed values, so each is converted before the compare; without that, ids
        // from 0x8000 up would not match.
        if (static_cast<uint16_t>(loaded[i]) == id) {
            return true;
        }
    }
    return false;
}

} // namespace

// Chooses the script function to scan, in order of priority: numbers fixed by the algo, the
// actor's own move or act function, the algo's default, and last the kind in the action's record.
// kNoFunction means there is nothing to preload, and WaitLoadingDone then goes on without a scan.
uint16_t CBattle::CraftMotionIndex(const BtChrWork* actor)
{
    const uint16_t algo = static_cast<uint16_t>(m_nWaitAlgo);
    switch (algo) {
    case kAlgoVictory:
        return 8;
    case kAlgoDefeat:
        return 4;
    case kAlgoItem:
        return 10;
    default:
        break;
    }
    const uint8_t act = actor->m_byActFunc;
    // The move function comes before the act function, so a charge or cast with both set scans the
    // movement.
    if (actor->m_byMoveFunc != 0 && (algo == kAlgoCharge || algo == kAlgoCast)) {
        return actor->m_byMoveFunc;
    }
    if (act != 0 && actor->m_wActId >= kOwnActionBase) {
        return act;
    }
    switch (algo) {
    case kAlgoAttack:
        return act != 0 ? act : 5;
    case kAlgoCast:
        return 6;
    case kAlgoArt:
        return 7;
    case kAlgoCounter:
        return 15;
    case kAlgoInPlaceCraft:
    case kAlgoChainLeader:
        return act;
    default:
        break;
    }
    // What is left is decided by the first 16 bits of the action's record, which select how the
    // function number is found.
    const uint8_t* record = GetMagicData(actor, actor->m_wActId);
    if (record == nullptr) {
        return kNoFunction;
    }
    const int32_t id = actor->m_wActId;
    const int32_t chr = actor->m_wChrNo;
    switch (ReadLE16(record)) {
    case 5:
    case 6:
    case 10:
        return act;
    case 1:
        return 5;
    case 7:
        // Each character up to 9 has a block of ten ids starting at 150 + 10 * chr, mapped to
        // functions from 16 on. For character 3, id 182 gives 182 - 180 + 16 = 18.
        return chr <= 9 ? static_cast<uint16_t>(id - (150 + 10 * chr) + 16) : kNoFunction;
    case 8:
    case 9:
        // Here the blocks are five ids wide, starting at 250 + 5 * chr, with functions from 26 on.
        // For character 2, id 262 gives 262 - 260 + 26 = 28.
        return chr <= 9 ? static_cast<uint16_t>(id - (250 + 5 * chr) + 26) : kNoFunction;
    default:
        return kNoFunction;
    }
}

// Moves the thread over one instruction by running its handler with m_bDecodeOnly set, which
// relies on the handler to advance m_Ip past its operands. Returns 0 with the thread unmoved at
// the end opcode, outside the loaded script, or for an opcode without a handler.
int32_t CBattle::SkipScriptOp(BtScriptThread* thread, BtChrWork* actor)
{
    const BtScriptPos at = thread->m_Ip;
    if (at.m_nRecord >= kScriptRecords || at.m_dwOffset >= m_aScript[at.m_nRecord].Length()) {
        return 0;
    }
    const uint8_t op = m_aScript[at.m_nRecord].m_abyData[at.m_dwOffset];
    const BtScriptOp& row = kBtScriptOps[op];
    if (op == kOpEnd || row.m_pHandler == nullptr) {
        return 0;
    }
    // The earlier value is put back afterwards rather than 0, so a call made while decoding is
    // already on does not switch it off.
    const uint8_t was = m_bDecodeOnly;
    m_bDecodeOnly = 1;
    // The opcode byte is passed first, so the handler starts at its operands.
    thread->m_Ip.m_dwOffset += 1;
    (this->*row.m_pHandler)(actor, thread);
    m_bDecodeOnly = was;
    return 1;
}

// Fills the queue by walking `function` in the actor's script with a local thread, keeping a clock
// that the script's waits advance. `flags` selects which kinds are recorded. It returns 1 even
// when the scan stops early, and the entries found up to then stay in the queue.
int32_t CBattle::CreateWaitLoadCue(BtWaitLoad* queue, BtChrWork* actor, uint16_t function,
                                   uint32_t subKey, uint32_t flags)
{
    // Must come before the clearing loop, which wipes the entries and with them the effect
    // pointers still to be released.
    ReleaseQueueEffects(queue);
    for (int i = 0; i < kWaitQueue; ++i) {
        queue[i] = {};
    }
    int used = 0;
    if ((flags & kLoadPacks) != 0) {
        // Has to be the first pack in the queue: IssueWaitLoads takes the first pack entry it
        // finds as the actor's own.
        AddPack(queue, &used, actor->m_dwPackId, subKey, 0);
    }
    const uint32_t record = ActorNo(actor);
    uint16_t start = 0;
    if (record >= kRecordCommon || !m_aScript[record].FunctionStart(function, &start)) {
        DebugPrint("CreateWaitLoadCue: actor %u's script has no function %u; nothing scanned\n",
                   record, function);
        return 1;
    }
    BtScriptThread scan{};
    scan.m_Base = {record, 0};
    scan.m_Ip = {record, start};
    scan.m_byFlags = kThreadRunning;
    // The clock starts at 1 because IssueWaitLoads passes over effects and sounds whose need time
    // is 0.
    uint32_t now = 1;
    int ops = 0;
    for (;; ++ops) {
        // The limit on instructions ends the scan of a script that loops. The queue is checked
        // here so that the cases below can add their entry without checking again.
        if (used >= kWaitQueue || ops >= kScanOpsMax || !scan.IsRunning() ||
            scan.m_Ip.m_nRecord >= kScriptRecords) {
            break;
        }
        const BtScriptRecord& script = m_aScript[scan.m_Ip.m_nRecord];
        ScanReader read(script, scan.m_Ip.m_dwOffset);
        const uint8_t op = read.U8(0);
        if (!read.ok() || op == kOpEnd || op == kOpSeChannel ||
            kBtScriptOps[op].m_pHandler == nullptr) {
            break;
        }
        // Set by the cases that place the thread themselves; otherwise SkipScriptOp moves it at
        // the bottom of the loop.
        bool moved = false;
        switch (op) {
        case kOpEffectLoad:
            if ((flags & kLoadEffects) != 0) {
                const uint16_t slot = read.U16(1);
                char name[BtWaitLoad::kNameBytes];
                if (read.Text(3, name, sizeof(name)) != 0 && read.ok()) {
                    // Entered as never used until a later play instruction of the same slot sets
                    // its time.
                    BtWaitLoad* entry =
                        AddEntry(queue, &used, BtWaitLoad::kEffect, slot, BtWaitLoad::kNeverUsed);
                    std::memcpy(entry->m_szName, name, sizeof(name));
                }
            }
            break;
        case kOpEffectPlay:
            if ((flags & kLoadEffects) != 0) {
                MarkUsed(FindNewest(queue, used, BtWaitLoad::kEffect, read.U16(3)), now);
            }
            break;
        case kOpEffectPlayF:
            if ((flags & kLoadEffects) != 0) {
                char frame[BtWaitLoad::kNameBytes];
                // The slot number follows a text of varying length, so its offset is known only
                // after the text has been read.
                const uint32_t after = read.Text(3, frame, sizeof(frame));
                const uint16_t slot = after != 0 ? read.U16(after) : 0;
                if (after != 0 && read.ok()) {
                    MarkUsed(FindNewest(queue, used, BtWaitLoad::kEffect, slot), now);
                }
            }
            break;
        case kOpSePlay:
        case kOpSePlayVol:
        case kOpSePlayMiss:
        case kOpVoice:
            if ((flags & kLoadSounds) != 0) {
                const uint16_t id = read.U16(op == kOpVoice ? 2 : 1);
                if (read.ok() && FindNewest(queue, used, BtWaitLoad::kSound, id) == nullptr) {
                    // Sounds are issued with the largest need time first, so the added lead moves
                    // an opening sound to the front: at clock 1 it gets 3001 and goes out before
                    // one needed at 500. A sound already queued keeps its first entry.
                    const uint32_t lead = op == kOpSePlay && now == 1 ? kStartLead : 0;
                    AddEntry(queue, &used, BtWaitLoad::kSound, id, now + lead);
                }
            }
            break;
        case kOpLoadChrTex:
            if ((flags & kLoadChrs) != 0) {
                const uint8_t slot = read.U8(1);
                const uint32_t id = read.U32(2);
                if (read.ok()) {
                    BtWaitLoad* entry =
                        AddEntry(queue, &used, BtWaitLoad::kChrTex, slot, BtWaitLoad::kNeverUsed);
                    entry->m_dwKey = id;
                    // For character textures m_nSlot holds the kind of the id, not a cache slot. A
                    // negative kind is neither loaded nor waited for.
                    entry->m_nSlot = CGlobal::GetChrIdKind(id);
                }
            }
            break;
        case kOpBase:
            if ((flags & kLoadChrs) != 0) {
                MarkUsed(FindNewest(queue, used, BtWaitLoad::kChrTex, read.U8(2)), now);
            }
            break;
        case kOpWaitSet:
            // Waits are what advance the clock: after waits of 200 and 300, the next use is
            // recorded at 501.
            now += read.U32(1);
            break;
        case kOpCall: {
            const uint16_t number = read.U16(1);
            if (!read.ok()) {
                break;
            }
            moved = true;
            // Calls are followed only for this algo; for others the scan steps over the
            // instruction by its table length and stays in the actor's script.
            if (m_nWaitAlgo != kAlgoArt) {
                scan.m_Ip.m_dwOffset += kBtScriptOps[op].m_nLength;
                break;
            }
            uint16_t called = number;
            // The placeholder stands for the actor's current action. Ids below 1000 are function
            // numbers already, while higher ones take the number from the first two bytes of their
            // record.
            if (called == kChosenAction) {
                called = actor->m_wActId;
                if (called >= kOwnActionBase) {
                    const uint8_t* own = GetMagicData(actor, called);
                    called = own != nullptr ? ReadLE16(own) : kNoFunction;
                }
            }
            uint16_t target = 0;
            if (!m_aScript[kRecordCommon].FunctionStart(called, &target)) {
                DebugPrint("CreateWaitLoadCue: as90000 has no function %u; the scan ends\n",
                           called);
                scan.m_byFlags = 0;
                break;
            }
            // The scan jumps and keeps no return position, so what follows the call in the actor's
            // script is not scanned. The end of the common function ends the scan.
            scan.m_Base = {kRecordCommon, 0};
            scan.m_Ip = {kRecordCommon, target};
            if ((flags & kLoadPacks) != 0 && used < kWaitQueue) {
                AddPack(queue, &used, kCommonPackKey, called, 1);
            }
            break;
        }
        case kOpCallSystem:
            moved = true;
            if (function == kFuncSystemCall && actor->m_wActId >= kSystemActionBase &&
                (flags & kLoadPacks) != 0) {
                AddPack(queue, &used, kSystem2PackKey, GetSystemRedirect(actor->m_wActId), 1);
            }
            scan.m_Ip.m_dwOffset += kBtScriptOps[op].m_nLength;
            break;
        default:
            break;
        }
        // No case moves the thread after a failed read, so the position printed is still that of
        // the failing instruction.
        if (!read.ok()) {
            DebugPrint("CreateWaitLoadCue: the instruction at record %u offset 0x%x runs past "
                       "the script's %u bytes; the scan ends\n",
                       scan.m_Ip.m_nRecord, scan.m_Ip.m_dwOffset, script.Length());
            break;
        }
        if (!moved && SkipScriptOp(&scan, actor) == 0) {
            break;
        }
    }
    CDebug* debug = m_pGlobal != nullptr ? &m_pGlobal->m_Debug : nullptr;
    // A full queue is only reported and dumped. The entries in it are still used, and resources
    // needed later in the script are not waited for.
    if (used >= kWaitQueue) {
        if (debug != nullptr) {
            debug->AddMessage("BT_WAIT_LOADING_QUE_NUM 不足\n", 0);
        }
        for (int i = 0; i < kWaitQueue; ++i) {
            DebugPrint("%d [%d] [%d] [%s]\n", i, queue[i].m_wKind, queue[i].m_wId,
                       queue[i].m_szName);
        }
    } else if (ops >= kScanOpsMax && debug != nullptr) {
        debug->AddMessage("CreateWaitLoadCue : 途中で打ち切った\n", 0);
    }
    return 1;
}

// Issues the requested kinds that are still kNotIssued and moves them on, so it can be called
// again on the same queue. WaitLoadingDone calls it first for packs alone and then for the rest.
int32_t CBattle::IssueWaitLoads(BtWaitLoad* queue, uint32_t flags)
{
    CCC* cache = PackCache();
    if ((flags & kLoadPacks) != 0 && cache != nullptr) {
        for (int i = 0; i < kWaitQueue; ++i) {
            BtWaitLoad& entry = queue[i];
            if (entry.m_wKind != BtWaitLoad::kPack || entry.m_wState != BtWaitLoad::kNotIssued) {
                continue;
            }
            const auto sub = static_cast<uint16_t>(entry.m_dwSubKey);
            const bool common = entry.m_dwKey == kCommonPackKey || entry.m_dwKey == kSystem2PackKey;
            // The cache is split so that the shared packs, in slots 20 to 39, do not compete with
            // the actors' packs in 0 to 19.
            const int slot = common ? cache->PickSlot(20, 39, entry.m_dwKey, sub, 0)
                                    : cache->PickSlot(0, 19, entry.m_dwKey, sub, 0);
            const uint32_t size = cache->GetPackSize(entry.m_dwKey, sub, 0);
            // Without a slot or a size the entry stays kNotIssued, and WaitLoadingDone does not
            // wait for it.
            if (slot >= 0 && size != 0) {
                cache->Request(slot, entry.m_dwKey, sub, size, true, kPackFlags, 0);
                entry.m_nSlot = slot;
                entry.m_wState = BtWaitLoad::kIssued;
            }
        }
    }
    // The actor's own pack decides whether the sounds go to the pack
    // cache's battle list and whether effect loads wait for their sounds.
    bool packInMemory = false;
    for (int i = 0; i < kWaitQueue; ++i) {
        if (queue[i].m_wKind == BtWaitLoad::kPack) {
            packInMemory =
                cache != nullptr &&
                cache->IsOnMemory(queue[i].m_dwKey, static_cast<uint16_t>(queue[i].m_dwSubKey), 0);
            break;
        }
    }
    CEffectMngr* effects = m_pGlobal != nullptr ? &m_pGlobal->m_EffectMngr : nullptr;
    if (effects != nullptr) {
        effects->SetWaitSeLoad(packInMemory ? 0 : 1);
    }
    // A resource the scan never saw used is loaded as well, but it is marked kNotNeeded so that
    // the action does not wait for it.
    auto settle = [](BtWaitLoad& entry) {
        entry.m_wState = entry.m_dwNeed < kLastUsed ? BtWaitLoad::kIssued : BtWaitLoad::kNotNeeded;
    };
    auto noteSound = [&](uint16_t id) {
        if (packInMemory && cache != nullptr &&
            !IsOwnLoadedSound(m_anLoadedSound, m_nLoadedSounds, id)) {
            cache->AddVolatileSe(id);
        }
    };

    // Takes the entry with the smallest need time on each round, the earlier one on a tie. The
    // loop ends because settle moves the chosen entry out of kNotIssued.
    while ((flags & kLoadChrs) != 0) {
        BtWaitLoad* next = nullptr;
        for (int i = 0; i < kWaitQueue; ++i) {
            BtWaitLoad& entry = queue[i];
            if (entry.m_wKind == BtWaitLoad::kChrTex && entry.m_wState == BtWaitLoad::kNotIssued &&
                (next == nullptr || entry.m_dwNeed < next->m_dwNeed)) {
                next = &entry;
            }
        }
        if (next == nullptr) {
            break;
        }
        if (next->m_nSlot >= 0 && m_pGlobal != nullptr) {
            m_pGlobal->LoadChrTex(static_cast<int>(next->m_dwKey & 0xFFFFFF), next->m_nSlot,
                                  nullptr, 0);
        }
        settle(*next);
        DebugPrint(">> BT_WAIT_LOADING_SET : CHR %04x, %d\n", next->m_dwKey & 0xFFFF,
                   next->m_nSlot);
    }

    // Effects and sounds share one order, here with the largest need time first: 3001, then 501,
    // then 200. Entries marked as never used sort ahead of these.
    for (;;) {
        BtWaitLoad* next = nullptr;
        for (int i = 0; i < kWaitQueue; ++i) {
            BtWaitLoad& entry = queue[i];
            const bool asked = (entry.m_wKind == BtWaitLoad::kEffect && (flags & kLoadEffects)) ||
                               (entry.m_wKind == BtWaitLoad::kSound && (flags & kLoadSounds));
            if (asked && entry.m_wState == BtWaitLoad::kNotIssued && entry.m_dwNeed > 0 &&
                (next == nullptr || entry.m_dwNeed > next->m_dwNeed)) {
                next = &entry;
            }
        }
        if (next == nullptr) {
            break;
        }
        if (next->m_wKind == BtWaitLoad::kEffect) {
            // The effect's data is set and its sounds are listed only after a successful load; a
            // failed one is still settled, and a null pointer later counts as ready.
            if (effects != nullptr &&
                effects->LoadFromEffectDir(&next->m_pEffect, next->m_szName, 0, 1, 1) != 0) {
                effects->EffDataSet(next->m_pEffect);
                uint16_t sounds[kSeList] = {};
                const int32_t count = effects->GetEffSeList(next->m_szName, sounds, kSeList, 0);
                for (int32_t s = 0; s < count && s < kSeList; ++s) {
                    noteSound(sounds[s]);
                }
            }
            DebugPrint(">> BT_WAIT_LOADING_SET : EFF %s\n", next->m_szName);
        } else {
            // kLoadMode makes this call a request to load; WaitLoadingDone later polls the same id
            // with IsLoaded.
            ScriptSound::Current().SoundEffectPlay(next->m_wId, 0, kLoadMode, 100, 0, kSePriority,
                                                   0);
            noteSound(next->m_wId);
            DebugPrint(">> BT_WAIT_LOADING_SET : SE %04d\n", next->m_wId);
        }
        settle(*next);
    }
    return 1;
}

// Called repeatedly while an action is deferred; 1 means still waiting, 0 that nothing is pending
// or the action has just been started. m_nWaitState goes from 1 (scan and request packs) to 2
// (wait for packs, then for the rest) to 3 (start). Values above 3 keep reporting 1.
int32_t CBattle::WaitLoadingDone()
{
    if (m_nWaitState > 3) {
        return 1;
    }
    if (m_nWaitState == 0) {
        return 0;
    }
    if (m_nWaitState == 1) {
        BtChrWork* actor = m_pWaitActor;
        if (actor == nullptr) {
            DebugPrint("CBattle::WaitLoadingDone: a deferred start without an actor; dropped\n");
            m_nWaitState = 0;
            return 0;
        }
        uint16_t function = kNoFunction;
        if (m_nWaitAlgo == kAlgoChainLeader && CItemProc::IsItemRange330(actor->m_wActId)) {
            const BtChrWork* first = GetChainMember(0);
            // The index is taken from the waiting actor's action before `actor` is switched to the
            // first chain member, whose script is the one scanned.
            const int32_t index = ComboCraftIndex(actor->m_wActId);
            if (first != nullptr) {
                actor = &m_aChrWork[first->m_wNo];
            }
            function = index >= 0 ? static_cast<uint16_t>(index) : kNoFunction;
        } else {
            function = CraftMotionIndex(actor);
        }
        if (function == kNoFunction) {
            m_nWaitState = 3;
            return 1;
        }
        CreateWaitLoadCue(m_aWaitQueue, actor, function, MapPackId(actor, function),
                          kLoadPacks | kLoadEffects | kLoadSounds);
        m_nWaitState = 2;
        m_fWaitTime = 0.0f;
        m_dwWaitPhase = kPhaseSecond;
        // Packs go out alone because the second round checks whether the actor's own pack is in
        // memory to decide how sounds are handled.
        IssueWaitLoads(m_aWaitQueue, kLoadPacks);
    }
    if (m_nWaitState == 2) {
        // Fixed once per call, so after the timeout a single pass releases every entry that is
        // still not ready.
        const bool late = m_fWaitTime >= kWaitLoadTimeout;
        int examined = 0;
        for (int i = 0; i < kWaitQueue; ++i) {
            BtWaitLoad& entry = m_aWaitQueue[i];
            if (entry.m_wState != BtWaitLoad::kIssued) {
                continue;
            }
            ++examined;
            bool ready = true;
            switch (entry.m_wKind) {
            case BtWaitLoad::kEffect:
                ready =
                    entry.m_pEffect == nullptr || CEffectMngr::GetLoadState(entry.m_pEffect) <= 0;
                break;
            case BtWaitLoad::kChrTex:
                ready = entry.m_nSlot < 0 || m_pGlobal == nullptr ||
                        m_pGlobal->IsChrTexLoaded(static_cast<int>(entry.m_dwKey & 0xFFFF),
                                                  entry.m_nSlot) == 1;
                break;
            case BtWaitLoad::kSound:
                if (entry.m_wId < kSoundLimit) {
                    // Counted once per poll. Unready sounds are requested again on polls 4, 8, 12
                    // and so on, and at poll 300 the sound is given up and counts as ready. Ids
                    // from kSoundLimit up skip the check.
                    ++entry.m_wTries;
                    if (entry.m_wTries >= kSoundTries) {
                        DebugPrint("BT LoadSE Damepo...(%04d)\n", entry.m_wId);
                    } else {
                        const int answer = ScriptSound::Current().IsLoaded(entry.m_wId);
                        ready = answer == 1 || answer == 2;
                        if (!ready && entry.m_wTries % 4 == 0) {
                            ScriptSound::Current().SoundEffectPlay(entry.m_wId, 0, kLoadMode, 100,
                                                                   0, kSePriority, 0);
                        }
                    }
                }
                break;
            case BtWaitLoad::kPack: {
                CCC* cache = PackCache();
                // Only the end of the request is tested, so a pack that is no longer requested or
                // loading counts as ready whatever the outcome.
                ready = cache == nullptr || (cache->GetSlotState(entry.m_nSlot) & kSlotBusy) == 0;
                break;
            }
            default:
                break;
            }
            if (!ready && late) {
                DebugPrint("CBattle::WaitLoadingDone: entry %d (kind %u, id %u, \"%s\") not in "
                           "memory after %.0f ms; the action starts without waiting for it\n",
                           i, entry.m_wKind, entry.m_wId, entry.m_szName,
                           static_cast<double>(m_fWaitTime));
                ready = true;
            }
            if (!ready) {
                // The pass stops at the first entry that is not ready, so the time grows by one
                // frame per call however many entries are still waiting.
                m_fWaitTime += m_fFrameTime;
                return 1;
            }
            entry.m_wState = BtWaitLoad::kReady;
        }
        if (examined > 0) {
            DebugPrint(">> BT_WAIT_LOADING_DONE\n");
        }
        // The first time all packs are done, the other kinds are issued, the clock restarts so
        // they get the full timeout, and their first check is left to the next call.
        if ((m_dwWaitPhase & kPhaseSecond) != 0) {
            IssueWaitLoads(m_aWaitQueue, kLoadChrs | kLoadEffects | kLoadSounds);
            m_dwWaitPhase &= ~kPhaseSecond;
            m_fWaitTime = 0.0f;
            return 1;
        }
        m_nWaitState = 3;
    }
    // Undoes the setting IssueWaitLoads may have made while the actor's pack was not in memory.
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_EffectMngr.SetWaitSeLoad(0);
    }
    if (m_pWaitEndActor != nullptr) {
        ClearChrAction(m_pWaitEndActor, 0);
        m_pWaitEndActor = nullptr;
    }
    // Uses m_pWaitActor and not the local `actor`, which may have been switched to the chain's
    // first member for the scan.
    SetAlgo(static_cast<uint16_t>(m_nWaitAlgo), m_pWaitActor);
    m_nWaitState = 0;
    return 0;
}
