#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writers of the quest tables: the definitions "text/t_quest._dt" and the
// notebook texts "text/t_memo._dt".
struct QuestDefRow {
    uint8_t number = 0; // 255 for an undefined record
    uint8_t kind = 0;   // chapter in bits 0-3, 0x10 timed, 0x20 urgent
    uint8_t order = 0;
    std::string title;
    std::string client;
    std::string summary;            // "" points the summary at the client text
    std::vector<std::string> steps; // none points the step table at the client text
    uint16_t salary = 0;
    uint8_t points = 0;
};
// The rows in quest-number order, then (with `endRecord`) the ending record
// (number 255); texts follow the records, each title right before its client
// text (no terminator between them), then the summary, the step offsets and
// the step texts.
std::string WriteQuestTable(const std::vector<QuestDefRow>& rows, bool endRecord = true);

// The 16-bit offsets of `texts`, then the zero-terminated texts.
std::string WriteMemoTable(const std::vector<std::string>& texts);
