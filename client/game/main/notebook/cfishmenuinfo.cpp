/*
 * Draws the right page of the fishing notebook for the fish that CFishNote::Update selected. The
 * page number is the left window's tab, reached through m_pPartner, so the two windows share it
 * without a copy. DrawContents lays out panels, headings and hints, then hands over to DrawRecord
 * for the values and adds the picture once it is loaded. Text lines are built again from the save
 * data on each draw.
 */
#include <cstdio>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/notebook/cfishnote.h"
#include "game/main/notebook/fish_table.h"
#include "game/main/notebook/note_hint_line.h"

namespace {

constexpr int32_t kTextColour = 15;
constexpr int32_t kPictureStates = 33;
// The help line, "Close" with its button at kCloseX.
constexpr int32_t kCloseX = 420;
constexpr stNoteHint kHints[] = {{3, "Turn Page"}, {1, "Close"}};

} // namespace

CFishNote& CFishMenuInfo::Note() const
{
    // The cast holds because CFishNote::SetupWindows passes the note itself as the owner.
    return *static_cast<CFishNote*>(m_pOwner);
}

void CFishMenuInfo::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr || m_pPartner == nullptr ||
        m_pPartner->m_ == nullptr || Note().m_nBookTex < 0) {
        return;
    }
    CFishNote& note = Note();
    const int32_t x0 = m_->m_nX + 16;
    const int32_t y0 = m_->m_nY + 16;
    DrawBar(x0 + 100, y0 - 10, 322, false, false);
    DrawPanel(x0 + 230, y0 - 3, 200, 93);
    DrawPanel(x0 + 100, y0 + 87, 330, 105);
    SetFontSize(2, 0);
    // Tab 0 is the first page and any other value the second; the footer prints it plus one, so
    // tab 1 reads "- 2/2 -".
    const int page = m_pPartner->m_->m_nTab;
    if (page == 0) {
        PutCodedText(x0 + 250, y0 + 10, "[Max Record]", kTextColour, 400, 1.0f, 1.0f);
        PutCodedText(x0 + 250, y0 + 45, "[Number Caught]", kTextColour, 400, 1.0f, 1.0f);
    } else {
        PutCodedText(x0 + 250, y0 + 10, "[Recent Catch At]", kTextColour, 400, 1.0f, 1.0f);
        PutCodedText(x0 + 115, y0 + 102, "[Bait Used]", kTextColour, 400, 1.0f, 1.0f);
        PutCodedText(x0 + 250, y0 + 102, "[Obtained Item]", kTextColour, 400, 1.0f, 1.0f);
        DrawBar(x0 + 230, y0 + 100, 80, false, true);
    }
    char text[24];
    std::snprintf(text, sizeof(text), "- %d/2 -", page + 1);
    PutCodedText(x0 + 238, y0 + 187, text, kTextColour, 400, 1.0f, 1.0f);
    DrawNoteHints(*m_pGlobal, kHints, static_cast<int32_t>(std::size(kHints)), kCloseX);
    // With no caught fish on the line m_nSelectedFish is -1, and the page keeps its headings but
    // shows neither values nor picture.
    if (note.m_nSelectedFish >= 0 && note.m_nSelectedFish < CFishNote::kEntries) {
        DrawRecord(note.m_nSelectedFish);
        if (note.m_nPictureTex >= 0 && note.m_bPictureReady != 0) {
            // The state is switched on for this picture alone and must be switched off again, or
            // later drawing would run with it.
            m_pGlobal->m_Window.SetGuState(kPictureStates, 1, 0);
            CNoteBase::DrawTexRect(note.m_nPictureTex, 137.0f, 67.0f, 128.0f, 128.0f, 0.0f, 0.0f,
                                   1.0f, 1.0f, note.m_dwPictureColour);
            m_pGlobal->m_Window.SetGuState(kPictureStates, 0, 0);
        }
    }
}

void CFishMenuInfo::DrawRecord(int fish)
{
    CFishNote& note = Note();
    const CFishTable table = note.Table();
    const uint16_t number = table.FishNumber(fish);
    // The fish number indexes the save data's records, so a number outside them ends the drawing
    // here. It differs from `fish`, which is the record index in the table.
    if (number >= CSSaveData::kFishKinds) {
        return;
    }
    const CPlayStats& record = m_pGlobal->m_SaveData.m_Fish[number];
    const stFishRecordLines lines = BuildFishRecordLines(table, fish, record);
    const int32_t x0 = m_->m_nX + 16;
    const int32_t y0 = m_->m_nY + 16;
    const char* name = m_pGlobal->m_ItemProc.GetItemName(table.GetFishItem(fish));
    char title[64];
    std::snprintf(title, sizeof(title), "\x81\x9f%s\x81\x9f", name != nullptr ? name : "");
    SetFontSize(1, 0);
    PutCodedText(x0 + 100, y0 - 20, title, kTextColour, 400, 1.0f, 1.0f);
    if (m_pPartner->m_->m_nTab == 0) {
        PutCodedText(x0 + 260, y0 + 28, lines.biggest, kTextColour, 400, 1.0f, 1.0f);
        // The font size stays set until changed, so each small unit label is followed by a return
        // to size 3 before the next value.
        SetFontSize(1, 2);
        PutCodedText(x0 + 290, y0 + 29, CFishTable::kSizeUnit, kTextColour, 400, 1.0f, 1.0f);
        SetFontSize(3, 0);
        PutCodedText(x0 + 260, y0 + 63, lines.caught, kTextColour, 400, 1.0f, 1.0f);
        SetFontSize(1, 2);
        PutCodedText(x0 + 290, y0 + 64, "TMS", kTextColour, 400, 1.0f, 1.0f);
        SetFontSize(3, 0);
        PutCodedText(x0 + 112, y0 + 105, table.GetFishText(fish), kTextColour, 400, 1.0f, 1.0f);
        return;
    }
    // Only the filled lines are drawn. Place names begin at y0 + 24, while baits and items both
    // begin at y0 + 119: the item loop reaches it as 105 + 14, which keeps the two columns level.
    for (int n = 0; n < lines.spotCount; ++n) {
        PutCodedText(x0 + 260, y0 + 10 + 14 * (n + 1), lines.spots[n], kTextColour, 400, 1.0f,
                     1.0f);
    }
    for (int n = 0; n < lines.baitCount; ++n) {
        PutCodedText(x0 + 125, y0 + 119 + 14 * n, lines.baits[n], kTextColour, 400, 1.0f, 1.0f);
    }
    for (int n = 0; n < lines.spatCount; ++n) {
        PutCodedText(x0 + 260, y0 + 105 + 14 * (n + 1), lines.spat[n], kTextColour, 400, 1.0f,
                     1.0f);
    }
}
