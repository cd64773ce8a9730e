/*
 * Maps a running time to an animation frame through a play list of named segments. Segments hold a
 * start, an end and flags; play-list entries refer to them by index, and GetTime walks the
 * entries, adding up their lengths until it finds the one being played. Past the end, the last
 * entry repeats or holds. The editing methods keep both tables packed, and counts are clamped
 * before use because they may come from a file.
 */
#include "graphics/frame_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "system/cpu.h"

namespace {

// Times beyond this are treated as this: far past any time line, and every
// sum below stays exact in 64 bits.
constexpr float kTimeLimit = 1.0e9f;

// Whether the stored name (at most kNameBytes, not necessarily terminated)
// is exactly `name`.
bool NameIs(const char* stored, const char* name)
{
    size_t length = strnlen(stored, FrameController::kNameBytes);
    // A stored name that fills all its bytes without a terminator never matches.
    return length < FrameController::kNameBytes && std::strlen(name) == length &&
           std::memcmp(stored, name, length) == 0;
}

float NotBelowZero(double frame)
{
    return frame > 0.0 ? static_cast<float>(frame) : 0.0f;
}

} // namespace

int FrameController::Init()
{
    std::memcpy(m_magic, "ANMM", 4);
    m_flags = kFlagPlayList | kFlagStoreTime;
    m_numEntry = 0;
    m_numKey = 0;
    // Slot 0 gets default contents while the segment count stays 0, so the first AddSegment
    // overwrites it.
    WriteName(0, "NoName");
    m_keyStart[0] = 0;
    m_keyEnd[0] = 60;
    m_keyFlags[0] = 0;
    return 1;
}

// Counts read from a file are limited to the tables.
int32_t FrameController::EntryCount() const
{
    return std::clamp(m_numEntry, 0, kMaxEntry);
}

int32_t FrameController::KeyCount() const
{
    return std::clamp(m_numKey, 0, kMaxKey);
}

float FrameController::GetTime(float time, int32_t* outEntry, int32_t* outKey) const
{
    float t = time - static_cast<float>(m_startTime);
    if ((m_flags & kFlagPlayList) == 0) {
        // Without a play list the elapsed time itself is the frame, and the output indices are not
        // written.
        return t > 0.0f ? t : 0.0f;
    }
    // std::clamp would pass NaN through, and the integer conversion further down needs a finite
    // value.
    if (std::isnan(t)) {
        t = 0.0f;
    }
    t = std::clamp(t, -kTimeLimit, kTimeLimit);

    int32_t count = EntryCount();
    int32_t keys = KeyCount();
    int64_t acc = 0;
    int64_t len = 0;
    int32_t k = -1;
    for (int32_t i = 0; i < count; ++i) {
        k = m_entry[i];
        if (k < 0 || k >= keys) {
            return 0.0f; // an entry naming no segment ends the list
        }
        // Widened before subtracting so extreme values from a file cannot overflow.
        len = static_cast<int64_t>(m_keyEnd[k]) - m_keyStart[k];
        // acc is the time at which this entry begins. With segments 0 to 60 and 100 to 130, time
        // 70 passes the first, leaves local 10 in the second and gives frame 110, or 120 when
        // played backward.
        if (static_cast<double>(t) < static_cast<double>(acc + len)) {
            if (outEntry != nullptr) {
                *outEntry = i;
            }
            if (outKey != nullptr) {
                *outKey = k;
            }
            double local = static_cast<double>(t) - static_cast<double>(acc);
            if ((m_keyFlags[k] & kKeyBackward) == 0) {
                return NotBelowZero(m_keyStart[k] + local);
            }
            return NotBelowZero(m_keyEnd[k] - local);
        }
        acc += len;
    }
    // Guards what follows: with no entries k is still -1, and a length of 0 would divide by zero
    // in the remainder.
    if (count == 0 || len <= 0) {
        return 0.0f;
    }
    if (outEntry != nullptr) {
        *outEntry = count - 1;
    }
    if (outKey != nullptr) {
        *outKey = k;
    }
    bool backward = (m_keyFlags[k] & kKeyBackward) != 0;
    bool hold = (m_keyFlags[k] & kKeyHold) != 0;
    if (hold) {
        // The end is exclusive when holding: a forward segment 0 to 60 rests on frame 59, a
        // backward one on its start.
        return NotBelowZero(backward ? m_keyStart[k] : m_keyStart[k] + len - 1);
    }
    int64_t n = static_cast<int64_t>(t);
    double frac = static_cast<double>(t) - static_cast<double>(n);
    // acc already covers one full pass of the last entry, so the remainder is the position within
    // a repeat. For a single segment 0 to 60 at time 130.25, (130 - 60) % 60 is 10 and the forward
    // result is 10.25.
    int64_t r = (n - acc) % len;
    if (backward) {
        return NotBelowZero(static_cast<double>(m_keyStart[k] + (len - r)) - frac - 1.0);
    }
    return NotBelowZero(static_cast<double>(m_keyStart[k] + r) + frac);
}

