#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Scenario bytecode from text, a command a line:
//   label:                   a jump target (a file offset)
//   name operands...         a command by its operand row (scenario_asm.cpp)
//   byte 0x12                a raw byte
// A text operand with blanks is written in double quotes.
// Operand kinds: numbers (decimal, 0x hex, negative), labels as targets,
// and expressions in brackets written in reverse Polish order, e.g.
// `[w3 5 +]`: numbers, wN work value, fN flag, sN system work, vN saved
// work, cN.I character work, rand, result-pushing inline commands
// `{name operands}`, labels `name:`, and the operators == != < > <= >= ! && & | + - neg ^
// * / % = *= /= %= += -= &= ^= |= ~ (and #N for a raw code).
// `fork chr thread` and `fork_loop chr thread` open a block closed by a line
// `end`: a fork block ends with the end command; a looping block goes back
// to its start and then ends.
struct ScenarioCode {
    std::vector<uint8_t> bytes;
    std::map<std::string, uint32_t> labels;
    std::string error; // empty when the text assembled
};

// Assembles `text` as code starting at file offset `base`.
ScenarioCode AssembleScenario(const std::string& text, uint32_t base);

// A scenario file: the 84-byte header naming a map (map path "map.it3"),
// the function table right after it and each function's code in order.
// Answers an empty vector when a text does not assemble (its error in
// `error`).
std::vector<uint8_t> BuildScenarioFile(const std::vector<std::string>& functions,
                                       std::string* error = nullptr);
