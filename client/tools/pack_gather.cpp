/*
 * Reads effect files and map placement files for the names stored in them and adds the named files
 * to a pack list. GatherEffectFiles is the core: it lists the effect itself, then its textures,
 * track models and sounds, and calls itself for child effects. GatherMapEffects passes the effects
 * of a placement file to it, while GatherMapObjects adds models directly. Sizes and counts are
 * checked against the file before the fields behind them are read, and additions go through
 * IsSkippedEntry first, so shared files are listed once.
 */
#include "tools/pack_gather.h"

#include <cstdint>
#include <vector>

#include "platform/csemgr.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "tools/pack_list.h"
#include "tools/pack_tool.h"

namespace {

// The ".eff" fields the gatherer reads.
constexpr size_t kEffHeader = 124;
constexpr size_t kEffTrackMask = 26;
// Four 16-byte texture names fill 28 to 91 and two child names 92 to 123, which is where the
// header ends and the first track begins.
constexpr size_t kEffTextures = 28;
constexpr size_t kEffChildren = 92;
constexpr size_t kEffTextureCount = 4;
constexpr size_t kEffChildCount = 2;
constexpr size_t kEffTrackBits = 16;
// A track is 952 bytes plus 24 for each key, so one with 10 keys takes 1192. The offsets below
// count from the start of the track.
constexpr size_t kTrackSize = 952;
constexpr size_t kTrackKeySize = 24;
constexpr size_t kTrackPartType = 17;
constexpr size_t kTrackKeyCount = 18;
constexpr size_t kTrackFlags = 19;
constexpr size_t kTrackModel = 32;
constexpr size_t kTrackSound = 208;
constexpr uint8_t kModelPart = 10;
constexpr uint8_t kTrackUsed = 0x02;
constexpr uint16_t kNoSound = 0xFFFF;
// A child effect's name is longer than this.
constexpr size_t kChildNameMinimum = 4;

// ".op2": a 16-byte tag, a byte count, then 80-byte objects whose first
// 16 bytes are the model name. ".eps": a 32-bit count, then 68-byte records
// whose first 16 bytes are the effect name.
constexpr size_t kOp2Count = 16;
constexpr size_t kOp2Objects = 17;
constexpr size_t kOp2ObjectSize = 80;
constexpr size_t kEpsRecords = 4;
constexpr size_t kEpsRecordSize = 68;
constexpr size_t kNameField = 16;

// A name field of 16 bytes, cut at its terminator or at the field's end.
std::string NameField(const std::vector<uint8_t>& data, size_t at)
{
    std::string name;
    // No bounds check is made here: the caller must know that 16 bytes from `at` lie inside the
    // data.
    for (size_t i = 0; i < kNameField && data[at + i] != 0; ++i) {
        name += static_cast<char>(data[at + i]);
    }
    return name;
}

void AddGathered(CPackList& list, const std::string& path, const std::string& key)
{
    if (IsSkippedEntry(list, key)) {
        return;
    }
    stListRecord record;
    if (!MakeCCLmListData(record, path, false)) {
        DebugPrint("%s is not found; it is left out of the pack\n", path.c_str());
        return;
    }
    // Set after MakeCCLmListData, which fills the key from the path; the entry must carry the same
    // key that the skip test above looked for.
    record.key = key;
    list.Add(std::move(record));
}

// The offsets of the effect's tracks that lie whole in the file, in mask
// order; a track cut short ends the walk.
std::vector<size_t> WholeTracks(const std::string& path, const std::vector<uint8_t>& data)
{
    std::vector<size_t> tracks;
    const uint16_t mask = ReadLE16(&data[kEffTrackMask]);
    // Tracks lie one behind another with no gap for a clear bit: with mask 5 the track of bit 2
    // follows directly on that of bit 0.
    size_t at = kEffHeader;
    for (size_t bit = 0; bit < kEffTrackBits; ++bit) {
        if ((mask & (1u << bit)) == 0) {
            continue;
        }
        size_t end = at + kTrackSize;
        // The key count is read once the fixed part is known to lie in the file; the end is then
        // tested again with the keys included.
        if (end <= data.size()) {
            end += kTrackKeySize * data[at + kTrackKeyCount];
        }
        if (end > data.size()) {
            DebugPrint("%s: track %zu is cut short (%zu bytes); the tracks after it are left "
                       "out\n",
                       path.c_str(), bit, data.size());
            break;
        }
        tracks.push_back(at);
        at = end;
    }
    return tracks;
}

void GatherTrackFiles(const std::string& path, const std::vector<uint8_t>& data, CPackList& list,
                      const std::string& root)
{
    const std::vector<size_t> tracks = WholeTracks(path, data);
    // Two passes over the tracks, so the models stand before the sounds in the list.
    for (size_t at : tracks) {
        std::string model = NameField(data, at + kTrackModel);
        if (data[at + kTrackPartType] == kModelPart && !model.empty() &&
            (data[at + kTrackFlags] & kTrackUsed) != 0) {
            AddGatheredFile(
                list, MakeToolPath(root, "effect/object/" + GetBaseNameNoExt(model) + ".it3"));
        }
    }
    for (size_t at : tracks) {
        const uint16_t sound = ReadLE16(&data[at + kTrackSound]);
        // Both 0 and 0xFFFF stand for a track without a sound.
        if ((data[at + kTrackFlags] & kTrackUsed) == 0 || sound == 0 || sound == kNoSound) {
            continue;
        }
        char name[128];
        stSeEntry entry{};
        if (g_pPackToolSe == nullptr ||
            !g_pPackToolSe->MakeFileName(sound, name, sizeof(name), &entry)) {
            DebugPrint("%s: sound %u has no file in the sound table; left out\n", path.c_str(),
                       sound);
            continue;
        }
        AddGatheredFile(list, MakeToolPath(root, "se/" + GetBaseNameNoExt(name) + ".vag"));
    }
}

} // namespace

