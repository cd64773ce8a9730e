// Light baking (a developer mode of scene entry): the scene's text of light
// patterns sets up the placed objects and the scene light, the set-up is
// appended to the map's light-pattern file and the map light is baked for
// that pattern. Every file goes through the file layer's guard; the files
// written live under the user folder, written aside and renamed.
#include "game/scenario/scene_light_bake.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "host/fs/host_path.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_path_guard.h"
#include "system/le_bytes.h"

namespace {

constexpr const char* kTextFolder = "debug/BurnLightMap";
constexpr const char* kPatternFolder = "cclm/map4";
constexpr uint32_t kObjectLit = stObject::kPlayedBack;
constexpr int kAllObjects = 255;
constexpr size_t kMapNameBytes = 12;
// The struct size can serve as the file's record size because the header asserts each field offset
// and the total of 2344 bytes.
constexpr size_t kRecordBytes = sizeof(LightPatternRecord);

void PutFloat(uint8_t* out, float v)
{
    // The bits are copied unchanged, so 1.0 is stored as the bytes 00 00 80 3F on any host with
    // IEEE floats.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    WriteLE32(out, bits);
}

// A whole file through the file layer; false when it cannot be read.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out)
{
    CSafeFile file;
    if (file.Open(path.c_str(), "rb") == 0) {
        return false;
    }
    const int32_t size = file.GetSize();
    out->assign(static_cast<size_t>(size > 0 ? size : 0), 0);
    // An empty file counts as read and leaves an empty vector; a short read gives false, though
    // the file is still closed first.
    const bool read = size <= 0 || file.Read(out->data(), 1, size) == size;
    file.Close();
    return read;
}

// The lines of section "[PTN<n>]" up to the next '['; empty when absent.
std::vector<std::string> SectionLines(const std::string& text, int n)
{
    char tag[32];
    // The closing bracket is part of the tag, so a search for section 1 does not stop at [PTN12].
    std::snprintf(tag, sizeof(tag), "[PTN%d]", n);
    std::vector<std::string> lines;
    size_t at = text.find(tag);
    if (at == std::string::npos) {
        return lines;
    }
    at += std::strlen(tag);
    // Any '[' ends the section, even in the middle of a line; without one, npos is cut down to the
    // text size.
    const size_t end = std::min(text.find('[', at), text.size());
    size_t start = at;
    while (start < end) {
        size_t stop = text.find('\n', start);
        // The line is cut at the section's end. The first one is whatever follows the tag on its
        // own line, usually empty, and the caller skips lines without words.
        stop = stop == std::string::npos || stop > end ? end : stop;
        std::string line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = stop + 1;
    }
    return lines;
}

// The whitespace-separated words of a line.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) {
            break;
        }
        const size_t stop = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, stop - at));
        at = stop;
    }
    return words;
}

// A missing word and a word that does not start with a number both count as 0, so a light line
// with only a red value sets green and blue to 0.
int Number(const std::vector<std::string>& words, size_t i)
{
    return i < words.size() ? std::atoi(words[i].c_str()) : 0;
}

} // namespace

// The caller provides room for the whole record. Numbers are stored byte by byte, independent of
// the host's byte order, while the object block is copied as it stands because BakeSceneLight has
// already laid it out little-endian.
void WriteLightPattern(const LightPatternRecord& record, uint8_t* out)
{
    std::memcpy(out + offsetof(LightPatternRecord, m_szPlacement), record.m_szPlacement,
                sizeof(record.m_szPlacement));
    for (int i = 0; i < 4; ++i) {
        PutFloat(out + offsetof(LightPatternRecord, m_afLight) + 4 * i, record.m_afLight[i]);
    }
    PutFloat(out + offsetof(LightPatternRecord, m_fValue), record.m_fValue);
    WriteLE32(out + offsetof(LightPatternRecord, m_nObjects),
              static_cast<uint32_t>(record.m_nObjects));
    std::memcpy(out + offsetof(LightPatternRecord, m_abObject), record.m_abObject,
                sizeof(record.m_abObject));
}

