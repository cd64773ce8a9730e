#include <cstring>

#include "game/main/cglobal.h"
#include "system/cpu.h"

namespace {

constexpr int kWarnLevel = 5;

// The file name of a source path: the text after its last slash or
// backslash; a separator in the first position does not count.
const char* FileNameOf(const char* path)
{
    const size_t length = std::strlen(path);
    for (size_t i = length; i-- > 1;) {
        if (path[i] == '/' || path[i] == '\\') {
            return path + i + 1;
        }
    }
    return path;
}

} // namespace

void CGlobal::DebugWarn(const char* message, const char* source, const char* function,
                        int32_t line)
{
    const uint32_t now = m_Window.GetClock()->Now();
    constexpr size_t kCompared = kWarnTextBytes - 1;
    // The slot printed longest ago is the one to replace; ties go to the
    // lowest slot. Ages are taken modulo 2^32, so the millisecond wrap
    // neither mutes a message for good nor frees a slot early.
    int candidate = 0;
    uint32_t oldestAge = 0;
    for (int slot = 0; slot < kWarnSlots; ++slot) {
        const uint32_t age = now - m_adwWarnTime[slot];
        if (std::strncmp(m_aszWarnText[slot], message, kCompared) == 0 && age < kWarnMuteMs) {
            return;
        }
        if (slot == 0 || age > oldestAge) {
            candidate = slot;
            oldestAge = age;
        }
    }
    std::strncpy(m_aszWarnText[candidate], message, kCompared);
    m_aszWarnText[candidate][kCompared] = '\0';
    m_adwWarnTime[candidate] = now;

    char path[kWarnTextBytes];
    std::strncpy(path, source, sizeof(path) - 1);
    path[sizeof(path) - 1] = '\0';
    CPU::PrintLv(kWarnLevel, "未実装 [%s(%d):%s()] : %s", FileNameOf(path), line, function,
                 message);
}
