/*
 * Keeps an animation track as four parallel arrays in one heap block, meant to stand in time
 * order. Insertions end in InsertAt; SetKey and InsertKeyTCB call KeepRoom before and after it and
 * so grow the block, while PushKey only fills the capacity it finds. An edit removes the key and
 * inserts it again, which restores the order when its time changes. The capacity m_max, not a
 * pointer, tells whether a block is held.
 */
#include "graphics/ckeyanime2.h"

#include <algorithm>
#include <cstring>

#include "graphics/ckeyanime2s.h"
#include "graphics/ckeyanimefixed.h"
#include "graphics/key_eval.h"
#include "graphics/key_tcb.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMaxKeys = 32767;

float Keep(float given, float own)
{
    return given <= CKeyAnime2::kKeepValue ? own : given;
}

// Clear, then every source key set in time order with the source's flag
// byte copied to the same index.
template <class Source> int CopySorted(CKeyAnime2& track, const Source& source)
{
    track.Clear();
    for (int32_t k = 0; k < source.m_num; ++k) {
        // SetKey answers 0 for a key placed at index 0 as well as for a failure, so a capacity of
        // 0 is what marks a failed allocation.
        if (track.SetKey(source.m_time[k], source.m_value[k], source.m_tcb[k], 0) == 0 &&
            track.m_max == 0) {
            return 0;
        }
        // A repeated source time overwrites instead of adding, so the track can be shorter than k:
        // times 0, 10, 10 give two keys, and the flag at index 2 is not copied.
        if (k < track.m_num) {
            track.m_flag[k] = source.m_flag[k];
        }
    }
    return 1;
}

} // namespace

// `keys` sizes the block and `capacity` becomes m_max. `keys` must be at least the old m_max,
// because all old slots are copied. A size over the limit leaves the track unchanged; a failed
// allocation empties it.
int CKeyAnime2::Resize(int32_t keys, int32_t capacity, const char* tag)
{
    if (keys > kMaxKeys || capacity > kMaxKeys) {
        DebugPrint("CKeyAnime2: %d keys do not fit a track\n", keys);
        return 0;
    }
    auto* block = static_cast<uint8_t*>(CPU::New(keys * kKeyBytes, tag));
    if (block == nullptr) {
        Clear();
        return 0;
    }
    // The offsets are running sums of 4, 16 and 2 bytes a key: for 16 keys the values start at 64,
    // the codes at 320 and the flags at 352, of 368 bytes.
    auto* times = reinterpret_cast<int32_t*>(block);
    auto* values = reinterpret_cast<CVector*>(block + keys * 4);
    auto* codes = reinterpret_cast<uint16_t*>(block + keys * 20);
    uint8_t* flags = block + keys * 22;
    if (m_max != 0) {
        std::memcpy(times, m_time, m_max * sizeof(int32_t));
        std::memcpy(values, m_value, m_max * sizeof(CVector));
        std::memcpy(codes, m_tcb, m_max * sizeof(uint16_t));
        std::memcpy(flags, m_flag, m_max);
        // m_time is the start of the old block, so this frees all four arrays and has to follow
        // the copies.
        CPU::Del(m_time);
    }
    m_time = times;
    m_value = values;
    m_tcb = codes;
    m_flag = flags;
    m_max = capacity;
    return 1;
}

int CKeyAnime2::Reserve(int32_t n)
{
    return n > 0 ? Resize(m_max + n, m_max + n, "key2") : 1;
}

int CKeyAnime2::EnsureCapacity(int32_t n)
{
    // Past the test n is at least m_max, so no key is cut off. With capacity 4 and n 10 the block
    // has space for 14 keys, but the capacity becomes 10.
    return n < m_max || n <= 0 ? 1 : Resize(m_max + n, n, "key2_2");
}

int CKeyAnime2::Clear()
{
    if (m_max != 0) {
        CPU::Del(m_time);
    }
    m_time = nullptr;
    m_value = nullptr;
    m_flag = nullptr;
    m_tcb = nullptr;
    m_max = 0;
    m_num = 0;
    m_cur = 0;
    return 1;
}

