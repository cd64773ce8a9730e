/*
 * Draws the left page of the police notebook: the chapter labels, or the quests or notes of the
 * chosen chapter, with status icons and the hand. DrawContents picks the layout from the note's
 * state, takes the lines and slide offsets from the note and the top line and cursor from its own
 * window, and passes each row to one of two label methods. The state itself is advanced by
 * CPoliceNote::Update, not here.
 */
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/notebook/cpolicenote.h"
#include "game/main/notebook/fit_text_scale.h"
#include "game/main/quest/cquestdef.h"
#include "system/cyr6calc.h"

namespace {

constexpr int32_t kTextColour = 15;
constexpr uint32_t kCollectionColour = 0xFF999999u;

} // namespace

CPoliceNote& CPoliceMenu::Note() const
{
    return *static_cast<CPoliceNote*>(m_pOwner);
}

void CPoliceMenu::DrawChapterLabel(uint32_t value, int32_t x, int32_t y, const char* text,
                                   bool highlighted)
{
    const uint32_t colour =
        value == CPoliceNote::kFirstCollection || value == CPoliceNote::kSecondCollection
            ? kCollectionColour
            : 0xFF977649u;
    SetDrawTexture(static_cast<int16_t>(Note().m_nIconTex));
    // On a 256 by 256 texture this is drawn texel for texel: 0.41796875 of the width is 107 and
    // 0.08203125 of the height is 21. The highlight colour is the label's own moved 0.3 towards
    // black, and 0 when not highlighted.
    DrawTexRect(x, y, x + 107, y + 21, 0.51171875f, 0.14453125f, 0.9296875f, 0.2265625f, colour,
                highlighted ? CYr6Calc::LerpColor(colour, 0xFF000000, 0.3f) : 0, 0);
    char word[64];
    const stTextFit fit = FitWord(text, 12, 78, word, sizeof(word));
    SetFontSize(3, 0);
    PutCodedText(x + fit.offset + 12, y + 5, word, kTextColour, 400, 1.0f, fit.scale);
}

// A quest below 0 marks a line that is no quest, as in the collections, whose values are note
// numbers. Such a line keeps the neutral colour and its text starts 5 pixels further left.
void CPoliceMenu::DrawQuestLabel(int32_t quest, int32_t x, int32_t y, const char* text,
                                 bool highlighted)
{
    uint32_t colour = kCollectionColour;
    if (quest >= 0) {
        const CQuestDef* def = m_pGlobal->m_QuestLog.GetQuestDef(quest);
        if (def == nullptr || !def->IsTimed()) {
            colour = 0xFFBB694Bu;
        } else {
            colour = def->IsUrgent() ? 0xFFB060D0u : 0xFF7B7DC5u;
        }
    }
    SetDrawTexture(static_cast<int16_t>(Note().m_nIconTex));
    DrawTexRect(x, y, x + 92, y + 20, 0.0f, 0.5234375f, 0.359375f, 0.6015625f, colour,
                highlighted ? CYr6Calc::LerpColor(colour, 0xFF000000, 0.2f) : 0, 0);
    char word[64];
    const stTextFit fit = FitWord(text, 10, 0, word, sizeof(word));
    SetFontSize(3, 0);
    PutCodedText(x + 11 + (quest >= 0 ? 5 : 0), y + 3, word, kTextColour, 400, 1.0f, fit.scale);
}

