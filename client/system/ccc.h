#pragma once

#include <bitset>
#include <cstdint>

#include "system/cclm_image.h"

class CADR;

// The pack cache controller: 96 slots that load resource packs on request,
// register whole packs with the file layer's pack slots 5-31 so that
// CSafeFile::Open finds their entries, keep the directories of ADR archives,
// and free packs and move their blocks when memory runs short. It works only
// while the pack-mode word enables packs (bit 0x2, and per kind). Game thread
// only; every wait sleeps through PackWait.
class CCC {
public:
    static constexpr int kSlots = 96;
    static constexpr int kFileSlots = kCCLmSlots;
    static constexpr int kFirstFileSlot = 5;
    static constexpr int kPathSize = 260;
    static constexpr int kRingSize = 8;
    static constexpr int kVolatileSize = 64;
    static constexpr uint16_t kNoSound = 0xFFFF;

    // Slot states (record 0's state is the slot's).
    static constexpr uint16_t kFree = 0;
    static constexpr uint16_t kRequested = 1;
    static constexpr uint16_t kLoading = 2;
    static constexpr uint16_t kOnMemory = 4;
    static constexpr uint16_t kUnloadPending = 8;

    // Request flags the controller acts on.
    static constexpr uint16_t kRegister = 0x0001;
    static constexpr uint16_t kForced = 0x0002;
    static constexpr uint16_t kArchive = 0x0004;
    static constexpr uint16_t kClassFirst = 0x0020;
    static constexpr uint16_t kClassLast = 0x0040;
    static constexpr uint16_t kQuiet = 0x0080;
    static constexpr uint16_t kLocked = 0x0100;

    // Shortage bits of CheckMemory and MakeRoom.
    static constexpr int kShortBlock = 1; // the largest free block is short of the reserve
    static constexpr int kShortTotal = 2; // the total free memory is short
    static constexpr int kNoFit = 4;      // the load does not fit at all

    // Modes of MoveBlock and MemMove.
    static constexpr int kMoveDownViaTop = 0;
    static constexpr int kMoveUpViaBottom = 1;
    static constexpr int kMoveDown = 10;
    static constexpr int kMoveUp = 11;

    struct stRecord {
        uint32_t key;
        uint16_t subKey;
        uint8_t kind;
        uint32_t size;
        uint16_t state;
        uint16_t flags;
    };
    // The argument record of a slot's pack read, handed to the completion.
    struct stRead {
        char path[kPathSize];
        uint32_t key;
        CCLmImage** destination;
        uint16_t subKey;
        uint16_t scratch;
        uint32_t done;
        uint8_t kind;
    };
    struct stSlot {
        stRecord record[2];
        CCLmImage* image;
        CADR* archive;
        int32_t readStatus;
        uint32_t stamp;
        stRead read;
    };
    struct stFileSlot {
        CCLmImage* image;
        int32_t owner; // controller slot, -1 none
        uint32_t stamp;
    };
    // One whole-file read of the read-cache ring.
    struct stRingEntry {
        char path[kPathSize];
        uint32_t size;
        uint32_t scratch;
        int32_t secondLevel;
        int32_t status; // 0 queued, 1 reading, 2 done
    };

    // --- Requests, steps and queries (ccc.cpp) ---------------------------------------------------
    void Init();
    int Request(int slot, uint32_t key, uint16_t subKey, uint32_t size, bool doRegister,
                uint16_t flags, uint8_t kind);
    int RequestRange(int first, int last, uint32_t key, uint16_t subKey, uint16_t flags,
                     uint8_t kind, int mode);
    // The slot of the range to load into; -1 for a range outside 0-95 or
    // when every slot of it is forced or holds a registered pack.
    int PickSlot(int first, int last, uint32_t key, uint16_t subKey, uint8_t kind);
    int Step(int slot, int makeRoom);
    int Unload(int slot);
    void Clear(int blocking, uint16_t mask);
    void ClearBlocking() { Clear(1, 0); }
    int WaitSlot(int slot);
    void Touch(int slot);
    void PromoteQueued(int slot);
    // 1 in memory, 2 requested without waiting, 0 refused or not loaded.
    int RequestADRFile(int slot, const char* name, int clearCache, int wait);

    int GetSlotState(int slot) const;
    int FindSlot(uint32_t key, uint16_t subKey, uint8_t kind) const;
    int FindSlotByState(uint16_t mask, int except) const;
    bool IsOnMemory(uint32_t key, uint16_t subKey, uint8_t kind) const;
    uint32_t GetPackSize(uint32_t key, uint16_t subKey, uint8_t kind) const;
    int GetFileSlot(int slot) const;
    bool FindFileSlot(const CCLmImage* image, int slot, int* out) const;
    bool HasADR(int slot) const;
    int GetADRState(int slot) const;
    bool HasReadCacheWork() const { return m_ringRead != m_ringWrite; }
    const stRingEntry& GetRingEntry(int i) const { return m_ring[i]; }
    const stSlot& GetSlot(int slot) const { return m_slots[slot]; }
    const stFileSlot& GetFileSlotEntry(int packSlot) const { return m_fileSlots[packSlot]; }

