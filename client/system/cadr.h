#pragma once

#include <cstdint>

// An ADR archive: a CCLm pack of which only the directory is held in memory.
// Single entries are read from the pack file on request, unpacked and
// installed in the file cache, where CSafeFile::Open finds them by name. A
// plain object (moved with memcpy by the pack cache's block moves); one per
// controller slot that loads an archive. Only one archive reads at a time,
// through a process-wide read mark. Game thread only.
class CADR {
public:
    static constexpr int kPathSize = 260;
    static constexpr int kMaxEntries = 256;
    static constexpr int kNameSize = 16;
    // Header and 256 directory entries: what is read of the pack file.
    static constexpr int kDirectoryBytes = 8208;

    // States.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kListRequested = 1;
    static constexpr int32_t kListReading = 2;
    static constexpr int32_t kDataRequested = 4;
    static constexpr int32_t kDataReading = 8;
    static constexpr int32_t kReady = 16;
    static constexpr int32_t kBusy = 0x0F;

    void Init();
    void RequestList(const char* path);
    // False when the directory has no entry of the name's base name.
    bool RequestData(const char* name, int clearCache);
    void Step(int force);
    // true: waits (stepping with force) until no read is pending, then stops
    // the state machine; false: lets it run again.
    void Stop(bool stop);
    void Unload();
    int32_t GetState() const { return m_state; }
    int32_t GetCount() const { return m_count; }
    int FindEntry(const char* name) const;
    void PromoteQueued();
    void BeginLoading();
    void EndLoading();
    void SetQuiet(bool quiet) { m_quiet = quiet ? 1 : 0; }
    const char* GetArchivePath() const { return m_archivePath; }
    const char* GetEntryName(int i) const { return m_names[i]; }
    uint32_t GetUnpacked(int i) const { return m_unpacked[i]; }
    uint32_t GetStored(int i) const { return m_stored[i]; }

    static int OnListRead(int ok, int bytes, int id, void* archive);
    static int OnDataRead(int ok, int bytes, int id, void* archive);
    // The process-wide read mark (the pack cache's Init clears it).
    static void ClearReadMark();
    static bool IsReadMarkSet();

private:
    void StepListRequested(int force);
    void StepListReading();
    void StepDataRequested(int force);
    void StepDataReading();
    // Unpacks a packed entry in place of the read block; false when the
    // stream is damaged or there is no room.
    bool UnpackData(const char* name);
    bool Install(const char* name);
    // Drops the current entry request: the queued one takes its place, and
    // an archive that holds its directory is ready again.
    void FailEntry();
    void FreeData();

    char m_archivePath[kPathSize];
    char m_names[kMaxEntries][kNameSize];
    uint32_t m_unpacked[kMaxEntries];
    uint32_t m_stored[kMaxEntries];
    uint32_t m_offsets[kMaxEntries];
    int32_t m_count;
    uint32_t m_scratch;
    char m_requestPath[kPathSize];
    char m_queuedPath[kPathSize];
    int32_t m_state;
    int32_t m_queuedState;
    int32_t m_quiet;
    int32_t m_readStatus;
    int32_t m_result;
    int32_t m_savedLoading;
    uint8_t* m_data;
    uint32_t m_readSize;
    uint8_t m_packed;
    uint8_t m_clearCache;
    uint8_t m_stopped;
};
