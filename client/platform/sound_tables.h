#pragma once

#include <cstddef>
#include <cstdint>

// Readers of the two sound tables, over the whole file as loaded. Every read
// is checked against the size given: an entry the file does not hold is
// reported as absent, never read past the end.

// "text/t_se._dt": six u16 block offsets (one block per 500 effect numbers:
// 0-499 effects ... 2500-2999 voices), each block a run of 8-byte entries.
constexpr int kSeBlockCount = 6;
constexpr int kSeBlockLength = 500;
constexpr size_t kSeHeaderSize = kSeBlockCount * 2;
constexpr size_t kSeEntrySize = 8;

struct stSeEntry {
    uint16_t fileNo;       // "yr7se%03d", or "yr7v%04d" of fileNo - 1000 for voices
    uint16_t maxInstances; // playing at once
    uint8_t flags;         // bit 0: the effect loops
    int8_t pitchStep;      // pitch factor 1.0293 ^ step
};

// False when the file cannot even hold the block offsets.
bool SeTableCheck(const uint8_t* data, size_t size);
// The entry of effect n (0-2999); false when n is out of range or the entry
// lies outside the file.
bool SeTableEntry(const uint8_t* data, size_t size, int n, stSeEntry* out);
// How many of the six blocks hold all 500 entries inside the file.
int SeTableFullBlocks(const uint8_t* data, size_t size);

// "text/t_bgm._dt": 16-byte records; music number 7999 ends the table.
constexpr size_t kBgmRecordSize = 16;
constexpr int kBgmMaxRecords = 300;
constexpr int kBgmNone = 7999;

struct stBgmRecord {
    int32_t loopStart; // in the music file's own position unit
    int32_t loopLength;
    uint16_t fileNo; // "bgm/yr%04d.ogg"; 7999 means no music
    int16_t musicNo;
    uint16_t loopFlag; // 0: no loop points
};

// The number of records to search: 1 plus the index of the first record
// numbered 7999 among the first 300, bounded by the records the file holds
// (all of them, up to 300, when none is numbered 7999).
int BgmTableCount(const uint8_t* data, size_t size);
// Record `index`; false when the file does not hold it.
bool BgmTableRecord(const uint8_t* data, size_t size, int index, stBgmRecord* out);
