/*
 * Reads the timed sound cues of a movie from a text file, brings their sounds in ahead of time and
 * fires them as the movie's frame advances. Load fills one block of records and then works through
 * m_apList, pointers into that block, so sorting moves pointers and not records. A listed cue is
 * armed by Load and fired by Update; if it owns its sound's load, Update or Release then drops
 * that sound. Load stores a new block in m_pCues without looking at the old one, so Release
 * belongs between two loads.
 */
#include "game/main/movie/cmovieselist.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_names.h"

namespace {

constexpr int kCueValues = 4;
constexpr size_t kValueChars = 31;

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// A decimal integer as atoi reads it (leading blanks, a sign, digits up to
// the first other character), held to the 32-bit range.
int32_t ParseValue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' || text[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps further digits from overflowing the 64 bits, and
        // its negative is exactly INT32_MIN: "-3000000000" gives -2147483648. The positive case is
        // brought down to INT32_MAX below.
        if (value > INT32_MAX) {
            value = static_cast<int64_t>(INT32_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// The four values of a line; false when it has fewer than four commas.
bool ParseLine(std::string_view line, int32_t (&values)[kCueValues])
{
    for (int32_t& value : values) {
        // The fourth value needs its comma too: "0,120,45,100," is a cue, "0,120,45,100" is not.
        size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            return false;
        }
        // The comma is sought in the whole rest of the line, so an overlong field is cut for
        // reading but the next one still starts in the right place.
        value = ParseValue(line.substr(0, comma < kValueChars ? comma : kValueChars));
        line.remove_prefix(comma + 1);
    }
    return true;
}

} // namespace

int ParseMovieCues(std::string_view text, stMovieCue* records)
{
    size_t end = text.find('\0');
    if (end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // Skipping the whole run means CR LF pairs and blank lines never reach ParseLine as empty
        // lines.
        while (pos < text.size() && IsLineBreak(text[pos])) {
            ++pos;
        }
        if (pos >= text.size()) {
            break;
        }
        size_t next = pos;
        while (next < text.size() && !IsLineBreak(text[next])) {
            ++next;
        }
        std::string_view line = text.substr(pos, next - pos);
        pos = next;
        // Tested before parsing, so records[kMovieCueLines] stays free for the end record. Skipped
        // lines do not count towards the limit.
        if (count == kMovieCueLines) {
            DebugPrint("ParseMovieCues: more than %d cue lines, the rest ignored\n", kMovieCueLines);
            break;
        }
        int32_t values[kCueValues];
        if (!ParseLine(line, values)) {
            DebugPrint("ParseMovieCues: a line without four values skipped [%.*s]\n",
                       static_cast<int>(line.size() < 64 ? line.size() : 64), line.data());
            continue;
        }
        stMovieCue& cue = records[count++];
        // The 16-bit fields keep the low half of the value: 65537 becomes 1, -1 becomes 65535.
        cue.m_wAction = static_cast<uint16_t>(values[0]);
        cue.m_dwFrame = static_cast<uint32_t>(values[1]);
        cue.m_wSound = static_cast<uint16_t>(values[2]);
        cue.m_wParam = static_cast<uint16_t>(values[3]);
        cue.m_wState = kCueIdle;
        cue.m_wOwnsLoad = 0;
    }
    records[count] = stMovieCue{};
    return count;
}

// Forgets the cues but does not free their block; m_pCues stays set for Release to free.
void CMovieSeList::Clear()
{
    m_bActive = 0;
    m_nCount = 0;
    for (stMovieCue*& cue : m_apList) {
        cue = nullptr;
    }
}

// The text lives in a temporary block that is freed on both the failing and the good path; the
// records hold numbers only and do not point into it.
bool CMovieSeList::ReadFile(const char* path, stMovieCue* records)
{
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return false;
    }
    // A negative size or one at the limit takes the same way out as a failed allocation. The extra
    // byte is for the closing 0.
    int32_t bytes = file.GetSize();
    char* text = bytes >= 0 && bytes < CPU::kMaxNewSize
                     ? static_cast<char*>(CPU::New(bytes + 1, "SeList"))
                     : nullptr;
    if (text == nullptr) {
        DebugPrint("CMovieSeList::ReadFile: no room for [%s] (%d bytes)\n", path, bytes);
        file.Close();
        return false;
    }
    // An empty file counts as read and leaves just the all-zero record.
    bool read = bytes == 0 || file.Read(text, 1, bytes) == bytes;
    file.Close();
    if (!read) {
        DebugPrint("CMovieSeList::ReadFile: [%s] could not be read\n", path);
        CPU::Del(text);
        return false;
    }
    text[bytes] = '\0';
    ParseMovieCues(std::string_view(text, static_cast<size_t>(bytes)), records);
    CPU::Del(text);
    return true;
}

