// The motion chunks of a model file: key controllers ("KAN4", "KAN5",
// "KAN6"), matrix animations ("MANI", "MAN2") and glow keys ("GLK2",
// "GLK3"). Controllers and matrix animations are shared between instances
// of one model through the motion registry, keyed by motion file and node
// name; a second instance reads none of their data.
#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/ckeyanime2.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/cmodelnode.h"
#include "graphics/cmotionregistry.h"
#include "graphics/cnodeanime.h"
#include "graphics/it3_parse.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kTracks = 5;
// A track holds at most this many keys, one more than the file's count.
constexpr int32_t kMaxKeys = INT16_MAX - 1;
// One key takes 21 bytes in KAN4, KAN5 and KAN6 alike: 4 (time) + 16 (value) + 1 (flag) with
// 32-bit times, or 16 + 2 + 2 + 1 in KAN6, where a 16-bit time and a 16-bit m_tcb word take the
// place of the wide time.
constexpr int32_t kKeyBytes = 21;
constexpr int64_t kMatrixBytes = sizeof(CMatrix);

// Reads one chunk into the current node and is then thrown away. Each of the three public methods
// starts with the file at the payload and returns false once it has refused the chunk.
class MotionReader {
public:
    MotionReader(stIt3Parse& parse, uint32_t tag, int64_t end)
        : m_parse(parse), m_node(parse.node), m_tag(tag), m_end(end),
          m_registry(CMotionRegistry::Instance())
    {
    }

    bool KeyController();
    bool MatrixAnime();
    bool GlowKeys();

private:
    // Always answers false, so a caller can report and fail in one expression, or chain a clean-up
    // behind it as in Refuse(...) || unreserve().
    bool Refuse(const char* what) const
    {
        DebugPrint("ParseIt3Chunks: %s in the %.4s chunk of node \"%s\", file refused\n", what,
                   reinterpret_cast<const char*>(&m_tag), m_node->m_name);
        return false;
    }
    bool Skip() { return m_parse.file->Seek(m_end, 0) == 0; }
    int64_t ChunkLeft() const { return m_end - m_parse.file->Tell(); }
    // A negative count passes, because it stands for an empty track and needs no bytes. The
    // product is formed in 64 bits, so a large count cannot wrap before it is compared.
    bool CountFits(int32_t n, int64_t bytesPerKey) const
    {
        return n <= kMaxKeys && static_cast<int64_t>(std::max(n, 0)) * bytesPerKey <= ChunkLeft();
    }
    bool ReadTrackKAN6(CKeyAnime2s& track, int32_t n);
    bool ReadTrackKAN5(CKeyAnime2s& track, int32_t n);
    bool ReadTrackKAN4(CKeyAnime2s& track);
    // Times, values and flags of n keys with 32-bit times (raw or packed
    // blocks), narrowed into the run-time track.
    bool ReadWideKeys(CKeyAnime2s& track, int32_t n, bool packed);
    bool ReadModes(uint8_t** modes, int32_t count);

    stIt3Parse& m_parse;
    CModelNode* m_node;
    uint32_t m_tag;
    int64_t m_end;
    CMotionRegistry* m_registry;
};

// Equal neighbouring times are accepted; only a step backwards fails.
template <class Time> bool Ascending(const Time* times, int32_t n)
{
    for (int32_t k = 1; k < n; ++k) {
        if (times[k] < times[k - 1]) {
            return false;
        }
    }
    return true;
}

// A track of n keys in the run-time form, its count 0.
bool Prepare(CKeyAnime2s& track, int32_t n)
{
    // The count stays 0 until the keys have been read and checked, so a refused chunk never leaves
    // a track that claims unread keys.
    track.m_num = 0;
    if (n < 0) {
        return true;
    }
    // With n at most 32,766 the requested n + 1 still fits a signed 16-bit number. Kakuho's
    // success is judged by the capacity it leaves in m_max.
    track.Kakuho(n + 1, nullptr, 0);
    return track.m_max > n;
}