// Does not sort: the caller must append in ascending order, which the scans in GetPrevKeyTime and
// GetNextKeyTime rely on.
int CKeyAnime2::PushKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags)
{
    if (m_num >= m_max) {
        return 0;
    }
    InsertAt(m_num, time, value, code, flags);
    return 1;
}

int CKeyAnime2::PushKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                           float continuity, float bias)
{
    return PushKey(time, value, QuantizeTCB(tension, continuity, bias), flags);
}

void CKeyAnime2::InsertAt(int32_t index, int32_t time, const CVector& value, uint16_t code,
                          uint8_t flags)
{
    keyeval::InsertKey<int32_t>({m_time, m_value, m_tcb, m_flag}, index, m_num, time, value, code,
                                flags);
    ++m_num;
}

bool CKeyAnime2::KeepRoom()
{
    return m_num < m_max || Reserve(16) != 0;
}

int CKeyAnime2::SetKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags)
{
    if (!KeepRoom()) {
        return 0;
    }
    const int32_t index = keyeval::InsertIndex(m_time, m_num, time);
    if (keyeval::ReplaceKey<int32_t>({m_time, m_value, m_tcb, m_flag}, index, m_num, time, value,
                                     code, flags)) {
        return 1;
    }
    InsertAt(index, time, value, code, flags);
    // The 16th key in a capacity of 16 raises it to 32 at once, not at the next insertion. Index 0
    // looks the same as a failure here; InsertKeyTCB answers -1 instead.
    return KeepRoom() ? index : 0;
}

int CKeyAnime2::SetKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                          float continuity, float bias)
{
    return SetKey(time, value, QuantizeTCB(tension, continuity, bias), flags);
}

int CKeyAnime2::InsertKeyTCB(int32_t time, const CVector& value, float tension, float continuity,
                             float bias)
{
    if (!KeepRoom()) {
        return -1;
    }
    const int32_t index = keyeval::InsertIndex(m_time, m_num, time);
    InsertAt(index, time, value, QuantizeTCB(tension, continuity, bias), 0);
    return KeepRoom() ? index : -1;
}

int CKeyAnime2::FindKey(int32_t time) const
{
    return keyeval::FindTime(m_time, m_num, time);
}

int CKeyAnime2::HasKeyAt(int32_t time) const
{
    return keyeval::HasTimeUpTo(m_time, m_num, time);
}

int32_t CKeyAnime2::GetMaxTime() const
{
    return keyeval::MaxTime(m_time, m_num);
}

// Answers the last time strictly before `time`, or the first key's when there is none: keys 0, 10,
// 20 give 0 for 10 and 20 for 25.
int32_t CKeyAnime2::GetPrevKeyTime(int32_t time) const
{
    if (m_num <= 0) {
        return 0;
    }
    int32_t found = m_time[0];
    for (int32_t k = 0; k < m_num && m_time[k] < time; ++k) {
        found = m_time[k];
    }
    return found;
}

// Answers the first time strictly after `time`, else the last key's: keys 0, 10, 20 give 20 for
// both 10 and 20.
int32_t CKeyAnime2::GetNextKeyTime(int32_t time) const
{
    if (m_num <= 0) {
        return 0;
    }
    for (int32_t k = 0; k < m_num; ++k) {
        if (m_time[k] > time) {
            return m_time[k];
        }
    }
    return m_time[m_num - 1];
}

int CKeyAnime2::RemoveKey(int32_t time)
{
    int32_t index = FindKey(time);
    if (index < 0) {
        return 0;
    }
    RemoveAt(index);
    return 1;
}

// The result is 0 whether or not a key was removed, so it cannot serve as a success test.
int CKeyAnime2::RemoveAt(int32_t index)
{
    if (index < 0 || index >= m_num) {
        return 0;
    }
    keyeval::CloseAt<int32_t>({m_time, m_value, m_tcb, m_flag}, index, m_num);
    --m_num;
    return 0;
}

int CKeyAnime2::SetAllLinear()
{
    std::fill(m_flag, m_flag + m_num, kKeyLinear);
    return 0;
}

