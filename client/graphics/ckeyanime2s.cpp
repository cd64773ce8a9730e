/*
 * Stores a track with 16-bit times in one block, either allocated by the track or lying in a
 * buffer lent by the caller. Grow lays out the arrays, moves the old keys over and records in
 * m_own whether the track must free the block. Its result is the next buffer position, which is
 * null even on success when no buffer was given, so SetKey and CopyKeys also look at m_max to
 * detect a failure. Copies from either track type go through CopyKeys, which clears the track,
 * sizes it once and appends.
 */
#include "graphics/ckeyanime2s.h"

#include <cstring>

#include "graphics/ckeyanime2.h"
#include "graphics/key_eval.h"
#include "graphics/key_tcb.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kInt16Max = 32767;

bool FitsInt16(int32_t value)
{
    return value >= -32768 && value <= kInt16Max;
}

} // namespace

uint8_t* CKeyAnime2s::Grow(int32_t keys, int32_t capacity, uint8_t* buffer, int32_t size,
                           const char* tag)
{
    if (keys > kInt16Max || capacity > kInt16Max) {
        DebugPrint("CKeyAnime2s: %d keys do not fit a track\n", keys);
        return nullptr;
    }
    const int32_t bytes = keys * kKeyBytes;
    uint8_t* block = nullptr;
    uint8_t* result = buffer;
    bool own = true;
    if (buffer != nullptr && size >= bytes) {
        block = buffer;
        own = false;
        // Rounding keeps the next position 16-byte aligned when the buffer itself is: 10 keys use
        // 210 bytes and the result moves on by 224.
        result = buffer + ((bytes + 15) & ~15);
    } else {
        if (buffer != nullptr) {
            CPU::Print("CKeyAnime2s::Kakuho : buf tarin.\n");
        }
        block = static_cast<uint8_t*>(CPU::New(bytes, tag));
        if (block == nullptr) {
            // The old fields are still in place here, so Clear can free an owned block.
            Clear();
            return nullptr;
        }
    }
    auto* values = reinterpret_cast<CVector*>(block);
    // For 16 keys the times start at 256, the codes at 288 and the flags at 320, of 336 bytes.
    auto* times = reinterpret_cast<int16_t*>(block + keys * 16);
    auto* codes = reinterpret_cast<uint16_t*>(block + keys * 18);
    uint8_t* flags = block + keys * 20;
    // The whole old capacity is copied, so `keys` must not be below m_max. A new buffer must not
    // overlap the old block, because memcpy does not allow it.
    if (m_max != 0) {
        std::memcpy(values, m_value, m_max * sizeof(CVector));
        std::memcpy(times, m_time, m_max * sizeof(int16_t));
        std::memcpy(codes, m_tcb, m_max * sizeof(uint16_t));
        std::memcpy(flags, m_flag, m_max);
        if (m_own != 0) {
            CPU::Del(m_value);
        }
    }
    m_value = values;
    m_time = times;
    m_tcb = codes;
    m_flag = flags;
    m_own = own ? 1 : 0;
    m_max = static_cast<int16_t>(capacity);
    return result;
}

uint8_t* CKeyAnime2s::Kakuho(int32_t n, uint8_t* buffer, int32_t size)
{
    if (n < m_max || n <= 0) {
        return buffer;
    }
    // The buffer has to hold m_max + n keys to be used: with capacity 4 and n 10 that is 14 x 21 =
    // 294 bytes, though the capacity becomes 10.
    return Grow(m_max + n, n, buffer, size, "keys2_2");
}

uint8_t* CKeyAnime2s::Reserve(int32_t n, uint8_t* buffer, int32_t size)
{
    if (n <= 0) {
        return buffer;
    }
    return Grow(m_max + n, m_max + n, buffer, size, "keys2");
}

int CKeyAnime2s::Clear()
{
    // A block in a caller's buffer is only forgotten; the caller still has to free it.
    if (m_max != 0 && m_own != 0) {
        CPU::Del(m_value);
    }
    m_time = nullptr;
    m_value = nullptr;
    m_flag = nullptr;
    m_tcb = nullptr;
    m_max = 0;
    m_num = 0;
    m_cur = 0;
    m_own = 0;
    return 0;
}

