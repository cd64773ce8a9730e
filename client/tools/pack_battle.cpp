/*
 * Builds pack files for battle scripts, shared battle data, battle fields and monsters from the
 * folders under a data root. The entry points list source files, gather what those need into a
 * CPackList and write the list out as a pack. The script route goes further: functions below 30 of
 * ordinary action scripts become stAnimeGroup records, MergeAnimeGroups folds groups with nearly
 * the same files together, an alias table records which function serves which, and the serving
 * packs are rebuilt before the packs they replace are deleted.
 */
#include "tools/pack_battle.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/main/battle4/bt_script.h"
#include "game/main/field/symbol_texture_name.h"
#include "system/cclm_format.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "tools/pack_battle_scan.h"
#include "tools/pack_gather.h"
#include "tools/pack_list.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_file.h"
#include "tools/pack_tool_result.h"
#include "tools/pack_youso.h"

namespace {

constexpr const char* kDatFolder = "battle/dat";
constexpr uint32_t kActionKind = 0x30100000;
constexpr uint32_t kBattleKind = 0x30200000;
// An id is a kind in the upper 12 bits and a number in the lower 20: 0x30190001 is the action kind
// 0x30100000 with number 0x90001, the script file "as90001".
constexpr uint32_t kKindMask = 0xFFF00000;
constexpr uint32_t kNumberMask = 0xFFFFF;
constexpr uint32_t kSystemScript = 0x30190000;
constexpr uint32_t kSystemScript2 = 0x30190001;
// The three limits are inclusive, as the loop in MakeScriptPacks runs while n <= limit; a script's
// closing 0 entry can end it sooner.
constexpr int kFunctionLimit = 100;
constexpr int kSystemLimit = 400;
constexpr int kSystem2Limit = 600;
// Function n of "as90001" is action n + 400, so the listed action 423 is function 23 of its table.
constexpr int kSystem2Base = 400;
// Marks a slot without a function. Unlike a 0 entry it does not close the table, so the functions
// after it keep their numbers.
constexpr uint16_t kNoFunction = 0xFFFF;
// Functions of the system script "as90001" that get packs, as action ids.
constexpr int kSystem2Actions[] = {400, 423, 426, 429, 441, 447, 444, 456, 472,
                                   500, 501, 502, 504, 507, 508, 512, 525, 526};
// Functions of grouped scripts that get no pack of their own.
constexpr int kUngrouped[] = {0, 1, 2, 3, 4, 9, 11, 12, 31, 35};
// Functions below this join the merge.
constexpr int kGroupedBelow = 30;
// A group lacking fewer files than this of another's is merged into it.
constexpr size_t kCloseness = 3;

// The two read sizes only decide when a line is printed about a long file; nothing is cut at them.
constexpr size_t kScriptRead = 20000;
constexpr size_t kMonsterScriptRead = 18000;
// Byte offset of the 32-bit symbol in a monster file. The file must reach its end, 86 + 4 = 90
// bytes, before either the id or the symbol is read.
constexpr size_t kMonsterSymbol = 86;
constexpr size_t kMonsterBytes = kMonsterSymbol + 4;
// Faces by character id >> 8: "bface000" to "bface009"; none from 10 on.
constexpr uint32_t kFaces = 10;

constexpr uint32_t kFlagPlacement = 0x1;
constexpr uint32_t kFlagGrid = 0x4;

std::string Root()
{
    return g_aszToolArg[0];
}

// `relative` under `root` ('/' between them; `relative` alone without one).
std::string Under(const std::string& root, const std::string& relative)
{
    // An empty root leaves the path relative to the working folder; adding the '/' would make it
    // absolute.
    return root.empty() ? relative : root + "/" + relative;
}

// The format must hold exactly one conversion for a 32-bit integer, and the result is cut at 63
// characters.
std::string Format(const char* format, uint32_t value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string Stem(const std::string& name)
{
    // Cuts at the last dot only, so "as90001.dat" gives "as90001" and "a.b.dat" gives "a.b".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void SayCannotOpen(const std::string& path)
{
    DebugPrint("%s 開けぬ\n", path.c_str());
    PackToolFailure("%s open is failed★★★★.\n", path.c_str());
}

// Reads a battle data file whole; a file longer than `usual` is read whole
// all the same, with a line.
bool ReadBattleFile(const std::string& path, size_t usual, std::vector<uint8_t>& bytes)
{
    if (!ReadWholeFile(path, bytes)) {
        SayCannotOpen(path);
        return false;
    }
    if (bytes.size() > usual) {
        PackToolPrint("%s: %zu bytes, more than the %zu this step expects; it is read whole\n",
                      path.c_str(), bytes.size(), usual);
    }
    return true;
}

// Reads an action script; says when it is longer than a battle holds.
bool ReadActionScript(const std::string& path, size_t usual, std::vector<uint8_t>& bytes)
{
    if (!ReadBattleFile(path, usual, bytes)) {
        return false;
    }
    if (bytes.size() > kScriptRecordBytes) {
        PackToolPrint("%s: a battle holds the first %u of its %zu bytes; code past them is not "
                      "scanned\n",
                      path.c_str(), kScriptRecordBytes, bytes.size());
    }
    return true;
}

// Adds a file without the duplicate test; false (nothing said) when it does
// not open.
bool AddFile(CPackList& list, const std::string& path)
{
    stListRecord record;
    // The record is moved into the list only once it was made; a false from either step reaches
    // the caller, and most callers ignore it because the file is optional.
    return MakeCCLmListData(record, path, false) && list.Add(std::move(record));
}

void WriteList(const CPackList& list, std::vector<std::string>& paths)
{
    paths.clear();
    for (const stListRecord& record : list.Records()) {
        paths.push_back(record.path);
    }
}

bool Contains(const int* begin, const int* end, int n)
{
    return std::find(begin, end, n) != end;
}

// The script's id and the path it is read from; grouping for the ordinary
// action scripts.
struct stScriptName {
    // Stays 0 for a file that is named neither as an action nor as a battle script.
    uint32_t id = 0;
    std::string path;
    bool grouping = false;
};

stScriptName NameScript(const std::string& root, const std::string& file)
{
    stScriptName script;
    const std::string stem = Stem(file);
    const char kind = stem.empty() ? '\0' : Lower(stem[0]);
    script.path = Under(root, std::string(kDatFolder) + "/" + file);
    // Such a name keeps the path it was listed under, id 0 and no grouping; it is still scanned,
    // with the ordinary function limit.
    if ((kind != 'a' && kind != 'b') || stem.size() < 3) {
        return script;
    }
    // Reads hexadecimal digits from the third character and stops at the first that is none:
    // "as90001" gives 0x90001 and, with the action kind added, the id 0x30190001.
    const auto number = static_cast<uint32_t>(std::strtoul(stem.c_str() + 2, nullptr, 16));
    script.id = (number & kNumberMask) | (kind == 'a' ? kActionKind : kBattleKind);
    // The path is built anew from the number with five lower-case digits, so "AS123.dat" is read
    // as "as00123.dat".
    script.path =
        Under(root, Format(kind == 'a' ? "battle/dat/as%05x.dat" : "battle/dat/bs%05x.dat",
                           script.id & kNumberMask));
    script.grouping = kind == 'a' && script.id != kSystemScript && script.id != kSystemScript2;
    return script;
}

// Whether the function table holds function n: its entry lies before the
// table's closing 0 entry, within the script, and is not 0xFFFF.
bool HoldsFunction(const std::vector<uint8_t>& bytes, int n)
{
    if (bytes.size() < 2) {
        return false;
    }
    // The script's first two bytes hold the offset of its function table. With a table at 0x10,
    // the entry of function 2 is at 0x10 + 2 * 2 = 0x14.
    const size_t table = ReadLE16(bytes.data());
    uint16_t entry = 0;
    // Walks every entry up to n rather than reading n directly, because a 0 before it closes the
    // table and what follows is no entry.
    for (int m = 0; m <= n; ++m) {
        const size_t at = table + 2 * static_cast<size_t>(m);
        // The bounds test stands first, so the entry is read only when both its bytes lie within
        // the script.
        if (at + 2 > bytes.size() || (entry = ReadLE16(bytes.data() + at)) == 0) {
            return false;
        }
    }
    return entry != kNoFunction;
}

// Whether function n of the script gets a pack; false at the end of the
// function table (`end` set).
bool TakesFunction(const stScriptName& script, const std::vector<uint8_t>& bytes, int n, bool* end)
{
    // This branch leaves `end` alone: the wanted actions are scattered (400, 423, 426 and so on),
    // so a function that is not taken says nothing about the later ones.
    if (script.id == kSystemScript2) {
        // The actions that have packs, of those the script holds.
        return Contains(std::begin(kSystem2Actions), std::end(kSystem2Actions), n + kSystem2Base) &&
               HoldsFunction(bytes, n);
    }
    uint16_t entry = 0;
    if (!BattleFunctionEntry(bytes, static_cast<uint32_t>(n), &entry) || entry == 0) {
        *end = true;
        return false;
    }
    // Has to come before the 0xFFFF test: for this script such an entry is taken too, and only the
    // end of the table stops the loop.
    if (script.id == kSystemScript) {
        return true;
    }
    if (entry == kNoFunction) {
        return false;
    }
    return !script.grouping || !Contains(std::begin(kUngrouped), std::end(kUngrouped), n);
}

// Whether the pack at `path` reads back with every file of `files`.
bool PackReadsBack(const std::string& path, const std::vector<std::string>& files)
{
    std::vector<uint8_t> bytes;
    // The directory check must pass before the count and the entries are read, because the loop
    // below takes its bounds from that count.
    if (!ReadWholeFile(path, bytes) ||
        !CheckCCLmDirectory(bytes.data(), bytes.size(), bytes.size(), path.c_str())) {
        return false;
    }
    const uint32_t count = ReadCCLmCount(bytes.data());
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < count; ++i) {
        // The size of a directory with i entries is also the offset at which entry i begins.
        keys.emplace_back(ReadCCLmEntry(bytes.data() + CCLmDirectoryBytes(i)).name);
    }
    // Compares base names only, as the pack's entries are keyed by name; extra entries in the pack
    // do not matter.
    return std::all_of(files.begin(), files.end(), [&](const std::string& file) {
        return std::find(keys.begin(), keys.end(), GetBaseName(file)) != keys.end();
    });
}

// The base name of a pack without its four-character extension.
std::string PackStem(const std::string& pack)
{
    const std::string base = GetBaseName(pack);
    return base.size() > 4 ? base.substr(0, base.size() - 4) : base;
}

void WriteAliasTable(const std::vector<stAnimeGroup>& groups, uint32_t id,
                     const std::string& target)
{
    // Byte 0 is kept for the number of pairs, filled in at the end. Then come pairs of a merged
    // function and the function serving it: 5 and 7 both served by 20 give 2, 5, 20, 7, 20.
    std::vector<uint8_t> bytes{0};
    for (const stAnimeGroup& group : groups) {
        if (group.alias >= 0) {
            bytes.push_back(static_cast<uint8_t>(group.function));
            // `alias` is an index into this same vector, so the groups must still be in the order
            // MergeAnimeGroups returned. Only functions below 30 are grouped, so numbers and count
            // fit a byte.
            bytes.push_back(static_cast<uint8_t>(groups[group.alias].function));
        }
    }
    bytes[0] = static_cast<uint8_t>((bytes.size() - 1) / 2);
    // Nothing was merged, so no table is written.
    if (bytes[0] == 0) {
        return;
    }
    const std::string name = target + "/" + Format("%05x000.dtb", id & kNumberMask);
    CToolFile table;
    CToolFile text;
    if (!table.Open(name, "wb") || !text.Open(name + ".txt", "w")) {
        return;
    }
    table.Write(bytes.data(), bytes.size());
    for (const stAnimeGroup& group : groups) {
        if (group.alias < 0) {
            continue;
        }
        const stAnimeGroup& serving = groups[group.alias];
        PackToolPrint("%s -> %s\n", GetBaseName(group.name).c_str(),
                      GetBaseName(serving.name).c_str());
        text.Print("Anime[%02d][%d] %s => %s\n", group.function, serving.function,
                   PackStem(group.name).c_str(), PackStem(serving.name).c_str());
    }
    table.Close();
    text.Close();
}

// Rebuilds every serving pack from its file list and reads it back; then
// deletes the packs of merged groups whose serving pack stands, and the list
// texts.
void RebuildGroupPacks(const std::vector<stAnimeGroup>& groups, const std::string& root)
{
    // Which serving packs were rebuilt whole. Filled for all groups before anything is deleted,
    // since a group's alias may lie later in the vector than the group itself.
    std::vector<bool> stands(groups.size(), false);
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].merged) {
            continue;
        }
        // The failure count is taken before the rebuild; any rise during it means this pack does
        // not stand, even if a file of that name is there.
        const int failures = PackToolResult().failures;
        MakeCCLM_fromYouso(groups[i].name, root, groups[i].files);
        stands[i] =
            PackToolResult().failures == failures && PackReadsBack(groups[i].name, groups[i].files);
        if (!stands[i]) {
            PackToolFailure("%s was not rebuilt whole; the packs it serves are kept\n",
                            groups[i].name.c_str());
        }
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        // A merged pack goes only when its replacement stands; otherwise it is the only good copy
        // of its files. The alias is a valid index here, as MergeInto sets it together with
        // `merged`.
        if (groups[i].merged && stands[static_cast<size_t>(groups[i].alias)]) {
            RemoveToolFile(groups[i].name);
        }
        // The list text goes for merged and serving groups alike, whether or not the rebuild
        // worked.
        RemoveToolFile(groups[i].name + ".txt");
    }
}

