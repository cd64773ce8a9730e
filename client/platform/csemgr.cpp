/*
 * Plays numbered sound effects through a CSoundArc, using a loaded table that gives each effect
 * its file number, instance limit, loop flag and pitch step. Init must come first, since it sets
 * the archive, the folder and the table. SoundEffectPlay does the ordinary playing, and
 * PlayOnChannel adds priorities on top of it. A ring of recent plays blocks quick repeats, and a
 * list of loops lets them be stopped later. One positional slot is set up by SetPositional and
 * AddPathPoint, then started and moved by UpdatePositional.
 */
#include "platform/csemgr.h"

#include "platform/csoundarc.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kVolumeSteps[10] = {10000, 9800, 9000, 7500, 6000, 4500, 3334, 2223, 1112, 0};
constexpr uint16_t kVoicesOn = 0x10;

// A zero vector stays zero, so a listener standing on a path point (or a
// path with two equal points) gives no NaN position.
CVector Normalised(CVector v)
{
    return VecNormalize(v);
}

// Gives the form in which the archive is asked about sounds by name: "data/se/YR7SE012.wav"
// becomes "yr7se012". Only '/' separates folders here, and only ASCII letters are lowered.
std::string BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    std::string name = slash != nullptr ? slash + 1 : path;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

} // namespace

void CSeMgr::Init(CSoundArc* client, const stSoundShellWords* words, const char* dataRoot,
                  const char* folder, int level)
{
    m_arc = client;
    m_words = words;
    // snprintf returns the length it wanted to write, so a value at or above the buffer size means
    // the folder was cut; the text is still terminated.
    int length = std::snprintf(m_folder, sizeof(m_folder), "%s/%s", dataRoot, folder);
    if (length >= static_cast<int>(sizeof(m_folder))) {
        DebugPrint("CSeMgr: effect folder cut to 63 characters: %s", m_folder);
    }
    // A missing or bad table is logged by LoadTable; the manager runs on and
    // plays no effect.
    (void)LoadTable((std::string(dataRoot) + "/text/t_se._dt").c_str());

    m_slotCount = 1;
    m_slot = stPositional{};
    m_slot.rangeScale = 1.0f;
    m_slot.id = -1;
    m_slot.key = -1;
    m_slot.flags = kFlagIdle;
    std::memcpy(m_steps, kVolumeSteps, sizeof(m_steps));
    for (int& loop : m_loops) {
        loop = -1;
    }
    m_loopIndex = 0;
    for (stRecent& recent : m_ring) {
        recent = {-1, 0};
    }
    m_ringIndex = 0;
    // The level is only stored here; SetVolumeStep is what passes a volume to the archive.
    m_level = level;
    ResetChannels();
}

void CSeMgr::Release()
{
    m_arc = nullptr;
    m_words = nullptr;
    m_folder[0] = '\0';
    FreeTable();
}

void CSeMgr::FreeTable()
{
    if (m_table != nullptr) {
        CPU::Del(m_table);
    }
    m_table = nullptr;
    m_tableSize = 0;
    m_reportedMissing.reset();
}

// Reads the whole table into the arena block "txttable_SE".
bool CSeMgr::LoadTable(const char* path)
{
    // The old table goes first, so a failed load leaves no table rather than the previous one.
    FreeTable();
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        DebugPrint("CSeMgr: cannot open %s; effects will not play", path);
        return false;
    }
    int32_t size = file.GetSize();
    uint8_t* block = size > 0 ? static_cast<uint8_t*>(CPU::New(size, "txttable_SE")) : nullptr;
    // The block is kept only when every byte arrived and the check passed; otherwise it is given
    // back to the arena below.
    bool read = block != nullptr && file.Read(block, 1, size) == size;
    file.Close();
    if (!read || !SeTableCheck(block, static_cast<size_t>(size))) {
        DebugPrint("CSeMgr: effect table %s of %d bytes refused: unreadable or too short for its "
                   "block offsets",
                   path, size);
        if (block != nullptr) {
            CPU::Del(block);
        }
        return false;
    }
    m_table = block;
    m_tableSize = static_cast<size_t>(size);
    ReportShortBlocks();
    return true;
}

