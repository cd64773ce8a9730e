/*
 * Turns a list of element paths into records of one pack list and writes it out. A file that fails
 * is counted and passed over, so the pack is still output with the rest.
 */
#include "tools/pack_youso.h"

#include "system/debug_print.h"
#include "tools/pack_gather.h"
#include "tools/pack_list.h"
#include "tools/pack_tool_result.h"

namespace {

std::string ForwardSlashes(std::string path)
{
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

} // namespace

std::string YousoFullPath(const std::string& root, const std::string& element)
{
    const std::string base = ForwardSlashes(root);
    const std::string path = ForwardSlashes(element);
    // The root counts as present anywhere in the path, not just at its start. Root "data\x" with
    // element "a\b.dat" gives "data/x/a/b.dat"; an empty root leaves the path relative as it was.
    return base.empty() || path.find(base) != std::string::npos ? path : base + "/" + path;
}

int MakeCCLM_fromYouso(const std::string& packName, const std::string& root,
                       const std::vector<std::string>& elements)
{
    CPackList list(kYousoListCapacity);
    const std::string base = ForwardSlashes(root);
    for (const std::string& element : elements) {
        const std::string full = YousoFullPath(root, element);
        if (IsSkippedEntry(list, full)) {
            continue;
        }
        // Effects go to the gatherer, which gets the same list to fill, and skip the single-record
        // path below.
        if (full.find(".eff") != std::string::npos) {
            if (!GatherEffectFiles(full, list, base)) {
                PackToolFailure("MakeCCLM_fromYouso: %s open is failed\n", full.c_str());
            }
            continue;
        }
        stListRecord record;
        if (MakeCCLmListData(record, full, false)) {
            if (list.Add(std::move(record))) {
                DebugPrint("MakeCCLM_fromYouso add \"%s\"\n", full.c_str());
            }
        } else {
            DebugPrint("MakeCCLM_fromYouso ややっ！？ %s\n", full.c_str());
            PackToolFailure("MakeCCLM_fromYouso: %s open is failed\n", full.c_str());
        }
    }
    OutputCCLmPack(packName, list);
    return 1;
}
