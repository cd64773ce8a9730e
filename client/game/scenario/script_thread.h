#pragma once

#include <cstdint>

#include "system/preload_thread.h"

// A cooperative script thread of the scenario engine. Only the fields the
// preloader reads and writes are here so far; the engine's issue grows it.
struct ScriptThread {
    static constexpr int kDepths = 4;

    uint8_t m_bActive;
    uint8_t m_btScript;   // script slot 0-5
    uint32_t m_dwPc;      // code position in the slot's code
    int16_t m_nFunction;  // -1 until resolved
    uint8_t m_btDepth;    // call depth 0-3
    uint8_t m_bLookAhead; // the preloader's look-ahead runs for the next command
    uint8_t m_btState;    // bits 1 and 2: idle or finished
    // Per call depth: the preloader's estimated script time (ms) and its
    // positions in the function's face and event lists.
    int32_t m_anTime[kDepths];
    uint16_t m_awFacePos[kDepths];
    uint16_t m_awEventPos[kDepths];
};

// The preloader's copy of a thread's fields, and the fields it writes back
// (function index, estimated times, list positions).
void CopyThreadOut(const ScriptThread& thread, stPreloadThread* out);
void CopyThreadIn(ScriptThread* thread, const stPreloadThread& in);

// The work of one scene character: its flag word (0x80 off or hidden: no
// battle character to prepare, no balloon), its character-pack index (255
// none), its position (x, y, z, w) and its display name.
struct ChrWork {
    static constexpr int kNameBytes = 32;
    static constexpr uint16_t kFlagOff = 0x80;
    uint16_t m_wFlags;
    uint16_t m_wChrPack;
    float m_afPos[4];
    char m_szName[kNameBytes];
};

// The work of one scene object: its flag word (0x8000 slot not in use,
// 0x1000 monster symbol) and its four script threads.
struct ObjectWork {
    static constexpr int kThreads = 4;
    uint16_t m_wFlags;
    ScriptThread m_aThread[kThreads];
};
