#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writers of the preloader's ".pre" and ".dtm" lists and of minimal scenario
// scripts (header function-table fields, function table, code).

struct PreFace {
    int16_t face;
    uint32_t pos;
    uint32_t time;
};
struct PreEvent {
    uint32_t time;
    uint32_t pos;
    uint16_t function; // the called function
    uint8_t slot;      // its script slot
    uint8_t type;
    uint8_t faceBound; // 0: bounds the face scan
    uint16_t bits;
    uint16_t eventNo;
    uint32_t chr0 = 0;
    uint32_t chr1 = 0;
};
struct PreJump {
    uint32_t time;
    uint32_t pos;
    uint8_t type;
    uint8_t subType;
    uint32_t value;
};
template <class Entry> struct PreFunction {
    uint32_t slot;
    uint32_t function;
    std::vector<Entry> entries;
};
struct PreList {
    std::vector<int16_t> idleFaces;
    std::vector<PreFunction<PreFace>> faces;
    std::vector<PreFunction<PreEvent>> events;
    std::vector<PreFunction<PreJump>> jumps;
};
struct DtmEntry {
    uint16_t event;
    uint16_t kind;
    uint32_t dai;
};

std::string WritePreList(const PreList& list);
// Reads a ".pre" list back (the twin of WritePreList, for any order of its
// parts); false when a table or entry lies outside the bytes.
bool ReadPreList(const std::string& bytes, PreList* list);
std::string WriteDtmList(const std::vector<DtmEntry>& entries);

// A script of the given functions' code: an 84-byte header whose fields 0x42
// and 0x44 name the function table, which follows it, then the code.
struct ScriptImage {
    std::string bytes;
    std::vector<uint32_t> starts; // code offset of each function
};
ScriptImage WriteScript(const std::vector<std::string>& functions);
// A command: the opcode and its 16-bit operand, or the opcode alone.
std::string Op(uint8_t opcode);
std::string Op16(uint8_t opcode, uint16_t operand);
