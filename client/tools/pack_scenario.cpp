/*
 * Turns one scenario, or a folder of them, into the packs and text lists under cclm.
 * AnalyzeScenario is the driver: it loads the script and its sub-scripts into slot buffers, runs
 * the sub-event analysis over them, and has the other functions write the model, placement, face,
 * visual and mc1 packs. Data passes between the steps through the used-sound, used-face and
 * used-name lists, the step effect table and the text files under cclm/mc1, so the order of the
 * calls matters. Input files that are absent mostly just leave an entry out; the main script is
 * the one that ends the analysis.
 */
#include "tools/pack_scenario.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/cstepeffect.h"
#include "host/fs/host_path.h"
#include "platform/csemgr.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "tools/pack_census.h"
#include "tools/pack_events.h"
#include "tools/pack_gather.h"
#include "tools/pack_list.h"
#include "tools/pack_subevents.h"
#include "tools/pack_tool.h"
#include "tools/pack_tool_file.h"
#include "tools/pack_tool_result.h"
#include "tools/pack_used_lists.h"

namespace {

constexpr size_t kMapFolderBytes = 10;
constexpr size_t kMapFileBytes = 12;
constexpr uint32_t kMapFolder = 0x00;
constexpr uint32_t kMapFile = 0x0A;
// Four bytes for each entry, so slot 1 is read at 0x20 and slot 5 at 0x30.
constexpr uint32_t kSubFileIds = 0x1C; // entry 0 unused, 1-5 the sub-scripts
constexpr int kSubScripts = 5;
constexpr uint32_t kNoFile = 0xFFFFFFFFu;
// Offset of the record count, a single byte; the records follow directly from offset 17.
constexpr size_t kOp2Tag = 16;
constexpr size_t kOp2Record = 80;
constexpr size_t kOp2Sound = 74;
constexpr size_t kOpsNameLength = 15;
constexpr size_t kSourceLine = 512;
constexpr int kSourceTexts = 8;

std::string Root()
{
    return g_aszToolArg[0];
}

std::string ToolPath(const std::string& relative)
{
    const std::string root = Root();
    // With an empty root the path stays relative; adding the slash would make it absolute.
    return root.empty() ? relative : root + "/" + relative;
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 0x7F may be, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The header fields have a fixed width, and a name that fills its field has no terminating zero.
// The text is therefore taken at full width and cut at the first zero, if there is one.
std::string HeaderText(const uint8_t* header, uint32_t at, size_t bytes)
{
    std::string text(reinterpret_cast<const char*>(header + at), bytes);
    const size_t end = text.find('\0');
    return end == std::string::npos ? text : text.substr(0, end);
}

// Lists a file read whole; true when it was.
bool AddRead(CPackList& list, const std::string& path, bool say)
{
    stListRecord record;
    if (!MakeCCLmListData(record, path, false) || !list.Add(std::move(record))) {
        return false;
    }
    if (say) {
        DebugPrint("add \"%s\"\n", path.c_str());
    }
    return true;
}

// Reads a scenario file into a buffer of the analysis (zero-filled to its
// size, as much of the file as fits); false when it does not open.
bool ReadScenario(const std::string& path, std::vector<uint8_t>& buffer)
{
    FILE* file = HostOpenFile(path, "rb");
    if (file == nullptr) {
        return false;
    }
    // The zero fill makes a short file end in zeros, and every loaded slot has the same size
    // whatever its file's length.
    buffer.assign(kScenarioBufferSize, 0);
    const size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    if (read < CScript::kHeaderSize) {
        PackToolFailure("%s: %zu bytes, shorter than a scenario header\n", path.c_str(), read);
        // An emptied buffer marks the slot as not loaded, just as if there were no file.
        buffer.clear();
        return false;
    }
    return true;
}

std::string MapModelFile(const uint8_t* header)
{
    std::string file = HeaderText(header, kMapFile, kMapFileBytes);
    // Only the test ignores case; the name keeps its own. "Map1" becomes "Map1.it3", while
    // "MAP1.IT3" stays as it is.
    if (Lower(file).find(".it3") == std::string::npos) {
        file += ".it3";
    }
    return file;
}

} // namespace

// Gives the root-relative path of a sound, or an empty string when the sound table is not set or
// has no name for the number. Callers test for the empty string and leave that sound out.
std::string MakeSeVagPath(int number)
{
    char file[128];
    stSeEntry entry{};
    if (g_pPackToolSe == nullptr ||
        !g_pPackToolSe->MakeFileName(number, file, sizeof(file), &entry)) {
        return "";
    }
    std::string path = "se/" + Lower(GetBaseNameNoExt(file)) + ".vag";
    NormalizePath(path.data(), path.c_str());
    // NormalizePath works on the string's own characters and cannot change its length, so the size
    // is set again from the terminator.
    path.resize(std::strlen(path.c_str()));
    return path;
}

void MakeMapModelPack(const std::string& root, const std::string& model, const std::string& scn)
{
    // WriteMc1AutoList looks up step sounds in this table, so this function has to run before it.
    g_pGlobal->m_StepEffect.StepEffectLoad();
    PackToolPrint("mc2- %s ---------------\n", model.c_str());
    CPackList list(1);
    if (AddRead(list, MakeToolPath(root, model), false)) {
        OutputCCLmPack(ToolPath("cclm/map4/" + scn + ".mc2"), list);
    }
}

// Writes the "_2.txt" list that AddMc1ListTexts later reads into the mc1 pack. Lines come from
// four sources in turn: step sounds of the map model, sounds of the placement file, sounds used by
// scripts, and the lines of "_f.txt". When the map model does not load, none of the four is
// written.
bool WriteMc1AutoList(const std::string& scn, const uint8_t* header)
{
    CToolFile file;
    if (!file.Open(ToolPath("cclm/mc1/" + scn + "_2.txt"), "w")) {
        return false;
    }
    file.Print("//MC1追加リスト（自動吐き出し）\n");
    const std::string folder = HeaderText(header, kMapFolder, kMapFolderBytes);
    std::vector<int32_t> ids;
    if (!LoadMapStepIds(ToolPath("map/" + folder), MapModelFile(header), ids)) {
        PackToolPrint("%s: the map model does not load; the list holds its first line only\n",
                      scn.c_str());
        return file.Close();
    }
    for (int32_t id : ids) {
        const StepEffectEntry* entry = g_pGlobal->m_StepEffect.GetEntry(id);
        // An id without an entry gives null, and the loop condition then skips it. Sound number 0
        // means an unused place.
        for (int s = 0; entry != nullptr && s < StepEffectEntry::kSounds; ++s) {
            const std::string path =
                entry->m_abSound[s] != 0 ? MakeSeVagPath(entry->m_abSound[s]) : "";
            if (!path.empty() && !IsInMc1Lists(scn, path)) {
                file.Print("%s\t//足音\n", path.c_str());
            }
        }
    }
    // The placement file is found by the map model's base name here, not by the scenario name that
    // MakeOpsPacks uses.
    std::string mapFile = HeaderText(header, kMapFile, kMapFileBytes);
    std::vector<uint8_t> ops;
    if (ReadWholeFile(MakeToolPath(Root(), "ops/" + GetBaseNameNoExt(mapFile) + ".op2"), ops) &&
        ops.size() > kOp2Tag) {
        // The count byte is limited to the whole records the file holds. With 177 bytes, (177 - 16
        // - 1) / 80 gives 2, so a count byte of 5 still reads two records; the second one's sound
        // is at 17 + 80 + 74 = 171.
        const size_t count =
            std::min<size_t>(ops[kOp2Tag], (ops.size() - kOp2Tag - 1) / kOp2Record);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t sound = ReadLE16(&ops[kOp2Tag + 1 + kOp2Record * i + kOp2Sound]);
            const std::string path = sound != 0 ? MakeSeVagPath(sound) : "";
            if (!path.empty()) {
                file.Print("%s\t//opsから\n", path.c_str());
            }
        }
    }
    for (int i = 0; i < UsedSeIdCount(); ++i) {
        const std::string path = MakeSeVagPath(UsedSeId(i));
        if (!path.empty()) {
            file.Print("%s\t//スクリプトから\n", path.c_str());
        }
    }
    if (FILE* faces = HostOpenFile(ToolPath("cclm/mc1/" + scn + "_f.txt"), "rb")) {
        char line[256];
        while (std::fgets(line, sizeof(line), faces) != nullptr) {
            // A line longer than the buffer arrives in pieces, and since nothing is added between
            // them it is copied unchanged. The "%s" keeps percent signs in the text from being
            // taken as formats.
            file.Print("%s", line);
        }
        std::fclose(faces);
    }
    return file.Close();
}