// The keys of a 32-bit-time track, read as times, values, flags (or, for
// the interleaved form, key by key), turned into the run-time form: keys
// whose times do not fit 16 bits are dropped there.
struct stWideKeys {
    CKeyAnime2 keys;
    ~stWideKeys() { keys.Clear(); }
    bool Make(int32_t n)
    {
        keys.Clear();
        if (keys.EnsureCapacity(n + 1) == 0) {
            return false;
        }
        // The wide forms store no m_tcb words, so these are cleared here rather than read.
        std::memset(keys.m_tcb, 0, static_cast<size_t>(n) * sizeof(uint16_t));
        // Set before the arrays are filled, since SetFrom is handed nothing but this object and
        // has to find the count in it.
        keys.m_num = static_cast<int16_t>(n);
        return true;
    }
};

} // namespace

// Reads straight into the arrays that Prepare has sized, without a conversion, as the file already
// uses the run-time field widths. The arrays come one after another: all values, then times, m_tcb
// words and flags.
bool MotionReader::ReadTrackKAN6(CKeyAnime2s& track, int32_t n)
{
    if (n <= 0) {
        return true;
    }
    if (!m_parse.Read(track.m_value, static_cast<int64_t>(n) * 16) ||
        !m_parse.Read(track.m_time, static_cast<int64_t>(n) * 2) ||
        !m_parse.Read(track.m_tcb, static_cast<int64_t>(n) * 2) || !m_parse.Read(track.m_flag, n)) {
        return Refuse("keys past the end of the file");
    }
    if (!Ascending(track.m_time, n)) {
        return Refuse("key times out of order");
    }
    track.m_num = static_cast<int16_t>(n);
    return true;
}

bool MotionReader::ReadTrackKAN5(CKeyAnime2s& track, int32_t n)
{
    if (n <= 0) {
        return true;
    }
    return ReadWideKeys(track, n, false);
}

// Goes through a temporary wide track because the 32-bit times cannot be read into the 16-bit
// array. The order here is times, values, flags, unlike KAN6, which starts with the values.
bool MotionReader::ReadWideKeys(CKeyAnime2s& track, int32_t n, bool packed)
{
    stWideKeys wide;
    if (!wide.Make(n)) {
        return Refuse("no room for a key track");
    }
    const auto block = [&](void* out, int64_t bytes) {
        return packed ? m_parse.ReadPacked(out, bytes) : m_parse.Read(out, bytes);
    };
    if (!block(wide.keys.m_time, static_cast<int64_t>(n) * 4) ||
        !block(wide.keys.m_value, static_cast<int64_t>(n) * 16) || !block(wide.keys.m_flag, n)) {
        return Refuse("damaged or missing keys");
    }
    if (!Ascending(wide.keys.m_time, n)) {
        return Refuse("key times out of order");
    }
    return track.SetFrom(wide.keys) != 0 || Refuse("no room for a key track");
}

// Each KAN4 track carries its own count directly before its keys, so it is checked and prepared
// here and not in KeyController.
bool MotionReader::ReadTrackKAN4(CKeyAnime2s& track)
{
    bool ok = true;
    const int32_t n = m_parse.ReadInt(&ok);
    if (!ok || !CountFits(n, kKeyBytes)) {
        return Refuse("a key count out of range");
    }
    if (!Prepare(track, n)) {
        return Refuse("no room for a key track");
    }
    // The lowest possible value lets the first key have any time, negative ones included.
    int32_t last = INT32_MIN;
    for (int32_t k = 0; k < n; ++k) {
        uint8_t key[kKeyBytes];
        if (!m_parse.Read(key, sizeof(key))) {
            return Refuse("keys past the end of the file");
        }
        // A key is laid out as time in bytes 0 to 3, value in bytes 4 to 19 and flag in byte 20.
        const auto time = static_cast<int32_t>(ReadLE32(key));
        if (time < last) {
            return Refuse("key times out of order");
        }
        last = time;
        track.PushKeyTCB(time, ReadIt3Vector(key + 4), key[20], 0.0f, 0.0f, 0.0f);
    }
    return true;
}

