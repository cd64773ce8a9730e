/*
 * Lets the player reorder the party and place its front members; both tabs share one cursor, one
 * pick (m_nResult) and one value array. Setup lays out the entries and opens the window. After
 * that Input takes the base menu's answer and turns a second decision into ExchangeOrder or
 * MoveOnGrid, while ChangeTab lays the lines out again and drops the pick. CellOf links stored
 * battle positions to grid cells for filling, drawing and lookup. The party order lives in the
 * save data and in the camp's parallel arrays, and Swap keeps them in step.
 */
#include "game/main/camp/ccampwalkformation.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/menu/message_text_code.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kX = 116;
constexpr int32_t kY = 44;
constexpr int32_t kHiddenX = 156;
constexpr int32_t kInnerWidth = 332;
constexpr int32_t kInnerHeight = 148;
constexpr float kFadeSpeed = 1.3f;
constexpr uint8_t kHelpMode = 4;
constexpr char kWalkHelp[] = "Change the exploring party team";
constexpr char kLayoutHelp[] = "Change the fighting party layout";
constexpr char kAllKnockedOut[] = "#5C%cCan't choose all KO'd attack members.";
constexpr int kSoundRefused = 3;
constexpr uint16_t kNoMember = 255;
// The walking-order entries: 36 pixels apart, the support members 40
// further right.
constexpr int32_t kEntryPitch = 36;
constexpr int32_t kSupportGap = 40;
constexpr int32_t kSpriteSize = 196;
constexpr int32_t kSpriteFacing = 7;
// Indexed by eighths of the animation cycle: the middle frame 0 returns between the two strides, 1
// 2 1 and 3 4 3.
constexpr int kWalkFrames[8] = {0, 1, 2, 1, 0, 3, 4, 3};
constexpr uint32_t kOutline = 0xFF00FF00;
constexpr uint32_t kGreyHeader = 0xA0A0A0;
constexpr int32_t kCellSize = 24;
// Applied with a bitwise and, so the top byte of the window colour, which carries the fade, passes
// through unchanged.
constexpr uint32_t kPickedBaseMask = 0xFF99FFBB;
constexpr int32_t kColourLabel = 12;

// A character's battle position bytes (column, row), or null for an id
// past the save data's positions.
uint8_t* PositionOf(uint16_t chr)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    return chr < CSSaveData::kFormationCells ? save.m_Formation[chr] : nullptr;
}

} // namespace

void CCampWalkFormation::Setup(CCampMenu* owner)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    m_pCamp = owner;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    // Without an owner the window still opens, with no entries; the clamp keeps the count within
    // m_aLineRect and the camp's arrays.
    const int32_t entries =
        owner != nullptr ? std::clamp<int32_t>(owner->m_nEntryCount, 0, CCampBase::kEntries) : 0;
    SetFontSize(2, 0);
    SetWindow(kX, kY, kInnerWidth, kInnerHeight, 0, entries, 0);
    CWindowWork& w = *m_;
    w.m_bStyle = 0;
    // The value array belongs to the global object and is not a copy, so FillGrid writes straight
    // into it and needs room for 35 cells.
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_pbEnable = nullptr;
    w.m_nTabCount = kTabs;
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_nLineCount = static_cast<int16_t>(entries);
    w.m_nVisibleLines = static_cast<int16_t>(entries);
    w.m_Tab = {&CCampWalkFormation::OnTabChange, this};
    w.m_nTab = 0;
    w.m_nResult = -1;
    // The first tab is laid out by a direct call, before the window opens. It needs m_pGlobal,
    // m_pCamp and m_ to be set already, or ChangeTab returns without doing anything.
    ChangeTab(0, 0);
    w.m_nPrevTab = w.m_nTab;
    for (int32_t i = 0; i < entries; ++i) {
        // Entry 4, the first support member, starts at 116 + 18 + 36 x 4 + 40 = 318. The
        // rectangles are stored already scaled to window pixels, so MouseInput compares the
        // pointer with them directly.
        const int32_t left = kX + 18 + kEntryPitch * i + (i >= kAttackSlots ? kSupportGap : 0);
        m_aLineRect[i][0] = g.m_Window.ScaleX(left);
        m_aLineRect[i][1] = g.m_Window.ScaleY(kY + 40);
        m_aLineRect[i][2] = g.m_Window.ScaleX(left + kEntryPitch);
        m_aLineRect[i][3] = g.m_Window.ScaleY(kY + 120);
    }
    Open(1);
    g.AddWindow(this, 0, 1);
}

