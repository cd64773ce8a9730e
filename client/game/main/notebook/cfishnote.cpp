/*
 * Runs the fishing notebook: it loads the fish table, lists caught fish before unknown ones, and
 * steps a small state machine for sliding in, browsing and changing the picture. BuildWindows,
 * SetupWindows, LoadFishTable, BuildFishList, Run and Release are meant to be called in that
 * order, since each uses what the one before set up. Update stores the cursor's line and fish in
 * m_nLastEntry and m_nSelectedFish, which the right page reads when it draws. BuildFishRecordLines
 * turns a save record into that page's text.
 */
#include "game/main/notebook/cfishnote.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/item_records.h"
#include "game/main/whole_file.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int kSoundCancel = 2;
constexpr int kSoundPage = 18;
constexpr int kLeftLines = 10;
constexpr int kInfoPages = 2;
// "？？？？？" in the game's code page.
constexpr char kUnknownFish[] = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48";
// Baits are the items 350 to 398, one flag bit each counted from 350: item 360 is bit 10, which is
// bit 2 of byte 1.
constexpr uint16_t kFirstBait = 350;
constexpr uint16_t kLastBait = 398;
constexpr uint16_t kFirstVyrite = 990;
constexpr uint16_t kAllVyrite = 997;
// Indexed by item number minus kFirstVyrite, so 990 gives "Earth" and 997 "All Attribs"; the order
// must follow the item numbers.
constexpr const char* kElementWords[8] = {"Earth", "Water", "Fire",   "Wind",
                                          "Time",  "Space", "Mirage", "All Attribs"};

void Sound(int n)
{
    g_pGlobal->m_Se.SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

const char* ItemName(uint16_t item)
{
    const char* name = g_pGlobal->m_ItemProc.GetItemName(item);
    return name != nullptr ? name : "";
}

// The sort byte of an item's record (byte 9 of the 28-byte record).
int SortByte(uint16_t item)
{
    const ItemData* data = g_pGlobal->m_ItemProc.GetItemData(item);
    // An item without data sorts as 0, ahead of items with a higher sort byte.
    return data != nullptr ? data->level : 0;
}

} // namespace

// Formats one fish's save record into fixed text lines. Entries that are empty or can't be
// resolved are left out, so the counts tell how many lines of each array are filled.
stFishRecordLines BuildFishRecordLines(const CFishTable& table, int fish, const CPlayStats& record)
{
    stFishRecordLines lines{};
    std::snprintf(lines.biggest, sizeof(lines.biggest), "%3d", record.m_wLargest);
    std::snprintf(lines.caught, sizeof(lines.caught), "%3d", record.GetTotal());
    for (uint8_t spot : record.m_abLast) {
        // Spot 0 is an empty entry and is not looked up; a spot without a town is dropped too, so
        // the remaining names close up.
        const int town = spot != 0 ? table.SpotTown(spot) : -1;
        if (town < 0) {
            continue;
        }
        const char* name = g_pGlobal->m_ItemProc.GetTownName(town);
        std::snprintf(lines.spots[lines.spotCount++], stFishRecordLines::kText, "%s",
                      name != nullptr ? name : "");
    }
    // Stops at four baits, the size of the array, so the lowest-numbered baits win when more have
    // caught this fish.
    for (uint16_t item = kFirstBait;
         item <= kLastBait && lines.baitCount < stFishRecordLines::kLines; ++item) {
        const int bit = item - kFirstBait;
        if ((record.m_abFlags[bit / 8] & (1 << (bit % 8))) != 0) {
            std::snprintf(lines.baits[lines.baitCount++], stFishRecordLines::kText, "%s ",
                          ItemName(item));
        }
    }
    uint16_t items[4] = {};
    bool obtained[4] = {};
    int places = 0;
    // Merges slots that hold the same item, which then counts as obtained if the bit of any of its
    // slots is set. Slot k uses bit k + 1. With items 990, 0, 990, 992 and bits 0x08, slot 2 is
    // obtained, so the lines are "EarthVyrite" and the unknown text for 992.
    for (int k = 0; k < 4; ++k) {
        const uint16_t item = table.SpatItem(fish, k);
        if (item == 0) {
            continue;
        }
        int place = 0;
        while (place < places && items[place] != item) {
            ++place;
        }
        if (place == places) {
            items[places++] = item;
        }
        obtained[place] = obtained[place] || (record.m_wBits & (1u << (k + 1))) != 0;
    }
    for (int p = 0; p < places; ++p) {
        char* out = lines.spat[lines.spatCount++];
        if (!obtained[p]) {
            std::snprintf(out, stFishRecordLines::kText, "%s", kUnknownFish);
        } else if (items[p] >= kFirstVyrite && items[p] <= kAllVyrite) {
            std::snprintf(out, stFishRecordLines::kText, "%sVyrite",
                          kElementWords[items[p] - kFirstVyrite]);
        } else {
            std::snprintf(out, stFishRecordLines::kText, "%s", ItemName(items[p]));
        }
    }
    return lines;
}