void CPoliceMenu::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CPoliceNote& note = Note();
    const CWindowWork& w = *m_;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const int32_t top = w.m_nTopLine;
    const int32_t cursor = w.m_nCursor;
    const int32_t hand = note.m_nIconTex;
    // Rows also index m_afLineOffset, so the window's line count is capped at kLines.
    const int visible = std::min<int>(w.m_nVisibleLines, CNoteBase::kLines);
    // The loops stop at the first row this refuses, so one disabled line would hide the rest; the
    // note's builders fill the list without gaps.
    auto shown = [&](int i) {
        return i < visible && top + i < note.m_nLines && note.m_abEnable[top + i] != 0;
    };
    auto offset = [&](int i, int axis) {
        return static_cast<int32_t>(note.m_afLineOffset[i][axis]);
    };
    const char* chapter = m_pGlobal->m_QuestLog.GetMemoText(note.m_wChosen);
    switch (note.m_nState) {
    case CPoliceNote::kChaptersIn:
    case CPoliceNote::kChapterList:
        for (int i = 0; shown(i); ++i) {
            const int32_t lx = x - offset(i, 0) + 4;
            const int32_t ly = y + 22 * i - offset(i, 1) + 14;
            DrawChapterLabel(note.m_adwValue[top + i], lx, ly, note.m_aszLine[top + i],
                             i == cursor);
            SetLineRect(i, lx, ly, 107, 21);
        }
        note.DrawHand(hand, static_cast<float>(x - 4), static_cast<float>(y + 22 * cursor + 9));
        break;
    case CPoliceNote::kChaptersOut:
        for (int i = 0; shown(i); ++i) {
            const bool lit = i == cursor;
            // The chosen label heads for the top: with its offset at 0 it stands at y - 4, where
            // the next states draw the heading. The others keep their rows, 22 pixels apart.
            const int32_t ly = lit ? y - offset(i, 1) - 4 : y + 22 * i - offset(i, 1) + 14;
            DrawChapterLabel(note.m_adwValue[top + i], x - offset(i, 0) + 4, ly,
                             note.m_aszLine[top + i], lit);
        }
        // The cursor indexes m_afLineOffset outside the guarded loop, so it needs its own range
        // check.
        if (cursor >= 0 && cursor < CNoteBase::kLines) {
            note.DrawHand(hand, static_cast<float>(x - 4),
                          static_cast<float>(y - 11) - note.m_afLineOffset[cursor][1]);
        }
        break;
    case CPoliceNote::kBuildList:
    case CPoliceNote::kListIn:
        DrawChapterLabel(note.m_wChosen, x + 4, y - 4, chapter, true);
        // In kBuildList the note still holds the chapter lines, so no rows are drawn until the new
        // list is built and kListIn begins.
        for (int i = 0; note.m_nState == CPoliceNote::kListIn && shown(i); ++i) {
            const int32_t quest = note.IsQuestList() ? note.LineValue(top + i) : -1;
            DrawQuestLabel(quest, x - offset(i, 0) + 4, y + 20 * i - offset(i, 1) + 33,
                           note.m_aszLine[top + i], false);
        }
        note.DrawHand(hand, static_cast<float>(x - 4), static_cast<float>(y - 11));
        break;
    case CPoliceNote::kHandSettle:
    case CPoliceNote::kList:
    case CPoliceNote::kChangePicture:
    case CPoliceNote::kHandToDetail:
    case CPoliceNote::kDetail:
    case CPoliceNote::kHandToList: {
        m_nBarY = 52;
        DrawChapterLabel(note.m_wChosen, x + 4, y - 4, chapter, true);
        for (int i = 0; shown(i); ++i) {
            const int32_t quest = note.IsQuestList() ? note.LineValue(top + i) : -1;
            DrawQuestLabel(quest, x + 4, y + 20 * i + 33, note.m_aszLine[top + i], i == cursor);
            SetLineRect(i, x + 4, y + 20 * i + 33, 92, 20);
            const int icon =
                quest >= 0 ? PoliceStatusIcon(m_pGlobal->m_QuestLog.GetFlags(quest)) : -1;
            if (icon >= 0) {
                // These coordinates leave out x and y, unlike the label's; row 2 puts the icon at
                // 59 down.
                DrawIconXY(-10, 20 * i + 19, icon, 16, 16, 0);
            }
        }
        // kHandToList still counts as the detail page: the hand is placed from there until Update
        // returns to kList, and then from the cursor row.
        const bool atDetail = note.m_nState == CPoliceNote::kHandToDetail ||
                              note.m_nState == CPoliceNote::kDetail ||
                              note.m_nState == CPoliceNote::kHandToList;
        if (atDetail) {
            note.DrawHand(hand, static_cast<float>(x + 111), static_cast<float>(y - 3));
        } else {
            note.DrawHand(hand, static_cast<float>(x - 8),
                          static_cast<float>(y + 20 * cursor + 26));
        }
        break;
    }
    case CPoliceNote::kBackToCover:
    case CPoliceNote::kChaptersBack:
        for (int i = 0; shown(i); ++i) {
            // The vertical offset is added here, while the other chapter states subtract it, so
            // the same slide values move the rows the other way.
            DrawChapterLabel(note.m_adwValue[top + i], x - offset(i, 0) + 4,
                             y + 22 * i + offset(i, 1) + 14, note.m_aszLine[top + i], i == cursor);
        }
        note.DrawHand(hand, static_cast<float>(x - 4), static_cast<float>(y + 22 * cursor + 9));
        break;
    default:
        break;
    }
}