void MakeScriptPacks(const std::string& root, const std::string& file, const std::string& target,
                     CBattle& battle)
{
    const std::string stem = Stem(file);
    DebugPrint("%s -----------------------------------------------------\n", stem.c_str());
    PackToolPrint("%s -----------------------------------------------------\n\n", stem.c_str());
    const stScriptName script = NameScript(root, file);
    DebugPrint(">> %s\n", script.path.c_str());
    std::vector<uint8_t> bytes;
    if (!ReadActionScript(script.path, kScriptRead, bytes)) {
        return;
    }
    const int limit = script.id == kSystemScript    ? kSystemLimit
                      : script.id == kSystemScript2 ? kSystem2Limit
                                                    : kFunctionLimit;
    std::vector<stAnimeGroup> groups;
    for (int n = 0; n <= limit; ++n) {
        bool end = false;
        if (!TakesFunction(script, bytes, n, &end)) {
            if (end) {
                break;
            }
            continue;
        }
        PackToolPrint("%x Anime %d --------\n", script.id, n);
        CPackList list(kBattleListCapacity);
        ScanBattleScript(root, static_cast<uint32_t>(n), bytes, battle, list);
        // These pairs share one pack.
        if (script.grouping && (n == 34 || n == 30)) {
            ScanBattleScript(root, static_cast<uint32_t>(n + 1), bytes, battle, list);
        }
        if (list.Empty()) {
            continue;
        }
        // Function 5 of action script 0x00123 gives "/00123005.bcc"; of battle script 0x00123 it
        // gives "/b0012305.bcc", with two digits for the function.
        const std::string pack =
            (script.id & kKindMask) == kBattleKind
                ? target + Format("/b%05x", script.id & kNumberMask) + Format("%02d.bcc", n)
                : target + Format("/%05x", script.id & kNumberMask) + Format("%03d.bcc", n);
        const bool grouped = script.grouping && n < kGroupedBelow;
        if (grouped && list.Count() > kGroupFiles) {
            PackToolPrint("%s holds %zu files, more than a group's %zu; it is not merged\n",
                          pack.c_str(), list.Count(), kGroupFiles);
        }
        // A list over the group size still gets its pack below; it only stays out of the merge.
        const bool joins = grouped && list.Count() <= kGroupFiles;
        if (joins) {
            OutputCCLmText(pack, list);
        }
        // The pack is written for every list that is not empty. Only one that was written joins
        // the groups, so a merged or serving group always began with a pack on disk.
        if (OutputCCLmPack(pack, list) && joins) {
            stAnimeGroup group;
            group.name = pack;
            group.function = static_cast<int16_t>(n);
            WriteList(list, group.files);
            groups.push_back(std::move(group));
        } else if (joins) {
            // The list text was written before the pack. Without a group RebuildGroupPacks would
            // not remove it, so it goes here.
            RemoveToolFile(pack + ".txt");
        }
    }
    if (!script.grouping || groups.empty()) {
        return;
    }
    // The merge sorts the groups and sets aliases as indexes into the sorted order, so the table
    // and the rebuild must both work on the returned vector.
    groups = MergeAnimeGroups(std::move(groups));
    WriteAliasTable(groups, script.id, target);
    RebuildGroupPacks(groups, root);
}

