/*
 * Stores up to two keys in parallel arrays and evaluates the track between them with the shared
 * keyeval code. Times must ascend for the end tests to work: InsertKey sorts its key in, while
 * PushKey appends as given and leaves the order to the caller. m_cur carries the last segment
 * found from one evaluation to the next.
 */
#include "graphics/cblendkeys.h"

#include "graphics/key_eval.h"

CBlendKeys* CBlendKeys::Init()
{
    Clear();
    return this;
}

void CBlendKeys::Clear()
{
    m_num = 0;
    m_time[0] = 0;
    // The first value is reset too, because evaluating an empty track answers m_value[0].
    m_value[0] = CVector();
}

int CBlendKeys::PushKey(int32_t time, const CVector& value, uint8_t flags)
{
    if (m_num >= kMaxKeys) {
        return 0;
    }
    m_time[m_num] = time;
    m_value[m_num] = value;
    m_flag[m_num] = flags;
    ++m_num;
    return 1;
}

int CBlendKeys::InsertKey(int32_t time, const CVector& value)
{
    if (m_num >= kMaxKeys) {
        return -1;
    }
    int32_t index = m_num;
    // Keys of an equal time move up as well: inserting time 10 into a track with a key at 10 gives
    // index 0 and moves the old key to 1.
    while (index > 0 && m_time[index - 1] >= time) {
        m_time[index] = m_time[index - 1];
        m_value[index] = m_value[index - 1];
        m_flag[index] = m_flag[index - 1];
        --index;
    }
    m_time[index] = time;
    m_value[index] = value;
    m_flag[index] = 0;
    ++m_num;
    return index;
}

int CBlendKeys::GetValueSpline(float time, CVector& out, int rotation)
{
    time = keyeval::SaneTime(time);
    const int32_t n = m_num;
    const int32_t last = n > 0 ? n - 1 : 0;
    if (time >= static_cast<float>(m_time[last])) {
        out = m_value[last];
        return 1;
    }
    // Past this test the time lies strictly between the first and last key, so a segment exists.
    if (n < 2 || time <= static_cast<float>(m_time[0])) {
        out = m_value[0];
        return 1;
    }
    keyeval::stKeyView<int32_t> view{m_time, m_value, m_flag, nullptr, n};
    int32_t index = 0;
    if (keyeval::FindSegment(view, time, m_cur, &index) == 2) {
        out = m_value[index];
        return 2;
    }
    m_cur = static_cast<int16_t>(index);
    keyeval::stKeyRules rules{false, false, rotation != 0, false, false};
    out = keyeval::SegmentValue(view, time, index, rules);
    return 1;
}

int CBlendKeys::GetValue(int32_t time, CVector& out, int rotation)
{
    return GetValueSpline(static_cast<float>(time), out, rotation);
}

float CBlendKeys::Spline(float s, float p0, float p1, float p2, float p3)
{
    return keyeval::Spline(s, p0, p1, p2, p3);
}
