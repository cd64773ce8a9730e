/*
 * Holds the pages of the battle tutorial as constant tables and turns their texts into strings
 * with colour codes. A page is a flat list of elements, grouped into steps by their first number,
 * and a Next element names the step to go to. FindTutorialPage finds a page by its bit, and the
 * texts its Show elements point to are written out by FormatTutorialText, which replaces each word
 * mark with the next of the text's words. The tables have static storage, so pointers into them
 * stay valid for the whole run, and neither function keeps any state.
 */
#include "game/main/battle/tutorial_pages.h"

#include <cstring>
#include <iterator>

namespace {

using Op = TutorialOp;

// Written as a raw byte in front of each marked word, followed by one of the two colour numbers
// below as a second raw byte.
constexpr uint8_t kColourCode = 7;
constexpr uint8_t kTitleColour = 1;
constexpr uint8_t kKeywordColour = 3;
// This is not handed to printf. FormatTutorialText looks for these ten characters literally, so a
// text has to spell the mark exactly like this or it is copied out as it stands.
constexpr char kWordMark[] = "%c%c%s%c%c";
constexpr char kNormalColour[] = "#0C";

// Page 0x1, the AT bar.
constexpr TutorialText kAtBar = {
    "%c%c%s%c%c\nIt's the bar that shows the action turn.\nActions start from the top",
    true,
    {"AT (Action Time) Bar:"}};
// Shows the pattern of the pages: step 0 leads to a step that shows a text, then come a Key step
// and a Closed step. The first argument of a Hint is the number CloseHint uses later, so hint 1
// opened in step 1 is the one closed in step 2.
constexpr TutorialElement kPageAtBar[] = {
    {0, Op::Cue},
    {0, Op::Next, {1}},
    {1, Op::PointerWait},
    {1, Op::Hint, {1, 7, 6, 20, 190, 0}},
    {1, Op::Show, {}, &kAtBar},
    {1, Op::Next, {2}},
    {2, Op::Key},
    {2, Op::CloseHint, {1}},
    {2, Op::Next, {3}},
    {3, Op::Closed},
    {3, Op::End},
};

// Page 0x2, attacking.
constexpr TutorialText kAttack = {"%c%c%s%c%c\nAttack the enemy.",
                                  true,
                                  {"\x81\x40"
                                   "Attack:"}};
// Without a word mark the text is copied unchanged, the `titled` flag has no effect and the word
// list can stay empty.
constexpr TutorialText kAttackRange = {
    "The range indicated is the distance your attack will reach.\nWhen you select a target inside "
    "this range\nyou will move and attack it",
    false,
    {}};
// The three spaces that open the second line leave room for the icon of step 30, so the wording
// and the icon's position have to change together.
constexpr TutorialText kAttackOutOfRange = {
    "When you move the cursor and\n   is displayed the target is out of\nrange. Selecting it will "
    "move closer\nbut will not attack.",
    false,
    {}};
// Three rounds of text, Key and Closed, at 10, 20 and 30. The numbers have gaps, so order comes
// from the Next elements and each target has to exist as a step. An icon's four fractions match
// its size: 1/8 of the sheet for 32 pixels and 1/16 for 16, which is a 256-pixel sheet drawn at
// its own scale.
constexpr TutorialElement kPageAttack[] = {
    {0, Op::Cue},
    {0, Op::Next, {10}},
    {10, Op::PointerWait},
    {10, Op::RingWait},
    {10, Op::Show, {}, &kAttack},
    {10, Op::Icon, {kSheetRing, 0, 0, 32, 32}, nullptr, {0.875f, 0.0f, 1.0f, 0.125f}},
    {10, Op::Next, {11}},
    {11, Op::Key},
    {11, Op::Next, {12}},
    {12, Op::Closed},
    {12, Op::Next, {20}},
    {20, Op::Show, {}, &kAttackRange},
    {20, Op::Next, {21}},
    {21, Op::Key},
    {21, Op::Next, {22}},
    {22, Op::Closed},
    {22, Op::Next, {30}},
    {30, Op::Show, {}, &kAttackOutOfRange},
    {30, Op::Icon, {kSheetBattle, 20, 34, 16, 16}, nullptr, {0.0f, 0.25f, 0.0625f, 0.3125f}},
    {30, Op::Next, {31}},
    {31, Op::Key},
    {31, Op::Next, {32}},
    {32, Op::Closed},
    {32, Op::Next, {40}},
    {40, Op::End},
};

// Page 0x4, AT bonuses.
constexpr TutorialText kAtBonus = {
    "%c%c%s%c%c\nAn icon indicating the turn action bonus.\nWhen there are these icons you receive "
    "all\nsort of bonuses when the turn actions come.",
    true,
    {"AT BONUS (Action Time Bonus):"}};
// Its second sentence starts a line of its own after the icons' line, as
// the other pages' tab-led lines do: on one line the text is wider than the
// screen. The icons stand in the runs of spaces, each followed by the colon
// of its word: three spaces before the HP recovery's, five before the
// Vyrite bonus's.
constexpr TutorialText kAtBonusIcons = {
    "   :HP Heal,     :bonus Vyrite and so on.\n\t\t\t\t\t\tEach icon has a special effect.",
    false,
    {}};
// Hint 1 opens in step 10 and closes only in step 21, so it stays up through both texts. The icons
// of step 20 share y = 17 and differ in x, 24 and 122, to meet the two gaps in the first line.
constexpr TutorialElement kPageAtBonus[] = {
    {0, Op::Cue},
    {0, Op::Next, {10}},
    {10, Op::PointerWait},
    {10, Op::Hint, {1, 32, 10, 12, 190, 0}},
    {10, Op::Show, {}, &kAtBonus},
    {10, Op::Next, {11}},
    {11, Op::Key},
    {11, Op::Next, {12}},
    {12, Op::Closed},
    {12, Op::Next, {20}},
    {20, Op::Show, {}, &kAtBonusIcons},
    {20, Op::Icon, {kSheetBattle, 24, 17, 16, 16}, nullptr, {0.0f, 0.5625f, 0.0625f, 0.625f}},
    {20, Op::Icon, {kSheetBattle, 122, 17, 16, 16}, nullptr, {0.375f, 0.5625f, 0.4375f, 0.625f}},
    {20, Op::Next, {21}},
    {21, Op::Key},
    {21, Op::CloseHint, {1}},
    {21, Op::Next, {22}},
    {22, Op::Closed},
    {22, Op::Next, {30}},
    {30, Op::End},
};

// Page 0x8, arts.
constexpr TutorialText kArts = {"%c%c%s%c%c\nArts are effective against enemies who are hard\nto "
                                "hit with weapons or whom attacks are weak.",
                                true,
                                {"  Arts:"}};
// Not titled, so both words take the keyword colour, the first one included. The words fill the
// marks in order: Arts, then EP.
constexpr TutorialText kArtsCost = {
    "%c%c%s%c%c until activation it takes time (activation time).\nAlso, %c%c%s%c%c is consumed.",
    false,
    {"Arts", "EP"}};
constexpr TutorialText kArtsElements = {"%c%c%s%c%chave%c%c%s%c%c\n\t\t\t\t\t\t\t\tAfter making "
                                        "sure, let's use the effective\nattribute against enemies!",
                                        false,
                                        {"Arts", "Attribs"}};
// The hint opens together with the cost text in step 20 and closes in step 21, so it accompanies
// that text and not the one on the elements after it.
constexpr TutorialElement kPageArts[] = {
    {0, Op::Cue},
    {0, Op::Next, {10}},
    {10, Op::PointerWait},
    {10, Op::Show, {}, &kArts},
    {10, Op::Icon, {kSheetRing, 0, 0, 32, 32}, nullptr, {0.875f, 0.625f, 1.0f, 0.75f}},
    {10, Op::Next, {11}},
    {11, Op::Key},
    {11, Op::CloseHint, {1}},
    {11, Op::Next, {12}},
    {12, Op::Closed},
    {12, Op::Next, {20}},
    {20, Op::Hint, {1, 50, 239, 380, 12, 0}},
    {20, Op::Show, {}, &kArtsCost},
    {20, Op::Next, {21}},
    {21, Op::Key},
    {21, Op::CloseHint, {1}},
    {21, Op::CloseHint, {2}},
    {21, Op::Next, {22}},
    {22, Op::Closed},
    {22, Op::Next, {30}},
    {30, Op::Show, {}, &kArtsElements},
    {30, Op::Next, {31}},
    {31, Op::Key},
    {31, Op::Next, {32}},
    {32, Op::Closed},
    {32, Op::Next, {40}},
    {40, Op::End},
};

// Page 0x10, crafts.
constexpr TutorialText kCrafts = {"%c%c%s%c%c\nCrafts are abilities specific to each "
                                  "character.\nThey have various effect (not just attacks).",
                                  true,
                                  {"  Craft:"}};
// Each mark takes the next entry of the list, so CP has to be listed twice. The plural s stands
// after the first mark and so outside the coloured word.
constexpr TutorialText kCraftsCost = {
    "When you use %c%c%s%c%cs, %c%c%s%c%c is consumed\nDuring combat %c%c%s%c%c accumulates little "
    "by\nlittle when attacking and taking damage.",
    false,
    {"Craft", "CP", "CP"}};
// Has the shape of the arts page without a third text: the ring icon goes with the first text in
// step 10, and the hint with the cost text in step 20.
constexpr TutorialElement kPageCrafts[] = {
    {0, Op::Cue},
    {0, Op::Next, {10}},
    {10, Op::PointerWait},
    {10, Op::Show, {}, &kCrafts},
    {10, Op::Icon, {kSheetRing, 0, 0, 32, 32}, nullptr, {0.875f, 0.125f, 1.0f, 0.25f}},
    {10, Op::Next, {11}},
    {11, Op::Key},
    {11, Op::CloseHint, {1}},
    {11, Op::Next, {12}},
    {12, Op::Closed},
    {12, Op::Next, {20}},
    {20, Op::Hint, {1, 50, 252, 380, 12, 0}},
    {20, Op::Show, {}, &kCraftsCost},
    {20, Op::Next, {21}},
    {21, Op::Key},
    {21, Op::CloseHint, {1}},
    {21, Op::CloseHint, {2}},
    {21, Op::Next, {22}},
    {22, Op::Closed},
    {22, Op::Next, {30}},
    {30, Op::End},
};

// Page 0x20, S-Breaks: left only when an S-Break is performed, or when no
// member is left who could perform one.
constexpr TutorialText kSBreak = {"%c%c%s%c%c\nWhen %c%c%s%c%c goes over 100, %c%c%s%c%c\ncan be "
                                  "used ignoring the AT Bar (Action Time). This is %c%c%s%c%c.",
                                  true,
                                  {"\x81\x40S-Break:", "CP", "S-Craft:", "S-Break"}};
// The two marks take S-Break and S-Craft: in that order; a translation that swaps them in the
// sentence has to swap the list as well.
constexpr TutorialText kSBreakCraft = {"Confirm or change the %c%c%s%c%c that activates\nas "
                                       "%c%c%s%c%c under [STATUS] in the camp menu.",
                                       false,
                                       {"S-Break", "S-Craft:"}};
// The gaps on either side of the plus sign are for the button icons at x = 12 and 48, and the one
// in the third line is for the ring icons at x = 140.
constexpr TutorialText kSBreakButtons = {
    "  +    activates the corresponding\ncharacter's S-Break\n\x81\xA6\x81\x40While it becimes  "
    "the Break\nmark, you cannot activate the S-Break.",
    false,
    {}};
// The button icons belong to the second line here, so step 40 puts them at y = 34, where step 30
// has them at 16 for a first line.
constexpr TutorialText kSBreakNow = {"So, let's activate %c%c%s%c%c for real!\n  \x81\x7B\x81\x40  "
                                     "activates it.\nAfter activating, it cannot be canceled.",
                                     false,
                                     {"S-Break"}};
// The sheet areas of the two button pictures, kept here because steps 30 and 40 both draw them at
// different heights. Each spans 1/16 of the sheet both ways, 0.375 - 0.3125 = 0.0625, to go with a
// 16-pixel icon.
constexpr float kButtonA[] = {0.3125f, 0.625f, 0.375f, 0.6875f};
constexpr float kButtonB[] = {0.6875f, 0.625f, 0.75f, 0.6875f};
// BlockSBreak in step 5 comes before the first text and AllowSBreak only in step 50, so the
// explanation is read with S-Breaks blocked. Steps 50 and 51 name each other, so their Next
// elements alone never leave the pair. Steps 60 and 61 both lead to the End in 70, yet no Next in
// the table names them; keep their numbers when others are changed. Where two ring icons share a
// position, as in steps 10 and 30, their order in the table matters.
constexpr TutorialElement kPageSBreak[] = {
    {0, Op::Cue},
    {0, Op::Next, {5}},
    {5, Op::PointerWait},
    {5, Op::Hint, {1, 50, 252, 380, 12, 0}},
    {5, Op::BlockSBreak},
    {5, Op::Next, {10}},
    {10, Op::Show, {}, &kSBreak},
    {10, Op::Icon, {kSheetRing, 0, 0, 32, 32}, nullptr, {0.125f, 0.625f, 0.25f, 0.75f}},
    {10, Op::Icon, {kSheetRing, 0, 0, 32, 32}, nullptr, {0.25f, 0.625f, 0.375f, 0.75f}},
    {10, Op::Next, {12}},
    {12, Op::Key},
    {12, Op::CloseHint, {1}},
    {12, Op::CloseHint, {2}},
    {12, Op::Next, {13}},
    {13, Op::Closed},
    {13, Op::Next, {20}},
    {20, Op::CloseHint, {1}},
    {20, Op::Show, {}, &kSBreakCraft},
    {20, Op::Next, {21}},
    {21, Op::Key},
    {21, Op::Next, {22}},
    {22, Op::Closed},
    {22, Op::Next, {30}},
    {30, Op::Hint, {1, 58, 212, 28, 28, 1}},
    {30, Op::Hint, {2, 178, 212, 28, 28, 1}},
    {30, Op::Show, {}, &kSBreakButtons},
    {30,
     Op::Icon,
     {kSheetIcon, 12, 16, 16, 16},
     nullptr,
     {kButtonA[0], kButtonA[1], kButtonA[2], kButtonA[3]}},
    {30,
     Op::Icon,
     {kSheetIcon, 48, 16, 16, 16},
     nullptr,
     {kButtonB[0], kButtonB[1], kButtonB[2], kButtonB[3]}},
    {30, Op::Icon, {kSheetRing, 140, 44, 32, 32}, nullptr, {0.25f, 0.625f, 0.375f, 0.75f}},
    {30, Op::Icon, {kSheetRing, 140, 44, 32, 32}, nullptr, {0.0f, 0.625f, 0.125f, 0.75f}},
    {30, Op::Next, {31}},
    {31, Op::Key},
    {31, Op::Next, {32}},
    {32, Op::Closed},
    {32, Op::Next, {40}},
    {40, Op::Show, {}, &kSBreakNow},
    {40,
     Op::Icon,
     {kSheetIcon, 12, 34, 16, 16},
     nullptr,
     {kButtonA[0], kButtonA[1], kButtonA[2], kButtonA[3]}},
    {40,
     Op::Icon,
     {kSheetIcon, 48, 34, 16, 16},
     nullptr,
     {kButtonB[0], kButtonB[1], kButtonB[2], kButtonB[3]}},
    {40, Op::Next, {50}},
    {50, Op::Key},
    {50, Op::HelpBar, {4}},
    {50, Op::AllowSBreak},
    {50, Op::Next, {51}},
    {51, Op::SBreakWait},
    {51, Op::Next, {50}},
    {60, Op::Next, {70}},
    {61, Op::Next, {70}},
    {70, Op::End},
};

// Page 0x40, protecting the NPC.
constexpr TutorialText kNpc = {"#5CProtect the NPC!", false, {}};
// The colour code is written into the text itself here, not through a word mark, so
// FormatTutorialText copies it like any other characters.
constexpr TutorialText kNpcDown = {"#5CIf the NPC's HP becomes zero, it is Game Over.", false, {}};
// Two elements stand on each row; the order of the table runs from left to right and then down.
constexpr TutorialElement kPageNpc[] = {
    {0, Op::Cue},          {0, Op::Next, {10}},
    {10, Op::PointerWait}, {10, Op::Show, {}, &kNpc},
    {10, Op::Next, {11}},  {11, Op::Key},
    {11, Op::Next, {12}},  {12, Op::Closed},
    {12, Op::Next, {20}},  {20, Op::Show, {}, &kNpcDown},
    {20, Op::Next, {21}},  {21, Op::Key},
    {21, Op::Next, {22}},  {22, Op::Closed},
    {22, Op::Next, {30}},  {30, Op::End},
};

// Page 0x80, combination crafts; it ends with its last report still
// closing.
constexpr TutorialText kCombine = {
    "%c%c%s%c%c\n\t\t\t\t\t\t\t\tsome crafts are %c%c%s%c%c\n\t\t\t\t\t\t\t\tpowerful moves "
    "unleashed with two characters.",
    true,
    {"Combine Craft:", "Combine Craft:"}};
// Has no mark and no title: it continues the first text, which already carries the heading.
constexpr TutorialText kCombineRange = {
    "It can attack a target within range\nof either of the two characters.", false, {}};
// Step 11 goes straight to the second text in step 12 with no Closed step between, unlike the
// pages that wait after each report. Step 13 likewise holds both the Key and the End.
constexpr TutorialElement kPageCombine[] = {
    {0, Op::Cue},
    {0, Op::Next, {10}},
    {10, Op::PointerWait},
    {10, Op::Show, {}, &kCombine},
    {10, Op::Next, {11}},
    {11, Op::Key},
    {11, Op::CloseHint, {1}},
    {11, Op::Next, {12}},
    {12, Op::Show, {}, &kCombineRange},
    {12, Op::Next, {13}},
    {13, Op::Key},
    {13, Op::CloseHint, {1}},
    {13, Op::End},
};

// Page 0x100, the team rush.
constexpr TutorialText kTeamRush = {
    "%c%c%s%c%c\n\t\t\t\t\t\t\t\t\tTEAMRUSH is a bonus attack with all the "
    "party.\n\t\t\t\t\t\t\t\t\tIf you cancel it you can perform normal actions.",
    true,
    {"\x81\x40 All out attack (TEAMRUSH):"}};
// A page with a single text. End stands in the same step as Closed and after it, so no further
// Next is needed to reach it.
constexpr TutorialElement kPageTeamRush[] = {
    {0, Op::Cue},
    {0, Op::Next, {10}},
    {10, Op::PointerWait},
    {10, Op::Show, {}, &kTeamRush},
    {10, Op::Icon, {kSheetBattle, 16, 16, 16, 16}, nullptr, {0.8125f, 0.5625f, 0.875f, 0.625f}},
    {10, Op::Next, {11}},
    {11, Op::Key},
    {11, Op::Next, {12}},
    {12, Op::Closed},
    {12, Op::End},
};

// Page 0x200, retreating.
constexpr TutorialText kRetreat = {
    "%c%c%s%c%c\nRetreat success rate increases\nwith number of attempts.", true, {"  Retreat:"}};
// Built like the team rush page, but its icon is a 32-pixel one from the ring sheet, not a
// 16-pixel one from the battle sheet.
constexpr TutorialElement kPageRetreat[] = {
    {0, Op::Cue},
    {0, Op::Next, {10}},
    {10, Op::PointerWait},
    {10, Op::Show, {}, &kRetreat},
    {10, Op::Icon, {kSheetRing, 0, 0, 32, 32}, nullptr, {0.875f, 0.375f, 1.0f, 0.5f}},
    {10, Op::Next, {11}},
    {11, Op::Key},
    {11, Op::Next, {12}},
    {12, Op::Closed},
    {12, Op::End},
};

// Page 0x400, counter-attacks.
constexpr TutorialText kCounter = {
    "%c%c%s%c%c\nWhen an attack misses and you are in\nrange, a counter attack activates.",
    true,
    {"Counter:"}};
// The shortest course through a page: one text without hint or icon, then Key, Closed and End. The
// rows hold several elements each and read from left to right.
constexpr TutorialElement kPageCounter[] = {
    {0, Op::Cue},         {0, Op::Next, {10}}, {10, Op::PointerWait}, {10, Op::Show, {}, &kCounter},
    {10, Op::Next, {11}}, {11, Op::Key},       {11, Op::Next, {12}},  {12, Op::Closed},
    {12, Op::End},
};

// Each page has a bit of its own, from 0x1 up to 0x400. The element lists differ in length, so
// each entry carries its count, and std::size has to name the same array as the pointer beside it.
// A page that is not entered here cannot be found.
constexpr TutorialPage kPages[] = {
    {0x1, kPageAtBar, std::size(kPageAtBar)},
    {0x2, kPageAttack, std::size(kPageAttack)},
    {0x4, kPageAtBonus, std::size(kPageAtBonus)},
    {0x8, kPageArts, std::size(kPageArts)},
    {0x10, kPageCrafts, std::size(kPageCrafts)},
    {0x20, kPageSBreak, std::size(kPageSBreak)},
    {0x40, kPageNpc, std::size(kPageNpc)},
    {0x80, kPageCombine, std::size(kPageCombine)},
    {0x100, kPageTeamRush, std::size(kPageTeamRush)},
    {0x200, kPageRetreat, std::size(kPageRetreat)},
    {0x400, kPageCounter, std::size(kPageCounter)},
};

} // namespace

