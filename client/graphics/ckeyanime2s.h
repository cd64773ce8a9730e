#pragma once

#include <cstdint>

#include "system/cvector.h"

class CKeyAnime2;

// The run-time key track: keys with 16-bit times, a four-float value, a TCB
// code and a flag byte, stored as arrays in one block (values first, so they
// stay 16-byte aligned, then times, codes and flags: 21 bytes a key). The
// block is the track's own (from the heap) or lies in a caller's buffer.
// Keys must stand in ascending time order; PushKey does not sort.
class CKeyAnime2s {
public:
    static constexpr int32_t kKeyBytes = 21;

    CKeyAnime2s() = default;

    // Makes room for n keys (nothing when n is below the capacity), in the
    // buffer when it is large enough, else on the heap. Answers the buffer
    // advanced past the part used (rounded up to 16 bytes), or the buffer
    // unchanged when it was not used; null, with the track empty, when the
    // heap has no room, and null with the track unchanged for a capacity
    // beyond 16 bits.
    uint8_t* Kakuho(int32_t n, uint8_t* buffer, int32_t size);
    // The same, always growing the capacity by n.
    uint8_t* Reserve(int32_t n, uint8_t* buffer, int32_t size);
    // Frees an owned block; the track is empty and owns nothing. Answers 0.
    int Clear();
    int ReleaseArrays() { return Clear(); }

    // Appends a key. 0 for a time outside 16 bits or a full track.
    int PushKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags);
    int PushKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                   float continuity, float bias);
    // Overwrites the key of this time (1) or inserts in time order (the
    // index), growing by 16 keys as needed. 0 for a time outside 16 bits or
    // when the heap has no room (the track is then empty).
    int SetKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags);
    int SetKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                  float continuity, float bias);
    // The keys of another track whose times fit 16 bits. 0 when the heap has
    // no room.
    int SetFrom(const CKeyAnime2& source);
    int CopyFrom(const CKeyAnime2s& source);
    int32_t GetMaxTime() const;
    int HasKeyAt(int32_t time) const;

    // The value at a time: 0 for an empty track (zeros), 1 between keys, 2
    // on a key or outside them. `rotation`: quaternion keys; `signFix`:
    // repair sign flips between them.
    int GetValue(float time, CVector& out, int rotation, int signFix);
    int GetValueSimple(int32_t time, CVector& out, int rotation);
    CVector GetValueTCB(float time, int32_t k) const;
    static float Spline(float s, float p0, float p1, float p2, float p3);

    int16_t* m_time = nullptr;
    CVector* m_value = nullptr; // also the start of the block
    uint8_t* m_flag = nullptr;
    uint16_t* m_tcb = nullptr;
    int16_t m_max = 0;
    int16_t m_num = 0;
    int16_t m_cur = 0;
    int16_t m_own = 0;

private:
    uint8_t* Grow(int32_t keys, int32_t capacity, uint8_t* buffer, int32_t size, const char* tag);
    int CopyKeys(const int32_t* times32, const int16_t* times16, const CVector* values,
                 const uint16_t* codes, const uint8_t* flags, int32_t count);
};
