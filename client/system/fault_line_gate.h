#pragma once

#include <cstdarg>
#include <cstdint>

// The one way the lines a broken script causes reach the debug output. A
// script that repeats a fault in a loop meets the same fault thousands of
// times in one step; each kind of fault (its line's format, met in one
// instruction) is printed the first time an owner (a battle script record,
// a scene script function) meets it within a scope (a battle, a scene, a
// scan of one file), and its later repeats are only counted. Two
// instructions that share a line's format are two kinds of fault. Closing
// the scope prints, once for each line that repeated, the line and how
// often it repeated, and opens the next scope.
//
// While an engine runs a script it makes its gate the active one
// (FaultLineScope): then every DebugPrint line, whichever layer prints it,
// is a line that script caused and goes through the gate.
//
// Plain storage, no heap and no pointer into itself: the gate lives inside
// arena blocks that are zero-filled and may be moved.
class FaultLineGate {
public:
    // Lines outside any owner's run: the engine's own.
    static constexpr uint32_t kNoOwner = 0xFFFFFFFFu;

    // The owner of the lines that name none, which the engine sets while it
    // runs a record or a function.
    void SetOwner(uint32_t owner) { m_owner = owner; }
    uint32_t Owner() const { return m_owner; }
    // The instruction the owner runs (its opcode), which the engine sets
    // before it runs one; kNoSite outside them.
    static constexpr uint32_t kNoSite = 0xFFFFFFFFu;
    void SetSite(uint32_t site) { m_site = site; }
    uint32_t Site() const { return m_site; }

    // Prints the line (DebugPrint) when the current owner has not printed
    // its kind in the current instruction in this scope; counts a repeat
    // otherwise. True when printed.
    bool Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same for `owner` in place of the current owner.
    bool PrintFor(uint32_t owner, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Prints `text`, a line already made, as a line of kind `kind` (a text
    // of static storage, its format) of the current owner; true when
    // printed.
    bool PrintText(const char* kind, const char* text);
    // Whether `owner` meets fault `kind` (a text of static storage) for the
    // first time in this scope, for faults reported by other means than a
    // line (a box); a repeat is counted.
    bool First(uint32_t owner, const char* kind);

    // The gate of the script running on this thread, or null.
    static FaultLineGate* Active();
    // Print with the arguments of a DebugPrint.
    bool PrintV(const char* format, va_list args);

    // Prints, headed by `scope`, every line that repeated with its count,
    // and forgets them all.
    void Close(const char* scope);
    // Repeats counted in this scope, over all lines.
    uint64_t Repeats() const { return m_nRepeats; }

private:
    // Different lines one scope tells apart; a new line past them is only
    // counted, so a scope's memory stays fixed.
    static constexpr uint32_t kSlots = 512;
    static constexpr uint32_t kMaxLines = kSlots * 3 / 4;
    static constexpr uint32_t kTextBytes = 120;

    struct Line {
        uint64_t kind; // the format's address or a made line's digest; 0: a free slot
        uint32_t owner;
        uint32_t site;
        uint32_t repeats;
        char text[kTextBytes]; // the line as first printed, without its line end
    };

    // The line of (`owner`, `kind`), made when new: null when it is not (its
    // repeat is counted then).
    Line* Enter(uint32_t owner, uint64_t kind);
    bool PrintFrom(uint32_t owner, const char* format, va_list args);
    Line* Enter(uint32_t owner, const char* kind);

    Line m_aLine[kSlots] = {};
    uint32_t m_nLines = 0;
    uint64_t m_nOthers = 0; // new lines past kMaxLines
    uint64_t m_nRepeats = 0;
    uint32_t m_owner = kNoOwner;
    uint32_t m_site = kNoSite;
};

// Makes a gate the active one for its lifetime (null: none), then restores
// the one before.
class FaultLineScope {
public:
    explicit FaultLineScope(FaultLineGate* gate);
    ~FaultLineScope();
    FaultLineScope(const FaultLineScope&) = delete;
    FaultLineScope& operator=(const FaultLineScope&) = delete;

private:
    FaultLineGate* m_previous;
};