int CKeyAnime2::Edit(int32_t index, int32_t newTime, const CVector& value, float tension,
                     float continuity, float bias, bool between)
{
    if (index < 0 || index >= m_num) {
        return 0;
    }
    int32_t time = newTime < kKeepTime ? m_time[index] : newTime;
    // With neighbours at 10 and 30, a request for 50 becomes 29 and one for 5 becomes 11.
    if (between && index > 0) {
        time = std::max(time, m_time[index - 1] + 1);
    }
    if (between && index < m_num - 1) {
        time = std::min(time, m_time[index + 1] - 1);
    }
    // Everything kept from the old key is copied out before RemoveAt, which closes the gap and can
    // leave `own` referring to another key.
    const CVector& own = m_value[index];
    CVector kept(Keep(value.x, own.x), Keep(value.y, own.y), Keep(value.z, own.z),
                 Keep(value.w, own.w));
    stTcbParams params = TcbParams(m_tcb[index]);
    uint8_t flags = m_flag[index];
    RemoveAt(index);
    int32_t at = InsertKeyTCB(time, kept, Keep(tension, params.tension),
                              Keep(continuity, params.continuity), Keep(bias, params.bias));
    if (at < 0) {
        return 0;
    }
    // InsertKeyTCB has written flags 0; only the edit by index puts the old byte back.
    if (between) {
        m_flag[at] = flags;
    }
    return 1;
}

int CKeyAnime2::EditKeyByTime(int32_t time, int32_t newTime, const CVector& value, float tension,
                              float continuity, float bias)
{
    return Edit(FindKey(time), newTime, value, tension, continuity, bias, false);
}

int CKeyAnime2::EditKeyAt(int32_t index, int32_t newTime, const CVector& value, float tension,
                          float continuity, float bias)
{
    return Edit(index, newTime, value, tension, continuity, bias, true);
}

int CKeyAnime2::CopyFrom(const CKeyAnime2& source)
{
    // A copy onto itself must stop here, because CopySorted clears the destination before it reads
    // the source.
    return &source == this ? 1 : CopySorted(*this, source);
}

int CKeyAnime2::SetFrom(const CKeyAnime2s& source)
{
    return CopySorted(*this, source);
}

int CKeyAnime2::CopyToFixed(CKeyAnimeFixed& table) const
{
    table.Clear();
    int32_t count = std::min<int32_t>(m_num, CKeyAnimeFixed::kMaxKeys - 1);
    for (int32_t k = 0; k < count; ++k) {
        table.SetKey(m_time[k], m_value[k], m_tcb[k], 0);
        if (k < table.m_num) {
            table.m_flag[k] = m_flag[k];
        }
    }
    return 0;
}

int CKeyAnime2::InitCached()
{
    // Clear frees m_time when m_max is not 0, so with fields that hold nothing yet both must be
    // set first, or a stray pointer would be freed.
    m_max = 0;
    m_time = nullptr;
    return FreeCached();
}

int CKeyAnime2::FreeCached()
{
    m_cacheSlot = -1;
    return Free();
}

int CKeyAnime2::ClearCached()
{
    m_cacheSlot = -1;
    return Clear();
}

int CKeyAnime2::GetValue(float time, CVector& out, int rotation, int signFix)
{
    keyeval::stKeyView<int32_t> view{m_time, m_value, m_flag, m_tcb, m_max != 0 ? m_num : 0};
    return keyeval::GetValue(view, time, out, rotation, signFix, m_cur);
}

int CKeyAnime2::GetValueSimple(int32_t time, CVector& out, int rotation)
{
    keyeval::stKeyView<int32_t> view{m_time, m_value, m_flag, m_tcb, m_max != 0 ? m_num : 0};
    return keyeval::GetValueSimple(view, time, out, rotation, m_cur);
}

CVector CKeyAnime2::GetValueTCB(float time, int32_t k) const
{
    return keyeval::TcbAt<int32_t>({m_time, m_value, m_flag, m_tcb, m_num}, time, k);
}

float CKeyAnime2::Spline(float s, float p0, float p1, float p2, float p3)
{
    return keyeval::Spline(s, p0, p1, p2, p3);
}
