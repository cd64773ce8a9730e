#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "system/csafefile.h"
#include "system/cvector.h"
#include "system/le_bytes.h"

class CModelNode;

// The state of one ".it3" parse, shared by the chunk handlers.
struct stIt3Parse {
    CSafeFile* file = nullptr;
    CModelNode* node = nullptr; // the current node
    int32_t privateMotions = 0;
    int32_t packOptions = 0;
    int32_t keepPacks = 0;
    int32_t textureWord = 0;
    // Registry look-ups of motions also try the "Bone_", "Mesh_", "Null_"
    // forms of a node's name.
    int32_t prefixRetry = 0;
    bool boxRead = false;
    std::vector<int32_t>* embedded = nullptr;

    // Bytes from the position to the end of the file.
    int64_t Left() const;
    // Exactly `bytes` bytes, else false (nothing past the end is read).
    bool Read(void* out, int64_t bytes);
    int32_t ReadInt(bool* ok);
    // One packed block that must unpack to exactly `bytes` bytes.
    bool ReadPacked(void* out, int64_t bytes);
    // Packed blocks of 262,144 unpacked bytes each, the last the remainder.
    bool ReadPackedRuns(void* out, int64_t bytes);
    bool SkipPacked();
};

constexpr uint32_t It3Tag(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Little-endian fields of model-file records.
inline float ReadIt3Float(const uint8_t* p)
{
    const uint32_t bits = ReadLE32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline CVector ReadIt3Vector(const uint8_t* p)
{
    return {ReadIt3Float(p), ReadIt3Float(p + 4), ReadIt3Float(p + 8), ReadIt3Float(p + 12)};
}

// Whether `tag` is one of the seven vertex-pack encodings.
bool IsVertexPackTag(uint32_t tag);
// Reads a vertex-pack chunk (its header read, the position at its payload,
// `end` where it ends) into the current node. False when it is refused.
bool ReadVertexPackChunk(stIt3Parse& parse, uint32_t tag, int64_t end);

// Whether `tag` is a key-controller, matrix-animation or glow-key chunk.
bool IsMotionTag(uint32_t tag);
// Reads a motion chunk (its header read, the position at its payload, `end`
// where it ends) into the current node, sharing controllers and matrix
// animations through the motion registry. False when it is refused.
bool ReadMotionChunk(stIt3Parse& parse, uint32_t tag, int64_t end);

// Whether `tag` is a plug chunk ("PLUG", "PLU2", "PLG2", "PLU3").
bool IsPlugTag(uint32_t tag);
// Reads a plug chunk into the current node's plug slots (blocks tagged
// `blockTag`); with `clearAbsent` the slots the chunk leaves out become
// empty. False when it is refused.
bool ReadPlugChunk(stIt3Parse& parse, uint32_t tag, int64_t end, const char* blockTag,
                   bool clearAbsent);
