/*
 * Turns the bytes of an effect definition into the structures the effects run on, in two stages.
 * ScanEffFile walks the records once, checks them and notes where each present track starts.
 * ReadEffHeader and ReadEffTrack then copy the fields out and check nothing themselves, so they
 * must only be given bytes the scan accepted. Values are read byte-wise at fixed offsets, so the
 * structures' own layout need not match the file's.
 */
#include "game/main/effect/eff_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "game/main/effect/effdata.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"

namespace {

// The position, rotation, scale and offset-rotation key tables: where each
// starts in a track record, its name in the log, and the key's size and the
// offset of its six floats (three minimum, three maximum).
constexpr size_t kVecKeyTables[4] = {220, 364, 508, 652};
// Each table is 4 keys of 36 bytes, 144 in all: 220 + 144 = 364, and the last ends at 652 + 144 =
// 796, where the colour keys begin.
constexpr const char* kVecKeyNames[4] = {"position", "rotation", "scale", "offset rotation"};
constexpr size_t kVecKeySize = 36;
constexpr size_t kVecKeyFloats = 12;

float ReadFloat(const uint8_t* p)
{
    const uint32_t bits = ReadLE32(p);
    float value;
    // Copying the bits avoids reading a float through a pointer of another type, and record
    // offsets need no alignment.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void ReadFloats(const uint8_t* p, float* out, int count)
{
    for (int i = 0; i < count; ++i) {
        out[i] = ReadFloat(p + 4 * i);
    }
}

// Four 36-byte vector keys.
void ReadVecKeys(const uint8_t* p, EffVecKey* keys)
{
    for (int i = 0; i < EffPartData::kMaxKeys; ++i, p += kVecKeySize) {
        // Bytes 1 to 3 of a key are not read; the time starts at byte 4.
        keys[i].m_nFlags = p[0];
        keys[i].m_dwTime = ReadLE32(p + 4);
        ReadFloats(p + kVecKeyFloats, keys[i].m_afMin, 3);
        ReadFloats(p + kVecKeyFloats + 12, keys[i].m_afMax, 3);
    }
}

// Four 16-byte colour keys.
void ReadColorKeys(const uint8_t* p, EffColorKey* keys)
{
    for (int i = 0; i < EffPartData::kMaxKeys; ++i, p += 16) {
        keys[i].m_dwTime = ReadLE32(p + 4);
        keys[i].m_wRandomTime = ReadLE16(p + 8);
        // The colour stays four separate bytes in file order, so no byte order conversion applies.
        std::memcpy(keys[i].m_abColor, p + 12, 4);
    }
}

void ReadEmitter(const uint8_t* p, EffEmitter* emitter)
{
    emitter->m_nKind = p[0];
    emitter->m_nTarget = p[1];
    emitter->m_nLimit = p[2];
    emitter->m_nCount = p[3];
    emitter->m_nTrigger = p[4];
    emitter->m_nPlacement = p[5];
    emitter->m_fFirstTime = ReadFloat(p + 8);
    emitter->m_fInterval = ReadFloat(p + 12);
    emitter->m_fIntervalRange = ReadFloat(p + 16);
    emitter->m_fTimer = ReadFloat(p + 20);
}

// Always false, so that a check can log the fault and return in one statement.
bool Refuse(const char* path, int track, const char* field, unsigned value)
{
    DebugPrint("EFF \"%s\" refused: track %d %s %u\n", path, track, field, value);
    return false;
}

// Every used vector key holds finite values: the keys are interpolated and
// turned into angles, matrices and screen positions.
bool CheckKeyValues(const uint8_t* record, const char* path, int track)
{
    for (int table = 0; table < 4; ++table) {
        // The key count bounds this loop, so CheckTrack must have limited it to 4 first; a larger
        // count would run into the next table. Unused keys may hold anything.
        for (int key = 0; key < record[EffFile::kKeyCounts + table]; ++key) {
            float values[6];
            ReadFloats(record + kVecKeyTables[table] + kVecKeySize * key + kVecKeyFloats, values,
                       6);
            if (!std::all_of(values, values + 6, [](float v) { return std::isfinite(v); })) {
                DebugPrint("EFF \"%s\" refused: track %d %s key %d is not finite\n", path,
                           track, kVecKeyNames[table], key);
                return false;
            }
        }
    }
    return true;
}

// The checks of one track record at `record` (its record is inside the
// file; its emitters are checked by the caller).
bool CheckTrack(const uint8_t* record, const char* path, int track)
{
    using namespace EffFile;
    if (record[kEmitterCount] > EffPartData::kMaxEmitters) {
        return Refuse(path, track, "emitter count", record[kEmitterCount]);
    }
    // Six counts: the four vector tables, then the two colour tables.
    for (int i = 0; i < 6; ++i) {
        if (record[kKeyCounts + i] > EffPartData::kMaxKeys) {
            return Refuse(path, track, "key count", record[kKeyCounts + i]);
        }
    }
    if (!CheckKeyValues(record, path, track)) {
        return false;
    }
    if (record[kTexIndex] > 3) {
        return Refuse(path, track, "texture index", record[kTexIndex]);
    }
    // With render flag 0x2000 set, the record's layer byte is not checked, so a value above 11 can
    // reach m_nLayer.
    const bool hazeLayer = (ReadLE32(record + kRenderFlags) & 0x2000) != 0;
    if (!hazeLayer && record[kLayer] > 11) {
        return Refuse(path, track, "display layer", record[kLayer]);
    }
    const uint8_t* emitter = record + kTrackSize;
    for (int i = 0; i < record[kEmitterCount]; ++i, emitter += kEmitterSize) {
        // The kind decides what the target indexes: for kind 0 one of the 16 tracks, otherwise one
        // of the two sub-effect slots. The target track need not be present in the mask.
        if (emitter[0] == 0 && emitter[1] >= kTracks) {
            return Refuse(path, track, "emitter track", emitter[1]);
        }
        if (emitter[0] != 0 && emitter[1] > 1) {
            return Refuse(path, track, "emitter sub-effect slot", emitter[1]);
        }
    }
    return true;
}

} // namespace

bool ScanEffFile(const uint8_t* bytes, size_t size, const char* path, EffFileLayout* layout)
{
    using namespace EffFile;
    if (size > kMaxSize) {
        DebugPrint("EFF \"%s\" refused: %zu bytes, over %zu\n", path, size, kMaxSize);
        return false;
    }
    // Must come before the track mask is read, which lies inside the header.
    if (size < kHeaderSize) {
        DebugPrint("EFF \"%s\" refused: %zu bytes, no header\n", path, size);
        return false;
    }
    layout->trackMask = ReadLE16(bytes + kTrackMask);
    size_t offset = kHeaderSize;
    for (int track = 0; track < kTracks; ++track) {
        layout->trackOffset[track] = 0;
        if ((layout->trackMask & (1u << track)) == 0) {
            continue;
        }
        // The offset never passes the size, so this unsigned subtraction cannot wrap; the same
        // holds below once the record is known to fit.
        if (size - offset < kTrackSize) {
            return Refuse(path, track, "record past the end at", static_cast<unsigned>(offset));
        }
        // The emitter count is used here before CheckTrack limits it to 8. Even 255 gives only
        // 6120 bytes, and the emitters must fit in the file before CheckTrack reads them.
        const size_t emitterBytes = kEmitterSize * bytes[offset + kEmitterCount];
        if (size - offset - kTrackSize < emitterBytes) {
            return Refuse(path, track, "emitters past the end at", static_cast<unsigned>(offset));
        }
        if (!CheckTrack(bytes + offset, path, track)) {
            return false;
        }
        // A present track starts at 124 or later, so offset 0 marks an absent one. With two
        // emitters in the first record, the next starts at 124 + 952 + 48 = 1124.
        layout->trackOffset[track] = offset;
        offset += kTrackSize + emitterBytes;
    }
    // Bytes left over after the last present track are accepted.
    return true;
}

void CopyEffName(char (&out)[16], const uint8_t* field)
{
    // At most 15 characters are kept, leaving room for the terminator; a field filled to its 16th
    // byte loses that character.
    const size_t length = strnlen(reinterpret_cast<const char*>(field), sizeof(out) - 1);
    std::memcpy(out, field, length);
    out[length] = '\0';
}

void ReadEffHeader(const uint8_t* bytes, EffData* def)
{
    using namespace EffFile;
    def->m_wRadius = ReadLE16(bytes + kRadius);
    def->m_wFlags = ReadLE16(bytes + kDefFlags);
    def->m_wTrackMask = ReadLE16(bytes + kTrackMask);
    for (int i = 0; i < EffData::kTextures; ++i) {
        CopyEffName(def->m_aszTexName[i], bytes + kTexNames + kHeaderNameSize * i);
    }
    for (int i = 0; i < EffData::kSubEffects; ++i) {
        CopyEffName(def->m_aszSubName[i], bytes + kSubNames + kHeaderNameSize * i);
    }
}

// Needs a record that passed ScanEffFile: the emitters are read straight after it with no size to
// check against. Every slot of the part is filled, including the unused keys.
void ReadEffTrack(const uint8_t* r, EffPartData* part)
{
    part->m_nTrack = r[16];
    part->polyType = r[17];
    part->m_nEmitters = r[18];
    part->m_nStartBits = r[19];
    part->m_dwRenderFlags = ReadLE32(r + 20);
    part->m_dwFlags = ReadLE32(r + 24);
    part->m_fLife = ReadFloat(r + 28);

    const char* name = reinterpret_cast<const char*>(r + EffFile::kName);
    // The name may fill all 28 bytes without a terminator, so its length is bounded by the field.
    const std::string base =
        GetBaseNameNoExt(std::string_view(name, strnlen(name, EffFile::kNameSize)));
    char normal[EffFile::kNameSize + 1];
    NormalizePath(normal, base.c_str());
    // The part holds 9 characters and a terminator, so a base name of "abcdefghijkl" becomes
    // "abcdefghi".
    const size_t length = strnlen(normal, EffPartData::kNameSize - 1);
    std::memcpy(part->m_szName, normal, length);
    part->m_szName[length] = '\0';
    part->m_bHasBones = 0;
    part->m_nSpare = 0;

    part->m_nLayer = r[60];
    part->m_nGrid = r[61];
    part->m_nTexIndex = r[62];
    part->m_nPriority = r[63];
    // Set to zero instead of being taken from the file; record byte 64 is skipped.
    part->m_nColumn = 0;
    part->m_nMoveMode = r[65];
    ReadFloats(r + 68, part->m_afRot, 3);
    ReadFloats(r + 80, part->m_afCornerA, 3);
    ReadFloats(r + 92, part->m_afCornerB, 3);
    ReadFloats(r + 104, part->m_afUV, 4);
    part->m_pModel = nullptr;
    part->m_fTrailLife = ReadFloat(r + 124);
    part->m_fRiseMin = ReadFloat(r + 128);
    part->m_fRiseMax = ReadFloat(r + 132);
    part->m_fGravity = ReadFloat(r + 136);
    part->m_fBounce = ReadFloat(r + 140);
    part->m_fFadeThreshold = ReadFloat(r + 144);
    part->m_fHitRadius = ReadFloat(r + 148);
    part->m_fCaptureFactor = ReadFloat(r + 152);
    part->m_fShakeStrength = ReadFloat(r + 156);
    part->m_fShakeTime = ReadFloat(r + 160);
    ReadFloats(r + 164, part->m_afWobbleAmp, 3);
    ReadFloats(r + 176, part->m_afWobbleMin, 3);
    ReadFloats(r + 188, part->m_afWobbleMax, 3);
    for (int i = 0; i < 3; ++i) {
        part->m_awWobblePhase[i] = ReadLE16(r + 200 + 2 * i);
    }
    part->m_wShakeParam = ReadLE16(r + 206);
    part->m_wSeId = ReadLE16(r + 208);
    part->m_wExtraFlags = ReadLE16(r + 210);
    part->m_dwStartTime = ReadLE32(r + 212);
    part->m_dwLoopEnd = ReadLE32(r + 216);
    ReadVecKeys(r + kVecKeyTables[0], part->m_aPosKey);
    ReadVecKeys(r + kVecKeyTables[1], part->m_aRotKey);
    ReadVecKeys(r + kVecKeyTables[2], part->m_aScaleKey);
    ReadVecKeys(r + kVecKeyTables[3], part->m_aOffRotKey);
    // Four keys of 16 bytes make 64 per table: 796 + 64 = 860, then 860 + 64 = 924, where the six
    // key counts start.
    ReadColorKeys(r + 796, part->m_aColorKey);
    ReadColorKeys(r + 860, part->m_aColor2Key);
    std::memcpy(part->m_anKeys, r + 924, sizeof(part->m_anKeys));
    part->m_wUvMode = ReadLE16(r + 932);
    part->m_nLastFrame = r[934];
    part->m_nLoopFrame = r[935];
    part->m_fScrollU = ReadFloat(r + 936);
    part->m_fScrollV = ReadFloat(r + 940);
    part->m_dwFrameTime = ReadLE32(r + 944);
    part->m_dwReserved = ReadLE32(r + 948);

    const uint8_t* emitter = r + EffFile::kTrackSize;
    for (int i = 0; i < EffPartData::kMaxEmitters; ++i) {
        if (i < part->m_nEmitters) {
            ReadEmitter(emitter, &part->m_aEmitter[i]);
            emitter += EffFile::kEmitterSize;
        } else {
            // Slots past the emitter count are zeroed, so nothing from the memory's earlier use
            // remains in them.
            part->m_aEmitter[i] = EffEmitter{};
        }
    }
}
