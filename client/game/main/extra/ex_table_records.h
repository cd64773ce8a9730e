#pragma once

#include <cstddef>
#include <cstdint>

// The records of the extra galleries' text tables ("text/t_exchr._dt",
// "t_exvis", "t_exmov"): fixed-size little-endian records at the start of
// the file, then the zero-terminated texts they point to by offsets from
// the start of the file.

// A character picture (16 bytes). A texture width of 0 ends the table.
struct stExTchrRecord {
    uint16_t m_wTexWidth;
    uint16_t m_wTexHeight;
    uint16_t m_wWidth; // the used part of the texture, drawn at 1:1
    uint16_t m_wHeight;
    int16_t m_nParent;  // -1: a base picture, else the index of its base
    int16_t m_nVersion; // numbered when the table is loaded
    uint16_t m_wName;   // offset of the picture's file name (without ".itp")
    uint16_t m_wHelp;   // offset of the help text
};
static_assert(sizeof(stExTchrRecord) == 16);
static_assert(offsetof(stExTchrRecord, m_nParent) == 8);
static_assert(offsetof(stExTchrRecord, m_wName) == 12);
static_assert(offsetof(stExTchrRecord, m_wHelp) == 14);

// A setting picture (12 bytes). A texture width of 0 ends the table.
struct stExTvisRecord {
    uint16_t m_wTexWidth;
    uint16_t m_wTexHeight;
    uint16_t m_wWidth;
    uint16_t m_wHeight;
    uint16_t m_wName;
    uint16_t m_wHelp;
};
static_assert(sizeof(stExTvisRecord) == 12);
static_assert(offsetof(stExTvisRecord, m_wName) == 8);
static_assert(offsetof(stExTvisRecord, m_wHelp) == 10);

// A movie (8 bytes). A negative music number ends the table.
struct stExTmovRecord {
    uint16_t m_wName;
    uint16_t m_wHelp;
    int16_t m_nMusic; // played with the movie
    uint16_t m_wUnused;
};
static_assert(sizeof(stExTmovRecord) == 8);
static_assert(offsetof(stExTmovRecord, m_nMusic) == 4);

// The galleries' lists show at most this many items.
inline constexpr int kExMaxItems = 70;
// The extra mode's "ex_data" block that receives a table.
inline constexpr int32_t kExDataSize = 8000;

enum class ExTableKind : uint8_t { Char, Visual, Movie };

// Checks a table of `size` bytes before anything reads it: the records
// and the end record lie inside the bytes, every name and help offset of
// a record before the end is below the size with its NUL inside, and
// every character record's parent is -1 or an earlier base record. A
// failure is logged and answers false.
bool CheckExTable(ExTableKind kind, const uint8_t* data, int32_t size);

// Numbers the versions of a checked character table in place: a base
// record's version field becomes 1 (its picture count), each further
// version the count of its base so far, which then grows by 1. Stops at
// the end record and after at most 70 records.
void NumberExCharVersions(uint8_t* data, int32_t size);

// Record i of a checked table, read little-endian; the caller keeps i
// before the end record.
stExTchrRecord ReadExChar(const uint8_t* data, int i);
stExTvisRecord ReadExVisual(const uint8_t* data, int i);
stExTmovRecord ReadExMovie(const uint8_t* data, int i);
// The text at `offset` of a checked table.
const char* ExTableText(const void* data, uint16_t offset);
