#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/key_tcb.h"
#include "system/cquat.h"
#include "system/cvector.h"

// The evaluation shared by every key track: the tracks differ in the width
// of their times and in a few rules, passed as stKeyRules.
namespace keyeval {

// Times beyond this are treated as this; every loop sum stays exact.
constexpr float kTimeLimit = 1.0e9f;

template <class TimeT> struct stKeyView {
    const TimeT* time;
    const CVector* value;
    const uint8_t* flag;
    const uint16_t* tcb; // null: no TCB codes (all 0)
    int32_t n;
};

struct stKeyRules {
    bool nearTest;              // a change below 0.001 on every component gives the later key
    bool signFix;               // repair quaternion sign flips (three or four components)
    bool rotation;              // the values are quaternions
    bool stepInRotation = true; // the step flag also holds rotations
    bool tcb = true;            // the TCB flag selects a Kochanek-Bartels segment
};

inline float Spline(float s, float p0, float p1, float p2, float p3)
{
    float m1 = 0.5f * (p1 - p0) + (p2 - p1);
    float m2 = 0.5f * (p2 - p1) + (p3 - p2);
    float s2 = s * s;
    float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * p1 + (s3 - 2.0f * s2 + s) * m1 + (s3 - s2) * m2 +
           (3.0f * s2 - 2.0f * s3) * p2;
}

inline float SaneTime(float t)
{
    return std::isnan(t) ? 0.0f : std::clamp(t, -kTimeLimit, kTimeLimit);
}

inline bool AllBelow(const CVector& d, float limit)
{
    return std::fabs(d.x) < limit && std::fabs(d.y) < limit && std::fabs(d.z) < limit &&
           std::fabs(d.w) < limit;
}

inline CVector Lerp(const CVector& a, const CVector& b, float s)
{
    return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z),
            a.w + s * (b.w - a.w)};
}

inline CVector Slerp(const CVector& a, const CVector& b, float s)
{
    CQuat q = QuatSlerp(CQuat(a.x, a.y, a.z, a.w), CQuat(b.x, b.y, b.z, b.w), s);
    return {q.x, q.y, q.z, q.w};
}

// The start value with its sign flipped on the components that change sign
// beyond 0.025, when three or four of them do.
inline CVector SignFixed(const CVector& a, const CVector& b)
{
    float av[4] = {a.x, a.y, a.z, a.w};
    const float bv[4] = {b.x, b.y, b.z, b.w};
    bool marked[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        marked[k] = (av[k] > 0.025f && bv[k] < -0.025f) || (av[k] < -0.025f && bv[k] > 0.025f);
        count += marked[k] ? 1 : 0;
    }
    if (count >= 3) {
        for (int k = 0; k < 4; ++k) {
            av[k] = marked[k] ? -av[k] : av[k];
        }
    }
    return {av[0], av[1], av[2], av[3]};
}

// The looped time of a float evaluation (the first key's loop bits).
template <class TimeT> float LoopTime(const stKeyView<TimeT>& v, float t)
{
    int64_t last = v.time[v.n - 1];
    if ((v.flag[0] & kKeyLoop) == 0 || last <= 0 || !(t > static_cast<float>(v.time[0]))) {
        return t;
    }
    int64_t m = static_cast<int64_t>(t);
    float frac = t - static_cast<float>(m);
    t = static_cast<float>(m % last) + frac;
    if ((v.flag[0] & kKeyPingPong) != 0 && last > 1) {
        if (m % (2 * last) >= last) {
            t = static_cast<float>(last) - t;
        }
    } else if (m != 0 && t == 0.0f) {
        t = static_cast<float>(last);
    }
    return t;
}

// The same for an integer evaluation.
template <class TimeT> int64_t LoopTimeInt(const stKeyView<TimeT>& v, int64_t t)
{
    int64_t last = v.time[v.n - 1];
    if ((v.flag[0] & kKeyLoop) == 0 || last <= 0 || t <= v.time[0]) {
        return t;
    }
    if ((v.flag[0] & kKeyPingPong) != 0 && last > 1) {
        return t % (2 * last) >= last ? last - t % last : t % last;
    }
    if (t != 0 && t % last == 0) {
        return last;
    }
    return t % last;
}

