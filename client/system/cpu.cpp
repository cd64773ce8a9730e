#include "system/cpu.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "system/bit_table.h"

int32_t CPU::sm_init = 0;
CHeapArena CPU::sm_heap;
CHeapArena CPU::sm_volaheap;
CHeapLock CPU::sm_heaplock;
char CPU::sm_tagname[kTagCount][kTagLength];
int32_t CPU::sm_tagsize[kTagCount];
void* CPU::sm_tagptr[kTagCount];
uint8_t CPU::sm_tagmark[kTagCount];
int32_t CPU::sm_totalsize = 0;
int32_t CPU::sm_totalcount = 0;
int32_t CPU::sm_preload = 0;
std::atomic<int32_t> CPU::sm_isdraw{0};
CMemCompaction CPU::sm_memcomp;

namespace {

// One bit per tag-table entry, set while the entry is in use, and above them
// one bit per word of entries that has a free one, so that the first free
// entry from a block's home entry is found in a few word reads however long
// the run of entries in use that starts there.
constexpr int32_t kTagWords = CPU::kTagCount / 64;
constexpr int32_t kOpenWords = kTagWords / 64;
static_assert(CPU::kTagCount % 4096 == 0);
uint64_t g_tagUsed[kTagWords];
uint64_t g_tagOpen[kOpenWords];

// Division of the home-entry formula by twice the arena's span, done as a
// multiplication: floor(n * multiplier / 2^shift) = floor(n / divisor) for
// every n below 2^kHomeBits (the multiplier is divisor's reciprocal rounded
// up, with shift = kHomeBits + ceil(log2 divisor) bits of precision). Set
// with the arena.
constexpr int kHomeBits = 48;
struct stHomeDivision {
    uint64_t divisor = 1;
    uint64_t multiplier = 1;
    int shift = 0;
};
stHomeDivision g_home;

void SetHomeDivision(uint64_t span)
{
    g_home.divisor = 2 * span;
    g_home.shift = kHomeBits + std::bit_width(g_home.divisor - 1);
    unsigned __int128 power = static_cast<unsigned __int128>(1) << g_home.shift;
    g_home.multiplier = static_cast<uint64_t>((power + g_home.divisor - 1) / g_home.divisor);
}

void ClearTagUse()
{
    std::memset(g_tagUsed, 0, sizeof(g_tagUsed));
    std::memset(g_tagOpen, 0xFF, sizeof(g_tagOpen));
}

void MarkTagUsed(int32_t entry)
{
    uint64_t& word = g_tagUsed[entry >> 6];
    word |= uint64_t{1} << (entry & 63);
    if (word == ~uint64_t{0}) {
        BitClear(g_tagOpen, entry >> 6);
    }
}

void MarkTagFree(int32_t entry)
{
    BitClear(g_tagUsed, entry);
    BitSet(g_tagOpen, entry >> 6);
}

// The first free entry from `home` upward, wrapping to 0; -1 when none.
int32_t FirstFreeTag(int32_t home)
{
    int32_t word = home >> 6;
    uint64_t free = ~g_tagUsed[word] & (~uint64_t{0} << (home & 63));
    if (free != 0) {
        return word * 64 + std::countr_zero(free);
    }
    // The home word has free entries only below `home`, if any: those come
    // last, after every word above it and those from 0 up.
    int32_t open = BitNextSet(g_tagOpen, kTagWords, word + 1);
    if (open < 0) {
        open = BitNextSet(g_tagOpen, kTagWords, 0);
    }
    if (open < 0) {
        return -1;
    }
    return open * 64 + std::countr_zero(~g_tagUsed[open]);
}

} // namespace