void CCampWalkFormation::OnTabChange(void* owner, int32_t tab, int32_t, CYr6Window*)
{
    auto* self = static_cast<CCampWalkFormation*>(owner);
    // The saved index is passed because MouseInput sets the live cursor to 0 on a header click,
    // after which it no longer tells which member was selected.
    self->ChangeTab(tab, self->m_nCursorBefore);
}

// The argument before is an index of the tab being left: a party entry when the grid opens, a
// stored cell when the walking order opens.
void CCampWalkFormation::ChangeTab(int32_t tab, int32_t before)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pCamp == nullptr ||
        m_pGlobal->m_pCampMenu == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    CInfoWindow& help = g.m_InfoWindow;
    // A pick is an index into the old tab's lines; if it were kept, entry 2 would be read as cell
    // 2 on the grid.
    DropPick();
    w.m_nTopLine = 0;
    help.SetHelpMode(kHelpMode);
    help.SetFontSize(3, 0);
    if (tab == 1) {
        help.SetText(kLayoutHelp);
        FillGrid(false);
        w.m_nLineCount = kCells;
        // The gate is on for this tab alone, because the value array describes grid cells; the
        // walking-order branch clears the flag so that old cell values cannot refuse an entry.
        w.m_wFlags |= kWorkValueGate;
        int32_t cell = -1;
        if (before >= 0 && before < kAttackSlots && before < m_pCamp->m_nEntryCount) {
            cell = CellOf(m_pCamp->GetChrIdAt(before));
        }
        // A support member has no place on the grid, so coming from one puts the cursor on cell
        // 17, which is column 3 of row 2, the centre.
        w.m_nCursor = cell >= 0 ? cell : kMiddleCell;
    } else {
        help.SetText(kWalkHelp);
        const CScript& script = g.m_Script;
        // Guests are left out of the lines: five party members with one guest give four choosable
        // entries.
        const int32_t members = script.GetPartyMemberNum() - script.GetGuestMemberNum();
        w.m_nLineCount = static_cast<int16_t>(std::clamp<int32_t>(members, 0, CCampBase::kEntries));
        w.m_wFlags &= static_cast<uint16_t>(~kWorkValueGate);
        int32_t entry = 0;
        // The way back from the grid: look for the front member whose cell was under the cursor.
        // An empty cell matches nobody and leaves the cursor on entry 0.
        const int front = std::min(script.GetFrontMemberNum(), kAttackSlots);
        for (int i = 0; i < front && before >= 0 && before < kCells; ++i) {
            if (CellOf(g.m_SaveData.m_Party[i]) == before) {
                entry = i;
                break;
            }
        }
        w.m_nCursor = entry;
    }
    w.m_nVisibleLines = w.m_nLineCount;
}

int32_t CCampWalkFormation::CellOf(uint16_t chr) const
{
    const uint8_t* position = PositionOf(chr);
    if (position == nullptr) {
        return -1;
    }
    // Column 2, row 3 gives 3 x 7 + 2 = 23. A stored column 9 in row 1 is held at 6 and gives cell
    // 13; the save data itself is not corrected here.
    const int32_t x = std::min<int32_t>(position[0], kColumns - 1);
    const int32_t y = std::min<int32_t>(position[1], kRows - 1);
    if (x != position[0] || y != position[1]) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "CCampWalkFormation: a battle position outside the 7 x 5 grid "
                                   "is shown at the nearest cell\n");
    }
    return y * kColumns + x;
}