// Finds where t (strictly inside the keys' span) falls: 2 with *index the
// key it equals, or 1 with *index the key ending its segment. The search
// halves from `start`; keys out of order stall it, and a linear scan then
// answers within the keys.
template <class TimeT>
int FindSegment(const stKeyView<TimeT>& v, float t, int32_t start, int32_t* index)
{
    const int32_t n = v.n;
    auto at = [&](int32_t k) { return static_cast<float>(v.time[k]); };
    int32_t i = std::min(start, n - 1);
    if (i < 2) {
        i = 1;
    }
    int32_t lo = 0;
    int32_t hi = n;
    for (int pass = 0; pass < 64; ++pass) {
        int32_t j = i - 1;
        if (t == at(i)) {
            *index = i;
            return 2;
        }
        if (t == at(j)) {
            *index = j;
            return 2;
        }
        if (at(j) < t && t < at(i)) {
            *index = i;
            return 1;
        }
        int32_t before = i;
        if (t < at(j) && t < at(i)) {
            hi = i;
            i = lo + (i - lo) / 2;
        }
        if (i >= 1 && t > at(i - 1) && t > at(i)) {
            lo = i;
            i = i + (hi - i) / 2;
        }
        if (i < 1 || i > n - 1 || i == before) {
            break;
        }
    }
    for (int32_t k = 1; k < n; ++k) {
        if (t == at(k - 1) || t == at(k)) {
            *index = t == at(k - 1) ? k - 1 : k;
            return 2;
        }
        if (at(k - 1) < t && t < at(k)) {
            *index = k;
            return 1;
        }
    }
    *index = n - 1;
    return 2;
}

// The Kochanek-Bartels value of the segment from key k to key k + 1.
template <class TimeT> CVector TcbValue(const stKeyView<TimeT>& v, float t, int32_t k)
{
    const CVector& a = v.value[k];
    const CVector& b = v.value[k + 1];
    float span = static_cast<float>(v.time[k + 1] - v.time[k]);
    if (span == 0.0f) {
        return a;
    }
    stTcbParams p0 = TcbParams(v.tcb != nullptr ? v.tcb[k] : 0);
    stTcbParams p1 = TcbParams(v.tcb != nullptr ? v.tcb[k + 1] : 0);
    CVector d = b - a;
    float out1 = (1 - p0.tension) * (1 - p0.continuity) * (1 - p0.bias);
    float out2 = (1 - p0.tension) * (1 + p0.continuity) * (1 + p0.bias);
    float in1 = (1 - p1.tension) * (1 - p1.continuity) * (1 + p1.bias);
    float in2 = (1 - p1.tension) * (1 + p1.continuity) * (1 - p1.bias);
    CVector td;
    if (k > 0) {
        float f = span / static_cast<float>(v.time[k + 1] - v.time[k - 1]);
        td = d * CVector(out1 * f, out1 * f, out1 * f, out1 * f) +
             (a - v.value[k - 1]) * CVector(out2 * f, out2 * f, out2 * f, out2 * f);
    } else {
        td = d * CVector(out1, out1, out1, out1);
    }
    CVector ts;
    if (k < v.n - 2) {
        float f = span / static_cast<float>(v.time[k + 2] - v.time[k]);
        ts = d * CVector(in1 * f, in1 * f, in1 * f, in1 * f) +
             (v.value[k + 2] - b) * CVector(in2 * f, in2 * f, in2 * f, in2 * f);
    } else {
        ts = d * CVector(in1, in1, in1, in1);
    }
    float s = (t - static_cast<float>(v.time[k])) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float hd = 3 * s2 - 2 * s3;
    float h1 = s3 - 2 * s2 + s;
    float h2 = s3 - s2;
    auto blend = [&](float av, float dv, float tdv, float tsv) {
        return av + hd * dv + h1 * tdv + h2 * tsv;
    };
    return {blend(a.x, d.x, td.x, ts.x), blend(a.y, d.y, td.y, ts.y), blend(a.z, d.z, td.z, ts.z),
            blend(a.w, d.w, td.w, ts.w)};
}