// Each mode is a 32-bit word in the file, of which only the low byte is kept: a word of 256 is
// stored as 0.
bool MotionReader::ReadModes(uint8_t** modes, int32_t count)
{
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        *modes[i] = static_cast<uint8_t>(m_parse.ReadInt(&ok));
    }
    return ok || Refuse("mode words past the end of the file");
}

// Takes a controller already in the registry when there is one, and otherwise reads the chunk into
// a new one. The new controller is entered in the registry only after all five tracks are
// complete, so no other node can pick up a half-read one.
bool MotionReader::KeyController()
{
    int32_t slot = -1;
    if (m_parse.privateMotions == 0 && m_registry != nullptr) {
        // Besides the search result this fills `slot`, the place where a controller that is not
        // found will be registered further down.
        const int32_t found = m_registry->FindAnime(m_node->m_motionfile, m_node->m_name, &slot,
                                                   m_parse.prefixRetry);
        if (found >= 0 && m_registry->m_nodeanime[found] != nullptr) {
            // A motion file may name the controller the node already holds:
            // releasing it first could free it.
            if (m_node->m_anime == m_registry->m_nodeanime[found]) {
                return Skip();
            }
            m_node->ReleaseAnime();
            m_node->m_anime = m_registry->m_nodeanime[found];
            // The node now shares the controller, so it needs a reference of its own; the payload
            // is skipped unread.
            m_registry->AddAnimeRef(m_node->m_anime);
            return Skip();
        }
    } else if (m_registry != nullptr) {
        // With private motions no look-up is made and no key is reserved, which is why unreserve
        // leaves the registry alone in that case.
        slot = m_registry->FirstFreeAnime();
    }
    // A refused chunk gives back the slot its lookup reserved.
    const auto unreserve = [&]() {
        if (m_parse.privateMotions == 0 && m_registry != nullptr && slot >= 0) {
            m_registry->m_anime.m_key[slot].clear();
        }
        return false;
    };
    m_node->ReleaseAnime();
    if (m_node->CreateAnime() == 0) {
        return Refuse("no room for the controller") || unreserve();
    }
    CNodeAnime* anime = m_node->m_anime;
    CKeyAnime2s* tracks[kTracks] = {&anime->m_pos, &anime->m_rot, &anime->m_scale,
                                    &anime->m_coltrack, &anime->m_addtrack};
    // The order is that of the mode words in the file. KAN4 spreads them between the tracks as
    // two, two and one, while KAN5 and KAN6 store all five in a row.
    uint8_t* modes[kTracks] = {&anime->m_hascolor, &anime->m_inheritcolor, &anime->m_hasadd,
                               &anime->m_inheritadd, &anime->m_linearrot};
    bool read = true;
    if (m_tag == It3Tag("KAN4")) {
        // The && chain fixes the order of the reads and stops at the first failure, which matters
        // because each part begins where the one before it ended.
        read = ReadTrackKAN4(*tracks[0]) && ReadTrackKAN4(*tracks[1]) &&
               ReadTrackKAN4(*tracks[2]) && ReadModes(modes, 2) && ReadTrackKAN4(*tracks[3]) &&
               ReadModes(modes + 2, 2) && ReadTrackKAN4(*tracks[4]) && ReadModes(modes + 4, 1);
    } else {
        bool ok = true;
        int32_t counts[kTracks];
        int64_t keys = 0;
        for (int32_t& n : counts) {
            n = m_parse.ReadInt(&ok);
            // Negative counts add nothing, so one of them cannot hide the size of another track in
            // the sum.
            keys += std::max(n, 0);
        }
        if (!ok) {
            return Refuse("a header past the end of the file") || unreserve();
        }
        for (int32_t t = 0; t < kTracks; ++t) {
            if (counts[t] > kMaxKeys) {
                return Refuse("a key count out of range") || unreserve();
            }
            if (!Prepare(*tracks[t], counts[t])) {
                return Refuse("no room for a key track") || unreserve();
            }
        }
        read = ReadModes(modes, kTracks);
        // Tested after the mode words, when only key data is left in the chunk. Counts of 2, 3, 0,
        // 0 and 0 need 5 * 21 = 105 bytes.
        if (read && keys * kKeyBytes > ChunkLeft()) {
            read = Refuse("key counts beyond the chunk");
        }
        for (int32_t t = 0; read && t < kTracks; ++t) {
            read = m_tag == It3Tag("KAN6") ? ReadTrackKAN6(*tracks[t], counts[t])
                                           : ReadTrackKAN5(*tracks[t], counts[t]);
        }
    }
    if (!read) {
        return unreserve();
    }
    anime->m_slot = slot;
    if (slot >= 0 && m_registry != nullptr) {
        m_registry->SetAnimeKey(slot, m_node->m_motionfile, m_node->m_name);
        m_registry->m_nodeanime[slot] = anime;
        m_registry->AddAnimeRef(anime);
    }
    // A controller counts as moving when a track has more than one key or when m_hascolor or
    // m_hasadd is set. Otherwise a node that is not a camera gives it up again, after the registry
    // has taken its own reference.
    bool moves = anime->m_hascolor != 0 || anime->m_hasadd != 0;
    for (const CKeyAnime2s* track : tracks) {
        moves = moves || track->m_num > 1;
    }
    if (!moves && m_node->IsCamera() == 0) {
        m_node->ReleaseAnime();
    }
    return true;
}