void CMovieSeList::Load(const char* movieName)
{
    std::string base = GetBaseNameNoExt(movieName != nullptr ? movieName : "");
    Clear();
    m_pCues = static_cast<stMovieCue*>(CPU::New(sizeof(stMovieCue) * kMovieCueRecords, "SeList"));
    if (m_pCues == nullptr) {
        DebugPrint("CMovieSeList::Load: no room for the cues of [%s]\n", base.c_str());
        return;
    }
    // The zeroed records and the block stay in place when the file cannot be read; Release frees
    // them.
    std::memset(m_pCues, 0, sizeof(stMovieCue) * kMovieCueRecords);
    std::vector<char> normal(base.size() + 1);
    NormalizePath(normal.data(), base.c_str());
    char name[64];
    std::snprintf(name, sizeof(name), "movie/%s.pme", normal.data());
    if (!ReadFile(m_pSound->DataPath(name), m_pCues)) {
        return;
    }

    // A record with frame and sound both 0 ends the list, whatever its action, so a cue written
    // that way in the file ends it as well.
    for (int i = 0; i < kMovieCueRecords; ++i) {
        if (m_pCues[i].m_dwFrame == 0 && m_pCues[i].m_wSound == 0) {
            break;
        }
        m_apList[m_nCount++] = &m_pCues[i];
    }
    if (m_nCount == 0) {
        return;
    }
    m_bActive = 1;
    // The order matters: MarkLoadOwners gives the load to the last cue by position, which is the
    // latest one only once the list is sorted.
    SortByFrame();
    MarkLoadOwners();

    // A sound played by several cues stands here several times; LoadCueSound returns at once for a
    // repeat that has settled.
    int sounds[kMovieCueRecords];
    int soundCount = 0;
    for (int i = 0; i < m_nCount; ++i) {
        m_apList[i]->m_wState = kCueArmed;
        if (m_apList[i]->m_wAction == kCuePlay) {
            sounds[soundCount++] = m_apList[i]->m_wSound;
        }
    }
    // Falling sound numbers, by the same bubble sort.
    for (int i = 0; i + 1 < soundCount; ++i) {
        for (int j = 0; j + 1 < soundCount - i; ++j) {
            if (Compare(sounds[j], sounds[j + 1]) < 0) {
                std::swap(sounds[j], sounds[j + 1]);
            }
        }
    }
    for (int i = 0; i < soundCount; ++i) {
        LoadCueSound(sounds[i], 1);
    }
}

// A bubble sort that swaps equal frames too, so cues of one frame play in
// the order it leaves them.
void CMovieSeList::SortByFrame()
{
    // Compare answers 1 for equal values, hence the swap. Three cues A, B, C of one frame go to B,
    // C, A in the first pass and to C, B, A in the second.
    for (int i = 0; i + 1 < m_nCount; ++i) {
        for (int j = 0; j + 1 < m_nCount - i; ++j) {
            if (Compare(static_cast<int32_t>(m_apList[j]->m_dwFrame),
                        static_cast<int32_t>(m_apList[j + 1]->m_dwFrame)) > 0) {
                std::swap(m_apList[j], m_apList[j + 1]);
            }
        }
    }
}