// Defined outside the unnamed namespace because it belongs to no page's element list. A const
// object at namespace scope is local to its source file unless it has been declared extern, so the
// header's declaration has to stay.
const TutorialText kTutorialSBreakReminder = {
    "  \x81\x7B\x81\x40 :Let's activate %c%c%s%c%c!", false, {"S-Break"}};

// Compares the whole value and does not test bits, so a combination such as 0x3 finds nothing,
// just like 0 or an unknown bit; the caller has to pass one page at a time and be ready for null.
const TutorialPage* FindTutorialPage(uint16_t page)
{
    // The loop variable has to be a reference: the address returned is then that of the table
    // entry and not of a copy that ends with the loop.
    for (const TutorialPage& p : kPages) {
        if (p.page == page) {
            return &p;
        }
    }
    return nullptr;
}

// Copies the format to `out`, putting a coloured word in place of each mark. For a titled text
// "%c%c%s%c%c\nGo" with the word "Arts:" the result is byte 7, byte 1, "Arts:", "#0C", a line
// break and "Go". A result that does not fit is cut, and it is terminated either way.
void FormatTutorialText(const TutorialText& text, char* out, size_t size)
{
    // With no room even for the terminator, nothing may be written, and `out` is left untouched.
    if (size == 0) {
        return;
    }
    size_t n = 0;
    auto put = [&](char c) {
        // Keeps the last byte free for the terminator: with a size of 4, three characters are
        // stored and later ones are dropped. The test adds to n because size - 1 would wrap for a
        // size of 0.
        if (n + 1 < size) {
            out[n++] = c;
        }
    };
    auto putText = [&](const char* s) {
        // Null counts as an empty string, which the missing-word case below relies on.
        for (; s != nullptr && *s != '\0'; ++s) {
            put(*s);
        }
    };
    const size_t markLength = std::strlen(kWordMark);
    size_t word = 0;
    for (const char* p = text.format; *p != '\0';) {
        // strncmp stops at the end of the format, so fewer than ten remaining characters are not
        // read past. A lone percent sign or part of a mark does not match and is copied as plain
        // text.
        if (std::strncmp(p, kWordMark, markLength) != 0) {
            put(*p++);
            continue;
        }
        p += markLength;
        // Only the first word of a titled text is its heading; later words, and all words of an
        // untitled text, take the keyword colour.
        const bool title = text.titled && word == 0;
        put(static_cast<char>(kColourCode));
        put(static_cast<char>(title ? kTitleColour : kKeywordColour));
        // If the format has more marks than the list has room for, the index check passes null
        // instead of reading beyond the array: the colour codes are still written, with no word
        // between them.
        putText(word < std::size(text.words) ? text.words[word] : nullptr);
        putText(kNormalColour);
        // Counted for each mark, including one whose word was missing, so the following marks keep
        // their own places in the list.
        ++word;
    }
    // The writer above never lets n pass size - 1, so the terminator always falls inside the
    // buffer, even after a cut.
    out[n] = '\0';
}