// Follows the same path as KeyController, but what is shared here is three separate fields: the
// matrices, their number and the m_motion word, which is also what the references are counted by.
bool MotionReader::MatrixAnime()
{
    if (m_node->IsCamera() != 0) {
        return Skip();
    }
    int32_t slot = -1;
    if (m_parse.privateMotions == 0 && m_registry != nullptr) {
        const int32_t found =
            m_registry->FindMatrixAnime(m_node->m_motionfile, m_node->m_name, &slot,
                                        m_parse.prefixRetry);
        if (found >= 0 && m_registry->m_motion[found] != nullptr) {
            if (m_node->m_motion == m_registry->m_motion[found]) {
                return Skip();
            }
            m_node->ReleaseMatrixAnime();
            // The three fields belong together and must come from the same slot, or the count
            // would not match the matrices.
            m_node->m_motion = m_registry->m_motion[found];
            m_node->m_animat = m_registry->m_animat[found];
            m_node->m_numanimat = m_registry->m_numanimat[found];
            m_registry->AddMatrixRef(m_node->m_motion);
            return Skip();
        }
    } else if (m_registry != nullptr) {
        slot = m_registry->FirstFreeMatrix();
    }
    const auto unreserve = [&]() {
        if (m_parse.privateMotions == 0 && m_registry != nullptr && slot >= 0) {
            m_registry->m_matrix.m_key[slot].clear();
        }
        return false;
    };
    bool ok = true;
    const int32_t n = m_parse.ReadInt(&ok);
    const bool packed = m_tag == It3Tag("MAN2");
    // The raw form can be checked against the bytes left in the chunk. The packed form cannot,
    // since its unpacked size may be larger than the chunk, so only the 16-bit limit applies to
    // it.
    if (!ok || n < 0 || n > INT16_MAX ||
        (!packed && static_cast<int64_t>(n) * kMatrixBytes > ChunkLeft())) {
        return Refuse("a matrix count out of range") || unreserve();
    }
    m_node->ReleaseMatrixAnime();
    // This word holds the registry slot of the animation. It stays -1 while the matrices are being
    // read and gets the slot number only after they have arrived.
    m_node->m_motion = static_cast<int32_t*>(CPU::New(sizeof(int32_t), "motion"));
    if (m_node->m_motion == nullptr) {
        return Refuse("no room for the matrix animation") || unreserve();
    }
    *m_node->m_motion = -1;
    const int64_t bytes = static_cast<int64_t>(n) * kMatrixBytes;
    if (n > 0) {
        m_node->m_animat = static_cast<CMatrix*>(CPU::New(static_cast<int32_t>(bytes),
                                                          "tmp[i]->m_animat"));
        if (m_node->m_animat == nullptr) {
            return Refuse("no room for the matrix animation") || unreserve();
        }
    }
    m_node->m_numanimat = static_cast<int16_t>(n);
    // With n = 0 the raw read succeeds without moving, while ReadPacked still steps over the block
    // that the file holds for it.
    if (!(packed ? m_parse.ReadPacked(m_node->m_animat, bytes)
                 : m_parse.Read(m_node->m_animat, bytes))) {
        return Refuse("a damaged matrix block") || unreserve();
    }
    *m_node->m_motion = slot;
    if (slot >= 0 && m_registry != nullptr) {
        m_registry->SetMatrixKey(slot, m_node->m_motionfile, m_node->m_name);
        // The registry stores the node's own pointers, not copies, hence the additional reference
        // below.
        m_registry->m_motion[slot] = m_node->m_motion;
        m_registry->m_animat[slot] = m_node->m_animat;
        m_registry->m_numanimat[slot] = m_node->m_numanimat;
        m_registry->AddMatrixRef(m_node->m_motion);
    }
    return true;
}