void CSeMgr::ReportShortBlocks() const
{
    int full = SeTableFullBlocks(m_table, m_tableSize);
    if (full < kSeBlockCount) {
        DebugPrint("CSeMgr: %d of %d effect table blocks run past its %zu bytes; their missing "
                   "entries will not play",
                   kSeBlockCount - full, kSeBlockCount, m_tableSize);
    }
}

bool CSeMgr::SetTable(const uint8_t* data, size_t size)
{
    // The old table is freed before data is read, so data must not point into it. The new bytes
    // are copied, and the caller keeps its own buffer.
    FreeTable();
    if (!SeTableCheck(data, size)) {
        if (size > 0) {
            DebugPrint("CSeMgr: effect table of %zu bytes refused: too short for its block offsets",
                       size);
        }
        return false;
    }
    // CPU::New takes a signed 32-bit size, so a larger table is treated like a failed allocation
    // instead of being narrowed.
    m_table = static_cast<uint8_t*>(
        size <= 0x7FFFFFFF ? CPU::New(static_cast<int32_t>(size), "txttable_SE") : nullptr);
    if (m_table == nullptr) {
        DebugPrint("CSeMgr: no memory for the effect table (%zu bytes)", size);
        return false;
    }
    std::memcpy(m_table, data, size);
    m_tableSize = size;
    ReportShortBlocks();
    return true;
}

int CSeMgr::Now() const
{
    return m_words != nullptr ? static_cast<int>(m_words->clockElapsed) : 0;
}

bool CSeMgr::VoicesOn() const
{
    return m_words != nullptr && (m_words->optionWord & kVoicesOn) != 0;
}

bool CSeMgr::GetEntry(int n, stSeEntry* out) const
{
    return SeTableEntry(m_table, m_tableSize, n, out);
}

// Fails without writing to out when the table has no entry for n, so callers must test the answer
// before using the name.
bool CSeMgr::MakeFileName(int n, char* out, size_t size, stSeEntry* entry) const
{
    if (!GetEntry(n, entry)) {
        return false;
    }
    FileNameOf(n, *entry, out, size);
    return true;
}

// The effect number picks the name pattern and the entry supplies the digits: effect 12 with file
// number 12 gives "yr7se012.wav", effect 1005 with file number 1005 gives "yr7v0005.wav". No
// separator is put between folder and name, so m_folder has to end in one.
void CSeMgr::FileNameOf(int n, const stSeEntry& entry, char* out, size_t size) const
{
    char name[32];
    if (n < 1000) {
        std::snprintf(name, sizeof(name), "yr7se%03d", entry.fileNo);
    } else {
        std::snprintf(name, sizeof(name), "yr7v%04d", entry.fileNo - 1000);
    }
    std::snprintf(out, size, "%s%s.wav", m_folder, name);
}

// RecordPlay fills the ring downwards, so the newest play sits just above m_ringIndex and walking
// up goes from new to old. The first entry older than the window therefore ends the search. With a
// window of 35, a play at clock 100 still blocks at 135 but not at 136. The slot at m_ringIndex
// itself is not looked at.
bool CSeMgr::IsRecentlyPlayed(int n, int window) const
{
    int now = Now();
    for (int i = (m_ringIndex + 1) % kRingCount; i != m_ringIndex; i = (i + 1) % kRingCount) {
        if (now - m_ring[i].time > window) {
            return false;
        }
        if (m_ring[i].id == n) {
            return true;
        }
    }
    return false;
}

void CSeMgr::RecordPlay(int n)
{
    m_ring[m_ringIndex] = {n, Now()};
    m_ringIndex = m_ringIndex == 0 ? kRingCount - 1 : m_ringIndex - 1;
}

