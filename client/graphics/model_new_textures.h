#pragma once

#include <cstdint>

// The texture slots that model loads took since the last reset, each once,
// in the order they were first taken. The map keeps them to know which
// textures its model and its placed objects use. When the table is full,
// each further slot replaces the last entry.
constexpr int32_t kNewTextureSlots = 128;

// Every entry -1.
void ResetNewTextures();
// Lists a slot taken by a model load; negative slots are ignored.
void NoteNewTexture(int32_t slot);
// The kNewTextureSlots entries; -1 marks an empty one.
const int16_t* GetNewTextures();
