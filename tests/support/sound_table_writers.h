#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writers of the sound tables the game reads.

// "t_se._dt": the six block offsets, then each block's entries in turn.
// Every effect n starts as file number n, 4 instances, no flags, pitch 0.
class SeTableWriter {
public:
    explicit SeTableWriter(int entriesPerBlock = 500);
    void Set(int n, uint16_t fileNo, uint16_t maxInstances, uint8_t flags = 0,
             int8_t pitchStep = 0);
    std::string Bytes() const;

private:
    struct Entry {
        uint16_t fileNo;
        uint16_t maxInstances;
        uint8_t flags;
        int8_t pitchStep;
    };
    int m_perBlock;
    std::vector<Entry> m_entries; // 6 blocks of m_perBlock
};

// "t_bgm._dt": 16-byte records in the order added.
class BgmTableWriter {
public:
    void Add(int16_t musicNo, uint16_t fileNo, int32_t loopStart = 0, int32_t loopLength = 0,
             uint16_t loopFlag = 0);
    // The closing record, music number 7999.
    void End();
    std::string Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};
