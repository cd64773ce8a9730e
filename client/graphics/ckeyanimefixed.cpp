/*
 * Holds a key table of at most kMaxKeys entries in time order; it never grows, and a full table
 * refuses new keys. Edits take the key out and insert it again at its new time. Arguments that
 * keep the old setting are recognised in two ways: EditKeyByTime looks for kKeep exactly, while
 * EditKeyAt and MoveKeyAt use the thresholds of CKeyAnime2 for time, value and flags. The three
 * curve parameters are compared with kKeep in both cases.
 */
#include "graphics/ckeyanimefixed.h"

#include <algorithm>
#include <cstring>

#include "graphics/ckeyanime2.h"
#include "graphics/key_eval.h"
#include "graphics/key_tcb.h"

namespace {

constexpr float kKeepParam = static_cast<float>(CKeyAnimeFixed::kKeep);

float KeepValue(float given, float own)
{
    return given <= CKeyAnime2::kKeepValue ? own : given;
}

float KeepParam(float given, float own)
{
    // The comparison is exact, so a number below kKeep counts as a real parameter, unlike in
    // KeepValue.
    return given == kKeepParam ? own : given;
}

} // namespace

void CKeyAnimeFixed::Clear()
{
    m_num = 0;
    // Slot 0 is reset because GetValue and GetValueSimple show the evaluator at least one key,
    // even when m_num is 0.
    m_time[0] = 0;
    m_value[0] = CVector();
    std::fill(m_tcb, m_tcb + kMaxKeys, uint16_t{0});
}

int CKeyAnimeFixed::FindKey(int32_t time) const
{
    return keyeval::FindTime(m_time, m_num, time);
}

int CKeyAnimeFixed::RemoveKey(int32_t time)
{
    int32_t index = FindKey(time);
    if (index < 0) {
        return 0;
    }
    RemoveAt(index);
    return 1;
}

int CKeyAnimeFixed::RemoveAt(int32_t index)
{
    if (index < 0 || index >= m_num) {
        return 0;
    }
    keyeval::CloseAt<int32_t>({m_time, m_value, m_tcb, m_flag}, index, m_num);
    --m_num;
    return 0;
}

// Needs a free slot; both callers test for one first.
void CKeyAnimeFixed::InsertAt(int32_t index, int32_t time, const CVector& value, uint16_t code,
                              uint8_t flags)
{
    keyeval::InsertKey<int32_t>({m_time, m_value, m_tcb, m_flag}, index, m_num, time, value, code,
                                flags);
    ++m_num;
}

int CKeyAnimeFixed::SetKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags)
{
    const int32_t index = keyeval::InsertIndex(m_time, m_num, time);
    // Replacement comes before the room test, so a full table can still change an existing key. A
    // result of 0 means either full or inserted at index 0; only the change in m_num tells which.
    if (keyeval::ReplaceKey<int32_t>({m_time, m_value, m_tcb, m_flag}, index, m_num, time, value,
                                     code, flags)) {
        return 1;
    }
    if (m_num >= kMaxKeys) {
        return 0;
    }
    InsertAt(index, time, value, code, flags);
    return index;
}

int CKeyAnimeFixed::SetKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                              float continuity, float bias)
{
    return SetKey(time, value, QuantizeTCB(tension, continuity, bias), flags);
}

// Unlike SetKey, this keeps a key that already has the same time, and its -1 cannot be mistaken
// for an index.
int CKeyAnimeFixed::InsertKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                                 float continuity, float bias)
{
    if (m_num >= kMaxKeys) {
        return -1;
    }
    const int32_t index = keyeval::InsertIndex(m_time, m_num, time);
    InsertAt(index, time, value, QuantizeTCB(tension, continuity, bias), flags);
    return index;
}

int CKeyAnimeFixed::Edit(int32_t index, int32_t time, const CVector& value, int32_t flags,
                         float tension, float continuity, float bias)
{
    // The parameters are read before RemoveAt closes the gap over the key. The removal also frees
    // a slot, so the insertion cannot meet a full table. `index` must be valid, which both callers
    // check.
    stTcbParams params = TcbParams(m_tcb[index]);
    RemoveAt(index);
    InsertKeyTCB(time, value, static_cast<uint8_t>(flags), KeepParam(tension, params.tension),
                 KeepParam(continuity, params.continuity), KeepParam(bias, params.bias));
    return 1;
}