// The "_2.txt" part is written by WriteMc1AutoList, so that has to run first. A part that does not
// exist is reported and passed over.
void AddMc1ListTexts(const std::string& scn, CPackList& list)
{
    for (const char* part : {"_1.txt", "_2.txt"}) {
        const std::string path = ToolPath("cclm/mc1/" + scn + part);
        if (HostFindPath(path).empty()) {
            PackToolPrint("%s is not there; nothing added from it\n", path.c_str());
            continue;
        }
        LoadSList_fromText(path, Root(), list);
    }
}

// Writes one mc3 pack for each placement name found in the source texts, then one for the
// scenario's own name. Without a source folder only the last is made.
void MakeOpsPacks(const std::string& scn)
{
    const std::string source = g_aszToolArg[2];
    if (source.empty()) {
        PackToolPrint("MakeOpsPacks: no source folder (the target operand); the placement packs "
                      "of the source texts are skipped\n");
    }
    for (int n = 0; n < kSourceTexts && !source.empty(); ++n) {
        // Text 0 has no suffix: for "abc" the names run from "abc.scn" to "abc_7.scn". Numbers may
        // be missing, since a text that does not open is skipped and the loop goes on.
        const std::string path = source + "/scena/0/" + scn +
                                 (n == 0 ? std::string(".scn") : "_" + std::to_string(n) + ".scn");
        FILE* text = HostOpenFile(path, "r");
        if (text == nullptr) {
            continue;
        }
        char line[kSourceLine];
        while (std::fgets(line, sizeof(line), text) != nullptr) {
            const std::string l = line;
            const size_t at = l.find("load_ops");
            // A semicolon before the keyword means the command is commented out; one after it does
            // not matter.
            if (at == std::string::npos || l.substr(0, at).find(';') != std::string::npos) {
                continue;
            }
            const size_t open = l.find('"', at);
            // A missing opening quote is carried on as npos, so the single test below covers both
            // quotes.
            const size_t close = open == std::string::npos ? open : l.find('"', open + 1);
            if (close == std::string::npos) {
                continue;
            }
            std::string name = l.substr(open + 1, close - open - 1);
            if (name.size() > kOpsNameLength) {
                PackToolPrint("%s: the placement name \"%s\" is cut to %zu characters\n",
                              path.c_str(), name.c_str(), kOpsNameLength);
                name.resize(kOpsNameLength);
            }
            // Placement files follow the data tree's 8.3 names.
            NormalizePath(name.data(), name.c_str());
            name.resize(std::strlen(name.c_str()));
            // The list is new for each name, so one placement's objects do not get into the next
            // pack.
            CPackList list(kYousoListCapacity);
            const std::string op2 = MakeToolPath(Root(), "ops/" + name + ".op2");
            if (AddRead(list, op2, true)) {
                GatherMapObjects(op2, list, Root());
            }
            OutputCCLmPack(ToolPath("cclm/map4/" + name + ".mc3"), list);
        }
        std::fclose(text);
    }
    CPackList list(kYousoListCapacity);
    const std::string op2 = MakeToolPath(Root(), "ops/" + scn + ".op2");
    AddRead(list, op2, true);
    GatherMapObjects(op2, list, Root());
    OutputCCLmPack(ToolPath("cclm/map4/" + scn + ".mc3"), list);
}

