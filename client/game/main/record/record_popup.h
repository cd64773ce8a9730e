#pragma once

#include <cstdint>

// The record pop-up: the banner "Accolade" with a record's name that slides
// in at the top right, stays a second and fades out, once for each queued
// record. The queue holds up to four record numbers with an explicit count,
// so record 0 queues like any other.
struct stRecordPopup {
    static constexpr int kQueue = 4;
    enum : uint8_t { kIdle = 0, kStart = 1, kSlideIn = 2, kHold = 3, kFadeOut = 4 };

    uint8_t state;
    uint8_t pending; // queued records, 0-4
    uint8_t queue[kQueue];
    float timerMs;
    float alpha;
    int16_t slide; // percent of the banner slid in
    int16_t top;   // the banner's top
};
