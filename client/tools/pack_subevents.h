#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack_scan.h"

// The timing analysis of a scenario's functions (its sub-events) and the
// preloader's list that comes of it: which faces the scenario shows while
// it idles, the faces each function shows and when, the functions each one
// calls or starts and the map changes, music and battles it reaches.

// The entries of the preload list, in the layout of the file.
struct stPreFaceEntry {
    int16_t face;
    uint16_t pad;
    uint32_t offset; // of the text command
    uint32_t time;
};
static_assert(sizeof(stPreFaceEntry) == 12);
static_assert(offsetof(stPreFaceEntry, offset) == 4);
static_assert(offsetof(stPreFaceEntry, time) == 8);

struct stPreExecEntry {
    uint32_t time;
    uint32_t offset; // of the call, event or execute
    uint16_t function;
    uint8_t callerSlot;
    uint8_t slot;
    uint8_t conditional; // 1 inside an if or switch branch
    uint8_t parallel;    // 1 for execute
    uint16_t flags;      // what the target loads (kPackFlag...)
    uint16_t ordinal;    // the target's function ordinal
    uint16_t pad;
    uint32_t chips[2]; // the animation chips it loads
};
static_assert(sizeof(stPreExecEntry) == 28);
static_assert(offsetof(stPreExecEntry, function) == 8);
static_assert(offsetof(stPreExecEntry, callerSlot) == 10);
static_assert(offsetof(stPreExecEntry, slot) == 11);
static_assert(offsetof(stPreExecEntry, conditional) == 12);
static_assert(offsetof(stPreExecEntry, parallel) == 13);
static_assert(offsetof(stPreExecEntry, flags) == 14);
static_assert(offsetof(stPreExecEntry, ordinal) == 16);
static_assert(offsetof(stPreExecEntry, chips) == 20);

struct stPreCommandEntry {
    uint32_t time;
    uint32_t offset;
    uint8_t kind; // map change, music or battle
    uint8_t conditional;
    uint16_t pad;
    int32_t param; // map file id, music number or battle id
    uint16_t words[2];
};
static_assert(sizeof(stPreCommandEntry) == 20);
static_assert(offsetof(stPreCommandEntry, kind) == 8);
static_assert(offsetof(stPreCommandEntry, param) == 12);
static_assert(offsetof(stPreCommandEntry, words) == 16);

constexpr uint16_t kPackFlagChr = 0x01;
constexpr uint16_t kPackFlagEffect = 0x02;
constexpr uint16_t kPackFlagPicture = 0x08;
constexpr uint16_t kPackFlagChips = 0x10;

// The eight scenario buffers of one analysis, by script slot.
using ScenarioBuffers = std::array<std::vector<uint8_t>, kScanSlots>;

// Analyses the scenario `scn` in the buffers and writes
// <root>/cclm/map4/<scn>.pre (deleted again when it has nothing) and its
// text view <root>/cclm/PreLoadMap/<scn>.txt; the first pass (no scenario
// name set for the run) also appends the face lines of the scenario's MC1
// list to <root>/cclm/mc1/<scn>_f.txt and fills the idle faces. False
// when a file could not be written (said on the console).
bool AnalyzeSubEvents(const std::string& scn, const ScenarioBuffers& buffers);

// The preload list of the tables: the idle faces, then per (slot, function)
// with entries, in slot then function order, its entries.
std::vector<uint8_t> BuildPreloadList(
    const std::vector<int16_t>& idleFaces,
    const std::array<std::vector<stPreFaceEntry>, kScanSlots * kScanFunctions>& faces,
    const std::array<std::vector<stPreExecEntry>, kScanSlots * kScanFunctions>& execs,
    const std::array<std::vector<stPreCommandEntry>, kScanSlots * kScanFunctions>& commands);