void MergeInto(std::vector<stAnimeGroup>& groups, size_t q, size_t p)
{
    // Group q stays in the vector, marked, so that indexes held by other groups remain right.
    groups[q].merged = true;
    groups[q].alias = static_cast<int16_t>(p);
    // Groups that q served so far move on to p, so an alias leads straight to a serving group and
    // not through a chain. If 0 was served by 1 and 1 now joins 3, both end with alias 3.
    for (stAnimeGroup& group : groups) {
        if (group.alias == static_cast<int16_t>(q)) {
            group.alias = static_cast<int16_t>(p);
        }
    }
}

} // namespace

std::vector<stAnimeGroup> MergeAnimeGroups(std::vector<stAnimeGroup> groups)
{
    // Must come before any alias is set, as aliases are positions in this order. Smallest lists
    // come first, and groups of equal size keep their function order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const stAnimeGroup& a, const stAnimeGroup& b) {
                         return a.files.size() < b.files.size();
                     });
    for (size_t p = 0; p < groups.size(); ++p) {
        // An earlier p may have taken this group in already.
        if (groups[p].merged) {
            continue;
        }
        DebugPrint("%zu %s(%zu)\n", p, groups[p].name.c_str(), groups[p].files.size());
        // Runs over all groups, not just the later ones: p can take in a larger group as well, if
        // that one lacks few enough files.
        for (size_t q = 0; q < groups.size(); ++q) {
            if (q == p || groups[q].merged) {
                continue;
            }
            // The pairs of files in which q's path occurs within p's.
            size_t m = 0;
            for (const std::string& mine : groups[p].files) {
                for (const std::string& file : groups[q].files) {
                    m += mine.find(file) != std::string::npos ? 1 : 0;
                }
            }
            const size_t count = groups[q].files.size();
            // With 10 files in q, m = 8 leaves 2 and merges, while m = 7 leaves 3 and does not. No
            // match at all never merges, however short q's list is. One path can match several
            // times, so m may exceed count; the signed types keep that difference negative instead
            // of wrapping.
            if (m == 0 || (m != count && static_cast<int64_t>(count) - static_cast<int64_t>(m) >=
                                             static_cast<int64_t>(kCloseness))) {
                continue;
            }
            if (m != count) {
                PackToolPrint("%zu/%zu Anime[%d]とAnime[%d]差が少ない", m, count,
                              groups[q].function, groups[p].function);
                std::vector<std::string> lacking;
                for (const std::string& file : groups[q].files) {
                    // Unlike the count above, this asks for the exact path, so a file that matched
                    // only as part of a longer path is added too.
                    if (std::find(groups[p].files.begin(), groups[p].files.end(), file) ==
                        groups[p].files.end()) {
                        lacking.push_back(file);
                    }
                }
                // A merge that would push p over the group size is dropped, and q stays free for a
                // later p.
                if (groups[p].files.size() + lacking.size() > kGroupFiles) {
                    PackToolPrint("\n%s would hold more than %zu files; Anime[%d] is not merged\n",
                                  groups[p].name.c_str(), kGroupFiles, groups[q].function);
                    continue;
                }
                // Later groups are compared with the grown list, so one merge can make another
                // possible. The order is not sorted again.
                groups[p].files.insert(groups[p].files.end(), lacking.begin(), lacking.end());
            }
            MergeInto(groups, q, p);
        }
    }
    return groups;
}

