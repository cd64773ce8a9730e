#pragma once

#include <cstdint>

// What the pack tool's scan of the scenario scripts collects: the sound
// effects, the picture names and the faces the commands and message texts
// report while the engine runs in scan mode 2, and the faces the scenario
// shows while it idles. Entries keep the order of their first report.
constexpr int kIdleFaceCapacity = 15;
constexpr int kUsedFaceCapacity = 256;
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

// Appends a face unless it is listed or the list is full.
void AddIdleFace(int32_t face);
void AddUsedFace(int32_t face);
bool IsIdleFace(int32_t face);
void ClearIdleFaces();
void ClearUsedFaces();
int IdleFaceCount();
int32_t IdleFace(int index); // -1 outside the list
int UsedFaceCount();
int32_t UsedFace(int index); // -1 outside the list

int UsedSeIdCount();
uint16_t UsedSeId(int index); // 0 outside the list
int UsedNameCount();
const char* UsedName(int index); // "" outside the list