void AddGatheredFile(CPackList& list, const std::string& path)
{
    AddGathered(list, path, GetBaseName(path));
}

bool GatherEffectFiles(const std::string& effectPath, CPackList& list, const std::string& root,
                       int depth)
{
    // Reaching the limit is no failure for the caller: the effect is left out with a debug line
    // and the answer is still true.
    if (depth >= kEffectDepthLimit) {
        DebugPrint("%s: child effects nest deeper than %d; not followed\n", effectPath.c_str(),
                   kEffectDepthLimit);
        return true;
    }
    const std::string key = GetBaseNameNoExt(effectPath) + ".eff";
    // This also ends cycles: the effect is put in the list before its children are followed, so a
    // child naming its parent finds it there. If the list is full and the parent could not be
    // added, the depth limit ends the recursion instead.
    if (IsSkippedEntry(list, key)) {
        return true;
    }
    std::vector<uint8_t> data;
    if (!ReadWholeFile(effectPath, data)) {
        DebugPrint("%s is not found; it is left out of the pack\n", effectPath.c_str());
        return false;
    }
    DebugPrint("LoadEffTexIt3: %s\n", effectPath.c_str());
    stListRecord record;
    (void)MakeCCLmListData(record, effectPath, true);
    // The record is completed by hand from the data already read, which is why the call above asks
    // for the path alone. The data is copied, not moved, because the fields are parsed from it
    // below.
    record.key = key;
    record.size = static_cast<uint32_t>(data.size());
    record.data = data;
    list.Add(std::move(record));

    if (data.size() < kEffHeader) {
        DebugPrint("%s: %zu bytes, shorter than an effect header; only the file is listed\n",
                   effectPath.c_str(), data.size());
        return true;
    }
    for (size_t i = 0; i < kEffTextureCount; ++i) {
        std::string texture = NameField(data, kEffTextures + kNameField * i);
        if (!texture.empty()) {
            AddGatheredFile(
                list, MakeToolPath(root, "effect/texture/" + GetBaseNameNoExt(texture) + ".itp"));
        }
    }
    GatherTrackFiles(effectPath, data, list, root);

    const size_t slash = effectPath.find_last_of("/\\");
    // Children are looked for next to their parent: "out/effect/map/a.eff" naming "b.eff" leads to
    // "out/effect/map/b.eff".
    const std::string folder = slash == std::string::npos ? "" : effectPath.substr(0, slash);
    for (size_t i = 0; i < kEffChildCount; ++i) {
        std::string child = NameField(data, kEffChildren + kNameField * i);
        // A bare ".eff" has 4 characters and is passed over. The answer for a child is not used,
        // so a missing one does not turn its parent's answer to false.
        if (child.size() > kChildNameMinimum) {
            GatherEffectFiles(MakeToolPath(folder, child), list, root, depth + 1);
        }
    }
    return true;
}

