/*
 * Draws the left page of the monster notebook, choosing what to show from the owner's state: the
 * list of places, the places sliding away, or one place's heading above its monsters. DrawContents
 * changes neither list nor state: scroll position and cursor come from the window, while names,
 * slide offsets and state come from CMonsNote, whose Update advances them. Rows and headings go
 * through one of two label helpers, which draw a tab and then the fitted name over it.
 */
#include <algorithm>

#include "game/main/notebook/cmonsnote.h"
#include "game/main/notebook/fit_text_scale.h"

namespace {

constexpr int32_t kTextColour = 15;

} // namespace

// The cast is unchecked, so the owner has to be a CMonsNote. DrawContents tests m_pOwner for null
// before it reaches this or the label helpers.
CMonsNote& CMonsMenu::Note() const
{
    return *static_cast<CMonsNote*>(m_pOwner);
}

void CMonsMenu::DrawPlaceLabel(int32_t x, int32_t y, const char* name, bool highlighted)
{
    constexpr uint32_t kColour = 0xFFBBBBBB;
    SetDrawTexture(static_cast<int16_t>(Note().m_nIconTex));
    // On a 256 by 256 sheet the texture spans equal the drawn size: (0.9296875 - 0.51171875) * 256
    // = 107 and (0.2265625 - 0.14453125) * 256 = 21. Resizing the tab means changing both.
    DrawTexRect(x, y, x + 107, y + 21, 0.51171875f, 0.14453125f, 0.9296875f, 0.2265625f, kColour,
                highlighted ? CYr6Calc::LerpColor(kColour, 0xFF000000, 0.5f) : 0, 0);
    char word[64];
    const stTextFit fit = FitWord(name, 12, 78, word, sizeof(word));
    SetFontSize(3, 0);
    PutCodedText(x + fit.offset + 11, y + 5, word, kTextColour, 400, 1.0f, fit.scale);
}

void CMonsMenu::DrawMonsterLabel(int32_t x, int32_t y, const char* name, bool highlighted)
{
    constexpr uint32_t kColour = 0xFF7687A2;
    SetDrawTexture(static_cast<int16_t>(Note().m_nIconTex));
    DrawTexRect(x, y, x + 89, y + 19, 0.0f, 0.5234375f, 0.359375f, 0.6015625f, kColour,
                highlighted ? CYr6Calc::LerpColor(kColour, 0xFF000000, 0.4f) : 0, 0);
    char word[64];
    // Unlike a place name, a monster name gets 0 as the third argument and the returned offset is
    // not used, so its text starts at a fixed x + 10.
    const stTextFit fit = FitWord(name, 8, 0, word, sizeof(word));
    SetFontSize(3, 0);
    PutCodedText(x + 10, y + 3, word, kTextColour, 400, 1.0f, fit.scale);
}

