#pragma once

#include <cstdint>

// One revision record of "text/t_btrev._dt" (32 bytes): the actor's data id,
// six rates in percent (HP, STR, DEF, ATS, ADF, SPD), the resist bits added
// on Nightmare and removed on Easy, and the AI bits of those difficulties.
struct BtRevRecord {
    static constexpr uint32_t kAtDelay = 0x04000000; // AT-delay resistance, handled apart

    uint32_t m_dwId;
    uint16_t m_awRate[6];
    uint32_t m_dwNReg;
    uint32_t m_dwEReg;
    uint32_t m_dwNAi;
    uint32_t m_dwEAi;
};

// The status-revision table: per difficulty (0 Normal, 1 Hard, 2 Nightmare,
// 3 Easy) six percentages, and the revision records of the actors, kept in
// one movable block ended by an all-zero record.
class CBtRevTable {
public:
    static constexpr int kDifficulties = 4;
    static constexpr int kKinds = 6;
    static constexpr int32_t kHeadBytes = 48;
    static constexpr int32_t kRecordBytes = 32;
    static constexpr const char* kPath = "text/t_btrev._dt";

    // Empty: no records, every percentage 0.
    void Clear();
    // Reads the table from `path` through the file layer; a missing or
    // short file leaves it empty (logged). Answers whether a table was read.
    bool Load(const char* path);
    // Frees the records and empties the table.
    void Release();
    // The record of `id` into `out` (when given): true; otherwise the
    // default record of `id` and false.
    bool Find(BtRevRecord* out, uint32_t id) const;
    // All zero but the six rates, 100 each.
    static void SetDefault(BtRevRecord* out);
    // A record from its 32 bytes.
    static BtRevRecord Parse(const uint8_t* bytes);

    uint16_t m_aawDifficulty[kDifficulties][kKinds];
    uint8_t* m_pRecords; // "t_btrev", null while empty
};
