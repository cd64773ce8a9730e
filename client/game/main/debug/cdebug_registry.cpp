#include <cstddef>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "host/fs/host_path.h"
#include "host/fs/profile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/profilecalls.h"

namespace {

// The developer values live in an INI file of the user folder, one key per
// value, each value its bytes in hexadecimal (lowest byte first).
constexpr const char* kRegistryFile = "registry.ini";
constexpr const char* kRegistryKey = "SOFTWARE\\Pelmor\\va7_voz";
constexpr size_t kLongestValue = 16;

std::string RegistryPath()
{
    return HostUserDir() + "/" + kRegistryFile;
}

// Reads `name` into the low bytes of `bytes` (size `n`, cleared first).
// A missing value reads as 0; so does one longer than `n` bytes or not
// written as hex byte pairs, which is logged.
void ReadValue(const std::string& file, const char* name, uint8_t* bytes, size_t n)
{
    std::memset(bytes, 0, n);
    char text[2 * kLongestValue + 2];
    const uint32_t length =
        HostGetProfileString(kRegistryKey, name, "", text, sizeof(text), file.c_str());
    if (length == 0) {
        return;
    }
    uint8_t value[kLongestValue] = {};
    bool good = length % 2 == 0 && length / 2 <= n;
    for (uint32_t i = 0; good && i < length / 2; ++i) {
        good = HexByte(&text[2 * i], value[i]);
    }
    if (!good) {
        DebugPrint("CDebug::LoadRegistry: \"%s\" is not %zu bytes in hex; taken as 0\n", name, n);
        return;
    }
    std::memcpy(bytes, value, length / 2);
}

void WriteValue(const std::string& file, const char* name, const uint8_t* bytes, uint32_t n)
{
    if (!WriteProfileBytes(file, kRegistryKey, name, bytes, n)) {
        DebugPrint("CDebug::SaveRegistry: \"%s\" not written to %s\n", name, file.c_str());
    }
}

} // namespace

void CDebug::LoadRegistry()
{
    const std::string file = RegistryPath();
    uint8_t flag[4];
    ReadValue(file, "DbgBtlFlag", flag, sizeof(flag));
    m_dwDbgBtlFlag = ReadLE32(flag);
    if (m_pGlobal != nullptr) {
        ReadValue(file, "DbgBtlEncount", &m_pGlobal->m_byDbgBtlEncount, 1);
    }
}

void CDebug::SaveRegistry()
{
    const std::string file = RegistryPath();
    uint8_t rect[16];
    for (int i = 0; i < 4; ++i) {
        WriteLE32(rect + 4 * i, static_cast<uint32_t>(m_rcWndSize[i]));
    }
    WriteValue(file, "WndSize", rect, sizeof(rect));
    uint8_t flag[4];
    WriteLE32(flag, m_dwDbgBtlFlag);
    WriteValue(file, "DbgBtlFlag", flag, sizeof(flag));
    if (m_pGlobal != nullptr) {
        WriteValue(file, "DbgBtlEncount", &m_pGlobal->m_byDbgBtlEncount, 1);
    }
}
