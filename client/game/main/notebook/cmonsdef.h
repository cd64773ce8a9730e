#pragma once

#include <cstdint>

// The monster list of the notebook, "text/t_mons._dt": 8-byte records of a
// monster id, kind bits (bit 0 sorts the monster after the others of its
// place), a place number and an order key, ended by id 0, at most 264. The
// table is loaded at start-up and lives until shutdown.
class CMonsDef {
public:
    static constexpr int kRecordSize = 8;
    static constexpr int kMaxRecords = 264;
    static constexpr const char* kPath = "text/t_mons._dt";

    struct stRecord {
        uint32_t id;
        uint8_t kind;
        uint8_t place;
        uint8_t order;
    };

    // Over `size` bytes of a loaded table (not owned); null for none.
    CMonsDef(const uint8_t* data, int32_t size);

    // Records before the ending id 0, at most 264 and never past the end.
    int Count() const { return m_nCount; }
    stRecord Record(int n) const;
    bool Contains(uint32_t id) const;

private:
    const uint8_t* m_pData;
    int m_nCount;
};

// The loaded table ("monDT1"): loaded by InitGameData, freed at shutdown.
// A missing file leaves it empty (logged): no monster is then recorded.
void LoadMonsNoteTable();
void FreeMonsNoteTable();
CMonsDef GetMonsDef();
// Whether `id` is in the loaded "t_mons".
bool IsMonsNoteId(uint32_t id);