void CCampWalkFormation::FillGrid(bool emptyChoosable)
{
    if (m_ == nullptr || m_->m_pdwValues == nullptr || m_pGlobal == nullptr) {
        return;
    }
    uint32_t* cells = m_->m_pdwValues;
    // Both empty values have 255 in their low byte, so code that masks a cell with 0xFF gets
    // kNoMember from either of them.
    std::fill(cells, cells + kCells, emptyChoosable ? kEmptyChoosable : kEmptyCell);
    const int front = std::min(m_pGlobal->m_Script.GetFrontMemberNum(), kAttackSlots);
    for (int i = 0; i < front; ++i) {
        const uint16_t chr = m_pGlobal->m_SaveData.m_Party[i];
        const int32_t cell = CellOf(chr);
        if (cell >= 0) {
            // Character 3 is stored as 0xF0000003. If two members share a cell, the one later in
            // the party order overwrites the earlier.
            cells[cell] = chr | kMemberBits;
        }
    }
}

void CCampWalkFormation::Update()
{
    SlideX(kHiddenX, kX);
}

void CCampWalkFormation::DropPick()
{
    if (m_ != nullptr) {
        m_->m_nResult = -1;
    }
}

int CCampWalkFormation::Input(uint32_t word)
{
    if (m_ == nullptr) {
        return kNone;
    }
    // Read before the base input runs, because a decision there replaces m_nResult; the old value
    // is what tells a second decision from a first.
    const int32_t picked = m_->m_nResult;
    m_nCursorBefore = GetCursorIndex();
    const int answer = CYr6Menu::Input(word);
    if (m_ == nullptr) {
        return answer;
    }
    const bool grid = m_->m_nTab == 1;
    // With a pick held, cancel is used up here and the caller gets kNone, so it does not see a
    // cancel of the page. On the grid the empty cells also go back to being refused.
    if (answer == kCancel && picked >= 0) {
        DropPick();
        if (grid) {
            FillGrid(false);
        }
        return kNone;
    }
    // The first decision on the grid picked a member, so the empty cells now become valid targets
    // for the second.
    if (grid && picked < 0 && answer >= 0) {
        FillGrid(true);
        return answer;
    }
    // No exchange yet: either this was the first pick on the walking order, which stays in
    // m_nResult, or the answer is not a line at all.
    if (picked < 0 || answer < 0) {
        return answer;
    }
    if (grid) {
        MoveOnGrid(picked, answer);
    } else if (answer != picked) {
        ExchangeOrder(picked, answer);
    }
    return answer;
}

void CCampWalkFormation::MoveOnGrid(int32_t from, int32_t to)
{
    const uint32_t* cells = m_->m_pdwValues;
    if (cells != nullptr && from < kCells && to < kCells) {
        // The low byte of a cell's value is the character id; the high bits exist for the menu's
        // gate and are masked off.
        const auto member = static_cast<uint16_t>(cells[from] & 0xFF);
        const auto other = static_cast<uint16_t>(cells[to] & 0xFF);
        uint8_t* moved = PositionOf(member);
        if (moved != nullptr) {
            // Inverse of CellOf: cell 23 gives column 23 % 7 = 2 and row 23 / 7 = 3.
            moved[0] = static_cast<uint8_t>(to % kColumns);
            moved[1] = static_cast<uint8_t>(to / kColumns);
            uint8_t* stood = other != kNoMember ? PositionOf(other) : nullptr;
            // The occupant takes the vacated cell if its stored bytes equal the target. Deciding
            // on the picked cell itself makes both pointers the same and writes the old position
            // back, so it works as putting the member down.
            if (stood != nullptr && stood[0] == moved[0] && stood[1] == moved[1]) {
                stood[0] = static_cast<uint8_t>(from % kColumns);
                stood[1] = static_cast<uint8_t>(from / kColumns);
            }
        }
    }
    // Rebuilds the cells from the changed positions and refuses empty ones again, ready for the
    // next first pick.
    FillGrid(false);
    DropPick();
}

