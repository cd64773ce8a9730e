/*
 * Makes a scene's substitute list, which tells which list texts are served by another text's pack,
 * and counts the step sounds in the map models. MakeSubstituteList opens the binary list and its
 * text twin and runs SubstitutePass into both, once per kind; a pass reads the texts, merges those
 * covered by others, writes the merges and packs the rest. CountMapStepSounds gathers model paths
 * with CollectFilesByName, loads them one by one through LoadMapStepIds and prints the totals.
 * Both jobs work under the folder in the tool's first argument.
 */
#include "tools/pack_census.h"

#include <algorithm>
#include <filesystem>

#include "game/main/cglobal.h"
#include "game/main/field/cstepeffect.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "host/fs/host_path.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "tools/pack_list.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_file.h"
#include "tools/pack_tool_result.h"

namespace {

constexpr int kHitMeshes = 8;
constexpr uint32_t kEndRecord = 0xFFFFFFFFu;
constexpr uint32_t kEventKind = 5;
constexpr uint32_t kChrKind = 4;
// fgets cuts a longer line into pieces of up to 255 characters, and a piece then counts as a line
// of its own.
constexpr size_t kLineBytes = 256;

std::string ToolPath(const std::string& relative)
{
    const std::string root = g_aszToolArg[0];
    return root.empty() ? relative : root + "/" + relative;
}

// k is the number from the file name, while alias is an index into the sorted group vector. The
// two drift apart when numbers are skipped and the vector is sorted, so they must not be mixed.
struct stGroup {
    std::string path;
    std::vector<std::string> lines;
    int16_t k = 0;
    int16_t alias = -1;
    int16_t merged = 0;
};

std::string NoTxt(const std::string& name)
{
    // Drops the last 4 characters whatever they are: "a.mce.txt" gives "a.mce".
    return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}

// Reads the lines of a list text as they are, line ends included; false
// when it holds more than kSubstituteLines.
bool ReadGroupLines(const std::string& path, std::vector<std::string>& lines)
{
    FILE* file = HostOpenFile(path, "rb");
    if (file == nullptr) {
        return true;
    }
    char line[kLineBytes];
    bool fits = true;
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        // Tested before storing, so a text of exactly kSubstituteLines lines still fits and one
        // more line makes it fail.
        if (lines.size() >= kSubstituteLines) {
            fits = false;
            break;
        }
        lines.emplace_back(line);
    }
    std::fclose(file);
    return fits;
}

