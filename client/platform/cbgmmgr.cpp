/*
 * Controls background music through a small table of timed requests that Update works off once per
 * call. A change fades the current music out and queues the next number; when the shared delay has
 * run down, Update starts it with PlayBgm, which looks up the music record and plays its file on
 * the other of two channels. Volume fades use the same table but keep their own start times. Init
 * and InitWords set up the state, and SetTable has to supply the records before music can be
 * found.
 */
#include "platform/cbgmmgr.h"

#include "system/debug_print.h"
#include "platform/csoundarc.h"
#include "platform/sound_tables.h"

#include <cstdio>

namespace {

constexpr int kNoLoopEnd = 99999999;

} // namespace

void CBgmMgr::Init(CSoundArc* client, stSoundShellWords* words, const char* dataRoot)
{
    m_arc = client;
    m_words = words;
    m_dataRoot = dataRoot;
    m_delay = 0;
    m_fieldId = 0;
    m_fieldPosition = 0;
    for (uint8_t& kind : m_kinds) {
        kind = kFree;
    }
}

int CBgmMgr::SetTable(const uint8_t* data, size_t size)
{
    // The table is read again on each PlayBgm, so the data has to stay valid after this call.
    m_table = data;
    m_tableSize = size;
    m_tableCount = BgmTableCount(data, size);
    if (size % kBgmRecordSize != 0) {
        DebugPrint("CBgmMgr: music table of %zu bytes ends in a partial record, which is ignored",
                   size);
    }
    return m_tableCount;
}

uint32_t CBgmMgr::Now() const
{
    return m_words != nullptr ? m_words->clockElapsed : 0;
}

// With the current number at 0, PlayBgm(0) returns at once as already playing until another call
// changes the number.
void CBgmMgr::InitWords()
{
    m_volumePercent = 100;
    m_baseVolume = 0;
    m_curId = 0;
    m_curChannel = 0;
}

// The base is the level that fades are computed from; SetVolume changes just the current level, so
// a fade does not shift its own reference.
void CBgmMgr::SetBaseVolume(int volume)
{
    m_baseVolume = static_cast<int16_t>(volume);
    m_curVolume = static_cast<int16_t>(volume);
    if (m_arc != nullptr) {
        m_arc->SetBgmVolume(volume);
    }
}

void CBgmMgr::SetVolume(int volume)
{
    m_curVolume = static_cast<int16_t>(volume);
    if (m_arc != nullptr) {
        m_arc->SetBgmVolume(volume);
    }
}

// The scale runs backwards: level 9 gives 0 and level 0 gives 10000, the value a fade to 0 percent
// also reaches. The base is sent at once; the zero-length fade applies the current percentage at
// the next Update.
void CBgmMgr::SetVolumeLevel(int level)
{
    SetBaseVolume((9 - level) * 10000 / 9);
    FadeVolume(m_volumePercent, 0);
}

void CBgmMgr::FadeVolume(int percent, int durationMs)
{
    m_volumePercent = static_cast<int16_t>(percent);
    // Scales the distance from 10000, not the value itself. With base 0, 50 percent gives 10000 -
    // 10000 * 5000 / 10000 = 5000; with 100 percent the target is the base.
    int target = 10000 - (10000 - m_baseVolume) * (percent * 100) / 10000;
    AddRequest(kVolumeFade, target, durationMs, m_curVolume, static_cast<int>(Now()));
}

// The meaning of the fields depends on the kind: a volume fade holds target, duration, starting
// volume and start time, a delayed play holds music number and position. A full table drops the
// request and answers 0.
int CBgmMgr::AddRequest(int kind, int value, int second, int from, int start)
{
    for (int i = 0; i < kRequestCount; ++i) {
        if (m_kinds[i] == kFree) {
            m_kinds[i] = static_cast<uint8_t>(kind);
            m_requests[i] = {value, second, from, start};
            return 1;
        }
    }
    return 0;
}

// After a load the game scene still has to choose the map music (state 2);
// a music change made outside the re-initialisation settles that.
void CBgmMgr::AfterLoadRule()
{
    if (m_words != nullptr && m_words->afterLoadState == 2 && m_words->reinitMark == 0) {
        m_words->afterLoadState = 0;
    }
}

void CBgmMgr::StopBGM(int fadeMs)
{
    AfterLoadRule();
    if (fadeMs != 0) {
        // Earlier delayed plays are removed because they share m_delay; with two queued, Update
        // would count it down twice per call.
        for (uint8_t& kind : m_kinds) {
            if (kind == kDelayedPlay) {
                kind = kFree;
            }
        }
        // The value -1 plays nothing when it comes due. The entry exists so that Update counts
        // down the fade and WaitBGM can wait for it.
        AddRequest(kDelayedPlay, -1, 0, 0, 0);
        m_delay = fadeMs;
        if (m_arc != nullptr) {
            m_arc->FadeOutBgm(m_curChannel, fadeMs);
        }
    } else if (m_arc != nullptr) {
        m_arc->StopBgm(m_curChannel);
    }
    // Forgets the number so that the same music can be started again.
    m_curId = -1;
    DebugPrint("StopBGM kita\n");
}