void CMonsMenu::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    CMonsNote& note = Note();
    const CWindowWork& w = *m_;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const int32_t top = w.m_nTopLine;
    const int32_t cursor = w.m_nCursor;
    const int32_t hand = note.m_nIconTex;
    // The array is null until BuildPlaces allocates it, and stays null when there are no places or
    // no memory, hence the test before indexing.
    auto placeName = [&](int entry) -> const char* {
        return note.m_pPlaceNames != nullptr && entry >= 0 && entry < note.m_wPlaceCount
                   ? note.m_pPlaceNames[entry]
                   : "";
    };
    auto monsterName = [&](int entry) -> const char* {
        const stMonsIndex* m = note.MonsterOnLine(entry);
        return m != nullptr && m->data.name != nullptr ? m->data.name : "\x81\x48\x81\x48";
    };
    const int visible = std::min<int>(w.m_nVisibleLines, CNoteBase::kLines);
    // The window's own top and cursor are reused for the monster list, so the heading's place
    // comes from the pair that Update saves before resetting them.
    const int32_t selectedPlace = note.m_nPlaceTop + note.m_nPlaceCursor;
    switch (note.m_nState) {
    case CMonsNote::kPlacesIn:
    case CMonsNote::kPlaces_:
        m_nBarX = -100;
        m_nBarY = -100;
        if (top != 0) {
            CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(x + 48),
                                   static_cast<float>(y - 5), 16.0f, 16.0f, 0.875f, 0.5625f,
                                   0.9375f, 0.625f, 0xFFFFFFFF);
        }
        // With 9 visible rows and 10 entries, top 0 gives 9 < 10 and draws this mark; top 1 gives
        // 10 < 10, so only the upper mark remains.
        if (top + visible < w.m_nLineCount) {
            CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(x + 48),
                                   static_cast<float>(y + 212), 16.0f, 16.0f, 0.9375f, 0.5625f,
                                   1.0f, 0.625f, 0xFFFFFFFF);
        }
        for (int i = 0; i < visible && top + i < w.m_nLineCount; ++i) {
            const int32_t lx = x - static_cast<int32_t>(note.m_afLineOffset[i][0]) + 4;
            const int32_t ly = y + 22 * i - static_cast<int32_t>(note.m_afLineOffset[i][1]) + 14;
            DrawPlaceLabel(lx, ly, placeName(top + i), i == cursor);
            // The rectangle follows the drawn tab, slide offset included, so its position and size
            // must change together with DrawPlaceLabel's.
            SetLineRect(i, lx, ly, 107, 21);
        }
        note.DrawHand(hand, static_cast<float>(x - 4), static_cast<float>(y + 22 * cursor + 9));
        break;
    case CMonsNote::kPlacesOut:
        for (int i = 0; i < visible && top + i < w.m_nLineCount; ++i) {
            const bool lit = i == cursor;
            const int32_t lx = x - static_cast<int32_t>(note.m_afLineOffset[i][0]) + 4;
            // The chosen row leaves out 22 * i and so heads for the top of the page. At offset 0
            // it stands at y - 4, exactly where the next states draw the heading.
            const int32_t ly =
                lit ? y - static_cast<int32_t>(note.m_afLineOffset[i][1]) - 4
                    : y + 22 * i - static_cast<int32_t>(note.m_afLineOffset[i][1]) + 14;
            DrawPlaceLabel(lx, ly, placeName(top + i), lit);
        }
        note.DrawHand(hand, static_cast<float>(x - 4),
                      static_cast<float>(y - 11) - note.m_afLineOffset[cursor][1]);
        break;
    case CMonsNote::kBuildList:
    case CMonsNote::kMonstersIn:
        DrawPlaceLabel(x + 4, y - 4, placeName(selectedPlace), true);
        // During kBuildList the window still counts places, so monster rows wait for kMonstersIn,
        // when the list has been built.
        if (note.m_nState == CMonsNote::kMonstersIn) {
            for (int i = 0; i < visible && top + i < w.m_nLineCount; ++i) {
                DrawMonsterLabel(x - static_cast<int32_t>(note.m_afLineOffset[i][0]) + 6,
                                 y + 20 * i - static_cast<int32_t>(note.m_afLineOffset[i][1]) + 26,
                                 monsterName(top + i), false);
            }
        }
        note.DrawHand(hand, static_cast<float>(x - 4), static_cast<float>(y - 11));
        break;
    case CMonsNote::kHandSettle:
    case CMonsNote::kMonsters:
    case CMonsNote::kChangePicture:
        m_nBarX = 100;
        m_nBarY = 45;
        DrawPlaceLabel(x + 4, y - 4, placeName(selectedPlace), true);
        for (int i = 0; i < visible && top + i < w.m_nLineCount; ++i) {
            DrawMonsterLabel(x + 6, y + 20 * i + 26, monsterName(top + i), i == cursor);
            SetLineRect(i, x + 6, y + 20 * i + 26, 89, 19);
        }
        // Monster rows are 20 apart and the hand sits 7 above its row: for cursor 3 the tab is at
        // y + 86 and the hand at y + 79.
        note.DrawHand(hand, static_cast<float>(x - 8), static_cast<float>(y + 20 * cursor + 19));
        break;
    case CMonsNote::kBackToPlaces:
        for (int i = 0; i < visible && top + i < w.m_nLineCount; ++i) {
            // The vertical offset is added here but subtracted in the other sliding states, so
            // equal offsets move the rows the opposite way.
            DrawPlaceLabel(x - static_cast<int32_t>(note.m_afLineOffset[i][0]) + 4,
                           y + 22 * i + static_cast<int32_t>(note.m_afLineOffset[i][1]) + 14,
                           placeName(top + i), i == cursor);
        }
        note.DrawHand(hand, static_cast<float>(x - 4), static_cast<float>(y + 22 * cursor + 9));
        break;
    default:
        break;
    }
}