// The value of the segment ending at key i, at time t inside it.
template <class TimeT>
CVector SegmentValue(const stKeyView<TimeT>& v, float t, int32_t i, const stKeyRules& rules)
{
    const int32_t j = i - 1;
    const CVector& a = v.value[j];
    const CVector& b = v.value[i];
    float span = static_cast<float>(v.time[i]) - static_cast<float>(v.time[j]);
    if (span == 0.0f) {
        return a;
    }
    float s = (t - static_cast<float>(v.time[j])) / span;
    uint8_t f = v.flag[i];
    if (rules.rotation) {
        if (rules.stepInRotation && (f & kKeyStep) != 0) {
            return a;
        }
        if (rules.nearTest && AllBelow(b - a, 0.001f)) {
            return b;
        }
        return Slerp(rules.signFix ? SignFixed(a, b) : a, b, s);
    }
    if ((f & kKeyStep) != 0) {
        return a;
    }
    if ((f & kKeyLinear) != 0) {
        if (rules.signFix) {
            return Lerp(SignFixed(a, b), b, s);
        }
        if (rules.nearTest && AllBelow(b - a, 0.001f)) {
            return b;
        }
        return Lerp(a, b, s);
    }
    if (rules.tcb && (f & kKeyTCB) != 0) {
        return TcbValue(v, t, j);
    }
    const CVector& p0 = (v.flag[j] & kKeyStep) != 0 ? a : v.value[std::max(i - 2, 0)];
    int32_t k3 = std::min(i + 1, v.n - 1);
    const CVector& p3 = (v.flag[k3] & kKeyStep) != 0 ? b : v.value[k3];
    return {Spline(s, p0.x, a.x, b.x, p3.x), Spline(s, p0.y, a.y, b.y, p3.y),
            Spline(s, p0.z, a.z, b.z, p3.z), Spline(s, p0.w, a.w, b.w, p3.w)};
}

// The Kochanek-Bartels value of segment k; a k without a following key
// gives its own value (zeros outside the keys).
template <class TimeT> CVector TcbAt(const stKeyView<TimeT>& v, float t, int32_t k)
{
    if (k < 0 || k >= v.n) {
        return CVector();
    }
    return k + 1 < v.n ? TcbValue(v, t, k) : v.value[k];
}

// The four arrays of a track, for edits in place.
template <class TimeT> struct stKeyArrays {
    TimeT* time;
    CVector* value;
    uint16_t* tcb;
    uint8_t* flag;
};

// Moves keys index to count - 1 up by one (room at index).
template <class TimeT> void OpenAt(const stKeyArrays<TimeT>& a, int32_t index, int32_t count)
{
    size_t later = static_cast<size_t>(count - index);
    std::memmove(&a.time[index + 1], &a.time[index], later * sizeof(TimeT));
    std::memmove(&a.value[index + 1], &a.value[index], later * sizeof(CVector));
    std::memmove(&a.tcb[index + 1], &a.tcb[index], later * sizeof(uint16_t));
    std::memmove(&a.flag[index + 1], &a.flag[index], later);
}

// Moves keys index + 1 to count - 1 down by one (key index gone).
template <class TimeT> void CloseAt(const stKeyArrays<TimeT>& a, int32_t index, int32_t count)
{
    size_t later = static_cast<size_t>(count - index - 1);
    std::memmove(&a.time[index], &a.time[index + 1], later * sizeof(TimeT));
    std::memmove(&a.value[index], &a.value[index + 1], later * sizeof(CVector));
    std::memmove(&a.tcb[index], &a.tcb[index + 1], later * sizeof(uint16_t));
    std::memmove(&a.flag[index], &a.flag[index + 1], later);
}

