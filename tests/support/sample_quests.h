#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The quest terminal's files of the sample data: two requests in
// "text/t_quest._dt" (quest 0 "Lost Cat", quest 1 "First Request"), the
// notebook texts of "text/t_memo._dt", and the terminal's pictures: the
// video-link background, the contact's face, the scan lines and the report
// card (kCardRgb with a kCardFrameRgb frame and a red stamp cell). A look
// point on the sample field at (kTerminalX, kTerminalY) opens the
// terminal; the villager's talk marks quest 1 done.
namespace sample_quests {

constexpr float kTerminalX = 18.0f;
constexpr float kTerminalY = 4.0f;
constexpr float kLookRadius = 1.0f;
constexpr uint32_t kBackRgb = 0x10243C;
constexpr uint32_t kFaceRgb = 0xC89060;
constexpr uint32_t kCardRgb = 0xE8E0C8;
constexpr uint32_t kCardFrameRgb = 0x2C4C78;
constexpr int kFirstRequest = 1;
constexpr uint16_t kLostCatSalary = 100;
constexpr uint8_t kLostCatPoints = 5;
constexpr uint16_t kFirstRequestSalary = 200;
constexpr uint8_t kFirstRequestPoints = 10;

std::vector<std::pair<std::string, std::string>> Files();
// The look point's script: the terminal's screen and its opening, then the
// main menu until the player leaves: "Check Requests" shows both quests,
// "Report to HQ" reports what is done. After four choices that do not
// leave, the terminal reports what is left and closes.
std::string TerminalFunction();
// What the villager's talk adds: quest 1 is done.
std::string FinishFirstRequest();

} // namespace sample_quests