int CPU::Init(int32_t arenaSize)
{
    std::fputs("//----------------------------------------------//\n", stdout);
    std::fputs("//                                              //\n", stdout);
    std::fputs("// VantryCoreSystem Init                      //\n", stdout);
    std::fflush(stdout);
    Print("CPU Init \n");
    if (sm_init == 1) {
        return 0;
    }

    sm_mainthread = ThreadNumber();
    sm_volaheap.Release();
    std::memset(sm_tagmark, 0, sizeof(sm_tagmark));
    if (!sm_heap.Init(arenaSize)) {
        return 0;
    }
    SetHomeDivision(
        static_cast<uint64_t>(reinterpret_cast<uint8_t*>(sm_heap.m_end) - sm_heap.m_base));
    sm_init = 1;

    std::memset(sm_tagptr, 0, sizeof(sm_tagptr));
    ClearTagUse();
    std::memset(sm_tagsize, 0, sizeof(sm_tagsize));
    for (auto& name : sm_tagname) {
        name[0] = '\0';
    }
    sm_totalsize = 0;
    sm_totalcount = 0;

    if (!sm_memcomp.Init(kHandleCount, &sm_heap, "sm_memcomp")) {
        Print("CPU Init: no room for the movable-block handles\n");
        sm_heap.Release();
        sm_init = 0;
        return 0;
    }
    sm_memcomp.m_onmove = FollowMovedBlock;
    sm_preload = 1;
    return 1;
}

int CPU::End()
{
    if (sm_init == 0) {
        return 0;
    }
    sm_memcomp.Release();
    HeapHold hold;
    sm_heap.Release();
    // Cleared so that a stray New or Del after shutdown is refused and the
    // core can be started again.
    sm_init = 0;
    return 1;
}

int32_t CPU::HomeEntry(const void* payload)
{
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    uint64_t span =
        static_cast<uint64_t>(reinterpret_cast<uint8_t*>(sm_heap.m_end) - sm_heap.m_base);
    uint64_t offset = p > sm_heap.m_base ? static_cast<uint64_t>(p - sm_heap.m_base) : 0;
    if (offset < span) {
        // floor(offset / span * count + 0.5) = floor(n / d) with the whole
        // numbers n (below 2^48, as the span is below 2^31) and d = 2 * span,
        // divided with the multiplier. The quotient in doubles is within
        // 2^-36 of the exact value and every fraction n / d that is not whole
        // lies at least 2^-32 from a whole number, so both floors agree
        // unless d divides n; then the doubles decide.
        uint64_t n = offset * (2 * kTagCount) + span;
        auto home = static_cast<uint64_t>((static_cast<unsigned __int128>(n) * g_home.multiplier) >>
                                          g_home.shift);
        if (n != home * g_home.divisor) {
            return home >= kTagCount ? 0 : static_cast<int32_t>(home);
        }
    }
    // The value is at least 0.5, so truncation is the floor.
    auto home = static_cast<int64_t>(
        static_cast<double>(offset) / static_cast<double>(span) * kTagCount + 0.5);
    return home >= kTagCount ? 0 : static_cast<int32_t>(home);
}

// The tag-table entry that holds `payload`, or -1.
int32_t CPU::FindEntry(const void* payload)
{
    // A block New handed out keeps its entry + 1 in the header's unused
    // free-list word. The pointer may lie inside a block, so that word can be
    // anyone's payload: it counts only when it names an entry that holds
    // this very pointer.
    uint32_t kept = CHeapArena::TagWordOf(CHeapArena::HeaderOf(payload)) - 1u;
    if (kept < static_cast<uint32_t>(kTagCount) && sm_tagptr[kept] == payload) {
        return static_cast<int32_t>(kept);
    }
    int32_t entry = HomeEntry(payload);
    for (int32_t probe = 0; probe < kTagCount; ++probe) {
        if (sm_tagptr[entry] == payload) {
            return entry;
        }
        entry = entry + 1 == kTagCount ? 0 : entry + 1;
    }
    return -1;
}

