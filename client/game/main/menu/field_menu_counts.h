#pragma once

#include <cstdint>

// What the records count of the field menus' notebooks and quest log.
//
// The monster notebook entries (of 264) that are filled; with completeOnly
// only the complete ones.
int CountMonsNoteEntries(int completeOnly);
// The quest's flag byte AND the mask (the quest log's flags).
uint8_t TestQuestFlags(int quest, uint8_t mask);