// Exchanges two entries in each array that is indexed by party order. It consists of plain swaps,
// so a second call with the same arguments restores the earlier state, which ExchangeOrder uses to
// undo. Both indices must be valid, as nothing is checked here.
void CCampWalkFormation::Swap(int32_t a, int32_t b, bool positions)
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    CCampMenu& camp = *m_pCamp;
    if (positions) {
        // Battle positions are stored per character, not per slot. Swapping the bytes as well
        // makes the member who enters a slot start on the cell of the one who leaves it.
        uint8_t* pa = PositionOf(save.m_Party[a]);
        uint8_t* pb = PositionOf(save.m_Party[b]);
        if (pa != nullptr && pb != nullptr) {
            std::swap(pa[0], pb[0]);
            std::swap(pa[1], pb[1]);
        }
    }
    std::swap(save.m_Party[a], save.m_Party[b]);
    // The camp's entry, face texture and face fade run parallel to m_Party; leaving one out would
    // show another member's face or data at the entry.
    std::swap(camp.m_aEntry[a], camp.m_aEntry[b]);
    std::swap(camp.m_anFaceTex[a], camp.m_anFaceTex[b]);
    std::swap(camp.m_afFaceFade[a], camp.m_afFaceFade[b]);
}

void CCampWalkFormation::ExchangeOrder(int32_t a, int32_t b)
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    CCampMenu& camp = *m_pCamp;
    // Dropped before the checks, so a refused exchange also ends with no pick.
    DropPick();
    // The tab counts regular members only: a guest or an empty position
    // is never moved into the order.
    const auto regular = [&](int32_t n) {
        return n >= 0 && n < CCampBase::kEntries && n < camp.m_nEntryCount &&
               save.m_Party[n] < CSSaveData::kCharacters;
    };
    if (!regular(a) || !regular(b)) {
        DebugPrint("CCampWalkFormation: entries %d and %d are not both regular members; the order "
                   "stays\n",
                   a, b);
        ScriptSound::Current().SoundEffectPlay(kSoundRefused, 1, 0, 100, 0, 35, 0);
        return;
    }
    // True when exactly one of the two is an attack slot. Entries 1 and 5 trade cells along with
    // their places; entries 0 and 2 both fight already, so each keeps its own cell.
    const bool positions = (a < kAttackSlots) != (b < kAttackSlots);
    Swap(a, b, positions);
    // The rule is tested on the new order, which is why the swap comes first and is taken back on
    // refusal.
    const int attack = std::min<int>(camp.m_nEntryCount, kAttackSlots);
    // Starts false when there are no attack entries, so an empty row is not taken for a
    // knocked-out one. One member still standing, or one without parameters, ends the loop and
    // lets the exchange stand.
    bool allKnockedOut = attack > 0;
    for (int i = 0; i < attack && allKnockedOut; ++i) {
        const PartyParameter* p = save.GetPartyParameter(camp.GetChrIdAt(i));
        allKnockedOut = p != nullptr && (p->m_dwValueB & PartyParameter::kKnockedOut) != 0;
    }
    if (allKnockedOut) {
        Swap(a, b, positions);
        ScriptSound::Current().SoundEffectPlay(kSoundRefused, 1, 0, 100, 0, 35, 0);
        char report[64];
        std::snprintf(report, sizeof(report), kAllKnockedOut, kTextTypedOff);
        g.ShowReport(report, 0, 0, 0, 0);
    } else {
        // DrawSprite reads m_ChrWork by slot, so the work data has to follow the new order before
        // the sprites are drawn again. After a refusal the order is unchanged and this is skipped.
        save.InitPartyWork();
        g.LoadPartyChipPat();
    }
    g.m_PartyTrain.Reset();
}

void CCampWalkFormation::PageUp()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (w.m_nTab == 1) {
        // Stays within the row: from cell 14, the first of row 2, the cursor goes to 20, its last.
        w.m_nCursor = w.m_nCursor % kColumns == 0 ? w.m_nCursor + kColumns - 1 : w.m_nCursor - 1;
    } else {
        w.m_nCursor = std::max(w.m_nCursor - 1, 0);
    }
}