    uint16_t GetFlags(int slot, int record) const;
    // ORs bits into each record that is not free (the callers' "Lock").
    void SetFlags(int slot, uint16_t bits);
    void ClearFlags(int slot, uint16_t bits);
    uint16_t GetFlagsByKey(uint32_t key, uint16_t subKey, uint8_t kind) const;
    void ClearFlagsByKey(uint32_t key, uint16_t subKey, uint8_t kind, uint16_t bits);

    void SetReserve(uint32_t block, uint32_t total);
    void SetLayout(int layout) { m_layout = layout; }
    int GetLayout() const { return m_layout; }
    uint32_t GetBlockReserve() const { return m_blockReserve; }
    uint32_t GetTotalReserve() const { return m_totalReserve; }
    void SetLoadingFlag();
    void ClearLoadingFlag();

    // The first pack slot of the group of a controller slot under a layout.
    static int GetFileSlotGroup(int slot, int layout);
    // Whether the pack-mode word allows a kind (and sub key).
    static bool IsKindAllowed(uint32_t packMode, uint8_t kind, uint16_t subKey);
    // The pack's path under the data root; kinds 11 and above 13 leave
    // `buffer` (kPathSize bytes) as it was.
    static char* MakePackPath(char* buffer, uint32_t key, uint16_t subKey, uint8_t kind);
    static int CCLM_callback(int ok, int bytes, int id, void* record);

    // --- Memory pressure and block moves (ccc_memory.cpp) ----------------------------------------
    void SetEnabled(int on) { m_moveLock = on != 0 ? 0 : 1; }
    int CheckMemory(uint32_t n, uint32_t block, uint32_t total) const;
    int MakeRoom(uint32_t n, uint32_t block, uint32_t total);
    int PickVictim(int first, int last) const;
    void BeginCompaction(int force, int wait);
    bool CompactStep(int force, int always, int keepPacks, int keepPool);
    void MemMove(int slot, int mode, int what, int wait);
    // Moves the block `*handle` points at (`size` bytes) and points the
    // handle at its new place; the block stays when no better place is had.
    static void MoveBlock(void** handle, const char* tag, uint32_t size, int mode);
    template <class T> static void MoveBlock(T** handle, const char* tag, uint32_t size, int mode)
    {
        MoveBlock(reinterpret_cast<void**>(handle), tag, size, mode);
    }
    void MarkMovable();
    void RestoreAfterMove();
    int GetRoomFailures() const { return m_roomFailures; }
    int GetCompactRetries() const { return m_compactRetries; }

    // --- Read-cache ring and volatile sound list (ccc_readcache.cpp) -----------------------------
    // The read-ahead call does nothing here; answers 1.
    int ReadAheadPack(uint32_t key, uint16_t subKey, uint8_t kind, int always);
    int QueueReadCache(const char* path, uint32_t size, int secondLevel);
    int StepReadCache();
    int AddVolatileSe(uint16_t n);
    void DelVolatile();
    int GetVolatileCount() const { return m_volatileCount; }
    uint16_t GetVolatile(int i) const { return m_volatile[i]; }
    static int ReadDiscCache(int ok, int bytes, int id, void* entry);

private:
    // --- Registration with the file layer (ccc_register.cpp) -------------------------------------
    // Registers `image` for `slot` (null unregisters). False when the file
    // layer refused; nothing is recorded then.
    bool CCLmSet(CCLmImage* image, int slot);
    bool Register(CCLmImage* image, int slot);
    bool Unregister(int slot);
    // Waits while files opened from a pack slot are open, at most 2,001
    // sleeps. False when they still are.
    bool WaitFileSlot(int packSlot, const CCLmImage* image);
    // Unregisters and frees the slot's image; false when a reader keeps it
    // (it stays the slot's). Without `wait`, a pack slot in use is not
    // waited for.
    bool ReleaseImage(int slot, bool wait);
    void ReleaseArchive(int slot);
    // Unhooks every owned pack slot 5-31 that no open file reads from the
    // file layer (for block moves) and hooks them again afterwards.
    void UnhookFileSlots();
    void RehookFileSlots();
    bool IsPinned(int slot) const;
    // PickVictim passing over the slots of `skip`.
    int PickVictimSkipping(int first, int last, const std::bitset<kSlots>& skip) const;

    void StepSlot(int slot);
    void StartLoad(int slot);
    void EndLoadFailed(int slot);
    void FinishLoad(int slot);
    bool Matches(const stRecord& record, uint32_t key, uint16_t subKey, uint8_t kind) const;
    static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }
    static int ClassOf(uint16_t flags);

    stSlot m_slots[kSlots];
    stFileSlot m_fileSlots[kFileSlots];
    int32_t m_layout = 1;
    int32_t m_savedLoading = 0;
    uint32_t m_blockReserve = 1600;
    uint32_t m_totalReserve = 2000;
    stRingEntry m_ring[kRingSize];
    int32_t m_ringRead = 0;
    int32_t m_ringWrite = 0;
    uint8_t m_moveLock = 0;
    int32_t m_roomFailures = 0;
    uint8_t m_compactRetries = 0;
    uint16_t m_volatile[kVolatileSize];
    int32_t m_volatileCount = 0;
    // Pack slots unhooked for a block move, to hook again afterwards.
    std::bitset<kFileSlots> m_unhooked;
};

// Drops the volatile sound list of the game's controller.
void DelVolatile();
