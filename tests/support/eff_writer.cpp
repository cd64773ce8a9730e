/*
 * Turns effect descriptions into file bytes: a 124-byte header, then one block for each track,
 * made of 952 fixed bytes and 24 for each emitter. Buffers start zeroed, so offsets that are not
 * written stay 0. The Put helpers overwrite in place and never grow the string, so it must have
 * its full size first.
 */
#include "support/eff_writer.h"

#include <cstring>

namespace {

void Put16(std::string& out, size_t at, uint16_t value)
{
    out[at] = static_cast<char>(value);
    out[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>(value >> (8 * i));
    }
}

void PutFloat(std::string& out, size_t at, float value)
{
    uint32_t bits;
    // Copying the bytes gives the float's bit pattern without breaking the aliasing rules.
    std::memcpy(&bits, &value, sizeof(bits));
    Put32(out, at, bits);
}

template <size_t N> void PutFloats(std::string& out, size_t at, const std::array<float, N>& values)
{
    for (size_t i = 0; i < N; ++i) {
        PutFloat(out, at + 4 * i, values[i]);
    }
}

void PutName(std::string& out, size_t at, size_t field, const std::string& name)
{
    // Removes exactly as many bytes as it inserts, so later fields don't shift: a 20-byte name in
    // a 16-byte field replaces 16 bytes with 16.
    out.replace(at, name.size() < field ? name.size() : field, name, 0, field);
}

std::string WriteTrack(int number, const EffTrackDesc& t)
{
    std::string r(952, '\0');
    r[16] = static_cast<char>(number);
    r[17] = static_cast<char>(t.polyType);
    // A set count changes this byte alone; the emitters appended at the end are still the real
    // ones.
    r[18] = static_cast<char>(t.emitterCount >= 0 ? t.emitterCount
                                                   : static_cast<int>(t.emitters.size()));
    r[19] = static_cast<char>(t.startBits);
    Put32(r, 20, t.renderFlags);
    Put32(r, 24, t.flags);
    PutFloat(r, 28, t.life);
    PutName(r, 32, 28, t.name);
    r[60] = static_cast<char>(t.layer);
    r[61] = static_cast<char>(t.grid);
    r[62] = static_cast<char>(t.texIndex);
    r[63] = static_cast<char>(t.priority);
    r[65] = static_cast<char>(t.moveMode);
    PutFloats(r, 68, t.rot);
    PutFloats(r, 80, t.cornerA);
    PutFloats(r, 92, t.cornerB);
    PutFloats(r, 104, t.uv);
    // The order here is the file order. Ten floats from 124 end at 164, where wobbleAmp starts, so
    // adding or moving one shifts the fields after it.
    const float tail[] = {t.trailLife,   t.riseMin,         t.riseMax,       t.gravity,
                          t.bounce,      t.fadeThreshold,   t.hitRadius,     t.captureFactor,
                          t.shakeStrength, t.shakeTime};
    for (size_t i = 0; i < std::size(tail); ++i) {
        PutFloat(r, 124 + 4 * i, tail[i]);
    }
    PutFloats(r, 164, t.wobbleAmp);
    PutFloats(r, 176, t.wobbleMin);
    PutFloats(r, 188, t.wobbleMax);
    for (int i = 0; i < 3; ++i) {
        Put16(r, 200 + 2 * i, t.wobblePhase[i]);
    }
    Put16(r, 206, t.shakeParam);
    Put16(r, 208, t.seId);
    Put16(r, 210, t.extraFlags);
    Put32(r, 212, t.startTime);
    Put32(r, 216, t.loopEnd);
    for (size_t track = 0; track < 4; ++track) {
        for (size_t k = 0; k < 4; ++k) {
            const EffVecKeyDesc& key = t.vecKeys[track][k];
            // Four tracks of four 36-byte keys: track 1, key 2 is at 220 + 144 + 72 = 436. The
            // block ends at 796, where the colour keys begin.
            const size_t at = 220 + 144 * track + 36 * k;
            r[at] = static_cast<char>(key.flags);
            Put32(r, at + 4, key.time);
            PutFloats(r, at + 12, key.min);
            PutFloats(r, at + 24, key.max);
        }
    }
    for (size_t track = 0; track < 2; ++track) {
        for (size_t k = 0; k < 4; ++k) {
            const EffColorKeyDesc& key = t.colorKeys[track][k];
            // Two tracks of four 16-byte keys, ending at 924. The first four bytes of a key stay
            // zero, as do the two after randomTime.
            const size_t at = 796 + 64 * track + 16 * k;
            Put32(r, at + 4, key.time);
            Put16(r, at + 8, key.randomTime);
            for (size_t b = 0; b < 4; ++b) {
                r[at + 12 + b] = static_cast<char>(key.argb[b]);
            }
        }
    }
    // Written as given: all key slots above are filled whatever these counts say, so a test can
    // set a count that differs from its keys.
    for (size_t i = 0; i < 6; ++i) {
        r[924 + i] = static_cast<char>(t.keyCounts[i]);
    }
    Put16(r, 932, t.uvMode);
    r[934] = static_cast<char>(t.lastFrame);
    r[935] = static_cast<char>(t.loopFrame);
    PutFloat(r, 936, t.scrollU);
    PutFloat(r, 940, t.scrollV);
    Put32(r, 944, t.frameTime);
    // Emitters follow the fixed part, which makes the block's length vary. Six bytes and two zero
    // bytes come before the four floats.
    for (const EffEmitterDesc& e : t.emitters) {
        std::string rec(24, '\0');
        rec[0] = static_cast<char>(e.kind);
        rec[1] = static_cast<char>(e.target);
        rec[2] = static_cast<char>(e.limit);
        rec[3] = static_cast<char>(e.count);
        rec[4] = static_cast<char>(e.trigger);
        rec[5] = static_cast<char>(e.placement);
        PutFloat(rec, 8, e.firstTime);
        PutFloat(rec, 12, e.interval);
        PutFloat(rec, 16, e.intervalRange);
        PutFloat(rec, 20, e.timer);
        r += rec;
    }
    return r;
}

} // namespace

std::string WriteEff(const EffFileDesc& desc)
{
    std::string out(124, '\0');
    Put16(out, 20, desc.radius);
    Put16(out, 24, desc.flags);
    uint16_t mask = 0;
    for (const auto& [number, track] : desc.tracks) {
        // Tracks 0 and 3 give 0x0009. Numbers must be 0 to 15 to have a bit in the 16-bit mask.
        mask = static_cast<uint16_t>(mask | (1u << number));
    }
    // A forced mask leaves the track blocks below as they are, so mask and blocks can be made to
    // disagree.
    Put16(out, 26, desc.trackMask >= 0 ? static_cast<uint16_t>(desc.trackMask) : mask);
    for (size_t i = 0; i < 4; ++i) {
        PutName(out, 28 + 16 * i, 16, desc.textures[i]);
    }
    for (size_t i = 0; i < 2; ++i) {
        PutName(out, 92 + 16 * i, 16, desc.subEffects[i]);
    }
    // The map goes by rising key, so blocks follow the mask's bits from the lowest up, whatever
    // order the test added them in.
    for (const auto& [number, track] : desc.tracks) {
        out += WriteTrack(number, track);
    }
    return out;
}