void CCampWalkFormation::PageDown()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (w.m_nTab == 1) {
        w.m_nCursor =
            w.m_nCursor % kColumns == kColumns - 1 ? w.m_nCursor - (kColumns - 1) : w.m_nCursor + 1;
    } else {
        // The outer maximum matters for an empty list: with no lines the inner minimum is -1, and
        // the cursor is held at 0.
        w.m_nCursor = std::max(std::min(w.m_nCursor + 1, w.m_nLineCount - 1), 0);
    }
}

void CCampWalkFormation::CursorUp()
{
    if (m_ == nullptr) {
        return;
    }
    if (m_->m_nTab == 1) {
        // Stored row 0 is drawn at the bottom, so moving up adds a row: 17 goes to 24, and 31 in
        // the top row wraps to 38 % 35 = 3.
        m_->m_nCursor = (m_->m_nCursor + kColumns) % kCells;
    } else {
        // The entries stand in one horizontal line, so up and down act as one step back or on.
        // MouseInput relies on these single steps.
        PageUp();
    }
}

void CCampWalkFormation::CursorDown()
{
    if (m_ == nullptr) {
        return;
    }
    if (m_->m_nTab == 1) {
        // Adding kCells first keeps the left side of the remainder from going negative: cell 3
        // gives 3 + 35 - 7 = 31, the top of its column.
        m_->m_nCursor = (m_->m_nCursor + kCells - kColumns) % kCells;
    } else {
        PageDown();
    }
}

int CCampWalkFormation::MouseInput(uint32_t word)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pContext == nullptr) {
        return kNone;
    }
    CWindowWork& w = *m_;
    const CWindow& window = m_pGlobal->m_Window;
    int32_t px = 0;
    int32_t py = 0;
    m_pContext->GetCursorClientPos(&px, &py, 0);
    const bool click = (word & kMenuMouseDecide) != 0;
    const bool moved = px != m_nLastMouseX || py != m_nLastMouseY;
    m_nLastMouseX = px;
    m_nLastMouseY = py;
    // A resting pointer is ignored, otherwise it would pull the cursor back after each move made
    // with the keys.
    if (!click && !moved) {
        return kNone;
    }
    // Takes layout coordinates and scales them like the drawing. The right and bottom edges are
    // excluded, so a point on a border belongs to one cell and not to two.
    const auto inside = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return px >= window.ScaleX(x0) && px < window.ScaleX(x1) && py >= window.ScaleY(y0) &&
               py < window.ScaleY(y1);
    };
    if (click) {
        const int32_t half = w.m_nOuterWidth / 2;
        const int32_t headers[kTabs] = {w.m_nX + 5, w.m_nX + 176};
        for (int32_t t = 0; t < kTabs; ++t) {
            if (t == w.m_nTab || !inside(headers[t], w.m_nY + 7, headers[t] + half, w.m_nY + 17)) {
                continue;
            }
            // The click changes the tab and cursor indices without calling ChangeTab, and kNone
            // keeps it from counting as a decision on a line.
            w.m_nPrevTopLine = w.m_nTopLine;
            w.m_nTab = t;
            w.m_nTopLine = 0;
            w.m_nCursor = 0;
            return kNone;
        }
    }
    if (w.m_nTab == 1) {
        for (int32_t i = 0; i < kCells; ++i) {
            const int32_t x0 = w.m_nX + 180 + kCellSize * (i % kColumns);
            const int32_t y0 = w.m_nY + 44 + kCellSize * (i / kColumns);
            if (!inside(x0, y0, x0 + kCellSize, y0 + kCellSize)) {
                continue;
            }
            // Turns the display row into the stored row: i = 3, in the top row, becomes (5 - 1 -
            // 0) x 7 + 3 = 31. The mouse and the keys then use the same cell numbers.
            w.m_nCursor = (kRows - 1 - i / kColumns) * kColumns + i % kColumns;
            return click ? w.m_nCursor : kNone;
        }
        return kNone;
    }
    const int32_t entries = std::min<int32_t>(w.m_nLineCount, CCampBase::kEntries);
    for (int32_t i = 0; i < entries; ++i) {
        const int32_t* r = m_aLineRect[i];
        if (px < r[0] || px >= r[2] || py < r[1] || py >= r[3]) {
            continue;
        }
        // Walks to the entry in single steps. The loop ends because i is below m_nLineCount, and
        // PageDown stops at m_nLineCount - 1.
        while (w.m_nCursor < i) {
            CursorDown();
        }
        while (w.m_nCursor > i) {
            CursorUp();
        }
        if (!click) {
            return kNone;
        }
        OnMouseSelect(i);
        return w.m_nTopLine + i;
    }
    return kNone;
}

