#pragma once

#include <cstdint>

#include "system/cvector.h"

class CKeyAnime2s;
class CKeyAnimeFixed;

// The key track with 32-bit times: the loader's working form and the
// editable one (sorted insertion, editing, moving keys). One block of its
// own: times, values, TCB codes, flags (23 bytes a key).
class CKeyAnime2 {
public:
    static constexpr int32_t kKeyBytes = 23;
    // A value or parameter argument at or below this keeps the key's own.
    static constexpr float kKeepValue = -999998.0f;
    // A time argument below this keeps the key's own.
    static constexpr int32_t kKeepTime = -999997;

    CKeyAnime2() = default;

    // Grows the capacity by n. 0 (the track then empty) when the heap has
    // no room or the capacity would pass 16 bits.
    int Reserve(int32_t n);
    // Makes the capacity n when it is not above n already; 0 as Reserve.
    int EnsureCapacity(int32_t n);
    // Frees the block; the track is empty.
    int Clear();
    int Free() { return Clear(); }

    // Appends a key; 0 when the track is full.
    int PushKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags);
    int PushKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                   float continuity, float bias);
    // Overwrites the key of this time (1) or inserts in time order (the
    // index), growing by 16 keys; 0 when the heap has no room.
    int SetKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags);
    int SetKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                  float continuity, float bias);
    // Inserts before the first key of this time or later (both kept), flags
    // 0. The index, or -1 when the heap has no room.
    int InsertKeyTCB(int32_t time, const CVector& value, float tension, float continuity,
                     float bias);
    int FindKey(int32_t time) const;
    int HasKeyAt(int32_t time) const;
    int32_t GetMaxTime() const;
    int32_t GetPrevKeyTime(int32_t time) const;
    int32_t GetNextKeyTime(int32_t time) const;
    int RemoveKey(int32_t time);
    int RemoveAt(int32_t index);
    int SetAllLinear();
    // Moves and changes the key of `time` (0 when none); arguments at the
    // keep marks keep the key's own. The key's flags become 0.
    int EditKeyByTime(int32_t time, int32_t newTime, const CVector& value, float tension,
                      float continuity, float bias);
    // The same for key `index`, its new time kept strictly between its
    // neighbours' and its flags kept.
    int EditKeyAt(int32_t index, int32_t newTime, const CVector& value, float tension,
                  float continuity, float bias);
    int CopyFrom(const CKeyAnime2& source);
    int SetFrom(const CKeyAnime2s& source);
    // Copies the first 127 keys into a fixed table. 0.
    int CopyToFixed(CKeyAnimeFixed& table) const;

    int GetValue(float time, CVector& out, int rotation, int signFix);
    int GetValueSimple(int32_t time, CVector& out, int rotation);
    CVector GetValueTCB(float time, int32_t k) const;
    static float Spline(float s, float p0, float p1, float p2, float p3);

    // For the key-value cache (key_cache.h): no cache object, no keys.
    // InitCached is for a track whose fields hold nothing yet.
    int InitCached();
    int FreeCached();
    int ClearCached();

    int32_t m_max = 0;
    int32_t* m_time = nullptr;
    CVector* m_value = nullptr;
    uint8_t* m_flag = nullptr;
    uint16_t* m_tcb = nullptr;
    int16_t m_num = 0;
    int16_t m_cur = 0;
    int16_t m_cacheSlot = -1;

private:
    int Resize(int32_t keys, int32_t capacity, const char* tag);
    // Inserts at `index` (room assured by the caller).
    void InsertAt(int32_t index, int32_t time, const CVector& value, uint16_t code, uint8_t flags);
    // Grows by 16 keys when no free slot is left.
    bool KeepRoom();
    int Edit(int32_t index, int32_t newTime, const CVector& value, float tension,
             float continuity, float bias, bool between);
};