// Answers 0 for a bad number, a missing archive or a repeat within the window. An answer of 1 does
// not prove that a sound started: it also covers load requests, an effect already at its limit
// with restart 0, and a voice while voices are off.
int CSeMgr::SoundEffectPlay(int n, int restart, int mode, int volume, int loop, int window,
                            int wait)
{
    if (m_arc == nullptr || n < 0 || n >= kEffectLimit) {
        return 0;
    }
    char path[128];
    stSeEntry entry;
    if (!GetEntry(n, &entry)) {
        // With no table at all its load said once that effects will not
        // play; an entry missing from a loaded table is said once per effect.
        if (m_table != nullptr && !m_reportedMissing.test(static_cast<size_t>(n))) {
            m_reportedMissing.set(static_cast<size_t>(n));
            DebugPrint("CSeMgr: effect %d has no entry in the effect table; it plays as file "
                       "number 0 with one instance",
                       n);
        }
        entry = stSeEntry{0, 1, 0, 0};
    }
    FileNameOf(n, entry, path, sizeof(path));
    std::string baseName = BaseName(path);
    // The table can force looping, but it cannot switch off a loop the caller asked for.
    if (loop == 0 && (entry.flags & 1) != 0) {
        loop = 1;
    }
    // A positive mode only loads: 1 makes both LoadData calls, 2 only the one with -1, 3 only the
    // one with 0. Waiting is limited to ten checks, and the answer is 1 even if the file is not
    // loaded by then.
    if (mode > 0) {
        if (mode == 1 || mode == 3) {
            m_arc->LoadData(path, 0);
        }
        if (mode == 1 || mode == 2) {
            m_arc->LoadData(path, -1);
        }
        if (wait != 0) {
            for (int attempt = 0; attempt < 10 && m_arc->IsLoaded(path) == 0; ++attempt) {
                SleepMicro(1000);
            }
        }
        return 1;
    }
    if (IsRecentlyPlayed(n, window)) {
        return 0;
    }
    int count = m_arc->QueryName(baseName.c_str());
    // QueryName counts by file name, which several effects may share. A single-instance effect is
    // instead tested by its own number, so another effect using the same file does not count
    // against it.
    if (entry.maxInstances == 1) {
        count = m_arc->IsSePlaying(n) != 0 ? 1 : 0;
    }
    // At the limit, restart decides between leaving the old sound alone and stopping it for the
    // new one. A limit of 0 is always reached, so such an effect plays only with restart set.
    if (count >= entry.maxInstances) {
        if (restart == 0) {
            return 1;
        }
        m_arc->StopSe(n);
    }
    if (n < 1000 || VoicesOn()) {
        float factor = static_cast<float>(volume) / 100.0f;
        // Each step multiplies the pitch by 1.0293: step 0 leaves it at 1, step 12 gives about
        // 1.41 and step 24 about 2.
        float pitch = std::pow(1.0293f, static_cast<float>(entry.pitchStep));
        if (wait != 0) {
            m_arc->PlaySeStream(path, nullptr, 0, loop, factor, 0, 1.0f, n, pitch);
        } else {
            m_arc->PlaySe(path, nullptr, 0, loop, factor, 0, 1.0f, n, pitch);
        }
        if (loop != 0) {
            // The list is circular, so once it is full a new loop overwrites the oldest position,
            // and StopLoops no longer knows the effect that was there.
            m_loops[m_loopIndex] = n;
            m_loopIndex = (m_loopIndex + 1) % kLoopCount;
        }
    }
    RecordPlay(n);
    return 1;
}

// Answers n on success and 0 on refusal. A nonzero mode only loads and leaves the channels alone,
// while a channel out of range plays the effect without any priority check.
int CSeMgr::PlayOnChannel(int n, int volume, int channel, int priority, int mode)
{
    if (mode != 0) {
        return (n != 0 && SoundEffectPlay(n, 0, mode, volume, 0, 35, 0) != 0) ? n : 0;
    }
    if (channel < 0 || channel >= kChannelCount) {
        return SoundEffectPlay(n, 1, 0, volume, 0, 35, 0) != 0 ? n : 0;
    }
    if (m_arc == nullptr) {
        return 0;
    }
    int current = m_channels[channel].id;
    if (current != -1) {
        // Equal priority wins. On a channel held at 5, a request at 5 or more stops the current
        // effect; a request at 3 is refused while that effect still plays, but gets the channel
        // once it has ended.
        if (priority >= m_channels[channel].priority) {
            m_arc->StopSe(current);
        } else if (m_arc->IsSePlaying(current) != 0) {
            return 0;
        }
    }
    // A request at 254 gives up if the channel's effect still reports as playing, even after the
    // stop above.
    if (priority == 254 && m_arc->IsSePlaying(current) != 0) {
        return 0;
    }
    if (current != -1) {
        // Unlike the archive call above, this also stops the effect by file name and drops it from
        // the loop list.
        StopSe(current);
    }
    if (SoundEffectPlay(n, 1, 0, volume, 0, 35, 0) == 0) {
        return 0;
    }
    // The channel is claimed only after the play was accepted, so a repeat blocked by the window
    // does not change its owner or priority.
    m_channels[channel].id = static_cast<int16_t>(n);
    m_channels[channel].priority = static_cast<uint8_t>(priority);
    return n;
}

