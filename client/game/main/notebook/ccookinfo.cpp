/*
 * Draws the recipe page of the cook note from the state held in the owning CCookNote. DrawContents
 * lays down the frame, title and picture, then one of two pages: ingredients or chefs with the
 * dish descriptions. The note's m_nState is compared by order, from browsing through quantity and
 * cook choice to the darkened scene, and decides which help line and which overlays come on top.
 * Positions are mostly offsets from the window's corner, passed down as x0 and y0.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/notebook/ccooknote.h"
#include "game/main/notebook/cook_notes.h"
#include "game/main/notebook/fit_text_scale.h"
#include "game/main/notebook/note_hint_line.h"

namespace {

constexpr int32_t kTextColour = 15;
constexpr int32_t kShortColour = 6;
constexpr int32_t kPictureStates = 33;
constexpr int kDishIcon = 117; // 117 big win, 118 dish, 119 surprise
// Texts of the game's code page.
constexpr char kUnknown[] = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48"; // "？？？？？"
// Indexed by a recipe's chefLevel: level 0 shows the sign three times, level 2 once.
constexpr const char* kStars[CCookTable::kChefLevels] = {"\x81\x9a\x81\x9a\x81\x9a",
                                                         "\x81\x9a\x81\x9a", "\x81\x9a"};
constexpr char kUp[] = "\x81\xa3";    // "▲"
constexpr char kDown[] = "\x81\xa5 "; // "▼ "
// The help lines of the quantity and the cook choice, "Back" with its
// button at kBackX; the browsing line's "Close" with its button at kCloseX.
constexpr int32_t kBackX = 432;
constexpr int32_t kCloseX = 420;
constexpr stNoteHint kBrowseHints[] = {{0, "Cook"}, {3, "Turn Page"}, {1, "Close"}};
constexpr stNoteHint kQuantityHints[] = {{6, "Change Amt"}, {0, "Confirm"}, {1, "Back"}};
constexpr stNoteHint kCookChoiceHints[] = {{7, "Cook Select"}, {0, "Confirm"}, {1, "Back"}};

// The owner is an untyped pointer and the cast is unchecked, so this window must be owned by a
// CCookNote.
CCookNote& NoteOf(void* owner)
{
    return *static_cast<CCookNote*>(owner);
}

// Line `index` (0-based) of a description whose lines are separated by the
// two characters "\n"; "" past its last line.
void DescriptionLine(const char* text, int index, char* out, size_t size)
{
    // Set first, so that the early return for a missing line leaves an empty string. The buffer
    // must hold at least one byte.
    out[0] = '\0';
    const char* start = text;
    for (int i = 0; i < index; ++i) {
        const char* next = std::strstr(start, "\\n");
        if (next == nullptr) {
            return;
        }
        // The separator is a backslash and the letter n, two characters of text and not a line
        // feed, hence the step of 2.
        start = next + 2;
    }
    const char* end = std::strstr(start, "\\n");
    // The last line has no separator after it and runs to the end of the text; a line too long for
    // the buffer is cut to size - 1 bytes.
    const size_t n = std::min<size_t>(
        end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start), size - 1);
    std::memcpy(out, start, n);
    out[n] = '\0';
}

const char* ItemName(uint16_t item)
{
    // The result goes into "%s" formats and FitWord, so a missing name becomes an empty one.
    const char* name = g_pGlobal->m_ItemProc.GetItemName(item);
    return name != nullptr ? name : "";
}

} // namespace

CCookNote& CCookInfo::Note() const
{
    return NoteOf(m_pOwner);
}

void CCookInfo::DrawContents()
{
    // The order counts: Note() dereferences m_pOwner, so the book texture can be tested only after
    // the null checks.
    if (m_ == nullptr || m_pOwner == nullptr || m_pPartner == nullptr ||
        m_pPartner->m_ == nullptr || Note().m_nBookTex < 0) {
        return;
    }
    CCookNote& note = Note();
    CGlobal& g = *m_pGlobal;
    const int32_t x0 = m_->m_nX + 16;
    const int32_t y0 = m_->m_nY + 16;
    DrawBar(x0 + 100, y0 - 10, 322, false, false);
    SetFontSize(2, 0);
    const int32_t state = note.m_nState;
    // Each test relies on the ones before it and on the rising order of the states. From kDarken
    // on no help line is drawn.
    if (state < CCookNote::kQuantity) {
        DrawNoteHints(g, kBrowseHints, static_cast<int32_t>(std::size(kBrowseHints)), kCloseX);
    } else if (state < CCookNote::kCookChoice) {
        DrawNoteHints(g, kQuantityHints, static_cast<int32_t>(std::size(kQuantityHints)), kBackX);
    } else if (state < CCookNote::kDarken) {
        DrawNoteHints(g, kCookChoiceHints, static_cast<int32_t>(std::size(kCookChoiceHints)),
                      kBackX);
    }
    stCookRecipe recipe;
    // Without a selected recipe the page keeps its bar and help line and nothing else.
    if (!note.SelectedRecipe(&recipe)) {
        return;
    }
    if (note.m_nPictureTex >= 0) {
        // Switched on for this one picture and off again, so that the text and icons after it are
        // not drawn with it.
        g.m_Window.SetGuState(kPictureStates, 1, 0);
        CNoteBase::DrawTexRect(note.m_nPictureTex, 140.0f, 67.0f, 128.0f, 128.0f, 0.0f, 0.0f, 1.0f,
                               1.0f, note.m_dwPictureColour);
        g.m_Window.SetGuState(kPictureStates, 0, 0);
    }
    SetFontSize(3, 0);
    char title[64];
    std::snprintf(title, sizeof(title), "\x81\x9f%s\x81\x9f", ItemName(recipe.dish));
    PutCodedText(x0 + 100, y0 - 20, title, kTextColour, 400, 1.0f, 1.0f);
    if (note.m_bInfoPage == 0) {
        DrawIngredients(recipe, x0, y0);
    } else {
        DrawChefs(recipe, x0, y0);
    }
    SetFontSize(2, 0);
    char page[16];
    // m_bInfoPage is 0 or nonzero for the choice of page above; 0 is shown as "- 1/2 -".
    std::snprintf(page, sizeof(page), "- %d/2 -", note.m_bInfoPage + 1);
    PutCodedText(x0 + 238, y0 + 187, page, kTextColour, 400, 1.0f, 1.0f);
    // The quantity box stays during the cook choice, which is drawn over it. Both go once the
    // screen darkens, when DrawScene takes over.
    if (state >= CCookNote::kQuantity && state < CCookNote::kDarken) {
        DrawQuantity(x0, y0);
    }
    if (state >= CCookNote::kCookChoice && state < CCookNote::kDarken) {
        DrawCookChoice(y0);
    }
    if (state >= CCookNote::kDarken) {
        DrawScene(x0, y0);
    }
}

void CCookInfo::DrawIngredients(const stCookRecipe& recipe, int32_t x0, int32_t y0)
{
    CCookNote& note = Note();
    const CSSaveData& save = m_pGlobal->m_SaveData;
    const int index = note.m_nSelected;
    DrawPanel(x0 + 230, y0 - 3, 200, 93);
    DrawPanel(x0 + 100, y0 + 87, 330, 105);
    DrawBar(x0 + 255, y0 + 112, 68, false, true);
    SetFontSize(1, 0);
    PutCodedText(x0 + 240, y0 + 10, "[Obtain Item]", kTextColour, 400, 1.0f, 1.0f);
    // The order big win, dish, surprise is shared by the flags, the icons from kDishIcon on and
    // the item numbers, so the three must change together.
    const uint16_t flags[CCookNote::kDishKinds] = {cook_notes::BigWinMade(index),
                                                   cook_notes::DishShown(index),
                                                   cook_notes::SurpriseMade(index)};
    const int32_t iconY[CCookNote::kDishKinds] = {-35, -18, 0};
    for (int k = 0; k < CCookNote::kDishKinds; ++k) {
        DrawIconXY(x0 + 210, y0 + iconY[k], kDishIcon + k, 16, 16, 0);
        const bool known = save.TestNoteFlag(flags[k]) != 0;
        // The three results have neighbouring item numbers with the plain dish in the middle: for
        // dish 50 they are 49, 50 and 51.
        const uint16_t dish = static_cast<uint16_t>(recipe.dish - 1 + k);
        PutCodedText(x0 + 267, y0 + 28 + 18 * k, known ? ItemName(dish) : kUnknown, kTextColour,
                     400, 1.0f, 1.0f);
    }
    PutCodedText(x0 + 110, y0 + 100, "[Need Ingr.]", kTextColour, 400, 1.0f, 1.0f);
    SetFontSize(3, 0);
    for (int p = 0; p < stCookRecipe::kPairs; ++p) {
        // Item 0 is an unused pair. Its row stays blank and the later pairs keep their places.
        if (recipe.item[p] == 0) {
            continue;
        }
        const uint16_t held = m_pGlobal->m_ItemProc.GetItemNum(recipe.item[p], 1);
        // The held number is compared with the recipe's own amount, not with that amount times the
        // chosen quantity.
        const int32_t colour = held < recipe.amount[p] ? kShortColour : kTextColour;
        char word[CCookNote::kNameSize];
        const stTextFit fit = FitWord(ItemName(recipe.item[p]), 12, 0, word, sizeof(word));
        // Pairs 0 to 3 fill the left column, those from 4 on the right: pair 5 has its name at x0
        // + 270 and its row at y0 + 134.
        const int32_t nameX = p < 4 ? x0 + 115 : x0 + 270;
        const int32_t numberX = p < 4 ? x0 + 220 : x0 + 378;
        const int32_t rowY = y0 + 118 + 16 * (p % 4);
        // The scale from FitWord applies to the name alone; the numbers keep 1.0 so that their
        // columns line up.
        PutCodedText(nameX, rowY, word, colour, 400, 1.0f, fit.scale);
        char numbers[16];
        // Needed first, then held: 3 needed and 12 held reads " 3/12".
        std::snprintf(numbers, sizeof(numbers), "%2d/%2d", recipe.amount[p], held);
        PutCodedText(numberX, rowY, numbers, colour, 400, 1.0f, 1.0f);
    }
}

void CCookInfo::DrawChefs(const stCookRecipe& recipe, int32_t x0, int32_t y0)
{
    CCookNote& note = Note();
    const CSSaveData& save = m_pGlobal->m_SaveData;
    const int index = note.m_nSelected;
    DrawPanel(x0 + 100, y0 + 87, 140, 105);
    DrawPanel(x0 + 230, y0 - 3, 200, 195);
    SetFontSize(3, 0);
    PutCodedText(x0 + 110, y0 + 100, "[Chef]", kTextColour, 400, 1.0f, 1.0f);
    for (int c = 0; c < CCookNote::kCooks; ++c) {
        const uint16_t level = recipe.chefLevel[c];
        const char* name = m_pGlobal->GetChrName(c);
        char first[CCookNote::kNameSize];
        // Keeps the name up to its first blank, or as much of it as fits. A null name gives a
        // length of 0 and so an empty string.
        const size_t n =
            std::min<size_t>(std::strcspn(name != nullptr ? name : "", " "), sizeof(first) - 1);
        std::memcpy(first, name != nullptr ? name : "", n);
        first[n] = '\0';
        char line[64];
        // A level outside the table leaves the cook's name without stars.
        std::snprintf(line, sizeof(line), "%s %s", first,
                      level < CCookTable::kChefLevels ? kStars[level] : "");
        PutCodedText(x0 + 116, y0 + 118 + 16 * c, line, kTextColour, 400, 1.0f, 1.0f);
    }
    DrawBar(x0 + 240, y0 + 57, 178, false, false);
    DrawBar(x0 + 240, y0 + 117, 178, false, false);
    const uint16_t flags[CCookNote::kDishKinds] = {cook_notes::BigWinMade(index),
                                                   cook_notes::DishShown(index),
                                                   cook_notes::SurpriseMade(index)};
    const char* text = m_pGlobal->m_ItemProc.GetRecipeText(index);
    for (int k = 0; k < CCookNote::kDishKinds; ++k) {
        CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(x0 + 246),
                               static_cast<float>(y0 + 18 + 60 * k), 172.0f, 6.0f, 0.0625f, 0.875f,
                               0.125f, 0.9375f, 0x88FDB778);
        DrawIconXY(x0 + 210, y0 - 54 + 60 * k, kDishIcon + k, 16, 16, 0);
        const int32_t row = y0 + 10 + 60 * k;
        // An unmade result still gets its strip and icon, but neither its count nor its
        // description. The font size is 3 here on each pass, set before the loop or by the pass
        // before.
        if (save.TestNoteFlag(flags[k]) == 0) {
            PutCodedText(x0 + 263, row, kUnknown, kTextColour, 400, 1.0f, 1.0f);
            continue;
        }
        SetFontSize(3, 0);
        char word[CCookNote::kNameSize];
        const uint16_t dish = static_cast<uint16_t>(recipe.dish - 1 + k);
        const stTextFit fit = FitWord(ItemName(dish), 15, 0, word, sizeof(word));
        PutCodedText(x0 + 263, row, word, kTextColour, 400, 1.0f, fit.scale);
        // "No." in the small size 3 pixels down, the count in the page's
        // size at the row: their baselines meet.
        SetFontSize(1, 0);
        PutCodedText(x0 + 372, row + 3, "No.", kTextColour, 400, 1.0f, 1.0f);
        SetFontSize(3, 0);
        char count[8];
        std::snprintf(count, sizeof(count), "%2d", note.m_abDishHeld[k]);
        PutCodedText(x0 + 403, row, count, kTextColour, 400, 1.0f, 1.0f);
        for (int l = 0; l < 2; ++l) {
            char line[96];
            // Each result has two lines of the one recipe text: 0 and 1 for the big win, 2 and 3
            // for the dish, 4 and 5 for the surprise. A text with fewer lines leaves the rest
            // empty.
            DescriptionLine(text != nullptr ? text : "", 2 * k + l, line, sizeof(line));
            PutCodedText(x0 + 248, row + 18 + 16 * l, line, kTextColour, 400, 1.0f, 1.0f);
        }
    }
}

void CCookInfo::DrawQuantity(int32_t x0, int32_t y0)
{
    CCookNote& note = Note();
    CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(x0 + 195),
                           static_cast<float>(y0 + 62), 126.0f, 32.0f, 0.375f, 0.5625f, 0.875f,
                           0.6875f, 0xFFFFFFFF);
    SetFontSize(1, 0);
    // An arrow shows only where the count can still move: no up arrow at the maximum, no down
    // arrow at 1.
    if (note.m_nCount != note.m_nMaxCount) {
        PutCodedText(x0 + 294, y0 + 62, kUp, kTextColour, 400, 1.0f, 1.0f);
    }
    if (note.m_nCount != 1) {
        PutCodedText(x0 + 294, y0 + 84, kDown, kTextColour, 400, 1.0f, 1.0f);
    }
    SetFontSize(3, 0);
    char text[24];
    std::snprintf(text, sizeof(text), "Quantity x%2d", note.m_nCount);
    PutCodedText(x0 + 210, y0 + 71, text, kTextColour, 400, 1.0f, 0.95f);
    // The hand points here only while the quantity is being chosen; in the cook choice the box
    // remains without it. The clock's wave moves it up and down by twice its value in pixels.
    if (note.m_nState < CCookNote::kCookChoice) {
        note.DrawHand(note.m_nIconTex, static_cast<float>(x0 + 184),
                      static_cast<float>(y0 + 52) + 2.0f * m_pGlobal->m_Clock.m_fWave);
    }
}

void CCookInfo::DrawCookChoice(int32_t y0)
{
    CCookNote& note = Note();
    CGlobal& g = *m_pGlobal;
    const int32_t x0 = m_->m_nX + 16;
    // Covers the page beneath with a dark area before the portraits are drawn, so it has to come
    // first.
    CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(x0 - 40), static_cast<float>(y0 + 5),
                           500.0f, 170.0f, 0.0625f, 0.875f, 0.125f, 0.9375f, 0xFF000000);
    g.DrawTextOutline(160, 218, "Select the cook.", 0, 0, 480, 272, 0xFFFFFFFF, 0xFF000000, 0.0f,
                      1.0f, 0, 1.0f);
    // The row's start depends on the number of cooks. Portraits stand 120 pixels apart and are 128
    // wide, so neighbours overlap by 8 and later ones lie on top.
    const int32_t x = CCookNote::CookRowX(note.m_nCookCount);
    bool firstOther = true;
    for (int i = 0; i < note.m_nCookCount; ++i) {
        // The position comes from i, so a portrait that is missing leaves a gap and the others
        // stay in line with the cursor.
        if (note.m_anPortrait[i] < 0) {
            continue;
        }
        const bool chosen = i == note.m_nChosenCook;
        uint32_t colour = 0xFFFFFFFF;
        if (!chosen) {
            // The first unchosen portrait drawn is darker than the other unchosen ones. The chosen
            // one has full colour and stands 12 pixels higher.
            colour = firstOther ? 0xFF888888 : 0xFFAAAAAA;
            firstOther = false;
        }
        CNoteBase::DrawTexRect(note.m_anPortrait[i], static_cast<float>(x - 40 + 120 * i),
                               static_cast<float>(y0 + 20 + (chosen ? -12 : 0)), 128.0f, 128.0f,
                               0.0f, 0.0f, 1.0f, 1.0f, colour);
    }
    // The cast drops the fraction, so the cursor moves by whole pixels. Its x uses the same
    // 120-pixel step as the portraits.
    const int32_t bounce = static_cast<int32_t>(g.m_Clock.m_fWave * 3.0f);
    CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(x + 4 + 120 * note.m_nChosenCook),
                           static_cast<float>(y0 + 10 + bounce), 32.0f, 32.0f, 0.75f, 0.75f, 0.875f,
                           0.875f, 0xFFFFFFFF);
}

void CCookInfo::DrawScene(int32_t x0, int32_t y0)
{
    CCookNote& note = Note();
    CGlobal& g = *m_pGlobal;
    // The top byte of the fade colour is its alpha: 0x80 gives 128 / 255, about half dark. The
    // fill covers the whole screen and comes before the animation, which therefore stays bright.
    const uint32_t alpha = note.m_dwFade >> 24;
    g.m_TexMgr.DrawFillRect(0, 0, 480, 272, 0x000000, 0.0f, static_cast<float>(alpha) / 255.0f,
                            0.0f, 0);
    // While it is still darkening only the fill is drawn. The range test on the chosen cook guards
    // the index into m_anAnimation.
    if (note.m_nState < CCookNote::kScene || note.m_nState > CCookNote::kResultsDone ||
        note.m_nChosenCook < 0 || note.m_nChosenCook >= CCookNote::kCooks) {
        return;
    }
    const int32_t animation = note.m_anAnimation[note.m_nChosenCook];
    if (animation < 0) {
        return;
    }
    // The texture holds four frames side by side, each a quarter wide: frame 2 spans u 0.5 to
    // 0.75. Frames 0 to 3 stay inside it.
    const float u0 = static_cast<float>(note.m_nFrame) * 0.25f;
    CNoteBase::DrawTexRect(animation, static_cast<float>(x0 + 70), static_cast<float>(y0 + 10),
                           64.0f, 128.0f, u0, 0.0f, u0 + 0.25f, 1.0f, 0xFFFFFFFF);
}