uint16_t CCampWalkFormation::MemberUnderCursor() const
{
    if (m_ == nullptr || m_pCamp == nullptr || m_pGlobal == nullptr) {
        return kNoMember;
    }
    const CWindowWork& w = *m_;
    const CCampMenu& camp = *m_pCamp;
    if (w.m_nTab == 1) {
        const int front = std::min(m_pGlobal->m_Script.GetFrontMemberNum(), kAttackSlots);
        for (int i = 0; i < front; ++i) {
            const uint16_t chr = m_pGlobal->m_SaveData.m_Party[i];
            // A front member counts here if the camp menu lists it too, since the result is meant
            // for looking up camp data.
            if (CellOf(chr) == w.m_nCursor && camp.FindChr(chr) >= 0) {
                return chr;
            }
        }
        // On an empty cell the picked member stays shown while the player looks for a target. The
        // pick is tested against the grid before it is used as an index.
        if (w.m_nResult >= 0 && w.m_nResult < kCells && w.m_pdwValues != nullptr) {
            const auto chr = static_cast<uint16_t>(w.m_pdwValues[w.m_nResult] & 0xFF);
            return chr < CCampBase::kCharacters ? chr : kNoMember;
        }
        return kNoMember;
    }
    if (w.m_nCursor < 0 || w.m_nCursor >= camp.m_nEntryCount ||
        w.m_nCursor >= CCampBase::kEntries) {
        return kNoMember;
    }
    return camp.GetChrIdAt(w.m_nCursor);
}

void CCampWalkFormation::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pCamp == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    DrawWindowFrame();
    DrawTabHeader(x + 5, w.m_nTab == 0);
    DrawTabHeader(x + 176, w.m_nTab == 1);
    const int32_t sheet = m_pCamp->m_nCampTex;
    // On a sheet 512 texels wide this is 336 to 400 by 382 to 392, so the 64 x 10 label is drawn
    // at its own size.
    CYr6Calc::DrawTexRect(sheet, x + 64, y + 7, x + 128, y + 17, 0.65625f, 0.74609375f, 0.78125f,
                          0.765625f, w.m_dwColour, 0, 0.0f);
    CYr6Calc::DrawTexRect(sheet, x + 237, y + 7, x + 300, y + 17, 0.65625f, 0.765625f, 0.779296875f,
                          0.78515625f, w.m_dwColour, 0, 0.0f);
    DrawSideArrows(-13, -11, 342);
    if (w.m_nTab == 1) {
        DrawBattleLayout(x, y);
    } else {
        DrawWalkOrder(x, y);
    }
}

void CCampWalkFormation::DrawTabHeader(int32_t x, bool current)
{
    const CWindowWork& w = *m_;
    // The other tab's header turns grey but keeps the top byte of the window colour, so both
    // headers fade together.
    const uint32_t colour = current ? w.m_dwColour : (w.m_dwColour & 0xFF000000u) | kGreyHeader;
    // Two fixed ends of 12 pixels leave the rest to the stretched middle. An outer width of 340
    // gives 146, and 12 + 146 + 12 = 170 is half the window, the same width MouseInput tests for a
    // click.
    const int32_t middle = w.m_nOuterWidth / 2 - 24;
    constexpr float kV0 = 0.82421875f;
    constexpr float kV1 = 0.87109375f;
    const int32_t top = w.m_nY + 7;
    const int32_t bottom = w.m_nY + 19;
    SetDrawTexture(w.m_nIconTex);
    DrawTexRect(x, top, x + 12, bottom, 0.390625f, kV0, 0.4375f, kV1, colour, 0, 0);
    DrawTexRect(x + 12, top, x + 12 + middle, bottom, 0.4375f, kV0, 0.5f, kV1, colour, 0, 0);
    DrawTexRect(x + 12 + middle, top, x + 24 + middle, bottom, 0.5f, kV0, 0.546875f, kV1, colour, 0,
                0);
}

