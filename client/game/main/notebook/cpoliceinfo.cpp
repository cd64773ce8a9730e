/*
 * Draws the right page of the police notebook. DrawContents looks at the owning note's state and
 * hands over to the cover, a note's picture or the quest page; while the chapter labels slide out
 * or back, it draws none of them. The quest page takes its quest from the left window's cursor and
 * its text from the quest log, which CPoliceNote must have had built beforehand. Nothing here
 * changes the note's state or the save data.
 */
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/notebook/cpolicenote.h"
#include "game/main/notebook/note_hint_line.h"

namespace {

constexpr int32_t kTextColour = 15;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// "◆" in the game's code page.
#define NOTE_DIAMOND "\x81\x9f"

} // namespace

// The cast is unchecked, so m_pOwner must be a CPoliceNote; DrawContents tests it for null before
// the first call.
CPoliceNote& CPoliceInfo::Note() const
{
    return *static_cast<CPoliceNote*>(m_pOwner);
}

void CPoliceInfo::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr || m_pGlobal == nullptr || m_pPartner == nullptr ||
        m_pPartner->m_ == nullptr || Note().m_nBookTex < 0) {
        return;
    }
    CPoliceNote& note = Note();
    CGlobal& g = *m_pGlobal;
    const int32_t state = note.m_nState;
    // Relies on the order of the state enumerators: kList and those after it count as an open
    // list. Quest pages are left out because DrawQuest draws its own Back hint.
    if (state >= CPoliceNote::kList && !note.IsQuestList()) {
        g.DrawIconText(1, 432, kNoteHintY, kWhite, "Back");
    }
    // RequestNotePicture(-1) leaves -1 here, so a collection line without a note gets no picture.
    // Quest pages pass the test because m_nPicture is still 0 from the cover.
    if (note.m_nPicture < 0 || note.m_nPicture > 98) {
        return;
    }
    const int32_t x = m_->m_nX + 16;
    const int32_t y = m_->m_nY + 16;
    const bool cover = state == CPoliceNote::kChaptersIn || state == CPoliceNote::kChapterList;
    const bool list = state == CPoliceNote::kListIn || state == CPoliceNote::kHandSettle ||
                      state == CPoliceNote::kList || state == CPoliceNote::kChangePicture ||
                      state == CPoliceNote::kHandToDetail || state == CPoliceNote::kDetail ||
                      state == CPoliceNote::kHandToList;
    if (cover) {
        DrawCover(x, y);
    } else if (list && !note.IsQuestList()) {
        if (note.m_nPictureTex >= 0 && note.m_bPictureReady != 0) {
            CNoteBase::DrawTexRect(note.m_nPictureTex, 122.0f, 29.0f, 512.0f, 256.0f, 0.0f, 0.0f,
                                   1.0f, 1.0f, note.m_dwPictureColour);
        }
    } else if (list) {
        DrawQuest(x, y);
    }
}

void CPoliceInfo::DrawCover(int32_t x, int32_t y)
{
    CPoliceNote& note = Note();
    CGlobal& g = *m_pGlobal;
    CQuestLog& log = g.m_QuestLog;
    g.DrawIconText(0, 346, kNoteHintY, kWhite, "Summary");
    g.DrawIconText(1, 420, kNoteHintY, kWhite, "Close");
    if (note.m_nPictureTex >= 0 && note.m_bPictureReady != 0) {
        CNoteBase::DrawTexRect(note.m_nPictureTex, 122.0f, 29.0f, 512.0f, 256.0f, 0.0f, 0.0f, 1.0f,
                               1.0f, note.m_dwPictureColour);
    }
    constexpr int kCoverY[5] = {112, 124, 138, 150, 164};
    constexpr int kCoverSize[5] = {1, 2, 1, 2, 1};
    for (int i = 0; i < 5; ++i) {
        SetFontSize(kCoverSize[i], 0);
        PutCodedText(x + 96, y + kCoverY[i], log.GetMemoText(70 + i), kTextColour, 400, 1.0f, 1.0f);
    }
    SetFontSize(2, 0);
    PutText(x + 78, y + 115, CQuestLog::GetRankTitle(g.m_SaveData.m_Rank), kTextColour, 400, 1.0f);
    SetFontSize(3, 0);
    char text[96];
    // %4d right-aligns the number in four columns, so 7 becomes three spaces and the digit.
    // BuildChapterList counted m_wDoneCount.
    std::snprintf(text, sizeof(text), "%s%4d", log.GetMemoText(75), note.m_wDoneCount);
    PutCodedText(x + 260, y - 15, text, kTextColour, 400, 1.0f, 1.0f);
    std::snprintf(text, sizeof(text), "%s%4d", log.GetMemoText(76), g.m_SaveData.m_RankPoints);
    PutCodedText(x + 260, y + 10, text, kTextColour, 400, 1.0f, 1.0f);
    SetFontSize(2, 0);
    for (int i = 0; i < 6; ++i) {
        PutCodedText(x + 260, y + 94 + 16 * i, log.GetMemoText(77 + i), kTextColour, 400, 1.0f,
                     1.0f);
    }
}

void CPoliceInfo::DrawQuest(int32_t x, int32_t y)
{
    CPoliceNote& note = Note();
    CGlobal& g = *m_pGlobal;
    CQuestLog& log = g.m_QuestLog;
    const int32_t state = note.m_nState;
    g.DrawIconText(12, 128, kNoteHintY, kWhite, "Done");
    g.DrawIconText(13, 200, kNoteHintY, kWhite, "Reported");
    g.DrawIconText(14, 272, kNoteHintY, kWhite, "Exp.");
    const bool detail = state == CPoliceNote::kHandToDetail || state == CPoliceNote::kDetail;
    if (detail && m_->m_nLineCount > m_->m_nVisibleLines) {
        g.DrawIconText(6, 346, kNoteHintY, kWhite, "Scroll");
    } else if (!detail) {
        g.DrawIconText(0, 346, kNoteHintY, kWhite, "Details");
    }
    g.DrawIconText(1, 432, kNoteHintY, kWhite, "Back");
    for (int i = 0; i < CPoliceNote::kDetailLines; ++i) {
        DrawBar(x + 107, y + 16 * i + 10, 304, true, false);
    }
    const CWindowWork& left = *m_pPartner->m_;
    const int32_t quest = note.LineValue(left.m_nTopLine + left.m_nCursor);
    if (quest < 0) {
        return;
    }
    SetFontSize(3, 0);
    char text[96];
    std::snprintf(text, sizeof(text), NOTE_DIAMOND "%s" NOTE_DIAMOND, log.GetQuestTitle(quest));
    PutText(x + 65, y - 80, text, kTextColour, 400, 1.0f);
    char status[CQuestLog::kStatusBytes];
    log.GetStatusText(status, quest);
    PutText(x + 310, y - 80, status, kTextColour, 400, 1.0f);
    for (int i = 0; i < CPoliceNote::kDetailLines; ++i) {
        // The detail buffer is not indexed by quest: it holds what ShowDetail or ScrollDetail last
        // had built. Until they run for a new selection, the old text stands under the new title.
        PutText(x + 85, y + 16 * i - 57, log.m_detailText[i], log.m_detailKind[i], 400, 1.0f);
    }
}
