#pragma once

#include <cstdint>

#include "game/main/field/byte_id_stack.h"
#include "game/scenario/script_thread.h"
#include "system/cvector.h"

class CBattle;
struct BtChrWork;
struct BtScriptThread;

// Battle action scripts: 23 records of loaded script data, four cooperative
// threads each. Record n (0-19) belongs to actor n, 20 holds the common
// script "as90000", 21 the battle's own script and 22 the system script
// "as90001". Positions in the scripts are a record number and an offset,
// never addresses, so nothing can point outside the records.

constexpr uint32_t kScriptRecordBytes = 17000;
constexpr uint8_t kScriptRecords = 23;
constexpr uint8_t kScriptThreads = 4;
// Records 0-19 belong to actors 0-19; actors 20-22 have none of their own.
constexpr uint8_t kActorRecords = 20;
constexpr uint8_t kRecordCommon = 20;
constexpr uint8_t kRecordBattle = 21;
constexpr uint8_t kRecordSystem2 = 22;
// The end area after the last record: every fetch there reads 0x00, so a
// thread sent there ends at its next step.
constexpr uint8_t kRecordEnd = 23;

// Thread flag bits.
constexpr uint8_t kThreadPhase1 = 0x01;  // multi-step instructions, first kind
constexpr uint8_t kThreadPhase2 = 0x02;  // multi-step instructions, second kind
constexpr uint8_t kThreadRunning = 0x04; // stepped while set
constexpr uint8_t kThreadFlagged = 0x10; // set when the start asks for it
constexpr uint8_t kThreadExecuted = 0x80; // a return on an empty call stack ends it

// A place in the script records.
struct BtScriptPos {
    uint32_t m_nRecord; // 0-22, or kRecordEnd
    uint32_t m_dwOffset;

    bool operator==(const BtScriptPos&) const = default;
};

struct BtScriptThread {
    CVector m_vWorkA;  // start value of a timed interpolation
    CVector m_vWorkB;  // end value of that interpolation
    BtScriptPos m_Ip;  // the next byte to fetch
    float m_fTimer;    // ms left of a wait, or elapsed of a timed interpolation
    uint32_t m_dwDuration; // ms of a timed interpolation
    uint8_t m_byFlags;
    uint8_t m_byCounter; // the thread's counter byte
    BtScriptPos m_Base;  // instruction offsets count from here
    ScriptStack m_Calls;   // four return offsets; a full stack drops a push, empty pops -1
    ByteIdStack m_ByteIds; // bytes for the action state machines; empty pops 255

    bool IsRunning() const { return (m_byFlags & kThreadRunning) != 0; }
};

struct BtScriptRecord {
    // The header of a loaded script: 16-bit little-endian offsets from the
    // record's start. At 0 the function table, at 2 the eight sprite anchor
    // pairs (x, y) of the eight directions.
    static constexpr uint32_t kFunctionTableField = 0;
    static constexpr uint32_t kAnchorsField = 2;
    static constexpr uint32_t kAnchorBytes = 16;

    // The start offset of function `function`; false (nothing written) when
    // the header or the table entry lies past the loaded length.
    bool FunctionStart(uint32_t function, uint16_t* start) const;
    // The sixteen anchor bytes, pair by pair; null when they lie past the
    // loaded length.
    const uint8_t* Anchors() const;
    // The bytes loaded, never more than the buffer holds.
    uint32_t Length() const { return m_dwLength < kScriptRecordBytes ? m_dwLength : kScriptRecordBytes; }
    // The 16-bit little-endian value at `offset`; false past the loaded
    // length.
    bool Read16(uint32_t offset, uint16_t* value) const;

    uint8_t m_abyData[kScriptRecordBytes];
    uint32_t m_dwLength; // bytes loaded; nothing past it is read
    BtScriptThread m_aThread[kScriptThreads];
};

// A command handler: the battle, the thread's actor (null for the battle's
// own record) and the thread. 0 goes on; anything else yields until the next
// sub-step.
using BtScriptHandler = int (CBattle::*)(BtChrWork*, BtScriptThread*);

// How long an instruction is.
enum class BtLength : uint8_t {
    Unassigned,   // no instruction has this opcode
    Fixed,        // m_nLength bytes
    Turn,         // 8 bytes, 20 when the mode byte (+2) is 252
    Text,         // m_nLength bytes plus the text's characters at m_nTextAt
    FileRef,      // 3 bytes plus the text's characters (31 at most) at +2
    EffectObject, // by the sub-op (+1): 3 plus a text at +3 for 1, 23 for 13, else 19
    TargetList,   // by the command (+1): 0 a list ended by 255 (4-13 bytes), else 2
    Block,        // 5 bytes plus the block length byte at +3
    ModelAnime,   // 8 plus a text at +2; command 2 adds a second text after the option
};

// A row of the command table.
struct BtScriptOp {
    const char* m_szName;
    BtScriptHandler m_pHandler; // null for the unassigned opcodes
    uint8_t m_nLength;
    BtLength m_Rule;
    uint8_t m_nTextAt;
};

// The 256 opcodes.
extern const BtScriptOp kBtScriptOps[256];
