#include "support/sample_quests.h"

#include <cmath>

#include "game/main/cglobal.h"
#include "support/itc_writer.h"
#include "support/quest_table_writers.h"
#include "support/sample_canvas.h"
#include "support/sample_sheets.h"

namespace sample_quests {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kInkRgb = 0xF0F0F0;
constexpr int kMenuVisits = 4;

std::vector<QuestDefRow> Quests()
{
    QuestDefRow cat;
    cat.number = kLostCat;
    cat.kind = 1;
    cat.title = "Lost Cat";
    cat.client = "Mrs. Hale";
    cat.summary = "Her grey cat ran off\x01"
                  "left past the door,\x01"
                  "then down the field.\x01"
                  "Find it, then report\x01"
                  "to HQ.";
    cat.steps = {"Found the cat; it ran\x01"
                 "home to Mrs. Hale."};
    cat.salary = kLostCatSalary;
    cat.points = kLostCatPoints;
    QuestDefRow first;
    first.number = kFirstRequest;
    first.kind = 1;
    first.title = "First Request";
    first.client = "Headquarters";
    first.summary = "Talk to the villager\x01"
                    "up the field, then\x01"
                    "report back to HQ.";
    first.steps = {"Find the villager."};
    first.salary = kFirstRequestSalary;
    first.points = kFirstRequestPoints;
    return {cat, first};
}

// The cat's figure, seen from the side: a grey body on the frame's bottom
// edge, its head with two ears at the left, its tail raised at the right.
std::string CatFigure()
{
    constexpr int32_t kSide = 32;
    constexpr uint32_t kFur = kOpaque | kCatRgb;
    SampleCanvas figure(kSide, kSide);
    figure.Fill(9, 23, 23, 29, kFur);
    figure.Fill(10, 29, 12, 32, kFur);
    figure.Fill(20, 29, 22, 32, kFur);
    figure.Disc(9, 21, 4, kFur);
    figure.Fill(5, 15, 7, 18, kFur);
    figure.Fill(11, 15, 13, 18, kFur);
    figure.Fill(22, 15, 24, 24, kFur);
    figure.Fill(7, 20, 8, 21, kOpaque | 0x40A040);
    return figure.Itp();
}

// Chapter names 0-6, the two collections 7 and 8, the notebook notes
// 10-69 (none yet), the cover 70-74, the counters 75 and 76 and the
// guide lines 77-82.
std::vector<std::string> MemoTexts()
{
    std::vector<std::string> texts = {"Prologue",  "Chapter 1", "Chapter 2", "Chapter 3",
                                      "Chapter 4", "Chapter 5", "Finale",    "Clues",
                                      "Notes",     ""};
    texts.resize(70);
    const char* const tail[] = {"Detective Notebook",
                                "Varnel Branch",
                                "Rank",
                                "Bracer Guild",
                                "Keep it safe.",
                                "Requests done ",
                                "DP ",
                                "Take requests at",
                                "the terminal and",
                                "report them to",
                                "headquarters for",
                                "pay and DP.",
                                ""};
    for (const char* t : tail) {
        texts.emplace_back(t);
    }
    return texts;
}

std::string Face()
{
    SampleCanvas sheet(128, 128, kOpaque | kBackRgb);
    sheet.Disc(64, 56, 36, kOpaque | kFaceRgb);
    sheet.Fill(40, 96, 88, 128, kOpaque | kGridRgb);
    sheet.Text("HQ", 16, 52, 104, kInkRgb);
    return sheet.Itp();
}

std::string ScanLines()
{
    SampleCanvas sheet(128, 128, 0);
    for (int y = 0; y < 128; y += 4) {
        sheet.Fill(0, y, 128, y + 1, 0x40000000u | kInkRgb);
    }
    return sheet.Itp();
}

} // namespace

// The terminal's screen: a grid of 32-pixel squares over the whole screen.
// A full-screen picture's last 16 rows come from the turned columns at its
// right (the left half of the row from u 496 down to 480, the right half
// from 512 down to 496, v running along the row): there the grid's next
// line runs along the strip's top row (columns 495 and 511) and a closing
// line along the screen's bottom row (columns 480 and 496), so the two
// columns where the halves meet match, and the squares' columns run on
// down between them (the left half's at v = x, the right half's at
// v = x - 240).
SampleCanvas BackgroundSheet()
{
    SampleCanvas sheet(512, 256, kOpaque | kBackRgb);
    for (int x = 0; x < 480; x += 32) {
        sheet.Fill(x, 0, x + 1, 256, kOpaque | kGridRgb);
        const int32_t v = x < 240 ? x : x - 240;
        const int32_t u = x < 240 ? 480 : 496;
        sheet.Fill(u, v, u + 16, v + 1, kOpaque | kGridRgb);
    }
    for (int y = 0; y < 256; y += 32) {
        sheet.Fill(0, y, 480, y + 1, kOpaque | kGridRgb);
    }
    for (const int32_t u : {480, 495, 496, 511}) {
        sheet.Fill(u, 0, u + 1, 240, kOpaque | kGridRgb);
    }
    sheet.Text("HQ LINK", 16, 24, 232, kInkRgb);
    return sheet;
}

