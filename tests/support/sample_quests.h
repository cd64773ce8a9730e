#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SampleCanvas;

// The quest terminal's files of the sample data: two requests in
// "text/t_quest._dt" (quest kLostCat "Lost Cat", quest kFirstRequest "First
// Request"), the notebook texts of "text/t_memo._dt", and the terminal's
// pictures: the video-link background, the contact's face, the scan lines
// and the report card (kCardRgb with a kCardFrameRgb frame and a red stamp
// cell). A look point on the sample field at (kTerminalX, kTerminalY) opens
// the terminal. The villager's talk finishes the first request; the lost
// cat, a grey cat (kCatRgb) in a chip of its own (kCatChipId) standing at
// (kCatX, kCatY), finishes the other when spoken to and runs home (it is
// hidden from then on). Each says so in a message that waits for a key.
namespace sample_quests {

constexpr float kTerminalX = 18.0f;
constexpr float kTerminalY = 4.0f;
constexpr float kLookRadius = 1.0f;
constexpr uint32_t kBackRgb = 0x10243C;
constexpr uint32_t kFaceRgb = 0xC89060;
constexpr uint32_t kCardRgb = 0xE8E0C8;
constexpr uint32_t kCardFrameRgb = 0x2C4C78;
// The terminal background's grid lines.
constexpr uint32_t kGridRgb = 0x2C5070;
// The report's stamp: a red ring stamp in the window sheet's square
// [kStampCell0, kStampCell1) of texels (the card draws that cell of its
// window texture), painted by PaintStamp.
constexpr uint32_t kStampRgb = 0xC02020;
constexpr int32_t kStampCell0 = 416;
constexpr int32_t kStampCell1 = 510;
// The dark plate behind the card's rank title (card texels, which are screen
// pixels once the card has slid in).
constexpr int32_t kRankPlateLeft = 330;
constexpr int32_t kRankPlateTop = 44;
constexpr int32_t kRankPlateRight = 470;
constexpr int32_t kRankPlateBottom = 68;
// The row under the plate where the card counts the DP total up: the
// digits from kDPDigitsLeft, the label "Total DP" left of them.
constexpr int32_t kDPRowTop = 68;
constexpr int32_t kDPRowBottom = 82;
constexpr int32_t kDPDigitsLeft = 424;
constexpr int kLostCat = 0;
constexpr int kFirstRequest = 1;
constexpr uint16_t kLostCatSalary = 100;
constexpr uint8_t kLostCatPoints = 5;
constexpr uint16_t kFirstRequestSalary = 200;
constexpr uint8_t kFirstRequestPoints = 10;
constexpr float kCatX = 2.0f;
constexpr float kCatY = -8.0f;
constexpr uint32_t kCatChipId = 0x126;
// The cat's body radius, which widens its talk reach to 2 x 0.5 +
// kCatRadius: the camera looks down the field, so a leader below the cat
// whose figure's head meets the cat's feet on the screen stands kCatTouchBelow
// below it, and is in reach.
constexpr float kCatRadius = 1.7f;
constexpr float kCatTouchBelow = 2.4f;
// The fur's texels: a blue green that the field's warm light (which adds
// much red, less green and little blue) shows as a plain light grey.
constexpr uint32_t kCatRgb = 0x0B628C;
constexpr const char* kFirstRequestDone = "First Request done: report it\x01"
                                          "to HQ at the quest terminal.\x02";
constexpr const char* kCatFound = "A grey cat with a collar:\x01"
                                  "it is Mrs. Hale's lost cat!\x02";
constexpr const char* kCatGoesHome = "The cat runs off home.\x01"
                                     "Report the Lost Cat to HQ\x01"
                                     "at the quest terminal.\x02";

std::vector<std::pair<std::string, std::string>> Files();
// The terminal's background picture, "etc/tm_back.itp".
SampleCanvas BackgroundSheet();
// The report card's picture, "etc/tm_repo2.itp".
SampleCanvas ReportCardSheet();
// Paints the report's stamp into the window sheet.
void PaintStamp(SampleCanvas& frameSheet);
// The look point's script: the terminal's screen and its opening, then the
// main menu until the player leaves: "Check Requests" shows both quests,
// "Report to HQ" reports what is done. After four choices that do not
// leave, the terminal reports what is left and closes.
std::string TerminalFunction();
// What the villager's talk adds: the first request is done, and a message
// says so the first time.
std::string FinishFirstRequest();
// The cat's talk (the lost cat is found, reported as done, and runs home)
// and its init (its radius kCatRadius; a cat already found stays hidden),
// for the scenario assembler.
std::string CatTalk();
std::string CatInit();

} // namespace sample_quests
