#pragma once

#include <cstdint>
#include <string>

#include "game/main/savedata/cssavedata.h"

// Save files written from the record tables, byte offset by byte offset,
// without the game's record structures: what a saved game, the system data,
// a slot's info.txt and last.txt hold.

// What a game record takes from outside the save data.
struct GameRecordExtras {
    uint32_t playSeconds = 0;
    uint32_t timeOfDay = 0;
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    const uint8_t* noteBlock = nullptr; // 16,384 bytes; null: zeros
    uint8_t marker = 0;
    uint8_t recordBits[8] = {};
};

// The 155,616-byte game record of `save`: its first `save.m_ChrWorkNum`
// character slots from the works, the rest zero.
std::string WriteGameRecord(const CSSaveData& save, const GameRecordExtras& extras);

struct SystemRecordValues {
    uint16_t option = 0;
    uint8_t bgmLevel = 0;
    uint8_t seStep = 0;
    uint8_t recordBits[8] = {};
    uint32_t status = 0;
    uint32_t extraBought = 0;
    int32_t extraMedals = 0;
    int32_t bestChapter = 0;
};
// The 1,284-byte system record.
std::string WriteSystemRecord(const SystemRecordValues& values);

// The record followed by its two check words.
std::string WithCheckWords(const std::string& record);

// info.txt from CP932 texts, each cut to its field.
std::string WriteInfoText(const std::string& title, const std::string& subTitle,
                          const std::string& detail, const std::string& date);
// last.txt: "%04d%04d" and '1' or '0'.
std::string WriteLastText(int ordinary, int clear, bool clearLast);