void MakeBattleScriptPacks(const std::string& source, const std::string& target)
{
    const std::string root = Root();
    CToolBattle battle;
    for (const std::string& file :
         ListToolFolder(Under(root, kDatFolder), source.size() > 4 ? source : "as*.dat")) {
        MakeScriptPacks(root, file, target, battle.Get());
    }
}

void MakeBattleDataPack(const std::string& root, const std::string& target)
{
    CPackList list(kBattleDataListCapacity);
    for (const std::string& file : ListToolFolder(Under(root, kDatFolder), "*.dat")) {
        const std::string lower = GetBaseName(file);
        // Keeps names that begin with 'm' or 'b' and the two system scripts; an ordinary action
        // script such as "as00123.dat" is left out.
        if (lower[0] != 'm' && lower[0] != 'b' && lower.find("as90000") == std::string::npos &&
            lower.find("as90001") == std::string::npos) {
            continue;
        }
        const std::string path = Under(root, std::string(kDatFolder) + "/" + file);
        stListRecord record;
        if (!MakeCCLmListData(record, path, false)) {
            SayCannotOpen(path);
            // The missing file is reported and the pack is still written with the rest.
            continue;
        }
        list.Add(std::move(record));
    }
    // `target` is the path of the pack itself here, not a folder as in the other steps.
    OutputCCLmPack(target, list);
}