// Replaces the windows with newly constructed ones. It has to come before SetupWindows, whose
// settings it would otherwise overwrite.
void CFishNote::BuildWindows()
{
    CFishMenu left;
    CYr6Window loop;
    CFishMenuInfo right;
    m_Left = left;
    m_Loop = loop;
    m_Right = right;
}

void CFishNote::SetupWindows()
{
    CGlobal& g = *g_pGlobal;
    // The list is given pointers to this object's own arrays, so the note must stay at its address
    // while the window is in use.
    m_Left.SetupList(
        {kEntries, kNameSize, kLeftLines, 21, &m_aszName[0][0], m_adwState, m_abEnable}, 35, 0,
        this, this);
    if (m_Left.m_ != nullptr) {
        m_Left.m_->m_nInnerWidth = 256;
        m_Left.m_->m_nTabCount = kInfoPages;
        m_Left.m_->m_nTab = 0;
    }

    m_Right.SetupPage(&m_aszRightLines[0][0], 0, &m_Left, this, this);
    if (m_Right.m_ != nullptr) {
        m_Right.m_->m_nInnerWidth = 256;
    }

    if (m_Loop.Init(&g.m_Window) != 0 && m_Loop.m_ != nullptr) {
        m_Loop.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    }
    // -1 matches no line, so the first idle frame of browsing treats the cursor's line as new and
    // selects its fish.
    m_nLastEntry = -1;
    m_nSelectedFish = -1;
}

void CFishNote::LoadFishTable()
{
    CGlobal& g = *g_pGlobal;
    m_pFishTable = static_cast<uint8_t*>(
        LoadWholeFile(g.m_Window.MakeDataPath(CFishTable::kPath), "txtFish", &m_nFishTableSize));
    // After a failed load the pointer is null and the size 0, so Table() still builds a table
    // object that the later steps can ask.
    if (m_pFishTable == nullptr) {
        m_nFishTableSize = 0;
        DebugPrint("CFishNote: %s did not load; no fish\n", CFishTable::kPath);
    }
    Table().LogFaults();
}

void CFishNote::BuildFishList()
{
    CGlobal& g = *g_pGlobal;
    const CFishTable table = Table();
    for (int i = 0; i < kEntries; ++i) {
        m_apszText[i] = m_aszName[i];
        m_abEnable[i] = 0;
        m_adwState[i] = 0;
        m_anFish[i] = -1;
    }
    int lines = 0;
    int caught = 0;
    for (int n = 0; n < table.FishCount(); ++n) {
        const uint16_t number = table.FishNumber(n);
        if (number == CFishTable::kUnlisted) {
            continue;
        }
        // Counted before the caught check, so uncaught fish still get a line.
        ++lines;
        if (number < CSSaveData::kFishKinds && g.m_SaveData.m_Fish[number].GetTotal() != 0) {
            m_anFish[caught++] = table.GetFishItem(n);
        }
    }
    // Entries of -1 go last and compare equal to each other, as a strict ordering requires. Fish
    // with the same sort byte keep their table order.
    std::stable_sort(m_anFish, m_anFish + kEntries, [](int32_t a, int32_t b) {
        if ((a < 0) != (b < 0)) {
            return b < 0;
        }
        return a >= 0 && SortByte(static_cast<uint16_t>(a)) < SortByte(static_cast<uint16_t>(b));
    });
    for (int i = 0; i < kEntries; ++i) {
        if (m_anFish[i] >= 0) {
            const uint16_t item = static_cast<uint16_t>(m_anFish[i]);
            // From here on the entry is a table record index, the form DrawRecord and the picture
            // name need.
            m_anFish[i] = table.FindFishByItem(item);
        }
        if (m_anFish[i] >= 0) {
            std::snprintf(m_aszName[i], kNameSize, "%s", ItemName(table.GetFishItem(m_anFish[i])));
            m_adwState[i] = 1;
        } else {
            std::snprintf(m_aszName[i], kNameSize, "%s", kUnknownFish);
        }
    }
    m_nLineCount = lines;
    if (m_Left.m_ != nullptr) {
        // SetupList was given all kEntries lines; this narrows the list to the fish in the table.
        m_Left.m_->m_nLineCount = static_cast<int16_t>(lines);
        m_Left.m_->m_pdwValues = m_adwState;
    }
}

