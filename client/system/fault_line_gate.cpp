#include "system/fault_line_gate.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "system/debug_print.h"

namespace {

// The debug print's own size: a longer line is cut there as well.
constexpr int kLineBytes = 256;

thread_local FaultLineGate* t_active = nullptr;

uint32_t Mix(uint32_t owner, uint32_t site, uint64_t kind)
{
    const uint64_t h = (kind ^ (kind >> 29)) * 0x9E3779B97F4A7C15ull + owner * 0xC2B2AE3Dull +
                       site * 0x165667B1ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// A line made before it reached the gate ("%s") is its own kind: its text's
// digest, with the top bit set so that no address matches it.
uint64_t TextKind(const char* text)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char* c = text; *c != '\0'; ++c) {
        h = (h ^ static_cast<uint8_t>(*c)) * 0x100000001B3ull;
    }
    return h | (1ull << 63);
}

} // namespace

FaultLineGate::Line* FaultLineGate::Enter(uint32_t owner, const char* kind)
{
    return Enter(owner, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(kind)));
}

FaultLineGate::Line* FaultLineGate::Enter(uint32_t owner, uint64_t kind)
{
    for (uint32_t i = Mix(owner, m_site, kind) % kSlots;; i = (i + 1) % kSlots) {
        Line& line = m_aLine[i];
        if (line.kind == 0) {
            if (m_nLines >= kMaxLines) {
                ++m_nOthers;
                ++m_nRepeats;
                return nullptr;
            }
            ++m_nLines;
            line.kind = kind;
            line.owner = owner;
            line.site = m_site;
            line.repeats = 0;
            line.text[0] = '\0';
            return &line;
        }
        if (line.kind == kind && line.owner == owner && line.site == m_site) {
            if (line.repeats != UINT32_MAX) {
                ++line.repeats;
            }
            ++m_nRepeats;
            return nullptr;
        }
    }
}

// Keeps `text` without its line end for the scope's close.
static void Keep(char* kept, uint32_t keptBytes, const char* text)
{
    std::snprintf(kept, keptBytes, "%s", text);
    size_t end = std::strlen(kept);
    while (end > 0 && (kept[end - 1] == '\n' || kept[end - 1] == '\r')) {
        kept[--end] = '\0';
    }
}

// Prints `text` past the active gate (the debug print itself) and keeps it
// in its line for the scope's close.
static void Say(char* kept, uint32_t keptBytes, const char* text)
{
    {
        FaultLineScope none(nullptr);
        DebugPrint("%s", text);
    }
    Keep(kept, keptBytes, text);
}

FaultLineGate* FaultLineGate::Active()
{
    return t_active;
}

FaultLineScope::FaultLineScope(FaultLineGate* gate) : m_previous(t_active)
{
    t_active = gate;
}

FaultLineScope::~FaultLineScope()
{
    t_active = m_previous;
}

bool FaultLineGate::PrintV(const char* format, va_list args)
{
    return PrintFrom(m_owner, format, args);
}

bool FaultLineGate::PrintFrom(uint32_t owner, const char* format, va_list args)
{
    // A repeat costs a look-up, not a formatting, unless its line was made
    // before it came here.
    const bool made = std::strcmp(format, "%s") == 0;
    Line* line = made ? nullptr : Enter(owner, format);
    if (!made && line == nullptr) {
        return false;
    }
    char text[kLineBytes];
    std::vsnprintf(text, sizeof(text), format, args);
    if (made) {
        line = Enter(owner, TextKind(text));
        if (line == nullptr) {
            return false;
        }
    }
    Say(line->text, kTextBytes, text);
    return true;
}

bool FaultLineGate::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool printed = PrintFrom(m_owner, format, args);
    va_end(args);
    return printed;
}

bool FaultLineGate::PrintFor(uint32_t owner, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool printed = PrintFrom(owner, format, args);
    va_end(args);
    return printed;
}

bool FaultLineGate::PrintText(const char* kind, const char* text)
{
    Line* line = Enter(m_owner, kind);
    if (line == nullptr) {
        return false;
    }
    Say(line->text, kTextBytes, text);
    return true;
}

bool FaultLineGate::First(uint32_t owner, const char* kind)
{
    Line* line = Enter(owner, kind);
    if (line == nullptr) {
        return false;
    }
    Keep(line->text, kTextBytes, kind);
    return true;
}

void FaultLineGate::Close(const char* scope)
{
    FaultLineScope none(nullptr);
    for (Line& line : m_aLine) {
        if (line.kind != 0 && line.repeats != 0) {
            DebugPrint("%s: repeated %u more times: %s\n", scope, line.repeats, line.text);
        }
        line.kind = 0;
    }
    if (m_nOthers != 0) {
        DebugPrint("%s: %llu more fault lines of other kinds, not printed\n", scope,
                   static_cast<unsigned long long>(m_nOthers));
    }
    m_nLines = 0;
    m_nOthers = 0;
    m_nRepeats = 0;
}
