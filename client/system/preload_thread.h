#pragma once

#include <cstdint>

// The scenario engine's script thread. The file layer never looks inside it:
// it copies the fields it reads and writes through the pack-cache link.
struct ScriptThread;

// What the preloader reads and writes of one script thread: a copy made by
// the game's link, handed back after the preloader changed it.
struct stPreloadThread {
    static constexpr int kDepths = 4;
    // State bits of an idle or finished thread.
    static constexpr uint8_t kIdleOrFinished = 0x03;

    uint8_t active = 0;
    uint8_t slot = 0;  // script slot 0-5
    uint8_t depth = 0; // call depth 0-3
    uint8_t lookAhead = 0;
    uint8_t state = 0;
    uint32_t pc = 0;       // code position in the slot's code
    int16_t function = -1; // -1 until resolved
    int32_t time[kDepths] = {};
    uint16_t facePos[kDepths] = {};
    uint16_t eventPos[kDepths] = {};
};

// The script commands the preloader tells apart; the game maps its opcodes
// onto them.
enum class PreCommand : uint8_t {
    Other,
    Text,       // text, character text, named text
    Call,       // call
    Execute,    // execute
    Event,      // event
    WaitThread,
    WaitFade,
    WaitBgm,
    WaitTextKey,
    WaitTextClose,
    WaitOther,  // waits for a menu, a map object or an effect
    Battle,
    PortraitWait,
    UseItem,
    Sleep,      // 16-bit operand: milliseconds
};
