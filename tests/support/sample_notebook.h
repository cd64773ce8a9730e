#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/main/notebook/cmonsnoteentry.h"
#include "support/sample_canvas.h"

// The notebooks' files of the sample data: the book "etc/c_note.itp" (a
// brown cover with two cream pages), the piece sheet "etc/c_note_i.itp"
// (banners, plates, frame and bar pieces, the hand), two monsters in
// "text/t_mons._dt" and "monsnote/monsnote.dt2" with their pictures, and
// the two fish of "text/t_fish._dt" (support/sample_fishing.h) with their
// pictures. The second monster is the sample battle's slime: its id names
// the actor data file "battle/dat/ms00002.dat" (the id's low 20 bits), and
// its record gives the level, maximum HP and experience that file holds.
namespace sample_notebook {

constexpr uint32_t kBookRgb = 0x6A4028;
constexpr uint32_t kPageRgb = 0xF0E6C8;
// The panels' body (also the battle record's strips), their frame's
// brown, and the light band that ends the vertical bar's pieces, between
// the panels' body and the page.
constexpr uint32_t kPanelRgb = 0xD8C8A0;
constexpr uint32_t kFrameRgb = 0x8C6840;
constexpr uint32_t kBandRgb = 0xE6D8B6;
// The vertical bar (texels 0-48 x 176-192, three 16-texel pieces side by
// side): a rule in the frame's brown down texel columns kRuleX0 to kRuleX1
// of each piece on the panels' body, so that it divides a panel's columns
// with a line as thick as the panel's frame.
constexpr int32_t kRuleX0 = 6;
constexpr int32_t kRuleX1 = 10;
// The panels' frame pieces leave their last kPanelFootRows texel rows
// clear: a panel's frame ends that far above the bottom it is drawn to.
constexpr int32_t kPanelFootRows = 6;
// The battle record's strips: texels 48 x 16 from (kRecordStripU,
// kRecordStripV) of the piece sheet.
constexpr int32_t kRecordStripU = 128;
constexpr int32_t kRecordStripV = 96;
constexpr uint32_t kMonsterRgb = 0x3C8C50;
// The fish pictures' colours, by fish number: the carp's gold and the
// trout's blue.
constexpr uint32_t kFishRgb[2] = {0xC89038, 0x3C64B4};
constexpr uint32_t kFirstMonster = 0x30000001;
constexpr uint32_t kSecondMonster = 0x30000002;
constexpr uint16_t kSlimeLevel = 3;
constexpr uint32_t kSlimeMaxHp = 120;
// What a defeated slime gives each member of its level: the two slimes of
// the first battle together take a new game's party (level 3) past the
// 310 points of its next level.
constexpr uint16_t kSlimeExp = 160;

// What a game that fought the slime four times has recorded of it, the
// sample save of the end-to-end tests: its HP, level and experience.
constexpr uint32_t kRecordedMonster = kSecondMonster;
constexpr uint8_t kRecordedHits = 4;
constexpr uint8_t kRecordedInfo = kMonsInfoHp | kMonsInfoLevel | kMonsInfoExp;
// Writes that record into the first entry of the running game's monster
// notebook (the new game records no monster).
void RecordSampleMonster();

// The open book (512 x 256 texels, drawn at (6, 15)): a brown cover round
// two cream pages, the left one from texel kBookPageX0 across.
constexpr int32_t kBookPageX0 = 2;
SampleCanvas BookSheet();

// The piece sheet; its banner rows of 112 x 32 texels at the top left, in
// the notebooks' banner row order (fishing, monsters, police, cooking),
// each carry the notebook's title in kBannerInkRgb.
constexpr int kBannerRows = 4;
constexpr const char* kBannerTitles[kBannerRows] = {"Fishing", "Monsters", "Police", "Cooking"};
constexpr uint32_t kBannerInkRgb = 0xF0E0C0;
// The monster tab's left end and the hand's pointer in the piece sheet: the
// tab from texel kMonsterTabX0, fading in up to kMonsterTabOpaqueX; the
// pointer a triangle kPointerRows tall from (kPointerX0, kPointerY0),
// pointing right, below the tab's name.
constexpr int32_t kMonsterTabX0 = 12;
constexpr int32_t kMonsterTabOpaqueX = 21;
constexpr int32_t kPointerX0 = 19;
constexpr int32_t kPointerY0 = 148;
constexpr int32_t kPointerRows = 12;
SampleCanvas PieceSheet();

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_notebook