int CKeyAnime2s::PushKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags)
{
    if (!FitsInt16(time) || m_num >= m_max) {
        return 0;
    }
    m_time[m_num] = static_cast<int16_t>(time);
    m_value[m_num] = value;
    m_tcb[m_num] = code;
    m_flag[m_num] = flags;
    ++m_num;
    return 1;
}

int CKeyAnime2s::PushKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                            float continuity, float bias)
{
    return PushKey(time, value, QuantizeTCB(tension, continuity, bias), flags);
}

int CKeyAnime2s::SetKey(int32_t time, const CVector& value, uint16_t code, uint8_t flags)
{
    if (!FitsInt16(time)) {
        return 0;
    }
    // Without a buffer Reserve answers null on success too, so the second m_max test is what shows
    // a failed allocation.
    if (m_max == 0 && Reserve(16, nullptr, 0) == nullptr && m_max == 0) {
        return 0;
    }
    const int32_t index = keyeval::InsertIndex(m_time, m_num, time);
    const keyeval::stKeyArrays<int16_t> keys{m_time, m_value, m_tcb, m_flag};
    if (keyeval::ReplaceKey(keys, index, m_num, time, value, code, flags)) {
        return 1;
    }
    keyeval::InsertKey(keys, index, m_num, time, value, code, flags);
    ++m_num;
    if (m_num >= m_max && Reserve(16, nullptr, 0) == nullptr && m_max == 0) {
        return 0;
    }
    return index;
}

int CKeyAnime2s::SetKeyTCB(int32_t time, const CVector& value, uint8_t flags, float tension,
                           float continuity, float bias)
{
    return SetKey(time, value, QuantizeTCB(tension, continuity, bias), flags);
}

// The callers give one of the two time arrays and pass null for the other.
int CKeyAnime2s::CopyKeys(const int32_t* times32, const int16_t* times16, const CVector* values,
                          const uint16_t* codes, const uint8_t* flags, int32_t count)
{
    Clear();
    if (count > 0 && Kakuho(count, nullptr, 0) == nullptr && m_max == 0) {
        return 0;
    }
    for (int32_t k = 0; k < count; ++k) {
        // The result is ignored on purpose of the count: a time outside 16 bits is left out and
        // later keys close up, so 0, 40000, 100 give two keys. Nothing is sorted; the order is the
        // source's.
        PushKey(times32 != nullptr ? times32[k] : times16[k], values[k], codes[k], flags[k]);
    }
    return 1;
}

int CKeyAnime2s::SetFrom(const CKeyAnime2& source)
{
    return CopyKeys(source.m_time, nullptr, source.m_value, source.m_tcb, source.m_flag,
                    source.m_num);
}

int CKeyAnime2s::CopyFrom(const CKeyAnime2s& source)
{
    return CopyKeys(nullptr, source.m_time, source.m_value, source.m_tcb, source.m_flag,
                    source.m_num);
}

int32_t CKeyAnime2s::GetMaxTime() const
{
    return keyeval::MaxTime(m_time, m_num);
}

int CKeyAnime2s::HasKeyAt(int32_t time) const
{
    return keyeval::HasTimeUpTo(m_time, m_num, time);
}

int CKeyAnime2s::GetValue(float time, CVector& out, int rotation, int signFix)
{
    keyeval::stKeyView<int16_t> view{m_time, m_value, m_flag, m_tcb, m_max != 0 ? m_num : 0};
    return keyeval::GetValue(view, time, out, rotation, signFix, m_cur);
}

int CKeyAnime2s::GetValueSimple(int32_t time, CVector& out, int rotation)
{
    keyeval::stKeyView<int16_t> view{m_time, m_value, m_flag, m_tcb, m_max != 0 ? m_num : 0};
    return keyeval::GetValueSimple(view, time, out, rotation, m_cur);
}

CVector CKeyAnime2s::GetValueTCB(float time, int32_t k) const
{
    return keyeval::TcbAt<int16_t>({m_time, m_value, m_flag, m_tcb, m_num}, time, k);
}

float CKeyAnime2s::Spline(float s, float p0, float p1, float p2, float p3)
{
    return keyeval::Spline(s, p0, p1, p2, p3);
}