// Glow tracks do not go through the registry; every node reads its own. Both forms are packed, so
// the count is held only to kMaxKeys and not to the size of the chunk.
bool MotionReader::GlowKeys()
{
    bool ok = true;
    const int32_t n = m_parse.ReadInt(&ok);
    if (!ok || n < 0 || n > kMaxKeys) {
        return Refuse("a glow key count out of range");
    }
    m_node->ReleaseGlowKeys();
    void* block = CPU::New(sizeof(CKeyAnime2s), "glowkey");
    if (block == nullptr) {
        return Refuse("no room for the glow track");
    }
    std::memset(block, 0, sizeof(CKeyAnime2s));
    m_node->m_glowkey = new (block) CKeyAnime2s();
    // Mode 2 goes with a glow track, whereas the GLOW chunk sets mode 1 for a single value.
    m_node->m_glowmode = 2;
    CKeyAnime2s& track = *m_node->m_glowkey;
    if (m_tag == It3Tag("GLK3")) {
        if (!Prepare(track, n)) {
            return Refuse("no room for the glow track");
        }
        // Four packed blocks in the field order of KAN6, each of which must unpack to exactly its
        // array's size.
        if (!m_parse.ReadPacked(track.m_value, static_cast<int64_t>(n) * 16) ||
            !m_parse.ReadPacked(track.m_time, static_cast<int64_t>(n) * 2) ||
            !m_parse.ReadPacked(track.m_tcb, static_cast<int64_t>(n) * 2) ||
            !m_parse.ReadPacked(track.m_flag, n)) {
            return Refuse("a damaged glow key block");
        }
        if (!Ascending(track.m_time, n)) {
            return Refuse("key times out of order");
        }
        track.m_num = static_cast<int16_t>(n);
        return true;
    }
    // GLK2 has the wide layout in packed blocks. A count of 0 is not cut short here as it is for
    // KAN5, because the three blocks still have to be stepped over.
    return ReadWideKeys(track, n, true);
}

bool IsMotionTag(uint32_t tag)
{
    switch (tag) {
    case It3Tag("KAN4"):
    case It3Tag("KAN5"):
    case It3Tag("KAN6"):
    case It3Tag("MANI"):
    case It3Tag("MAN2"):
    case It3Tag("GLK2"):
    case It3Tag("GLK3"):
        return true;
    default:
        return false;
    }
}

// Expects a tag that IsMotionTag accepts: whatever is not a matrix or glow tag ends up in
// KeyController, which reads anything other than KAN4 and KAN6 as KAN5.
bool ReadMotionChunk(stIt3Parse& parse, uint32_t tag, int64_t end)
{
    MotionReader reader(parse, tag, end);
    if (tag == It3Tag("MANI") || tag == It3Tag("MAN2")) {
        return reader.MatrixAnime();
    }
    if (tag == It3Tag("GLK2") || tag == It3Tag("GLK3")) {
        return reader.GlowKeys();
    }
    return reader.KeyController();
}