void MakeBattleFieldPacks(const std::string& source, const std::string& root,
                          const std::string& target)
{
    struct stFieldFile {
        const char* folder;
        const char* extension;
        uint32_t bit;
    };
    // The files go into the pack in this order. The "it3" row has bit 0 and so leaves no trace in
    // the flags; a field with both other files gets 0x1 | 0x4 = 5.
    static constexpr stFieldFile kFieldFiles[] = {
        {"map/battle", "it3", 0}, {"ops", "op2", kFlagPlacement}, {"map/battle", "bmh", kFlagGrid}};
    // The source names a field without its extension, as ".it3" is added; under four characters it
    // selects every field.
    const std::string pattern = source.size() < 4 ? "*.it3" : source + ".it3";
    for (const std::string& file : ListToolFolder(Under(root, "map/battle"), pattern)) {
        const std::string field = Stem(file);
        PackToolPrint("\n\n");
        CPackList list(kBattleListCapacity);
        uint32_t flags = 0;
        for (const stFieldFile& row : kFieldFiles) {
            const std::string path =
                Under(root, std::string(row.folder) + "/" + field + "." + row.extension);
            if (AddFile(list, path)) {
                flags |= row.bit;
            }
        }
        PackToolPrint("%s - flag[%x]\n", field.c_str(), flags);
        const std::string flagPath = Under(root, "map/battle/" + field + ".flg");
        CToolFile flagFile;
        if (!flagFile.Open(flagPath, "wb")) {
            // A flag file that cannot be opened or closed ends the whole step, so the fields after
            // this one get no pack either.
            return;
        }
        uint8_t word[4];
        WriteLE32(word, flags);
        flagFile.Write(word, sizeof(word));
        // The file must be closed before it is added below, so that its four bytes are on disk
        // when the list takes it in by path.
        if (!flagFile.Close()) {
            return;
        }
        if (!AddFile(list, flagPath)) {
            SayCannotOpen(flagPath);
        }
        OutputCCLmPack(target + "/" + field + ".bcm", list);
    }
}