void CBgmMgr::PlayBgm(int n, int position, int variant, int fadeIn)
{
    if (n == m_curId) {
        return;
    }
    // The stop must come before the channel switch: the old music fades on its own channel while
    // the new one starts on the other.
    StopBGM(kCrossFadeMs);
    m_curChannel = m_curChannel == 0 ? 1 : 0;
    AfterLoadRule();
    for (int i = 0; i < kRequestCount; ++i) {
        if (m_kinds[i] == kDelayedPlay) {
            m_requests[i].value = -1;
        }
    }
    stBgmRecord record{};
    bool found = false;
    for (int i = 0; i < m_tableCount && !found; ++i) {
        // The first record with the number wins. When none matches, the old music is already
        // fading and the current number stays -1.
        found = BgmTableRecord(m_table, m_tableSize, i, &record) && record.musicNo == n;
    }
    if (!found) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "bgm/yr%04d.ogg", record.fileNo);
    DebugPrint("playfile = %s\n", name);
    if (record.fileNo == kBgmNone) {
        DebugPrint("Set No BGM\n");
        // Silence is remembered like any other number, so asking for it again does not repeat the
        // stop.
        m_curId = static_cast<int16_t>(n);
        return;
    }
    // Loop end in wrapping 32-bit arithmetic, as the table's words are.
    int loopStart = record.loopStart;
    int loopEnd = static_cast<int>(static_cast<uint32_t>(record.loopStart) +
                                   static_cast<uint32_t>(record.loopLength));
    // Without a usable loop the whole file plays from 0 to the far end mark. With the flag set,
    // start 1000 and length 5000 loop from 1000 to 6000.
    if (record.loopFlag == 0 || record.loopLength == 0 || loopEnd == 0) {
        loopStart = 0;
        loopEnd = kNoLoopEnd;
    }
    m_loopStart = loopStart;
    if (m_arc != nullptr) {
        std::string path = m_dataRoot + "/" + name;
        if (variant != 0) {
            if (fadeIn != 0) {
                m_arc->PlayBgmVariantFadeIn(m_curChannel, path.c_str(), position, loopStart,
                                            loopEnd, record.loopFlag, kCrossFadeMs);
            } else {
                m_arc->PlayBgmVariant(m_curChannel, path.c_str(), position, loopStart, loopEnd,
                                      record.loopFlag);
            }
        } else if (fadeIn != 0) {
            m_arc->PlayBgmFadeIn(m_curChannel, path.c_str(), position, loopStart, loopEnd,
                                 record.loopFlag, kCrossFadeMs);
        } else {
            m_arc->PlayBgm(m_curChannel, path.c_str(), position, loopStart, loopEnd,
                           record.loopFlag);
        }
    }
    m_curId = static_cast<int16_t>(n);
    // Ends the wait that StopBGM began: WaitBGM answers 1 from now on, and the next Update clears
    // the leftover request.
    m_delay = 0;
}

int CBgmMgr::ChangeBgm(int n, int fadeMs, int position)
{
    for (uint8_t& kind : m_kinds) {
        if (kind == kDelayedPlay) {
            kind = kFree;
        }
    }
    // Asked before the fade begins, so the answer describes the channel as it was on entry.
    int playing = m_arc != nullptr ? m_arc->QueryBgm(m_curChannel) : 0;
    AddRequest(kDelayedPlay, n, position, 0, 0);
    if (m_arc != nullptr) {
        m_arc->FadeOutBgm(m_curChannel, fadeMs);
    }
    m_delay = fadeMs;
    // Cleared so that PlayBgm does not skip the queued number when it equals the music now fading
    // out.
    m_curId = -1;
    return playing;
}

// Meant for polling: 0 while a delayed request still has time left, else 1. The delay runs down in
// Update, so a loop that does not call Update would not end.
int CBgmMgr::WaitBGM() const
{
    for (int i = 0; i < kRequestCount; ++i) {
        if (m_kinds[i] == kDelayedPlay && m_delay > 0) {
            return 0;
        }
    }
    DebugPrint("WaitBGM nuketa\n");
    return 1;
}

void CBgmMgr::Update()
{
    for (int i = 0; i < kRequestCount; ++i) {
        stRequest& request = m_requests[i];
        if (m_kinds[i] == kVolumeFade) {
            // Unsigned subtraction keeps the elapsed time right when the clock wraps.
            uint32_t elapsed = Now() - static_cast<uint32_t>(request.start);
            // A duration of 0 or less gives 2.0, which is past the end, so the target is set at
            // once.
            float progress = request.second > 0
                                 ? static_cast<float>(elapsed) / static_cast<float>(request.second)
                                 : 2.0f;
            int volume = request.value;
            if (progress > 1.0f) {
                m_kinds[i] = kFree;
            } else {
                float from = static_cast<float>(request.from);
                // Linear from start to target: from 0 to 5000 over 1000 ms, 250 ms in, the volume
                // is 1250.
                volume =
                    static_cast<int>(from + (static_cast<float>(request.value) - from) * progress);
            }
            SetVolume(volume);
        } else if (m_kinds[i] == kDelayedPlay) {
            // Without the shared words each call counts as 33 ms.
            m_delay -= m_words != nullptr ? m_words->clockStep : 33;
            if (m_delay <= 0) {
                m_delay = 0;
                // Freed before PlayBgm, because the StopBGM inside it may queue its own request in
                // this same slot; freeing it afterwards would erase that one.
                m_kinds[i] = kFree;
                if (request.value >= 0) {
                    PlayBgm(request.value, request.second, 0, 0);
                }
            }
        }
    }
}
