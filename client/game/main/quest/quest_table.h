#pragma once

#include <cstdint>

struct CQuestDef;

// The extent of the quest definitions "t_quest": 28-byte records indexed by
// quest number, ended by a record of number 255, then their texts. Records
// count only while they lie before the texts the records before them name
// (and inside the file), so text bytes never pass for a definition when the
// ending record is missing.

// Quest q's definition record: q's record while it lies before the ending
// record and before the texts, the ending record itself (whose texts are
// record 0's); null past them or when the table is missing.
const CQuestDef* FindQuestDef(const uint8_t* table, int32_t bytes, int q);

// The load check of "t_quest". Logs once, naming the file, each part that
// cannot be used: a file too short for record 0 (refused: no fallback
// definition), records that run into their texts or the end of the file
// without the ending record (the quests past them have no definition), and
// each definition whose title lies outside the file or whose client or
// summary text does not end inside it (those texts read as empty). Answers
// whether the table is kept.
bool CheckQuestTable(const uint8_t* table, int32_t bytes);