void MakeMonsterPacks(const std::string& source, const std::string& target)
{
    const std::string root = Root();
    // One battle object serves the scans of all the monsters in this run.
    CToolBattle battle;
    const std::string dat = Under(root, kDatFolder);
    for (const std::string& file : ListToolFolder(dat, source.size() > 4 ? source : "ms*.dat")) {
        const std::string stem = Stem(file);
        DebugPrint("%s-----------------------------------------------------\n", stem.c_str());
        PackToolPrint("%s-----------------------------------------------------\n", stem.c_str());
        std::vector<uint8_t> monster;
        if (!ReadWholeFile(dat + "/" + file, monster)) {
            SayCannotOpen(dat + "/" + file);
            continue;
        }
        // Tested before both reads below, the later of which ends at byte 90.
        if (monster.size() < kMonsterBytes) {
            PackToolFailure("%s/%s: %zu bytes, too short for its id and symbol; no pack\n",
                            dat.c_str(), file.c_str(), monster.size());
            continue;
        }
        // Only the low 20 bits count, and they name the monster's script: 0x00123 leads to
        // "as00123.dat".
        const uint32_t id = ReadLE32(monster.data()) & kNumberMask;
        const uint32_t symbol = ReadLE32(monster.data() + kMonsterSymbol);
        const std::string scriptPath = Under(root, Format("battle/dat/as%05x.dat", id));
        DebugPrint(">> %s\n", scriptPath.c_str());
        std::vector<uint8_t> script;
        if (!ReadActionScript(scriptPath, kMonsterScriptRead, script)) {
            continue;
        }
        CPackList list(kBattleListCapacity);
        // Only function 0 is scanned here; the packs for the other functions come from
        // MakeBattleScriptPacks.
        ScanBattleScript(root, 0, script, battle.Get(), list);
        AddFile(list, scriptPath);
        // WriteAliasTable gives its table this name, so the table is included only if one already
        // stands in this folder. Its absence is passed over, as it is for a script without merged
        // functions.
        AddFile(list, Under(root, Format("cclm/battle2/%05x000.dtb", id)));
        // Id 0x00123 gives 1 and "bface001"; 0x00a00 gives 10, and no face is looked for.
        if ((id >> 8) < kFaces) {
            AddFile(list, Under(root, Format("battle/itp/bface%03d.itp", id >> 8)));
        }
        std::string name;
        std::string folder;
        // Chip names are asked for by rising index until the script has no more.
        for (uint32_t n = 0; GetScriptChipName(name, folder, n, script); ++n) {
            AddGatheredFile(list, Under(root, folder + "/" + name + ".itc"));
        }
        char symbolName[32];
        MakeSymbolTextureName(symbolName, sizeof(symbolName), symbol);
        // A missing symbol texture does not stop the pack; only the line in the log is left out.
        if (AddFile(list, Under(root, std::string("battle/symbol/") + symbolName))) {
            DebugPrint("シンボル %s\n", symbolName);
        }
        if (OutputCCLmPack(target + Format("/ch%05x.bcc", id), list)) {
            DebugPrint("\n");
        }
    }
}