void MakeFacePack(const std::string& scn)
{
    CPackList list(kYousoListCapacity);
    for (int i = 0; i < UsedFaceCount(); ++i) {
        const int32_t face = UsedFace(i);
        char name[32];
        // The number is padded to five digits: face 12 is looked up as "ka00012.itp".
        std::snprintf(name, sizeof(name), "ka%05d.itp", face);
        if (IsIdleFace(face) || IsSkippedEntry(list, name)) {
            continue;
        }
        AddRead(list, MakeToolPath(Root(), std::string("face/") + name), false);
    }
    OutputCCLmPack(ToolPath("cclm/map4/" + scn + "_zk.mcp"), list);
}

// Packs the pictures whose names the analysis collected. The extension of a used name is dropped,
// because the file is always looked up as an .itp in the visual folder.
void MakeVisualPack(const std::string& scn)
{
    CPackList list(kYousoListCapacity);
    for (int i = 0; i < UsedNameCount(); ++i) {
        const std::string base = Lower(GetBaseNameNoExt(UsedName(i)));
        if (IsSkippedEntry(list, base)) {
            continue;
        }
        AddRead(list, MakeToolPath(Root(), "visual/" + base + ".itp"), false);
    }
    OutputCCLmPack(ToolPath("cclm/map4/" + scn + "_zp.mcp"), list);
}

