#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Battle action scripts from text, an instruction a line:
//   label:                  a place (its offset in the script file)
//   name operands...        an instruction by its operand row (battle_script_asm.cpp)
//   byte|word|dword n...    raw 8-, 16- or 32-bit values
//   text "abc"              raw text and its zero byte
// Operands are numbers (decimal, 0x hex, negative), labels where an offset is
// taken, and texts in double quotes. `cas_inline_thread chr thread {` opens a
// block closed by a line `}`; its length byte is filled in. `;` starts a
// comment.
struct BattleScriptCode {
    std::vector<uint8_t> bytes;
    std::map<std::string, uint32_t> labels;
    std::string error; // empty when the text assembled
};

// Assembles `text` as code starting at file offset `base`.
BattleScriptCode AssembleBattleScript(const std::string& text, uint32_t base);

// The header of a script file. Every field can be broken: an offset given
// here is written as it is in place of the part the builder lays out.
struct BattleScriptHeader {
    std::optional<uint16_t> functionTable;
    std::optional<uint16_t> anchors;
    std::optional<uint16_t> companion;
    std::array<uint8_t, 16> anchorPairs{}; // x, y of the eight directions
    uint8_t companionByte = 0;             // 0: no companion (offset 0)
    std::vector<uint32_t> chipIds;         // ended by 0xFFFFFFFF
};

// A function text that leaves the function out: its table entry is 0xFFFF.
inline constexpr const char* kAbsentFunction = "<absent>";

// A script file: the header, the chip list, the anchors, the companion byte,
// the function table (ended by a 0 entry) and each function's code in order. Function n can be
// reached as the label "fN" from any function (but an absent one). Empty bytes (the reason in
// `error`) when a text does not assemble.
BattleScriptCode BuildBattleScript(const std::vector<std::string>& functions,
                                   const BattleScriptHeader& header = {});
