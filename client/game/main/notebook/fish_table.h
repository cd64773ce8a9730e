#pragma once

#include <cstdint>

// The fish, rod and spot table "text/t_fish._dt", as the fishing notebook and
// the fishing minigame read it: a header of three 16-bit offsets (fish
// records of 60 bytes, rod records of 64, spot records of 20), description
// texts anywhere in the file. Every record and text is bounded by the file:
// what lies past its end reads as absent. The fish records end at the first
// of number 99 or more, after 30 records, or where they would run into the
// rod or spot records or past the file (a table that lost its ending
// record): rod and spot bytes never pass for fish.
class CFishTable {
public:
    static constexpr const char* kPath = "text/t_fish._dt";
    // The unit of a fish's size, in the catch message and the notebook alike.
    static constexpr const char* kSizeUnit = "rege";
    static constexpr int kMaxFish = 30;
    static constexpr int kFishBytes = 60;
    static constexpr int kRodBytes = 64;
    static constexpr int kSpotBytes = 20;
    static constexpr uint16_t kEndNumber = 99; // a fish number of 99 or more ends the table
    static constexpr uint16_t kUnlisted = 24;  // a catch never recorded or listed
    static constexpr uint32_t kHeaderBytes = 6;

    // Over `size` bytes of the loaded file (not owned). A file too short
    // for its header, or a header whose offsets run past the file, leaves
    // the table empty.
    CFishTable(const uint8_t* data, int32_t size);

    // Logs, naming the file, each part of the table that reads as absent or
    // unused: a file too short for its header, header offsets past its end,
    // fish records that run into the rod or spot records or past the file
    // without their ending number, descriptions that do not end inside it
    // and fish numbers 30-98 (no fishing record keeps them). The loaders call
    // it once.
    void LogFaults() const;

    bool IsEmpty() const { return m_nFish == 0; }
    // Fish records before the ending number, at most 30.
    int FishCount() const { return m_nFish; }
    // Record n (0..FishCount - 1), null for none.
    const uint8_t* GetFish(int n) const;
    // Spot record s, null when it lies past the file.
    const uint8_t* GetSpot(int s) const;
    // Rod record r, null when it lies past the file.
    const uint8_t* GetRod(int r) const;
    uint16_t FishNumber(int n) const;
    uint16_t GetFishItem(int n) const;
    // The description of fish n; "" when its text does not end in the file.
    const char* GetFishText(int n) const;
    // The first fish 0..29 whose item is `item`; -1 when none.
    int FindFishByItem(uint16_t item) const;
    // The town number of spot s; -1 when the spot is not in the file.
    int SpotTown(int s) const;
    // Spat-out item k (0-3) of fish n: margin, item and count.
    uint16_t SpatItem(int n, int k) const;
    // Bait j (0-3) of fish n.
    uint16_t BaitItem(int n, int j) const;

private:
    const uint8_t* Record(uint32_t offset, uint32_t bytes, int index) const;
    bool HeaderFits() const;
    // Where the fish records must end: the rod or spot records after them,
    // else the end of the file.
    uint32_t FishBound() const;

    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_dwFishAt = 0;
    uint32_t m_dwRodAt = 0;
    uint32_t m_dwSpotAt = 0;
    int m_nFish = 0;
    // The records ended with a number of 99 or more, or took all 30.
    bool m_bEnded = false;
};