// Of the play cues of one sound that is not resident, the last owns its load.
void CMovieSeList::MarkLoadOwners()
{
    // With sound 7 at positions 0, 2 and 5, the first visit hands the load to 5, the visit to 2
    // does the same again, and 5 is then skipped as already marked. One owner per sound keeps an
    // earlier cue from dropping what a later one still plays.
    for (int i = 0; i < m_nCount; ++i) {
        stMovieCue& cue = *m_apList[i];
        if (cue.m_wAction != kCuePlay || cue.m_wOwnsLoad != 0) {
            continue;
        }
        // A sound that was resident before the movie gets no owner, so the cues never drop it.
        if (m_pSound->IsLoaded(cue.m_wSound) == 2) {
            cue.m_wOwnsLoad = 0;
            continue;
        }
        cue.m_wOwnsLoad = 1;
        for (int k = m_nCount - 1; k > i; --k) {
            stMovieCue& later = *m_apList[k];
            if (later.m_wAction == kCuePlay && later.m_wSound == cue.m_wSound) {
                cue.m_wOwnsLoad = 0;
                later.m_wOwnsLoad = 1;
                break;
            }
        }
    }
}

void CMovieSeList::LoadCueSound(int sound, uint8_t wait)
{
    auto settled = [](int state) { return state == -1 || state == 1; };
    if (settled(m_pSound->IsLoaded(sound))) {
        return;
    }
    // Mode 1 with volume 0 is the request that brings the sound in; the cue's own play in Update
    // uses restart 1 and mode 0.
    m_pSound->Play(sound, 0, 1, 0);
    if (wait == 0) {
        return;
    }
    // At one millisecond a poll this waits about half a second per sound at most, then goes on
    // without an error.
    for (int poll = 0; poll < kLoadPolls && !settled(m_pSound->IsLoaded(sound)); ++poll) {
        m_pSound->WaitPoll();
    }
}

void CMovieSeList::ReleaseCue(stMovieCue& cue)
{
    // Leaving the fired state and giving up ownership keeps Update and Release from dropping the
    // same sound twice.
    cue.m_wState = kCueReleased;
    cue.m_wOwnsLoad = 0;
    m_pSound->Drop(cue.m_wSound);
}

void CMovieSeList::Update(int32_t frame)
{
    if (m_bActive == 0) {
        return;
    }
    // The whole list is walked on each call and the state tells what is done, so a jump in frames
    // fires the passed cues in play order, and going back fires none again.
    for (int i = 0; i < m_nCount; ++i) {
        stMovieCue& cue = *m_apList[i];
        int32_t at = static_cast<int32_t>(cue.m_dwFrame);
        if (frame >= at && cue.m_wState == kCueArmed) {
            cue.m_wState = kCueFired;
            switch (cue.m_wAction) {
            case kCuePlay:
                m_pSound->Play(cue.m_wSound, 1, 0, cue.m_wParam);
                break;
            case kCuePitch:
                m_pSound->SetPitch(cue.m_wSound, cue.m_wParam);
                break;
            case kCueStopSe:
                m_pSound->StopSe(cue.m_wSound);
                break;
            case kCueStopBgm:
                m_pSound->StopBgm(cue.m_wParam);
                break;
            default:
                break;
            }
        }
        // The 60 frames count from the cue's own frame: a cue at 100 is released from frame 160
        // on. The 64-bit subtraction cannot overflow for a very low frame.
        if (static_cast<int64_t>(frame) - kMovieCueReleaseFrames >= at &&
            cue.m_wState == kCueFired && cue.m_wOwnsLoad != 0) {
            ReleaseCue(cue);
        }
    }
}

void CMovieSeList::Release()
{
    m_pSound->StopLoops();
    for (int i = 0; i < m_nCount; ++i) {
        stMovieCue& cue = *m_apList[i];
        if (cue.m_wState == kCueFired && cue.m_wOwnsLoad != 0) {
            ReleaseCue(cue);
        }
    }
    // The pointers in m_apList are cleared before the block they point into is freed. The null
    // test lets Release run without a loaded list.
    Clear();
    if (m_pCues != nullptr) {
        CPU::Del(m_pCues);
        m_pCues = nullptr;
    }
}