void CCampWalkFormation::DrawSprite(int slot, int32_t x, int32_t y, bool animated)
{
    CGlobal& g = *m_pGlobal;
    const CSSaveData& save = g.m_SaveData;
    // The work array may be absent or shorter than the party, and such a slot is left undrawn.
    if (save.m_ChrWork == nullptr || slot >= save.m_ChrWorkNum) {
        return;
    }
    const ChrWork& chr = save.m_ChrWork[slot];
    int frame = 0;
    if (animated) {
        // Each table entry lasts 150 clock units and the cycle 1200. At 900, t is 60 and entry 6
        // gives frame 4.
        const uint32_t t = g.m_Clock.m_dwTime / 15 % 80;
        frame = kWalkFrames[t / 10];
    }
    const int16_t tex = g.GetChrTex(static_cast<int>(chr.m_adwSpriteTex[0]), chr.m_awSpriteKind[0],
                                    kSpriteFacing, frame, nullptr);
    // A negative index means there is no texture to draw for this sprite.
    if (tex < 0) {
        return;
    }
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    g.GetChrTexUV(tex, &u0, &v0, &u1, &v1);
    const uint32_t colour = m_->m_dwColour;
    if (animated) {
        // The outline is the same sprite drawn four times, one pixel off in each direction. It has
        // to come before the normal draw, which covers all but the rim.
        constexpr int32_t kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& o : kOffsets) {
            CYr6Calc::DrawTexRect(tex, x + o[0], y + o[1], x + o[0] + kSpriteSize,
                                  y + o[1] + kSpriteSize, u0, v0, u1, v1, colour, kOutline, 0.0f);
        }
    }
    CYr6Calc::DrawTexRect(tex, x, y, x + kSpriteSize, y + kSpriteSize, u0, v0, u1, v1, colour, 0,
                          0.0f);
}

void CCampWalkFormation::DrawRule(int32_t x, int32_t y)
{
    const CWindowWork& w = *m_;
    SetDrawTexture(w.m_nIconTex);
    DrawTexRect(x, y, x + 160, y + 1, 0.5f, 0.5546875f, 0.6875f, 0.5625f, w.m_dwColour, 0, 0);
}

void CCampWalkFormation::DrawWalkOrder(int32_t x, int32_t y)
{
    const CWindowWork& w = *m_;
    const CSSaveData& save = m_pGlobal->m_SaveData;
    for (int slot = 0; slot < CCampBase::kEntries; ++slot) {
        // An empty slot is skipped but keeps its width, so the members after it do not move up.
        if (save.m_Party[slot] >= CCampBase::kCharacters) {
            continue;
        }
        // The sprites are 196 pixels wide on a pitch of 36, so they overlap. Starting 60 pixels
        // left of the window puts the middle of slot 0 at x + 38.
        const int32_t left = x - 60 + kEntryPitch * slot + (slot >= kAttackSlots ? 32 : 0);
        DrawSprite(slot, left, y - 16, slot == w.m_nResult);
    }
    DrawRule(x + 12, y + 128);
    DrawRule(x + 190, y + 128);
    PutText(38, 118, "Attack Member", kColourLabel, 400, 1.0f);
    PutText(212, 118, "Support Member", kColourLabel, 400, 1.0f);
    // The menu's hand, pointing from above at the member's left.
    const int32_t cursor = w.m_nCursor;
    DrawCursor(static_cast<float>(x + kEntryPitch * cursor + (cursor >= kAttackSlots ? 32 : 0)),
               static_cast<float>(y + 32), 1.0f);
}

