#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "system/preload_thread.h"

// A return stack of a script thread: a count and four entries. It is saved
// with its thread, so its 20 bytes are fixed.
struct ScriptStack {
    static constexpr int kEntries = 4;

    // Count 0 and every entry -1.
    void Clear();
    // Stores the value at the count and raises it; a full stack ignores the
    // push.
    void Push(int32_t value);
    // The entry below the count, lowering it; -1 for an empty stack.
    int32_t Pop();

    uint8_t m_btCount; // 0-4
    uint8_t m_abReserved[3];
    int32_t m_anEntry[kEntries];
};
static_assert(sizeof(ScriptStack) == 20);
static_assert(offsetof(ScriptStack, m_anEntry) == 4);

// A cooperative script thread of the scenario engine: a script slot, a code
// position and two return stacks, stepped once per field logic step. Threads
// live in the save data and are saved byte for byte, so the 160-byte layout
// is fixed and holds no pointer.
struct ScriptThread {
    static constexpr int kDepths = 4;
    // States of m_bActive.
    static constexpr uint8_t kStateIdle = 0;
    static constexpr uint8_t kStateRunning = 20;
    static constexpr uint8_t kStateTimedWait = 21;
    // Bits of m_btFlags.
    static constexpr uint8_t kFlagSuspended = 0x01;
    // Bits of m_btState (the thread flags).
    static constexpr uint8_t kThreadForked = 0x01;
    static constexpr uint8_t kThreadForkedLoop = 0x02;
    static constexpr uint8_t kThreadWaitsForPack = 0x04;

    // The thread's state: 0 idle, 2-19 a motion process runs and the
    // commands wait, 20 running, 21 running inside a timed wait. Not 0 while
    // the thread is active.
    uint8_t m_bActive;
    uint8_t m_btFlags;
    uint8_t m_btScript; // script slot 0-6 of the code being run
    uint8_t m_btReserved;
    uint32_t m_dwStart; // code position of the function started or called
    uint32_t m_dwPc;    // code position of the next command; 0xFFFFFFFF: no code
    ScriptStack m_ReturnStack;
    ScriptStack m_SlotStack;
    uint16_t m_wActor;       // 0xFFFF triggers, exits and scene events; 255 the system script
    uint16_t m_wProcessChr;  // the character a motion process moves or turns
    int32_t m_nRegister;     // the per-thread value; the motion processes' process word
    int32_t m_nProcessOption;
    float m_afStart[4];
    float m_afGoal[4];
    float m_fValueA;
    float m_fValueB;
    uint32_t m_dwDuration; // timed wait: ms left; motion process: its length in ms
    uint32_t m_dwElapsed;
    // Per call depth: the preloader's estimated script time (ms) and its
    // positions in the function's face and event lists.
    int32_t m_anTime[kDepths];
    uint16_t m_awFacePos[kDepths];
    uint16_t m_awEventPos[kDepths];
    int16_t m_nFunction;    // local number of the current function; -1 until resolved
    uint8_t m_btDepth;      // call depth 0-3
    uint8_t m_bLookAhead;   // 1 when the last command moved the code position
    uint8_t m_btFirstPass;  // used by the talk-begin command
    uint8_t m_btState;      // thread flags: forked (0x01, 0x02), waits for a pack (0x04)
    uint8_t m_abReserved2[10];
};
static_assert(sizeof(ScriptThread) == 160);
static_assert(std::is_trivially_copyable_v<ScriptThread>);
static_assert(offsetof(ScriptThread, m_btScript) == 2);
static_assert(offsetof(ScriptThread, m_dwStart) == 4);
static_assert(offsetof(ScriptThread, m_dwPc) == 8);
static_assert(offsetof(ScriptThread, m_ReturnStack) == 12);
static_assert(offsetof(ScriptThread, m_SlotStack) == 32);
static_assert(offsetof(ScriptThread, m_wActor) == 52);
static_assert(offsetof(ScriptThread, m_nRegister) == 56);
static_assert(offsetof(ScriptThread, m_afStart) == 64);
static_assert(offsetof(ScriptThread, m_afGoal) == 80);
static_assert(offsetof(ScriptThread, m_fValueA) == 96);
static_assert(offsetof(ScriptThread, m_dwDuration) == 104);
static_assert(offsetof(ScriptThread, m_anTime) == 112);
static_assert(offsetof(ScriptThread, m_awFacePos) == 128);
static_assert(offsetof(ScriptThread, m_awEventPos) == 136);
static_assert(offsetof(ScriptThread, m_nFunction) == 144);
static_assert(offsetof(ScriptThread, m_btDepth) == 146);
static_assert(offsetof(ScriptThread, m_bLookAhead) == 147);
static_assert(offsetof(ScriptThread, m_btFirstPass) == 148);
static_assert(offsetof(ScriptThread, m_btState) == 149);

// The preloader's copy of a thread's fields, and the fields it writes back
// (function index, estimated times, list positions).
void CopyThreadOut(const ScriptThread& thread, stPreloadThread* out);
void CopyThreadIn(ScriptThread* thread, const stPreloadThread& in);