void CSeMgr::StopChannel(int channel)
{
    if (channel < 0 || channel >= kChannelCount || m_channels[channel].id == -1) {
        return;
    }
    StopSe(m_channels[channel].id);
    m_channels[channel] = {-1, 0};
}

void CSeMgr::ResetChannels()
{
    for (stChannel& channel : m_channels) {
        channel = {-1, 0};
    }
}

// Stopping by file name also ends other effects that play the same file. An effect without a table
// entry has no name to stop, but its loop is still ended.
void CSeMgr::StopSe(int n)
{
    if (m_arc == nullptr) {
        return;
    }
    char path[128];
    stSeEntry entry;
    if (MakeFileName(n, path, sizeof(path), &entry)) {
        m_arc->StopSeByName(BaseName(path).c_str(), 1, 0, 1);
    }
    StopLoop(n);
}

// Uses m_arc without a test, so callers must have checked it. Every match is cleared, because an
// effect started twice as a loop is listed twice.
void CSeMgr::StopLoop(int n)
{
    for (int& loop : m_loops) {
        if (loop == n) {
            m_arc->StopSe(n);
            loop = -1;
        }
    }
}

void CSeMgr::StopLoops()
{
    for (int& loop : m_loops) {
        if (loop != -1) {
            if (m_arc != nullptr) {
                m_arc->StopSe(loop);
            }
            loop = -1;
        }
    }
}

void CSeMgr::StopAll()
{
    if (m_arc != nullptr) {
        m_arc->StopAllSe();
    }
    // The archive has already been told to stop everything; these calls clear the manager's own
    // records so that no ended sound still holds the slot, the loop list or a channel.
    StopChannelSe(0);
    StopLoops();
    ResetChannels();
}

// The stops by name of effects 0-999 travel as one request; the loop
// stops that StopSe would make follow in the same order of numbers.
void CSeMgr::StopAllEffects()
{
    if (m_arc != nullptr) {
        std::vector<std::string> names;
        names.reserve(1000);
        for (int n = 0; n < 1000; ++n) {
            char path[128];
            stSeEntry entry;
            if (MakeFileName(n, path, sizeof(path), &entry)) {
                names.push_back(BaseName(path));
            }
        }
        m_arc->StopSeByNames(names);
        for (int n = 0; n < 1000; ++n) {
            StopLoop(n);
        }
    }
    StopChannelSe(0);
    // Loops below 1000 are gone from the list by now, so this stops the looping voices that remain
    // in it.
    StopLoops();
    ResetChannels();
}

void CSeMgr::StopAllVoices()
{
    for (int n = 1000; n < kEffectLimit; ++n) {
        StopSe(n);
    }
    ResetChannels();
}

void CSeMgr::SetVolumeStep(int level)
{
    if (level < 0 || level > 9) {
        DebugPrint("CSeMgr: volume level %d refused", level);
        return;
    }
    // The level is kept even without an archive. The check above matters because the level indexes
    // the ten entries of m_steps.
    m_level = level;
    if (m_arc != nullptr) {
        m_arc->SetSeVolume(m_steps[level]);
    }
}

void CSeMgr::SetPitch(int n, int value)
{
    if (m_arc != nullptr && n >= 0 && n < kEffectLimit) {
        // The value is a percentage: 150 becomes a factor of 1.5.
        m_arc->SetSePitch(n, static_cast<float>(value) / 100.0f);
    }
}

bool CSeMgr::IsPlaying(int n)
{
    // Only the low 16 bits of the number are used, so -1 asks about 65535.
    return m_arc != nullptr && m_arc->IsSePlaying(n & 0xFFFF) != 0;
}