bool AnalyzeScenario(const std::string& file)
{
    const std::string scn = Lower(GetBaseNameNoExt(file));
    if (scn.find("00sys") != std::string::npos || scn.find("temp") != std::string::npos) {
        // Skipped files return true, so they do not make a run over the whole folder count as
        // failed.
        return true;
    }
    PackToolPrint("- %s -------------------------------------------------\n", file.c_str());
    ResetPackToolNotices();
    // The script fault lines of a file are said once a file, their repeats
    // counted at its end.
    struct FileFaults {
        ~FileFaults() { g_pGlobal->m_Script.m_ScriptFaults.Close(m_file.c_str()); }
        const std::string& m_file;
    } faults{file};
    ClearUsedFaces();
    ClearUsedNames();
    // Tests the sixth character: "abcde_1.bin" stops here, after the face and name lists have been
    // emptied.
    if (file.size() > 5 && file[5] == '_') {
        return true;
    }
    // The result at the end compares against this count, so failures from earlier files do not
    // make this one fail.
    const int failuresBefore = PackToolResult().failures;
    auto buffers = std::make_unique<ScenarioBuffers>();
    const std::string path = ToolPath("scena/" + file);
    if (!ReadScenario(path, (*buffers)[0])) {
        PackToolFailure("%s open is failed★★★★\n", path.c_str());
        return false;
    }
    HostMakeDirs(ToolPath("cclm/map4"));
    CPackList mc1(kYousoListCapacity);
    AddRead(mc1, path, true);
    uint8_t header[CScript::kHeaderSize];
    // ReadScenario has rejected anything shorter than a header, so the copy reads only bytes the
    // buffer has.
    std::memcpy(header, (*buffers)[0].data(), sizeof(header));
    ClearUsedSeIds();
    ClearIdleFaces();
    for (int slot = 1; slot <= kSubScripts; ++slot) {
        const uint32_t id = ReadLE32(header + kSubFileIds + 4 * slot);
        if (id == kNoFile) {
            continue;
        }
        char name[16];
        CScript::MakeScnFileName(id, name);
        const std::string sub = ToolPath("scena/" + std::string(name) + ".bin");
        // A sub-script that cannot be read does not end the analysis; its slot is left empty.
        if (!ReadScenario(sub, (*buffers)[slot])) {
            PackToolPrint("%s is not there; script slot %d stays empty\n", sub.c_str(), slot);
        }
        AddRead(mc1, sub, true);
    }
    const std::string folder = HeaderText(header, kMapFolder, kMapFolderBytes);
    MakeMapModelPack(Root(), "map/" + folder + "/" + MapModelFile(header), scn);
    // WriteMc1AutoList copies this file into its list, so one left from an earlier run must be
    // gone before the analysis starts.
    RemoveToolFile(ToolPath("cclm/mc1/" + scn + "_f.txt"));
    AnalyzeSubEvents(scn, *buffers);
    WriteMc1AutoList(scn, header);

    // The second analysis runs with the scenario name set, unlike the first, and after the
    // automatic list has been written. The name stays set until the event, placement and
    // substitute steps are done.
    g_strPackToolScenaName = scn;
    AnalyzeSubEvents(scn, *buffers);
    MakeEventPacks(scn, *buffers);
    MakeOpsPacks(scn);
    MakeSubstituteList(scn);
    g_strPackToolScenaName.clear();

    AddRead(mc1, ToolPath("ent/" + scn + ".ent"), false);
    const std::string eps = ToolPath("effect/eps/" + scn + ".eps");
    if (AddRead(mc1, eps, true)) {
        GatherMapEffects(eps, mc1, Root());
    }
    AddRead(mc1, ToolPath("cclm/map4/" + scn + ".pre"), true);
    AddRead(mc1, ToolPath("cclm/map4/" + scn + ".dtm"), true);
    // Has to come after WriteMc1AutoList and before the pack is output.
    AddMc1ListTexts(scn, mc1);
    OutputCCLmPack(ToolPath("cclm/map4/" + scn + ".mc1"), mc1);
    mc1.Clear();
    MakeFacePack(scn);
    MakeVisualPack(scn);
    return PackToolResult().failures == failuresBefore;
}

bool AnalyzeScenarios(const std::string& source)
{
    // Four or more characters are taken as one file name; anything shorter, the empty string
    // included, means every .bin file in the scena folder.
    if (source.size() >= 4) {
        return AnalyzeScenario(source);
    }
    const std::string folder = HostFindPath(ToolPath("scena"));
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the test for no files reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first so that size() - 4 cannot wrap around; a file named just
        // ".bin" is left out too.
        if (!entry.is_directory(error) && name.size() > 4 &&
            Lower(name.substr(name.size() - 4)) == ".bin") {
            files.push_back(name);
        }
    }
    // Directory order is unspecified; sorting gives the same processing order on each run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        PackToolFailure("no scenario files under %s\n", ToolPath("scena").c_str());
        return false;
    }
    bool ok = true;
    for (const std::string& file : files) {
        // The call stands left of the && so that the remaining files are still analyzed after one
        // has failed.
        ok = AnalyzeScenario(file) && ok;
    }
    return ok;
}
