#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Cuts a model's long key time line into named segments (anime keys) and
// plays a list of them: GetTime maps the time since the list started to a
// frame of the time line, playing the listed segments one after another,
// forwards or backwards, and at the end looping the last one or holding its
// final frame. The record is stored verbatim in model files, so its layout
// is fixed: int32 and char fields only, little-endian.
struct FrameController {
    static constexpr int32_t kMaxEntry = 127;
    static constexpr int32_t kMaxKey = 64;
    static constexpr int32_t kNameBytes = 32;

    static constexpr uint32_t kFlagPlayList = 0x1;  // else the mapping only subtracts the start
    static constexpr uint32_t kFlagStoreTime = 0x2; // the update stores the mapped time
    static constexpr int32_t kKeyBackward = 0x1;
    static constexpr int32_t kKeyHold = 0x2;

    char m_magic[4];
    uint32_t m_flags;
    int32_t m_numEntry;
    int32_t m_entry[kMaxEntry];
    int32_t m_startTime;
    int32_t m_numKey;
    char m_keyName[kMaxKey][kNameBytes];
    int32_t m_keyStart[kMaxKey];
    int32_t m_keyEnd[kMaxKey];
    int32_t m_keyFlags[kMaxKey];

    // Magic "ANMM", both flags, empty play list and segment table, slot 0
    // preset to "NoName" 0..60. The start time stays. Answers 1.
    int Init();
    // The frame of the time line for `time`; the play-list index and segment
    // number it fell in go to the outputs (each may be null) when found.
    float GetTime(float time, int32_t* outEntry, int32_t* outKey) const;
    // Queues the segment named exactly `name` at play-list `index` (-1
    // appends); index 0 also sets the start time. 0 for an unknown name or
    // a refused insertion.
    int PushAnimeKey(int32_t index, const char* name, int32_t startTime);
    // Sets the start time, then inserts `key` at `index` (-1 appends). 0 when
    // the index lies past the list or the list is full.
    int InsertEntry(int32_t index, int32_t key, int32_t startTime);
    int RemoveEntry(int32_t index);
    // Empties the play list; segments and start time stay.
    int Clear();
    // Appends a segment (name cut at 31 characters). 0 when 64 exist.
    int AddSegment(int32_t start, int32_t end, const char* name, int32_t flags);
    // Rewrites segment `index`; an index equal to the count writes the first
    // free slot without counting it.
    int SetSegmentAt(int32_t index, int32_t start, int32_t end, const char* name, int32_t flags);
    // Updates the segment whose name matches in its first 31 characters, or
    // adds one. 0 for a null name or a full table.
    int SetSegment(const char* name, int32_t start, int32_t end, int32_t flags);
    int RemoveSegment(int32_t index);

private:
    int32_t EntryCount() const;
    int32_t KeyCount() const;
    // Inserts without touching the start time.
    int InsertAt(int32_t index, int32_t key);
    void WriteName(int32_t slot, const char* name);
};

static_assert(sizeof(FrameController) == 3344);
static_assert(std::is_standard_layout_v<FrameController> &&
              std::is_trivially_copyable_v<FrameController>);
static_assert(offsetof(FrameController, m_magic) == 0);
static_assert(offsetof(FrameController, m_flags) == 4);
static_assert(offsetof(FrameController, m_numEntry) == 8);
static_assert(offsetof(FrameController, m_entry) == 12);
static_assert(offsetof(FrameController, m_startTime) == 520);
static_assert(offsetof(FrameController, m_numKey) == 524);
static_assert(offsetof(FrameController, m_keyName) == 528);
static_assert(offsetof(FrameController, m_keyStart) == 2576);
static_assert(offsetof(FrameController, m_keyEnd) == 2832);
static_assert(offsetof(FrameController, m_keyFlags) == 3088);

// The plug block of a node's plug slot of type 323123: a size word, the
// controller, and two words set to 0.
struct stFrameControllerPlug {
    static constexpr int32_t kPlugType = 323123;

    int32_t m_size;
    FrameController m_controller;
    int32_t m_zero[2];
};

static_assert(sizeof(stFrameControllerPlug) == 3356);
static_assert(offsetof(stFrameControllerPlug, m_controller) == 4);

// A zero-filled plug block ("plugdata") with its size word set and the
// controller initialised; null when the arena has no room.
stFrameControllerPlug* NewFrameControllerPlug();
