#pragma once

#include <cstdint>
#include <vector>

class CModelNode;
class CSafeFile;

// The name check values of a model file name: over the first 32 bytes of
// the upper-cased base name without extension (zero-filled), taken as
// signed bytes, their sum and a fixed seed XORed with each in turn. A model
// file carries A, B, C with A - C = sum and B - C = mix.
struct stIt3NameCheck {
    static constexpr int32_t kSeed = 0x564E4C33;
    int32_t sum = 0;
    int32_t mix = kSeed;
};
stIt3NameCheck MakeIt3NameCheck(const char* fileName);

// Reads the chunks of an open ".it3" file into the tree under `root` and
// links the nodes by their child names. 1 when the file was read; 0 when it
// was refused (more than 1,023 nodes, a count or size its chunk cannot hold,
// damaged packed data): everything built is freed then and the root is
// released. Slots of embedded textures go to `embedded` when given.
int ParseIt3Chunks(CModelNode* root, CSafeFile* file, int32_t privateMotions, int32_t packOptions,
                   int32_t sum, int32_t mix, int32_t meshOption, int32_t keepPacks,
                   int32_t textureWord, std::vector<int32_t>* embedded = nullptr);

// Loads "<model directory>/<fileName>" into `node` (its old tree released
// first). 1 when the file was read; 0 when it cannot be opened or was
// refused (logged).
int LoadIt3(CModelNode* node, const char* fileName, int32_t privateMotions, int32_t packOptions,
            int32_t unused, int32_t meshOption, int32_t keepPacks, int32_t onMemory,
            int32_t textureWord);

// The one-entry temporary model table of the model caches: Clear forgets the
// held tree, Release releases and frees it. Both 0.
int ClearTempModel();
int ReleaseTempModel();
int SetTempModel(CModelNode* node, const char* name);
CModelNode* GetTempModel();
// The file name the held tree was loaded from ("" for none).
const char* GetTempModelName();