void* CPU::New(int32_t size, const char* tag, int32_t placement, void* address, int32_t preferFront,
               int32_t* index)
{
    if (sm_init == 0 || size == 0 ||
        static_cast<uint32_t>(size) > static_cast<uint32_t>(kMaxNewSize)) {
        return nullptr;
    }
    HeapHold hold;
    void* payload = nullptr;
    switch (placement) {
    case kPlaceGeneral:
        payload = sm_heap.AllocFirstFit(size, preferFront);
        break;
    case kPlaceBack:
        payload = sm_heap.AllocBack(size);
        break;
    case kPlaceFront:
        payload = sm_heap.AllocFront(size, address);
        break;
    default:
        break;
    }
    if (payload == nullptr) {
        return nullptr;
    }

    int32_t entry = FirstFreeTag(HomeEntry(payload));
    if (entry < 0) {
        Print("CPU::New: the tag table is full; \"%.15s\" (%d bytes) refused\n",
              tag != nullptr ? tag : "noname", size);
        sm_heap.Free(payload);
        return nullptr;
    }

    // Tags are short: a byte loop beats the library calls' set-up.
    const char* name = tag != nullptr ? tag : "noname";
    char* stored = sm_tagname[entry];
    int32_t length = 0;
    for (; length < kTagLength - 1 && name[length] != '\0'; ++length) {
        stored[length] = name[length];
    }
    stored[length] = '\0';
    sm_tagsize[entry] = size;
    sm_tagptr[entry] = payload;
    MarkTagUsed(entry);
    sm_totalsize += size;
    sm_totalcount += 1;
    CHeapArena::SetTagWord(CHeapArena::HeaderOf(payload), static_cast<uint32_t>(entry) + 1);
    if (index != nullptr) {
        *index = entry;
    }
    return payload;
}

void* CPU::NewBack(int32_t size, const char* tag)
{
    return New(size, tag, kPlaceBack, nullptr, 1, nullptr);
}

void* CPU::NewFront(int32_t size, const char* tag, void* address)
{
    return New(size, tag, kPlaceFront, address, 1, nullptr);
}

void CPU::Del(void* pointer)
{
    if (sm_init == 0) {
        return;
    }
    HeapHold hold;
    if (pointer == nullptr) {
        Print("CPU::Del: null pointer\n");
        return;
    }
    if (!sm_heap.IsPayloadAddress(pointer)) {
        Print("CPU::Del: %p is not a block of the arena; refused\n", pointer);
        return;
    }
    int32_t entry = FindEntry(pointer);
    if (entry < 0) {
        Print("CPU::Del: %p has no tag-table entry; refused\n", pointer);
        return;
    }
    if (CHeapArena::UseOf(CHeapArena::HeaderOf(pointer)) != 1) {
        Print("CPU::Del: block %p (\"%s\") is not in use; refused\n", pointer, sm_tagname[entry]);
        return;
    }
    sm_tagptr[entry] = nullptr;
    MarkTagFree(entry);
    sm_totalsize -= sm_tagsize[entry];
    sm_totalcount -= 1;
    sm_heap.Free(pointer);
}

void CPU::LeakMark(int32_t bit)
{
    if (bit < 0 || bit > 7) {
        return;
    }
    HeapHold hold;
    for (int32_t i = 0; i < kTagCount; ++i) {
        if (sm_tagptr[i] != nullptr) {
            sm_tagmark[i] |= static_cast<uint8_t>(1u << bit);
        }
    }
}

bool CPU::LeakCheck(int32_t bit)
{
    if (bit < 0 || bit > 7) {
        return false;
    }
    HeapHold hold;
    bool found = false;
    for (int32_t i = 0; i < kTagCount; ++i) {
        if (sm_tagptr[i] != nullptr && sm_tagname[i][0] != '#' &&
            (sm_tagmark[i] & (1u << bit)) == 0) {
            PrintLv(2, "Leak \"%s\"\n", sm_tagname[i]);
            found = true;
        }
    }
    return found;
}