void CCampWalkFormation::DrawBattleLayout(int32_t x, int32_t y)
{
    const CWindowWork& w = *m_;
    CGlobal& g = *m_pGlobal;
    const CSSaveData& save = g.m_SaveData;
    const CCampMenu& camp = *m_pCamp;
    // Checked against the grid once here, because it is used below as an index and compared with
    // cells.
    const int32_t picked = w.m_nResult >= 0 && w.m_nResult < kCells ? w.m_nResult : -1;
    const uint32_t pickedValue =
        picked >= 0 && w.m_pdwValues != nullptr ? w.m_pdwValues[picked] : kEmptyCell;
    for (int slot = 0; slot < kAttackSlots; ++slot) {
        const uint16_t chr = save.m_Party[slot];
        if (chr >= CCampBase::kCharacters) {
            continue;
        }
        // The pick is a cell, while the sprites go by slot, so the two are matched through the
        // character id in the picked cell's value.
        const bool animated = picked >= 0 && (pickedValue & 0xFF) == chr;
        DrawSprite(slot, x - 60 + kEntryPitch * slot, y - 16, animated);
    }
    DrawRule(x + 12, y + 128);
    PutText(38, 118, "Attack Member", kColourLabel, 400, 1.0f);
    const int32_t sheet = camp.m_nCampTex;
    for (int i = 0; i < kCells; ++i) {
        const int32_t x0 = x + 180 + kCellSize * (i % kColumns);
        const int32_t y0 = y + 44 + kCellSize * (i / kColumns);
        // Alternates between two tiles 32 texels apart. As a row has seven cells, an odd number,
        // plain i % 2 also alternates down the columns and gives a chequerboard.
        const auto u = static_cast<float>(336 + 32 * (i % 2));
        CYr6Calc::DrawTexRect(sheet, x0, y0, x0 + kCellSize, y0 + kCellSize, u / 512.0f, 0.890625f,
                              (u + 24.0f) / 512.0f, 0.9375f, w.m_dwColour, 0, 0.0f);
    }
    CYr6Calc::DrawTexRect(sheet, x + 232, y + 24, x + 296, y + 40, 0.875f, 0.921875f, 1.0f,
                          0.953125f, w.m_dwColour, 0, 0.0f);
    // Limited by both counts, since the script gives the number of front members but the ids come
    // from the camp's entries.
    const int front = std::min<int>(g.m_Script.GetFrontMemberNum(), camp.m_nEntryCount);
    for (int i = 0; i < front && i < kAttackSlots; ++i) {
        const uint16_t chr = camp.GetChrIdAt(i);
        const int32_t cell = CellOf(chr);
        if (cell < 0) {
            continue;
        }
        const int32_t bx = x + 176 + kCellSize * (cell % kColumns);
        // Counts upwards from the bottom row. The 32-pixel picture lies centred on its 24-pixel
        // cell, 4 pixels out on each side: row 0 is drawn at y + 136 over a cell at y + 140.
        const int32_t by = y + 136 - kCellSize * (cell / kColumns);
        // The tint goes on the base alone; the face drawn over it keeps the window colour.
        const uint32_t colour = cell == picked ? w.m_dwColour & kPickedBaseMask : w.m_dwColour;
        CYr6Calc::DrawTexRect(camp.m_nStatusTex, bx, by, bx + 32, by + 32, 0.0f, 0.875f, 0.125f,
                              1.0f, colour, 0, 0.0f);
        // Faces lie five to a row in steps of an eighth of the texture: character 7 is at u 0.25,
        // v 0.125.
        const auto mu = static_cast<float>(chr % 5) * 0.125f;
        const auto mv = static_cast<float>(chr / 5) * 0.125f;
        CYr6Calc::DrawTexRect(camp.m_nStatusTex, bx, by, bx + 32, by + 32, mu, mv, mu + 0.125f,
                              mv + 0.125f, w.m_dwColour, 0, 0.0f);
    }
    const int32_t cursor = w.m_nCursor;
    // The hand stands 18 pixels left of and above the cell's corner. Cell 17 puts it at x + 234, y
    // + 74.
    DrawCursor(static_cast<float>(x + 162 + kCellSize * (cursor % kColumns)),
               static_cast<float>(y + 122 - kCellSize * (cursor / kColumns)), 1.0f);
}
