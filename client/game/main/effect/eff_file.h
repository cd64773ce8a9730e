#pragma once

#include <cstddef>
#include <cstdint>

struct EffData;
struct EffPartData;

// The ".eff" effect definition file: a 124-byte header, then the record of
// every track whose bit is set in the track mask, in ascending order, each
// followed by its 24-byte emitter records. Little-endian throughout.
namespace EffFile {
constexpr size_t kMaxSize = 20000; // both loaders read into a buffer of this size
constexpr size_t kHeaderSize = 124;
constexpr size_t kTrackSize = 952;
constexpr size_t kEmitterSize = 24;
constexpr int kTracks = 16;

// Header offsets.
constexpr size_t kRadius = 20;
constexpr size_t kDefFlags = 24;
constexpr size_t kTrackMask = 26;
constexpr size_t kTexNames = 28;
constexpr size_t kSubNames = 92;
constexpr size_t kHeaderNameSize = 16;

// Track record offsets the checks and the walks read.
constexpr size_t kShape = 17;
constexpr size_t kEmitterCount = 18;
constexpr size_t kStartBits = 19;
constexpr size_t kRenderFlags = 20;
constexpr size_t kName = 32;
constexpr size_t kNameSize = 28;
constexpr size_t kLayer = 60;
constexpr size_t kTexIndex = 62;
constexpr size_t kSeId = 208;
constexpr size_t kKeyCounts = 924;
} // namespace EffFile

// Where the present tracks of a checked file lie.
struct EffFileLayout {
    uint16_t trackMask = 0;
    size_t trackOffset[EffFile::kTracks] = {};
};

// Checks an ".eff" file of `size` bytes before anything is taken from it:
// the size limit, every present track and its emitters inside the file, at
// most 8 emitters, key counts up to 4, finite values in every used position,
// rotation, scale and offset-rotation key, texture index up to 3, display layer
// up to 11 (unless render flag 0x2000 sets it), emitter tracks up to 15 and
// sub-effect slots up to 1. The first fault is logged with the path, the
// track and the field, and the answer is false.
bool ScanEffFile(const uint8_t* bytes, size_t size, const char* path, EffFileLayout* layout);

// Copies the header's radius, flags, track mask, texture names and
// sub-effect names into the definition; names are cut to their fields and
// always terminated.
void ReadEffHeader(const uint8_t* bytes, EffData* def);

// Decodes one checked track record and its emitter records field by field.
// The name is the lower-case base name of the record's model name without
// extension; the has-bones byte, column byte and model pointer are cleared.
void ReadEffTrack(const uint8_t* record, EffPartData* part);

// A header name field (16 bytes, maybe unterminated) as a terminated text.
void CopyEffName(char (&out)[16], const uint8_t* field);
