#pragma once

#include <cstdint>

// What the pack tool's scan of the scenario scripts collects: the sound
// effects and the picture names the commands report while the engine runs
// in scan mode 2. Entries keep the order of their first report.
constexpr int kUsedSeIdCapacity = 32;
constexpr int kUsedNameCapacity = 256;
constexpr int kUsedNameLength = 16; // one slot, terminator included

// Appends a sound effect number (compared as unsigned 16-bit) unless it is
// present or the list is full.
void AddUsedSeId(uint32_t number);
// Copies a name into the next slot (cut to the slot) unless it occurs
// inside a stored name or the list is full.
void AddUsedName(const char* name);
void ClearUsedSeIds();
void ClearUsedNames();

int UsedSeIdCount();
uint16_t UsedSeId(int index); // 0 outside the list
int UsedNameCount();
const char* UsedName(int index); // "" outside the list
