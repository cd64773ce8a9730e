#pragma once

#include <cstddef>
#include <cstdint>

// A quest definition: one 28-byte record of "t_quest", indexed by quest
// number. Text offsets count from the start of the table.
struct CQuestDef {
    static constexpr uint8_t kEnd = 255; // number byte of the ending record
    static constexpr uint8_t kTimed = 0x10;
    static constexpr uint8_t kUrgent = 0x20;

    uint8_t number;
    uint8_t kind; // bits 0-3 chapter, kTimed, kUrgent
    uint8_t salary[2];
    uint8_t points;
    uint8_t order; // order key within a chapter
    uint8_t timeFlags[3][2];
    uint8_t titleOffset[4];
    uint8_t clientOffset[4];
    uint8_t summaryOffset[4];
    uint8_t stepTableOffset[4];

    int GetChapter() const { return kind & 0x0F; }
    bool IsTimed() const { return (kind & kTimed) != 0; }
    bool IsNormal() const { return !IsTimed(); }
    bool IsUrgent() const { return (kind & kUrgent) != 0; }
};
static_assert(sizeof(CQuestDef) == 28);
static_assert(offsetof(CQuestDef, order) == 5);
static_assert(offsetof(CQuestDef, titleOffset) == 12);
static_assert(offsetof(CQuestDef, stepTableOffset) == 24);