// One pass over the list texts of one kind.
bool SubstitutePass(const std::string& scn, const char* ext, uint32_t kind, CToolFile& list,
                    CToolFile& twin)
{
    std::vector<stGroup> groups;
    bool ok = true;
    for (int k = 0; k < static_cast<int>(kSubstituteGroups); ++k) {
        char nn[8];
        CYr6Calc::ToBase36(nn, static_cast<uint32_t>(k), 2);
        const std::string path = ToolPath("cclm/map4/" + scn + "u" + nn + ext);
        // Missing and empty texts leave gaps in the numbers, which is why a group keeps its own k.
        if (ToolFileSize(path) <= 0) {
            continue;
        }
        stGroup group;
        group.path = path;
        group.k = static_cast<int16_t>(k);
        if (!ReadGroupLines(path, group.lines)) {
            PackToolFailure("%s holds more than %zu lines; it is left out of the substitutes\n",
                            path.c_str(), kSubstituteLines);
            ok = false;
            continue;
        }
        groups.push_back(std::move(group));
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        PackToolPrint("[%d] %s\n", static_cast<int>(i), groups[i].path.c_str());
    }
    // Small groups are tried as servers first, so a server may itself be merged into another one
    // later; the alias loop below deals with that. The stable sort keeps groups of equal size in
    // number order.
    std::stable_sort(groups.begin(), groups.end(), [](const stGroup& x, const stGroup& y) {
        return x.lines.size() < y.lines.size();
    });
    for (size_t p = 0; p < groups.size(); ++p) {
        if (groups[p].merged != 0) {
            continue;
        }
        DebugPrint("%d %s(%d)\n", static_cast<int>(p), groups[p].path.c_str(),
                   static_cast<int>(groups[p].lines.size()));
        for (size_t q = 0; q < groups.size(); ++q) {
            if (q == p || groups[q].merged != 0) {
                continue;
            }
            // The pairs of lines in which q's line occurs within p's (line
            // ends included): only as many as q has lines merge it.
            size_t matches = 0;
            for (const std::string& mine : groups[p].lines) {
                for (const std::string& line : groups[q].lines) {
                    matches += mine.find(line) != std::string::npos ? 1 : 0;
                }
            }
            if (matches != groups[q].lines.size()) {
                continue;
            }
            groups[q].merged = 1;
            groups[q].alias = static_cast<int16_t>(p);
            // Groups that q served move on to p, so an alias leads straight to a group that keeps
            // its pack. If 0 is served by 1 and 3 then takes 1, the alias of 0 changes from 1 to
            // 3.
            for (stGroup& g : groups) {
                if (g.alias == static_cast<int16_t>(q)) {
                    g.alias = static_cast<int16_t>(p);
                }
            }
        }
    }
    for (size_t k = 0; k < groups.size(); ++k) {
        if (groups[k].alias < 0) {
            continue;
        }
        const stGroup& by = groups[static_cast<size_t>(groups[k].alias)];
        const std::string from = GetBaseName(groups[k].path);
        const std::string to = GetBaseName(by.path);
        PackToolPrint("%s[%d] -> %s[%d]\n", from.c_str(), static_cast<int>(k), to.c_str(),
                      static_cast<int>(groups[k].alias));
        twin.Print("%s[%d] => %s[%d]\n", NoTxt(from).c_str(), groups[k].k, NoTxt(to).c_str(), by.k);
        uint8_t record[8];
        // The record holds file numbers, not sorted indexes, with the kind in the upper 16 bits.
        // Number 3 of kind 5 served by number 12 gives the words 0x00050003 and 0x0000000C.
        WriteLE32(record, static_cast<uint32_t>(groups[k].k) | kind << 16);
        WriteLE32(record + 4, static_cast<uint32_t>(by.k));
        list.Write(record, sizeof(record));
    }
    PackToolPrint("最終生成リスト\n");
    for (size_t i = 0; i < groups.size(); ++i) {
        PackToolPrint("%s[%d] - [%d]\n", groups[i].path.c_str(), static_cast<int>(i),
                      groups[i].merged);
    }
    for (const stGroup& g : groups) {
        // Merged groups get no pack of their own, as the list sends them to their server's. The
        // pack takes the text's path without ".txt".
        if (g.path.size() > 3 && g.merged == 0) {
            MakePack_fromText(g.path, g_aszToolArg[0], NoTxt(g.path));
            PackToolPrint("\n");
        }
    }
    return ok;
}

} // namespace

bool CollectFilesByName(std::vector<std::string>& paths, const std::string& folder,
                        const std::string& text, size_t capacity)
{
    // With the error code, a folder that does not open gives no entries instead of throwing, and
    // the answer is true as for an empty one.
    std::error_code error;
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        entries.push_back(entry);
    }
    // Directory iteration has no set order; sorting by name makes the paths, and the point where
    // capacity cuts them off, repeatable.
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
        return x.path().filename() < y.path().filename();
    });
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(error)) {
            if (name.empty() || name[0] == '.') {
                continue;
            }
            // The same vector is passed down, so capacity bounds the whole tree, and a false from
            // below ends the outer levels too.
            if (!CollectFilesByName(paths, folder + "/" + name, text, capacity)) {
                return false;
            }
        } else if (name.find(text) != std::string::npos) {
            if (paths.size() >= capacity) {
                PackToolFailure("more than %zu files named like \"%s\" under %s; the rest are left "
                                "out\n",
                                capacity, text.c_str(), folder.c_str());
                return false;
            }
            paths.push_back(folder + "/" + name);
        }
    }
    return true;
}