// A key of time t with its value, code and flags put at index of a track
// of `count` keys, the later keys moved up by one.
template <class TimeT>
void InsertKey(const stKeyArrays<TimeT>& a, int32_t index, int32_t count, int32_t t,
               const CVector& value, uint16_t code, uint8_t flags)
{
    OpenAt(a, index, count);
    a.time[index] = static_cast<TimeT>(t);
    a.value[index] = value;
    a.tcb[index] = code;
    a.flag[index] = flags;
}

// When key index (of `count`) has time t, its value, code and flags become
// these; true then.
template <class TimeT>
bool ReplaceKey(const stKeyArrays<TimeT>& a, int32_t index, int32_t count, int32_t t,
                const CVector& value, uint16_t code, uint8_t flags)
{
    if (index >= count || a.time[index] != t) {
        return false;
    }
    a.value[index] = value;
    a.tcb[index] = code;
    a.flag[index] = flags;
    return true;
}

// The index of the first key not before time t: where a key of time t goes.
template <class TimeT> int32_t InsertIndex(const TimeT* time, int32_t count, int32_t t)
{
    int32_t index = 0;
    while (index < count && time[index] < t) {
        ++index;
    }
    return index;
}

// 1 when a key has exactly time t, looking no further than the keys up to
// it; else 0.
template <class TimeT> int HasTimeUpTo(const TimeT* time, int32_t count, int32_t t)
{
    for (int32_t k = 0; k < count && time[k] <= t; ++k) {
        if (time[k] == t) {
            return 1;
        }
    }
    return 0;
}

// The latest key time, 0 when there is none later than 0.
template <class TimeT> int32_t MaxTime(const TimeT* time, int32_t count)
{
    int32_t best = 0;
    for (int32_t k = 0; k < count; ++k) {
        best = time[k] > best ? time[k] : best;
    }
    return best;
}

// The index of the first key of exactly this time, -1 when none.
template <class TimeT> int32_t FindTime(const TimeT* time, int32_t count, int32_t t)
{
    for (int32_t k = 0; k < count; ++k) {
        if (time[k] == t) {
            return k;
        }
    }
    return -1;
}

// A whole evaluation at a (looped) time of a track with at least one key:
// the ends clamp (endResult), a key time gives that key (2), a segment its
// value (1). The search hint is read from and written to `cur`.
template <class TimeT>
int Evaluate(const stKeyView<TimeT>& v, float t, CVector& out, const stKeyRules& rules,
             int16_t& cur, int endResult)
{
    if (t >= static_cast<float>(v.time[v.n - 1])) {
        out = v.value[v.n - 1];
        cur = static_cast<int16_t>(v.n - 1);
        return endResult;
    }
    if (t <= static_cast<float>(v.time[0])) {
        out = v.value[0];
        cur = 0;
        return endResult;
    }
    int32_t index = 0;
    int result = FindSegment(v, t, cur, &index);
    cur = static_cast<int16_t>(index);
    out = result == 2 ? v.value[index] : SegmentValue(v, t, index, rules);
    return result;
}

// The float evaluation of the dynamic tracks: looping, the 0.001 test and
// the optional sign fix. An empty track gives zeros and 0.
template <class TimeT>
int GetValue(const stKeyView<TimeT>& v, float t, CVector& out, int rotation, int signFix,
             int16_t& cur)
{
    if (v.n <= 0 || v.time == nullptr) {
        out = CVector();
        return 0;
    }
    t = LoopTime(v, SaneTime(t));
    return Evaluate(v, t, out, {true, signFix != 0, rotation != 0}, cur, 2);
}

// The integer evaluation: integer looping, no 0.001 test, no sign fix.
template <class TimeT>
int GetValueSimple(const stKeyView<TimeT>& v, int32_t t, CVector& out, int rotation, int16_t& cur)
{
    if (v.n <= 0 || v.time == nullptr) {
        out = CVector();
        return 0;
    }
    float looped = static_cast<float>(LoopTimeInt(v, t));
    return Evaluate(v, looped, out, {false, false, rotation != 0}, cur, 2);
}

} // namespace keyeval