int CKeyAnimeFixed::EditKeyByTime(int32_t time, int32_t newTime, const CVector& value,
                                  int32_t flags, float tension, float continuity, float bias)
{
    int32_t index = FindKey(time);
    if (index < 0) {
        return 0;
    }
    const CVector& own = m_value[index];
    CVector kept(KeepParam(value.x, own.x), KeepParam(value.y, own.y), KeepParam(value.z, own.z),
                 KeepParam(value.w, own.w));
    // The new time is not held between the neighbours, so the key can change places: in 0, 10, 20,
    // moving 10 to 30 gives 0, 20, 30.
    return Edit(index, newTime == kKeep ? m_time[index] : newTime, kept,
                flags == kKeep ? m_flag[index] : flags, tension, continuity, bias);
}

int CKeyAnimeFixed::EditKeyAt(int32_t index, int32_t newTime, const CVector& value, int32_t flags,
                              float tension, float continuity, float bias)
{
    if (index < 0 || index >= m_num) {
        return 0;
    }
    int32_t time = newTime < CKeyAnime2::kKeepTime ? m_time[index] : newTime;
    // With keys 0, 8, 12, index 1 asked for 20 gets 11, and asked for -4 gets 1.
    if (index > 0) {
        time = std::max(time, m_time[index - 1] + 1);
    }
    if (index < m_num - 1) {
        time = std::min(time, m_time[index + 1] - 1);
    }
    const CVector& own = m_value[index];
    CVector kept(KeepValue(value.x, own.x), KeepValue(value.y, own.y), KeepValue(value.z, own.z),
                 KeepValue(value.w, own.w));
    return Edit(index, time, kept, flags < CKeyAnime2::kKeepTime ? m_flag[index] : flags, tension,
                continuity, bias);
}

int CKeyAnimeFixed::MoveKeyAt(int32_t index, int32_t offset, const CVector& value, int32_t flags,
                              float tension, float continuity, float bias)
{
    if (index < 0 || index >= m_num) {
        return 0;
    }
    // The 64-bit sum cannot overflow: 2,000,000,000 + 1,000,000,000 is cut to 2,147,483,647 before
    // EditKeyAt applies the neighbours' limits. A sum below the keep mark leaves the time alone,
    // so a key at 0 moved by -1,000,000 stays at 0.
    int64_t sum = static_cast<int64_t>(m_time[index]) + offset;
    int32_t time = sum < CKeyAnime2::kKeepTime
                       ? m_time[index]
                       : static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
    return EditKeyAt(index, time, value, flags, tension, continuity, bias);
}

int CKeyAnimeFixed::CopyTo(CKeyAnime2& track) const
{
    track.Clear();
    if (track.EnsureCapacity(m_num) == 0) {
        return 0;
    }
    // After Clear, EnsureCapacity has made m_num slots, so each PushKey finds room, and the
    // table's own order makes sorting needless.
    for (int32_t k = 0; k < m_num; ++k) {
        track.PushKey(m_time[k], m_value[k], m_tcb[k], m_flag[k]);
    }
    return 0;
}

int CKeyAnimeFixed::GetValue(float time, CVector& out, int rotation)
{
    keyeval::stKeyView<int32_t> view{m_time, m_value, m_flag, m_tcb, std::max<int32_t>(m_num, 1)};
    float t = keyeval::LoopTime(view, keyeval::SaneTime(time));
    return keyeval::Evaluate(view, t, out, {false, false, rotation != 0}, m_cur, 1);
}

int CKeyAnimeFixed::GetValueSimple(int32_t time, CVector& out, int rotation)
{
    keyeval::stKeyView<int32_t> view{m_time, m_value, m_flag, m_tcb, std::max<int32_t>(m_num, 1)};
    // The looping is done on the integer, before the conversion to float, which holds every whole
    // number exactly only up to 16,777,216.
    float t = static_cast<float>(keyeval::LoopTimeInt(view, time));
    return keyeval::Evaluate(view, t, out, {false, false, rotation != 0}, m_cur, 2);
}

CVector CKeyAnimeFixed::GetValueTCB(float time, int32_t k) const
{
    return keyeval::TcbAt<int32_t>({m_time, m_value, m_flag, m_tcb, m_num}, time, k);
}

float CKeyAnimeFixed::Spline(float s, float p0, float p1, float p2, float p3)
{
    return keyeval::Spline(s, p0, p1, p2, p3);
}