void LightPatternSuffix(int n, char out[3])
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Negative numbers become 0 and larger ones wrap at 1296: 35 gives "0z", 37 gives "11", 1295
    // gives "zz" and 1296 gives "00" again.
    const int v = n < 0 ? 0 : n % (36 * 36);
    out[0] = kDigits[v / 36];
    out[1] = kDigits[v % 36];
    out[2] = '\0';
}

// Runs the text lines first, then records the state they leave, stores the record and bakes last.
// The record is therefore already in the pattern file under the number that the baked file's name
// carries.
void CScript::BakeSceneLight()
{
    CGlobal& g = *g_pGlobal;
    const uint8_t* header = GetHeader();
    if (header == nullptr || g.m_nBurnLight <= 0) {
        return;
    }
    // The setting counts from 1 because 0 means no baking: a value of 1 selects section [PTN0].
    const int pattern = g.m_nBurnLight - 1;
    // One byte longer than the header field and zeroed, so a name that fills all 12 bytes still
    // ends in a NUL.
    char mapName[kMapNameBytes + 1] = {};
    std::memcpy(mapName, header + scn::kMapModel, kMapNameBytes);
    // The map's own name stands as the placement until a line of kind 2 loads another.
    std::string placement = mapName;

    char scene[16];
    MakeScnFileName(static_cast<uint32_t>(m_nLastFileId), scene);
    const std::string textPath =
        g.m_Window.MakeDataPath((std::string(kTextFolder) + "/" + scene + ".txt").c_str());
    std::vector<uint8_t> bytes;
    if (!ReadWhole(textPath, &bytes)) {
        // Not a reason to stop: the text stays without lines, and the scene is recorded and baked
        // as it currently stands.
        DebugPrint("BakeSceneLight: %s not read\n", textPath.c_str());
    }
    const std::string text(bytes.begin(), bytes.end());
    for (const std::string& line : SectionLines(text, pattern)) {
        const std::vector<std::string> words = Words(line);
        if (words.empty()) {
            continue;
        }
        // Only the first character of the first word selects the action. Lines take effect in file
        // order, so a later light line overrides an earlier one.
        switch (words[0][0]) {
        case '0':
            g.SetMapObjFlags(Number(words, 1), kObjectLit);
            break;
        case '1':
            g.ClearMapObjFlags(Number(words, 1), kObjectLit);
            break;
        case '2': {
            const std::string name = words.size() > 1 ? words[1] : "";
            // The record field has 16 bytes including the NUL, so names of up to 15 characters
            // pass.
            if (name.empty() || name.size() >= sizeof(LightPatternRecord::m_szPlacement)) {
                DebugPrint("BakeSceneLight: placement name \"%s\" refused\n", name.c_str());
                break;
            }
            const std::string path =
                g.m_Window.MakeDataPath((std::string("ops/") + name + ".op2").c_str());
            // The guard comes first in the condition, so a refused path never reaches the loader.
            if (!IsHostReadPathAllowed(ResolveDataRootPath(path)) ||
                g.LoadOPS2(&g.m_Map.m_OPS, path.c_str()) != 0) {
                DebugPrint("BakeSceneLight: placement %s not loaded\n", path.c_str());
                break;
            }
            // Changed only after a successful load, so the record names the placement that is
            // really in use.
            placement = name;
            g.UpdateMapModel(&g.m_Map);
            g.ApplyOPSAnime(&g.m_Map);
            break;
        }
        case '3': {
            // Only red, green and blue come from the line, scaled from 0-255 to 0-1 (51 becomes
            // 0.2); the fourth component is handed back as it was.
            const CVector& now = *g.m_EffectMngr.GetLightRecord().m_pColor;
            g.m_EffectMngr.SetSceneLight(static_cast<float>(Number(words, 1)) / 255.0f,
                                         static_cast<float>(Number(words, 2)) / 255.0f,
                                         static_cast<float>(Number(words, 3)) / 255.0f, now.w, 0);
            break;
        }
        default:
            DebugPrint("BakeSceneLight: unknown line \"%s\"\n", line.c_str());
            break;
        }
    }

    // The pattern record: the placement, the light and each object's state.
    LightPatternRecord record{};
    // At most 15 characters are copied into the zeroed record, which keeps the name terminated.
    std::memcpy(record.m_szPlacement, placement.c_str(),
                std::min(placement.size(), sizeof(record.m_szPlacement) - 1));
    const CVector& light = *g.m_EffectMngr.GetLightRecord().m_pColor;
    record.m_afLight[0] = light.x;
    record.m_afLight[1] = light.y;
    record.m_afLight[2] = light.z;
    record.m_afLight[3] = light.w;
    const OPSInfo& ops = g.m_Map.m_OPS;
    record.m_fValue = ops.m_fOverflow;
    const int objects = ops.m_pObject != nullptr ? ops.m_nObject : 0;
    // The full count is stored, while the loop below fills at most 64 entries: with 70 objects the
    // record says 70 and describes the first 64.
    record.m_nObjects = objects;
    for (int i = 0; i < std::min(objects, LightPatternRecord::kObjects); ++i) {
        const stObject& object = ops.m_pObject[i];
        // An entry is 36 bytes: the name from 0, flags at 16, position at 20, 24 and 28, and the
        // frame's low and high byte at 32 and 33. The last two bytes stay zero.
        uint8_t* out = record.m_abObject[i];
        std::memcpy(out, object.m_szName, stObject::kNameBytes);
        WriteLE32(out + 16, object.m_dwFlags);
        PutFloat(out + 20, object.m_vPos.x);
        PutFloat(out + 24, object.m_vPos.y);
        PutFloat(out + 28, object.m_vPos.z);
        out[32] = static_cast<uint8_t>(object.m_wFrame);
        out[33] = static_cast<uint8_t>(object.m_wFrame >> 8);
    }

    const std::string oppPath =
        g.m_Window.GetUserPath((std::string(kPatternFolder) + "/" + mapName + ".opp").c_str());
    std::vector<uint8_t> file;
    if (!HostPathExists(oppPath)) {
        // That empty record takes number 0, so the first pattern baked for a map gets number 1 and
        // the suffix "01".
        file.assign(kRecordBytes, 0); // a new file starts with one empty record
    } else if (!IsHostReadPathAllowed(oppPath) || !ReadWhole(oppPath, &file) || file.empty() ||
               file.size() % kRecordBytes != 0) {
        // Returning here keeps existing data from being overwritten when the file is unreadable,
        // empty or not a whole number of records.
        DebugPrint("BakeSceneLight: %s is not a light-pattern file, left as it is\n",
                   oppPath.c_str());
        return;
    }
    // Taken before the file grows, so it is the index of the record about to be added: 7032 bytes
    // hold 3 records and give number 3.
    const int number = static_cast<int>(file.size() / kRecordBytes);
    file.resize(file.size() + kRecordBytes);
    // The address is taken after the resize, which may move the buffer.
    WriteLightPattern(record, file.data() + file.size() - kRecordBytes);
    const size_t slash = oppPath.find_last_of('/');
    // The steps depend on each other from left to right: permission, then the folder, then the
    // write. The whole file is written again, old records included.
    if (!IsHostWritePathAllowed(oppPath) || !HostMakeDirs(oppPath.substr(0, slash)) ||
        !HostWriteFileAtomic(oppPath, file.data(), file.size())) {
        DebugPrint("BakeSceneLight: %s could not be written\n", oppPath.c_str());
        return;
    }
    DebugPrint("BakeSceneLight: pattern %d of %s\n", number, mapName);

    char suffix[3];
    LightPatternSuffix(number, suffix);
    const std::string vcp = std::string(kPatternFolder) + "/" + mapName + "_" + suffix + ".vcp";
    // The guard is asked about the full path under the user folder, while the bake below is given
    // the relative name.
    if (!IsHostWritePathAllowed(g.m_Window.GetUserPath(vcp.c_str()))) {
        DebugPrint("BakeSceneLight: %s refused\n", vcp.c_str());
        return;
    }
    g.BurnMapLight(&g.m_Map, vcp.c_str());
}