int FrameController::PushAnimeKey(int32_t index, const char* name, int32_t startTime)
{
    if (name == nullptr) {
        return 0;
    }
    int32_t keys = KeyCount();
    for (int32_t k = 0; k < keys; ++k) {
        if (NameIs(m_keyName[k], name)) {
            // Only an insertion at the front restarts the clock; -1 appends and leaves the start
            // time alone, even on an empty list.
            if (index == 0) {
                m_startTime = startTime;
            }
            return InsertAt(index, k);
        }
    }
    return 0;
}

int FrameController::InsertEntry(int32_t index, int32_t key, int32_t startTime)
{
    // Always restarts the clock, whatever the index. The key is not checked here; GetTime ends the
    // list at an entry that names no segment.
    m_startTime = startTime;
    return InsertAt(index, key);
}

int FrameController::InsertAt(int32_t index, int32_t key)
{
    int32_t count = EntryCount();
    // Refusing a full list guarantees that the shift below has a spare slot.
    if (index < -1 || index > count || count >= kMaxEntry) {
        return 0;
    }
    if (index == -1) {
        index = count;
    }
    // memmove because the ranges overlap. Inserting at 1 in a list of 3 moves two entries up to
    // slots 2 and 3.
    std::memmove(&m_entry[index + 1], &m_entry[index],
                 static_cast<size_t>(count - index) * sizeof(m_entry[0]));
    m_entry[index] = key;
    m_numEntry = count + 1;
    return 1;
}

int FrameController::RemoveEntry(int32_t index)
{
    int32_t count = EntryCount();
    if (index < 0 || index >= count) {
        return 0;
    }
    std::memmove(&m_entry[index], &m_entry[index + 1],
                 static_cast<size_t>(count - index - 1) * sizeof(m_entry[0]));
    m_numEntry = count - 1;
    return 1;
}

int FrameController::Clear()
{
    // The segments stay, so the list can be refilled from them.
    m_numEntry = 0;
    return 1;
}

void FrameController::WriteName(int32_t slot, const char* name)
{
    // Zero-filling and copying at most kNameBytes - 1 characters keeps the name terminated; a null
    // name becomes empty.
    std::memset(m_keyName[slot], 0, kNameBytes);
    if (name != nullptr) {
        std::memcpy(m_keyName[slot], name, strnlen(name, kNameBytes - 1));
    }
}

int FrameController::AddSegment(int32_t start, int32_t end, const char* name, int32_t flags)
{
    int32_t keys = KeyCount();
    if (keys >= kMaxKey) {
        return 0;
    }
    m_keyStart[keys] = start;
    m_keyEnd[keys] = end;
    WriteName(keys, name);
    m_keyFlags[keys] = flags;
    m_numKey = keys + 1;
    return 1;
}

int FrameController::SetSegmentAt(int32_t index, int32_t start, int32_t end, const char* name,
                                  int32_t flags)
{
    // An index equal to the count is accepted and fills the slot after the last segment, but the
    // count is not raised.
    if (index < 0 || index > KeyCount() || index >= kMaxKey) {
        return 0;
    }
    m_keyStart[index] = start;
    m_keyEnd[index] = end;
    m_keyFlags[index] = flags;
    // WriteName clears the slot before copying, so a name that already lives there would be wiped
    // out.
    if (name != m_keyName[index]) {
        WriteName(index, name);
    }
    return 1;
}

int FrameController::SetSegment(const char* name, int32_t start, int32_t end, int32_t flags)
{
    if (name == nullptr) {
        return 0;
    }
    int32_t keys = KeyCount();
    for (int32_t k = 0; k < keys; ++k) {
        // Compares only as many characters as WriteName stores, so an overlong name finds the
        // shortened one it was saved under.
        if (std::strncmp(m_keyName[k], name, kNameBytes - 1) == 0) {
            return SetSegmentAt(k, start, end, m_keyName[k], flags);
        }
    }
    return AddSegment(start, end, name, flags);
}

int FrameController::RemoveSegment(int32_t index)
{
    int32_t keys = KeyCount();
    if (index < 0 || index >= keys) {
        return 0;
    }
    int32_t later = keys - index - 1;
    // The four tables are parallel and must shift together. Play-list entries hold segment indices
    // and are not renumbered here.
    std::memmove(&m_keyStart[index], &m_keyStart[index + 1], later * sizeof(int32_t));
    std::memmove(&m_keyEnd[index], &m_keyEnd[index + 1], later * sizeof(int32_t));
    std::memmove(&m_keyFlags[index], &m_keyFlags[index + 1], later * sizeof(int32_t));
    std::memmove(m_keyName[index], m_keyName[index + 1], later * sizeof(m_keyName[0]));
    m_numKey = keys - 1;
    return 1;
}

stFrameControllerPlug* NewFrameControllerPlug()
{
    auto* plug = static_cast<stFrameControllerPlug*>(
        CPU::New(sizeof(stFrameControllerPlug), "plugdata"));
    if (plug == nullptr) {
        return nullptr;
    }
    // Zeroed before Init, which leaves the start time and most table slots unset.
    std::memset(plug, 0, sizeof(*plug));
    plug->m_size = sizeof(stFrameControllerPlug);
    plug->m_controller.Init();
    return plug;
}