int CSeMgr::IsLoaded(int n)
{
    char path[128];
    stSeEntry entry;
    if (m_arc == nullptr || !MakeFileName(n, path, sizeof(path), &entry)) {
        return 0;
    }
    return m_arc->IsLoaded(path);
}

int CSeMgr::IsFileLoaded(const char* path)
{
    return m_arc != nullptr ? m_arc->IsLoaded(path) : 0;
}

int CSeMgr::LoadFile(const char* path, int mode)
{
    return m_arc != nullptr ? m_arc->LoadData(path, mode) : 0;
}

// Blocks the caller for up to 101 checks with a sleep after each failed one. An effect with no
// table entry reads as not loaded, so it uses up the whole wait before the answer 0.
int CSeMgr::WaitLoaded(int n)
{
    for (int attempt = 0; attempt <= 100; ++attempt) {
        int answer = IsLoaded(n);
        if (answer == 1 || answer == 2) {
            return answer;
        }
        SleepMicro(1000);
    }
    return 0;
}

void CSeMgr::SetPositional(float x, float y, float z, float radius, float rangeScale, int volume,
                           int n)
{
    if (m_arc == nullptr || n < 0 || n >= kEffectLimit) {
        return;
    }
    // Only a change of effect stops the old sound and loads the new file. Repeating the same
    // number updates the settings while the started flag stays set, so the sound is not started
    // again.
    if (m_slot.id != n) {
        StopChannelSe(0);
        char path[128];
        stSeEntry entry;
        if (MakeFileName(n, path, sizeof(path), &entry)) {
            m_arc->LoadData(path, 0);
        }
        m_slot.id = n;
    }
    m_slot.pos = CVector(x, y, z);
    // UpdatePositional divides by this scale, so 0 is replaced by 1.
    m_slot.rangeScale = rangeScale == 0.0f ? 1.0f : rangeScale;
    m_slot.volume = volume;
    m_slot.radius = radius;
    m_slot.path[0][0] = x;
    m_slot.path[0][1] = y;
    m_slot.path[0][2] = z;
    // The position becomes point 0 and earlier path points are dropped, so AddPathPoint calls must
    // follow SetPositional. Points beyond kPathPoints are ignored there.
    m_slot.pathCount = 1;
    m_slot.flags &= ~kFlagIdle;
}

void CSeMgr::AddPathPoint(int slot, float x, float y, float z)
{
    if (slot != 0) {
        return;
    }
    m_slot.flags |= kFlagPath;
    if (m_slot.pathCount < kPathPoints) {
        float* point = m_slot.path[m_slot.pathCount++];
        point[0] = x;
        point[1] = y;
        point[2] = z;
    }
}

// Moves the source to the place on the path nearest the listener. It fails with fewer than two
// points, or when no point lies within about 316 units, the root of 99999.
bool CSeMgr::NearestOnPath(const CVector& listener, float* distance)
{
    int count = m_slot.pathCount;
    if (count < 2) {
        return false;
    }
    auto point = [this](int i) {
        return CVector(m_slot.path[i][0], m_slot.path[i][1], m_slot.path[i][2]);
    };
    int best = -1;
    float bestSquare = 99999.0f;
    for (int i = 0; i < count; ++i) {
        float square = (point(i) - listener).LengthSq();
        if (square < bestSquare) {
            bestSquare = square;
            best = i;
        }
    }
    if (best < 0) {
        return false;
    }
    CVector nearest = point(best);
    CVector toListener = listener - nearest;
    float c = toListener.Length();
    toListener = Normalised(toListener);
    float dot = -1.0f;
    CVector along;
    if (best + 1 < count) {
        along = Normalised(point(best + 1) - nearest);
        dot = toListener.x * along.x + toListener.y * along.y;
        // A negative dot means the listener is on the far side of the nearest point, so the
        // segment to the previous point is tried instead.
        if (dot < 0.0f && best >= 1) {
            along = Normalised(point(best - 1) - nearest);
            dot = toListener.x * along.x + toListener.y * along.y;
        }
    }
    CVector result = nearest;
    if (dot >= 0.0f) {
        // Projects the listener onto the segment. With the nearest point at (0, 0, 0), the next at
        // (10, 0, 0) and the listener at (3, 4, 0), c is 5 and dot 0.6, so the source lands at (3,
        // 0, 0).
        c = dot * c;
        result = nearest + along.Scale(c);
    }
    // The radius gives the path a width, measured without height. Continuing the example, the
    // listener is 4 away: radius 2 moves the source to (3, 2, 0), while radius 5 puts it at the
    // listener's own x and y. The distance reported is the one before this shift.
    if (m_slot.radius != 0.0f) {
        CVector away = listener - result;
        away.z = 0.0f;
        c = away.Length();
        if (m_slot.radius > c) {
            result.x = listener.x;
            result.y = listener.y;
        } else {
            result = result + Normalised(away).Scale(m_slot.radius);
        }
    }
    m_slot.pos = result;
    *distance = c;
    return true;
}

