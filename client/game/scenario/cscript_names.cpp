// Scenario file ids and their names: "%c%04x" or "%c%04x_%x" from the kind
// letter, the file number and the sub-file number.
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr char kKinds[] = "0atcrme";
constexpr int kKindCount = sizeof(kKinds) - 1;
constexpr uint32_t kIdMark = 0x21000000u;

} // namespace

char* CScript::MakeScnFileName(uint32_t id, char* out)
{
    const uint32_t kind = (id >> 20) & 0xF;
    const uint32_t number = (id >> 4) & 0xFFFF;
    const uint32_t sub = id & 0xF;
    if (kind >= kKindCount) {
        out[0] = '\0';
    } else if (sub == 0) {
        std::snprintf(out, 9, "%c%04x", kKinds[kind], number);
    } else {
        std::snprintf(out, 9, "%c%04x_%x", kKinds[kind], number, sub);
    }
    return out;
}

char* CScript::GetScnFilePath(char* out, uint32_t id) const
{
    DebugPrint("GetScnFilePath %x\n", id);
    char name[16];
    char relative[32];
    std::snprintf(relative, sizeof(relative), "%s/%s.bin", "scena", MakeScnFileName(id, name));
    std::snprintf(out, kPathBytes, "%s", g_pGlobal->m_Window.MakeDataPath(relative));
    return out;
}

int32_t CScript::ScnNameToFileId(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    const char* letter = std::strchr(kKinds, name[0]);
    if (letter == nullptr) {
        return -1;
    }
    // The letter reads as the digit 0, so the kind never reaches the number.
    const uint32_t number = CYr6Calc::ParseHex(name + 1);
    const auto kind = static_cast<uint32_t>(letter - kKinds);
    return static_cast<int32_t>(kind << 20 | kIdMark | number << 4);
}

int32_t CScript::GetScnFileId(const char* name)
{
    char head[6] = {};
    std::strncpy(head, name, 5);
    return ScnNameToFileId(head);
}