// The card over the whole screen: a frame round a cream sheet, its body
// from 8 pixels inside the screen's top and sides down to its bottom, so the
// stamp (48 x 48 from (400, 220)) lands on it. The rank title, which the
// card letters in white at its top right, stands on a dark plate.
// A full-screen picture's last 16 rows come from the two turned 16-texel
// columns at its right: the left half of the row from u 496 down to 480, the
// right half from 512 down to 496, v running along the row. A filtered read
// where the halves meet blends the left half's top row (column 495) with
// the right half's bottom row (column 496), so the two rows carry one
// pattern: the margin (v 0-8), the body, and a frame-coloured tab at the
// row's middle (v 232-240 of the left half, v 0-8 of the right half) that
// meets the right margin's pattern of the other half. Every column of the
// strip holds that pattern, so the card's bottom carries a 16 x 16 tab at
// its centre and no line of either half shows in the other's margin.
SampleCanvas ReportCardSheet()
{
    constexpr int32_t kSide = 8;
    constexpr int32_t kRowHalf = 240;
    SampleCanvas sheet(512, 256, kOpaque | kCardFrameRgb);
    sheet.Fill(kSide, kSide, 480 - kSide, 256, kOpaque | kCardRgb);
    sheet.Fill(480, kSide, 512, kRowHalf - kSide, kOpaque | kCardRgb);
    sheet.Text("REPORT", 16, 340, 16, kCardFrameRgb);
    sheet.Fill(kRankPlateLeft, kRankPlateTop, kRankPlateRight, kRankPlateBottom,
               kOpaque | kCardFrameRgb);
    // Under the plate the card counts its DP total up in the number's row:
    // its label left of the digits and a rule under both.
    sheet.Text("Total DP", kDPRowBottom - kDPRowTop, kRankPlateLeft + 4, kDPRowTop, kCardFrameRgb);
    sheet.Fill(kRankPlateLeft, kDPRowBottom, kRankPlateRight, kDPRowBottom + 1,
               kOpaque | kCardFrameRgb);
    return sheet;
}

namespace {

std::string ReportCard()
{
    return ReportCardSheet().Itp();
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    return {
        {"text/t_quest._dt", WriteQuestTable(Quests())},
        {"text/t_memo._dt", WriteMemoTable(MemoTexts())},
        {"etc/tm_back.itp", BackgroundSheet().Itp()},
        {"face/ka01910.itp", Face()},
        {"etc/tm_filt1.itp", ScanLines()},
        {"etc/tm_repo2.itp", ReportCard()},
        {std::string("chr/") + CGlobal::GetChrTexName(static_cast<int>(kCatChipId)) + ".itc",
         WriteRepeatingItc({CatFigure()})},
    };
}

void PaintStamp(SampleCanvas& frameSheet)
{
    // The screens' hint bar reads the cell's lower left (from texel row
    // sample_sheets::kHintBarTop): the ring stands in the rows above it.
    constexpr int32_t kCentreX = (kStampCell0 + kStampCell1) / 2;
    constexpr int32_t kRadius = (sample_sheets::kHintBarTop - kStampCell0) / 2 - 2;
    constexpr int32_t kCentreY = kStampCell0 + 2 + kRadius;
    frameSheet.Fill(kStampCell0, kStampCell0, kStampCell1 + 2, kStampCell1 + 2, 0);
    frameSheet.Disc(kCentreX, kCentreY, kRadius, kOpaque | kStampRgb);
    frameSheet.Disc(kCentreX, kCentreY, kRadius - 5, 0);
    frameSheet.Disc(kCentreX, kCentreY, kRadius - 10, kOpaque | kStampRgb);
    frameSheet.Disc(kCentreX, kCentreY, kRadius - 15, 0);
}

std::string TerminalFunction()
{
    // The menu's visits are written out one after another, every jump
    // forward: the pack tool walks every branch of a script, and a loop
    // back to the menu would give it endless paths. After the last visit
    // the terminal reports what is left and closes.
    std::string code = "terminal 1\nterminal 7\n";
    for (int k = 0; k < kMenuVisits; ++k) {
        const std::string n = std::to_string(k);
        const std::string next = "m" + std::to_string(k + 1);
        code += "m" + n + ":\nterminal 0\n";
        code += "switch [s69] 0:q" + n + " 1:r" + n + " done\n";
        code += "q" + n + ":\nquest_list 1 0 0xFFFF\ngoto " + next + "\n";
        code += "r" + n + ":\nterminal 2\ngoto " + next + "\n";
    }
    code += "m" + std::to_string(kMenuVisits) + ":\nterminal 3\n";
    code += "done:\nevent_end 0\nend\n";
    return code;
}

std::string FinishFirstRequest()
{
    return "if [{quest_test_flags " + std::to_string(kFirstRequest) + " 0x10} !] finished\n" +
           "quest_set_flags " + std::to_string(kFirstRequest) + " 0x10\nname2 255\ntext 255 \"" +
           kFirstRequestDone + "\"\nwait_text_key\nfinished:\n";
}

std::string CatTalk()
{
    const std::string cat = std::to_string(kLostCat);
    return "talk_begin 254\ntext 255 \"" + std::string(kCatFound) + "\"\nwait_text_key\n" +
           "quest_set_step " + cat + " 0\nquest_set_flags " + cat + " 0x10\ntext 255 \"" +
           kCatGoesHome + "\"\nwait_text_key\nchr_set_flags 254 0x80\ntalk_end 254\nend\n";
}

std::string CatInit()
{
    return "set_chr_work 254 51 [" + std::to_string(std::lround(kCatRadius * 1000.0f)) +
           "]\nif [{quest_test_flags " + std::to_string(kLostCat) +
           " 0x10}] stray\nchr_set_flags 254 0x80\nstray:\nend\n";
}

} // namespace sample_quests