void CSeMgr::UpdatePositional(bool sceneLoaded, const CVector& eye, const CVector& target)
{
    if (m_arc == nullptr || !sceneLoaded) {
        return;
    }
    CVector view = target - eye;
    CVector facing;
    for (int slot = 0; slot < m_slotCount; ++slot) {
        if ((m_slot.flags & kFlagIdle) != 0) {
            continue;
        }
        facing = view;
        if ((m_slot.flags & kFlagStarted) == 0) {
            // The base and slot offset give the positional sound a key of its own, apart from the
            // effect number, so it can be moved and stopped through that key.
            m_slot.key = m_slot.id + kPositionalKeyBase + 100000 * slot;
            char path[128];
            stSeEntry entry;
            if (MakeFileName(m_slot.id, path, sizeof(path), &entry)) {
                float position[3] = {m_slot.pos.x, m_slot.pos.y, m_slot.pos.z};
                m_arc->PlaySe(path, position, 2, 1, static_cast<float>(m_slot.volume) / 100.0f, 0,
                              600.0f / m_slot.rangeScale, m_slot.key, 1.0f);
            }
            // Set even when the table has no entry, so a missing effect is not tried again on each
            // update.
            m_slot.flags |= kFlagStarted;
        }
        if ((m_slot.flags & kFlagPath) != 0) {
            float d = 0.0f;
            if (NearestOnPath(target, &d)) {
                m_arc->SetSePosition(m_slot.key, &m_slot.pos.x, &m_slot.pos.y, &m_slot.pos.z);
            }
            CVector s = m_slot.pos - target;
            float length = s.Length();
            if (m_slot.radius > d || length < 1.0f) {
                facing.x = s.x;
                facing.y = s.y;
            } else {
                // Close to the source the listener is turned towards it, which avoids abrupt side
                // changes as it passes. The weight m grows from 0 at length 1 through 0.5 at 26 to
                // 1 at 51, where only the camera's direction counts.
                float m = std::fmin((length - 1.0f) / 50.0f, 1.0f);
                facing.x = CYr6Calc::Lerp(s.x, facing.x, m);
                facing.y = CYr6Calc::Lerp(s.y, facing.y, m);
            }
        }
    }
    facing.z = 0.0f;
    facing = Normalised(facing);
    // The listener stands at the camera's target, not at its eye, and faces along the flattened
    // direction.
    float listener[9] = {target.x, target.y, target.z, facing.x, facing.y,
                         facing.z, 0.0f,     0.0f,     0.0f};
    m_arc->SetListener(1.0f, listener);
}

void CSeMgr::StopChannelSe(int)
{
    // The key is -1 until a first start, so there is nothing to stop before then. Assigning the
    // flags, rather than adding to them, also clears the started and path bits, so the next
    // SetPositional begins afresh.
    if (m_slot.key > 0 && m_arc != nullptr) {
        m_arc->StopSe(m_slot.key);
    }
    m_slot.flags = kFlagIdle;
    m_slot.id = -1;
}

// Only marks the slot. If SetPositional does not claim it again before StopIdlePositional runs,
// the sound is stopped there; if it does, the sound plays on without a break.
void CSeMgr::MarkPositionalIdle()
{
    m_slot.flags |= kFlagIdle;
}

void CSeMgr::StopIdlePositional()
{
    if ((m_slot.flags & kFlagIdle) != 0) {
        StopChannelSe(0);
    }
}