void GatherMapObjects(const std::string& op2Path, CPackList& list, const std::string& root)
{
    std::vector<uint8_t> data;
    if (!ReadWholeFile(op2Path, data)) {
        DebugPrint("%s is not found; its objects are left out\n", op2Path.c_str());
        return;
    }
    if (data.size() < kOp2Objects) {
        DebugPrint("%s: %zu bytes, shorter than a placement header\n", op2Path.c_str(),
                   data.size());
        return;
    }
    size_t count = data[kOp2Count];
    // How many complete objects the bytes allow: 200 bytes leave 183 behind the header, which is 2
    // objects. A stated count of 5 is then cut to 2, so NameField stays inside the data.
    const size_t whole = (data.size() - kOp2Objects) / kOp2ObjectSize;
    if (count > whole) {
        DebugPrint("%s: states %zu objects but holds %zu whole ones; the rest are left out\n",
                   op2Path.c_str(), count, whole);
        count = whole;
    }
    for (size_t i = 0; i < count; ++i) {
        std::string name = NameField(data, kOp2Objects + kOp2ObjectSize * i);
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        // Whatever follows the first dot is replaced: "Tree01.x" becomes the key "tree01.it3". A
        // name without a dot is kept whole, as substr accepts npos as a length.
        name = name.substr(0, name.find('.'));
        if (!name.empty()) {
            AddGathered(list, MakeToolPath(root, "map/objects/" + name + ".it3"), name + ".it3");
        }
    }
}

void GatherMapEffects(const std::string& epsPath, CPackList& list, const std::string& root)
{
    std::vector<uint8_t> data;
    if (!ReadWholeFile(epsPath, data)) {
        DebugPrint("%s is not found; its effects are left out\n", epsPath.c_str());
        return;
    }
    if (data.size() < kEpsRecords) {
        DebugPrint("%s: %zu bytes, shorter than its count\n", epsPath.c_str(), data.size());
        return;
    }
    const auto stated = static_cast<int32_t>(ReadLE32(data.data()));
    const size_t whole = (data.size() - kEpsRecords) / kEpsRecordSize;
    // The count is read as signed, so a negative one counts as 0 instead of turning into a huge
    // unsigned number. A file of 208 bytes has room for 3 records, (208 - 4) / 68.
    size_t count = stated > 0 ? static_cast<size_t>(stated) : 0;
    if (count > whole) {
        DebugPrint("%s: states %zu effects but holds %zu whole records; the rest are left out\n",
                   epsPath.c_str(), count, whole);
        count = whole;
    }
    for (size_t i = 0; i < count; ++i) {
        std::string name = NameField(data, kEpsRecords + kEpsRecordSize * i);
        if (!name.empty()) {
            GatherEffectFiles(MakeToolPath(root, "effect/map/" + GetBaseNameNoExt(name) + ".eff"),
                              list, root);
        }
    }
}