bool LoadMapStepIds(const std::string& folder, const std::string& file, std::vector<int32_t>& ids)
{
    ids.clear();
    // LoadIt3 gets the bare file name, so the folder is set beforehand. The setting is not put
    // back afterwards.
    g_pGlobal->m_Window.SetModelDir(folder.c_str());
    CModelNode* node = NewModelNode("PackTool");
    if (node == nullptr) {
        return false;
    }
    const bool loaded = LoadIt3(node, file.c_str(), 0, 0, 0, 1, 0, 0, 0) != 0;
    if (loaded) {
        CModelNode* meshes[kHitMeshes] = {};
        int16_t count = 0;
        g_pGlobal->FindMapNodes(node, "@CA", meshes, &count, kHitMeshes);
        for (int i = 0; i < count; ++i) {
            meshes[i]->BuildNodeLists(nullptr, 0, 0, 0);
        }
        int32_t found[kStepIds];
        const int n = CStepEffect::CollectStepIds(meshes, count, found, kStepIds);
        ids.assign(found, found + n);
        // Release goes with a successful load, while the node itself is deleted either way.
        node->Release(1);
    }
    DeleteModelNode(node);
    return loaded;
}

bool CountMapStepSounds()
{
    int totals[kStepIds] = {};
    std::vector<std::string> paths;
    const std::string mapFolder = HostFindPath(ToolPath("map"));
    if (mapFolder.empty() || !CollectFilesByName(paths, mapFolder, ".it3", kCensusCapacity)) {
        PackToolFailure("no map models to count under %s\n", ToolPath("map").c_str());
        return false;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // The words are looked for in the whole path, folders included. Skipped models keep their
        // index, so the printed numbers can have gaps.
        if (path.find("object") != std::string::npos || path.find("battle") != std::string::npos) {
            continue;
        }
        PackToolPrint(":%d :%s\n", static_cast<int>(i), path.c_str());
        // A slash is sure to be found, because CollectFilesByName joins folder and name with one.
        const size_t slash = path.find_last_of('/');
        std::vector<int32_t> ids;
        if (!LoadMapStepIds(path.substr(0, slash), path.substr(slash + 1), ids)) {
            PackToolFailure("%s does not load; the census ends here\n", path.c_str());
            return false;
        }
        for (int32_t id : ids) {
            // Keeps an id outside the table from writing past totals.
            if (id >= 0 && id < kStepIds) {
                ++totals[id];
            }
        }
    }
    PackToolPrint("全マップで使われている StepSound番号合計 ---------------------\n");
    for (int id = 0; id < kStepIds; ++id) {
        PackToolPrint("%d: %d\n", id, totals[id]);
    }
    return true;
}

bool MakeSubstituteList(const std::string& scn)
{
    PackToolPrint("\n>> 代替リスト作成 --------------------------------\n");
    CToolFile list;
    if (!list.Open(ToolPath("cclm/map4/" + scn + ".dtm"), "wb")) {
        return false;
    }
    const std::string twinPath = ToolPath("cclm/dtm/" + scn + "dtm.txt");
    CToolFile twin;
    if (!twin.Open(twinPath, "w")) {
        return false;
    }
    bool ok = SubstitutePass(scn, ".mce.txt", kEventKind, list, twin);
    // The call stands before `&& ok` so that the second pass runs even when the first one failed.
    ok = SubstitutePass(scn, ".mcc.txt", kChrKind, list, twin) && ok;
    uint8_t end[8];
    WriteLE32(end, kEndRecord);
    WriteLE32(end + 4, kEndRecord);
    // Two words of 0xFFFFFFFF end the list; without merges these 8 bytes are the whole file.
    list.Write(end, sizeof(end));
    ok = list.Close() && ok;
    ok = twin.Close() && ok;
    // Asked after Close so that buffered text counts in the size. Without merges the twin is empty
    // and is removed.
    if (ToolFileSize(twinPath) == 0) {
        RemoveToolFile(twinPath);
    }
    return ok;
}
