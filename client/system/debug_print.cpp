#include "system/debug_print.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "host/system/debug_output.h"
#include "system/cpu.h"
#include "system/fault_line_gate.h"

namespace {

constexpr int kDebugPrintBuffer = 256;
constexpr int kCpuPrintBuffer = 512;
constexpr int kLargestBuffer = kCpuPrintBuffer;
constexpr int32_t kMutedLevel = 2;

std::atomic<DebugPrintMuteTest> s_muteHeld{nullptr};
std::atomic<DebugPrintDivert> s_muteDivert{nullptr};

enum class Mute { Never, WhileHeld };

// Formats into a buffer of `capacity` bytes (the rest is cut) and writes it
// as one line of debugger output, or diverts it while the mute key is held;
// every print here goes through it.
void DebugPrintV(int capacity, Mute mute, const char* format, va_list args)
{
    char text[kLargestBuffer];
    const int size = capacity < kLargestBuffer ? capacity : kLargestBuffer;
    std::vsnprintf(text, static_cast<size_t>(size), format, args);
    if (mute == Mute::WhileHeld) {
        DebugPrintMuteTest held = s_muteHeld.load(std::memory_order_acquire);
        DebugPrintDivert divert = s_muteDivert.load(std::memory_order_acquire);
        if (held != nullptr && divert != nullptr && held()) {
            divert(text, kMutedLevel);
            return;
        }
    }
    HostDebugOutput(text);
}

// While a script runs, every line it causes goes through its engine's
// fault-line gate.
void GatedPrintV(int capacity, Mute mute, const char* format, va_list args)
{
    if (FaultLineGate* gate = FaultLineGate::Active()) {
        gate->PrintV(format, args);
        return;
    }
    DebugPrintV(capacity, mute, format, args);
}

} // namespace

void DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GatedPrintV(kDebugPrintBuffer, Mute::WhileHeld, format, args);
    va_end(args);
}

void DebugPrintLv(int32_t level, const char* format, ...)
{
    (void)level;
    va_list args;
    va_start(args, format);
    GatedPrintV(kDebugPrintBuffer, Mute::WhileHeld, format, args);
    va_end(args);
}

void DebugPrintOnce(bool& reported, const char* text)
{
    if (reported) {
        return;
    }
    reported = true;
    HostDebugOutput(text);
}

void SetDebugPrintMute(DebugPrintMuteTest held, DebugPrintDivert divert)
{
    s_muteDivert.store(divert, std::memory_order_release);
    s_muteHeld.store(held, std::memory_order_release);
}

void CPU::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GatedPrintV(kCpuPrintBuffer, Mute::Never, format, args);
    va_end(args);
}

void CPU::PrintLv(int32_t level, const char* format, ...)
{
    (void)level;
    va_list args;
    va_start(args, format);
    GatedPrintV(kCpuPrintBuffer, Mute::Never, format, args);
    va_end(args);
}