void CFishNote::Run()
{
    RunPages(m_Left, m_Right, m_Loop, "fishnote", kPictureBuffer, kFolder, [this] {
        Update();
        return m_bDone != 0;
    });
    // The table is kept through the whole run because the right page reads it on each draw.
    // Clearing the pointer stops Release from freeing it again.
    if (m_pFishTable != nullptr) {
        CPU::Del(m_pFishTable);
        m_pFishTable = nullptr;
    }
}

// Advances the notebook by one step; Run's callback ends the loop once m_bDone is set.
void CFishNote::Update()
{
    CGlobal& g = *g_pGlobal;
    CWindowWork* lw = m_Left.m_;
    switch (m_nState) {
    case kStart:
        LoadTextures();
        StartSlideIn();
        m_nState = kSlideIn;
        break;
    case kSlideIn:
        if (StepLineSlide(100.0f, 0.0f, 50.0f, 0.65f)) {
            m_nState = kBrowse;
        }
        m_fHandY = -2.0f * m_afLineOffset[0][0];
        break;
    case kBrowse: {
        // The ready flag is raised only when loading has finished, so the right page never draws a
        // picture still being read.
        if (!IsPictureBusy()) {
            m_bPictureReady = 1;
        }
        const int r = m_Left.Input(g.m_Pad.m_dwMenuWord);
        const int32_t selected = lw != nullptr ? lw->m_nTopLine + lw->m_nCursor : -1;
        if (r == CYr6Menu::kMoved) {
            StartPageTurn(selected - m_nLastEntry);
        } else if (r == CYr6Menu::kCancel) {
            Sound(kSoundCancel);
            m_bDone = 1;
        } else if (r == CYr6Menu::kNone && selected >= 0 && selected < m_nLineCount &&
                   selected != m_nLastEntry) {
            m_nLastEntry = selected;
            m_bPictureReady = 0;
            m_nState = kEntryChanged;
        } else if (r == CYr6Menu::kJump && lw != nullptr) {
            Sound(kSoundPage);
            // Steps to the next page and wraps: with two tabs, 0 goes to 1 and 1 back to 0.
            lw->m_nTab = lw->m_nTab + 1 >= lw->m_nTabCount ? 0 : lw->m_nTab + 1;
        }
        if (r != CYr6Menu::kCancel) {
            StepCursorBob(0.0f, 2.0f, 1.1f);
        }
        break;
    }
    case kEntryChanged: {
        const int e = m_nLastEntry;
        // Only a caught line selects a fish; on an unknown line the result is -1 and no picture is
        // requested.
        m_nSelectedFish = e >= 0 && e < kEntries && m_adwState[e] == 1 ? m_anFish[e] : -1;
        m_nState = kBrowse;
        if (m_nSelectedFish >= 0) {
            char name[kNameSize];
            // The file number is the table record index, not the list line: record 7 loads
            // "fish07.itp" wherever it was sorted.
            std::snprintf(name, sizeof(name), "fish%02d.itp", m_nSelectedFish);
            RequestPicture(name);
        }
        break;
    }
    default:
        break;
    }
    StartPageTurn(0);
    // Stepped in every state, so a turn begun while browsing carries on through the picture
    // change.
    StepPageTurn();
}

void CFishNote::Release()
{
    ReleasePicture();
    ReleaseTextures();
    // Covers a table that Run has not already freed.
    if (m_pFishTable != nullptr) {
        CPU::Del(m_pFishTable);
        m_pFishTable = nullptr;
    }
}
