#pragma once

#include <cstdint>

#include "system/cvector.h"

class CKeyAnime2;

// A key table of 128 keys stored inline, with the key format, editing and
// evaluation of the dynamic tracks. An insertion into a full table is
// refused.
class CKeyAnimeFixed {
public:
    static constexpr int32_t kMaxKeys = 128;
    // An argument equal to this keeps the key's own (EditKeyByTime, and the
    // parameters of EditKeyAt).
    static constexpr int32_t kKeep = -999999;

    CKeyAnimeFixed() { Clear(); }

    // No keys; key 0 reads time 0 and value 0; every TCB code 0.
    void Clear();
    int FindKey(int32_t time) const;
    int RemoveKey(int32_t time);
    int RemoveAt(int32_t index);
    // Overwrites the key of this time (1) or inserts in time order (the
    // index); 0 when the table is full.
    int SetKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags);
    int SetKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                  float continuity, float bias);
    // Inserts before the first key of this time or later; the index, or -1
    // when the table is full.
    int InsertKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                     float continuity, float bias);
    int EditKeyByTime(int32_t time, int32_t newTime, const CVector& value, int32_t flags,
                      float tension, float continuity, float bias);
    int EditKeyAt(int32_t index, int32_t newTime, const CVector& value, int32_t flags,
                  float tension, float continuity, float bias);
    int MoveKeyAt(int32_t index, int32_t offset, const CVector& value, int32_t flags,
                  float tension, float continuity, float bias);
    // Replaces a dynamic track's keys with these. 0.
    int CopyTo(CKeyAnime2& track) const;

    // As the dynamic tracks without the 0.001 test and the sign fix; the
    // ends answer 1 here and 2 in the integer form.
    int GetValue(float time, CVector& out, int rotation);
    int GetValueSimple(int32_t time, CVector& out, int rotation);
    CVector GetValueTCB(float time, int32_t k) const;
    static float Spline(float s, float p0, float p1, float p2, float p3);

    int32_t m_time[kMaxKeys] = {};
    CVector m_value[kMaxKeys];
    uint8_t m_flag[kMaxKeys] = {};
    uint16_t m_tcb[kMaxKeys] = {};
    int16_t m_num = 0;
    int16_t m_cur = 0;

private:
    int Edit(int32_t index, int32_t time, const CVector& value, int32_t flags, float tension,
             float continuity, float bias);
    void InsertAt(int32_t index, int32_t time, const CVector& value, uint16_t code, uint8_t flags);
};
