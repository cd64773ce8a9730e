/*
 * Opens a window about one battle unit and draws it in a small or a large layout. SetWindowByChars
 * picks the size from the help mode, adds the window to the global list and stores the viewer and
 * shown indices. Draw then paints the frame, and DrawContents looks the unit up again in the
 * battle's m_aChrWork, so the figures follow the fight. The help mode has to be set before
 * opening, since size and layout both depend on it. Draw also takes the window down once its x is
 * 0.
 */
#include "game/main/battle/cbtlwindow.h"

#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"

namespace {

constexpr uint8_t kPartyView = 1;
constexpr int32_t kPartyX = 144;
constexpr int32_t kPartyY = 80;
constexpr int32_t kPartyColumns = 36;
constexpr int32_t kPartyLines = 5;
constexpr int32_t kEnemyX = 110;
constexpr int32_t kEnemyY = 24;
constexpr int32_t kEnemyColumns = 80;
constexpr int32_t kEnemyLines = 19;

constexpr int32_t kCaptionColour = 8; // palette colour of the captions
constexpr int32_t kPlain = 400;
constexpr char kUnknown[] = "\x81\x48"; // "？"
constexpr int32_t kIconSize = 27;
// Used as an AND mask, not a factor: it keeps the alpha and the top bit of each colour channel, so
// 0xFFFFFFFF becomes 0xFF808080 and a channel below 0x80 becomes 0.
constexpr uint32_t kKnockedOutDim = 0xFF808080u;
constexpr uint16_t kFlagGuest = 0x2000;
constexpr uint16_t kFlag2Special = 0x800; // the special condition, icon 33
constexpr int kElements = 7;
constexpr int kFirstElements = 4; // shown without the every-element bit
constexpr uint8_t kEveryElement = 0x1;
constexpr uint32_t kElementColour[kElements] = {0xFFD08000u, 0xFF4080FFu, 0xFFFF4000u, 0xFF40FF40u,
                                                0xFF404040u, 0xFF909000u, 0xFF909090u};
constexpr int kVyriteKinds = 7;
constexpr int kDrops = 2;
constexpr int32_t kSpecialIcon = 33;
// Counted from 0, so it must stay the index of the 0 entry in kResistList.
constexpr int32_t kSpecialPlace = 11; // the list place of condition number 12
constexpr int kLongName = 14;         // bytes; a longer name moves the icon down
constexpr int kTextLineBytes = 64;

// The resisted conditions in list order: numbers 1-11, the special
// condition in the place of 12, then 17-24 (0 marks the special one).
constexpr int32_t kResistList[] = {1,  2, 3,  4,  5,  6,  7,  8,  9,  10,
                                   11, 0, 17, 18, 19, 20, 21, 22, 23, 24};

// The six panels behind the enemy view: left, top, right, bottom from the
// window's corner.
constexpr int32_t kPanels[6][4] = {{10, 72, 76, 166},    {80, 72, 148, 166},  {10, 12, 148, 62},
                                   {152, 100, 280, 180}, {152, 58, 280, 108}, {152, 12, 280, 62}};

// Black at the opacity of `colour`, so bars drawn with it fade together with the window.
uint32_t Alpha(uint32_t colour)
{
    return colour & 0xFF000000u;
}

} // namespace

void CBtlWindow::SetWindowByChars(int32_t, int32_t, int32_t viewer, int32_t shown)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    // On failure the old viewer and shown indices stay. The indices passed in are not checked
    // here; the drawing code does that before it uses them.
    if (g == nullptr || !EnsureWork()) {
        return;
    }
    SetFontSize(0, 0);
    const bool party = m_->m_bHelpMode == kPartyView;
    // The qualified call reaches the base version, which takes columns and lines where this
    // override takes viewer and shown. An unqualified call would recurse into this method.
    CYr6Window::SetWindowByChars(party ? kPartyX : kEnemyX, party ? kPartyY : kEnemyY,
                                 party ? kPartyColumns : kEnemyColumns,
                                 party ? kPartyLines : kEnemyLines);
    Centre(1, 0);
    g->AddWindow(this, 0, 0);
    Open(0);
    m_nViewer = viewer;
    m_nShown = shown;
}

void CBtlWindow::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    m_pGlobal->m_Window.SetGuState(kGuBlendMode, 0, 0);
    // The x of 0 is the signal to go away. The return keeps the frame and contents from being
    // drawn with a destroyed window.
    if (m_->m_nX == 0) {
        m_pGlobal->RemoveWindow(this);
        Destroy();
        if (m_pGlobal->m_pBattle != nullptr) {
            m_pGlobal->m_pBattle->m_anTarget[3] = -1;
        }
        return;
    }
    DrawWindowFrame();
    DrawContents();
}

void CBtlWindow::DrawContents()
{
    CBattle* battle = m_pGlobal != nullptr ? m_pGlobal->m_pBattle : nullptr;
    // m_nShown starts at -1, so a window that has not been opened on a unit draws no contents.
    if (battle == nullptr || m_ == nullptr || m_nShown < 0 || m_nShown >= CBattle::kActors) {
        return;
    }
    const BtChrWork& actor = battle->m_aChrWork[m_nShown];
    if (m_->m_bHelpMode == kPartyView) {
        DrawPartyView(*battle, actor);
    } else {
        DrawEnemyView(*battle, actor);
    }
}

void CBtlWindow::PutUnknown(int32_t x, int32_t y)
{
    PutText(x, y, kUnknown, 0, kPlain, 1.0f);
}

// Takes screen coordinates, while PutText takes coordinates inside the text area. That is why a
// caption and its number on the same row are given different offsets, such as 12 and y + 26 for
// the level.
void CBtlWindow::PutNumber(int32_t x, int32_t y, const char* text, int32_t size)
{
    m_pGlobal->DrawNumber(x, y, text, size, m_->m_dwColour, 0);
}

void CBtlWindow::DrawIconOf(CBattle& battle, const BtChrWork& actor, int32_t dy, uint32_t colour)
{
    // m_wNo picks both the symbol texture here and the entry of m_aChrObj that holds the name.
    const int32_t tex = battle.m_anTexSlot[CBattle::kFirstSymbolTex + actor.m_wNo];
    // The u coordinate runs from 0.875 down to 0.03125, so the icon is mirrored left to right.
    // Both spans are 27/32 of the texture, which gives one texel per pixel on a 32 by 32 texture.
    CYr6Calc::DrawTexRect(tex, m_->m_nX + 16, m_->m_nY + 29 + dy, m_->m_nX + 16 + kIconSize,
                          m_->m_nY + 29 + dy + kIconSize, 0.875f, 0.0625f, 0.03125f, 0.90625f,
                          colour, 0, 0.0f);
}

// Ignores the knowledge mask: level and HP of a party member are shown without a check.
void CBtlWindow::DrawPartyView(CBattle& battle, const BtChrWork& actor)
{
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const uint32_t window = m_->m_dwColour;
    DrawIconOf(battle, actor, 0, actor.m_Status.m_dwHP == 0 ? window & kKnockedOutDim : window);
    char text[32];
    SetFontSize(2, 0);
    PutText(0, -2, battle.m_aChrObj[actor.m_wNo].m_szName, 0, kPlain, 1.0f);
    SetFontSize(1, 0);
    PutText(40, 12, "Level:", kCaptionColour, kPlain, 1.0f);
    std::snprintf(text, sizeof(text), "%3d", actor.m_Status.m_wLevel);
    PutNumber(x + 118, y + 26, text, 1);
    PutText(40, 26, "HP:", kCaptionColour, kPlain, 1.0f);
    const int length =
        std::snprintf(text, sizeof(text), "%d/%d", static_cast<int32_t>(actor.m_Status.m_dwHP),
                      static_cast<int32_t>(actor.m_Status.m_dwMaxHP));
    // Right-aligned at x + 135 with 6 pixels per character: "120/250" has 7 characters and starts
    // at x + 93.
    PutNumber(x + 135 - 6 * length, y + 40, text, 1);
}

// Each entry tests its own bit of the mask. The description has to stay last, because it returns
// early when there is nothing to show.
void CBtlWindow::DrawEnemyView(CBattle& battle, const BtChrWork& actor)
{
    CGlobal& g = *m_pGlobal;
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const uint32_t window = m_->m_dwColour;
    const uint32_t known = m_dwKnowledge;
    // The mask keeps two bits of the window's alpha, so the panels are fainter than the window and
    // fade in steps: alpha 0xFF gives 0xA0, 0x80 stays 0x80 and 0x7F gives 0x20.
    const uint32_t panel = (window & 0xA0000000u) | 0x101020u;
    // Two corners carry the panel colour and the other two are fully transparent, so each panel
    // fades out across its area.
    for (const auto& p : kPanels) {
        CYr6Calc::DrawTexRectGradient(g.m_nTexWhite, x + p[0], y + p[1], x + p[2], y + p[3], 0.0f,
                                      0.0f, 1.0f, 1.0f, panel, panel, 0, 0, 0, 0.0f);
    }

    const char* name = battle.m_aChrObj[actor.m_wNo].m_szName;
    int32_t dy = 0;
    // Counts bytes, so double-byte characters count twice: seven of them make 14 and leave the
    // icon alone, eight make 16 and move it 8 pixels down. A long name takes precedence over the 5
    // pixel shift.
    if (std::strlen(name) > kLongName) {
        dy = 8;
    } else if ((known & kShowText) != 0 && (actor.m_wFlags & kFlagGuest) == 0) {
        dy = 5;
    }
    uint32_t iconColour = window;
    if (actor.m_Status.m_dwHP == 0) {
        // The panel colour's blue as alpha, its red, green and blue halved.
        const uint32_t r = (panel >> 16) & 0xFFu;
        const uint32_t gr = (panel >> 8) & 0xFFu;
        const uint32_t b = panel & 0xFFu;
        // The low 24 bits of the panel colour are fixed at 0x101020, so this comes to 0x20080810
        // whatever the window's alpha is.
        iconColour = b << 24 | (r / 2) << 16 | (gr / 2) << 8 | b / 2;
    }
    DrawIconOf(battle, actor, dy, iconColour);

    char text[kTextLineBytes];
    SetFontSize(2, 0);
    PutText(0, -2, name, 0, kPlain, 1.0f);
    SetFontSize(1, 0);
    PutText(40, 12, "Level:", kCaptionColour, kPlain, 1.0f);
    if ((known & kShowLevel) != 0) {
        std::snprintf(text, sizeof(text), "%3d", actor.m_Status.m_wLevel);
        PutNumber(x + 124, y + 26, text, 1);
    } else {
        PutUnknown(112, 12);
    }
    PutText(40, 26, "HP:", kCaptionColour, kPlain, 1.0f);
    if ((known & kShowHp) != 0) {
        const int length =
            std::snprintf(text, sizeof(text), "%d/%d", static_cast<int32_t>(actor.m_Status.m_dwHP),
                          static_cast<int32_t>(actor.m_Status.m_dwMaxHP));
        // Right-aligned at x + 142: "1500/2000" has 9 characters and starts at x + 88.
        PutNumber(x + 142 - 6 * length, y + 40, text, 1);
    } else {
        PutUnknown(112, 26);
    }
    PutText(40, 40, "EXP:", kCaptionColour, kPlain, 1.0f);
    // The experience is the share this viewer would get from the shown unit, so the viewer's index
    // is checked before it is used. A bad index shows the unknown mark even when the entry is
    // revealed.
    const bool viewerValid = m_nViewer >= 0 && m_nViewer < CBattle::kActors;
    if ((known & kShowExp) != 0 && viewerValid) {
        std::snprintf(text, sizeof(text), "%3d",
                      battle.GetExpShare(&battle.m_aChrWork[m_nViewer], &actor));
        PutNumber(x + 124, y + 54, text, 1);
    } else {
        PutUnknown(112, 40);
    }

    // Without this bit the block stays blank, with no unknown marks. kShowEverything contains the
    // seven element bits but not this one.
    if ((known & kShowElementBlock) != 0) {
        PutText(-2, 58, "Effect:      Resist:", kCaptionColour, kPlain, 1.0f);
        const int elements =
            (actor.m_abFileBytes[1] & kEveryElement) != 0 ? kElements : kFirstElements;
        for (int e = 0; e < elements; ++e) {
            // The element's bit is 0x200 shifted by its index, so element 2 needs 0x800.
            if ((known & (kShowElement0 << e)) == 0) {
                PutUnknown(20, 72 + 11 * e);
                continue;
            }
            const uint16_t value = actor.m_awElement[e + 1];
            const int32_t top = y + 93 + 11 * e;
            CYr6Calc::DrawTexRect(g.m_nTexWhite, x + 15, top, x + 67, top + 6, 0.0f, 0.0f, 1.0f,
                                  1.0f, Alpha(window), 0, 0.0f);
            // One pixel for each 4 points inside a track 52 pixels wide: 100 gives 25 pixels and
            // 200 fills the 50 between the borders. Below 4 the bar would have no width and is
            // left out.
            if (value / 4 > 0) {
                CYr6Calc::DrawTexRect(g.m_nTexWhite, x + 16, top + 1, x + 16 + value / 4, top + 5,
                                      0.0f, 0.0f, 1.0f, 1.0f,
                                      Alpha(window) | (kElementColour[e] & 0x00FFFFFFu), 0, 0.0f);
            }
            std::snprintf(text, sizeof(text), "%3d", value);
            PutNumber(x + 20, y + 88 + 11 * e, text, 0);
        }
    }

    if ((known & kShowResist) != 0) {
        int k = 0;
        for (const int32_t number : kResistList) {
            // Four icons to a row, 14 pixels apart. k also advances for conditions that are not
            // resisted, so each one keeps its place: number 17 is at k 12, the first column of the
            // fourth row.
            const int32_t px = x + 86 + 14 * (k % 4);
            const int32_t py = y + 86 + 14 * (k / 4);
            // The 0 entry has to be caught before the shift below, where number - 1 would be a
            // negative shift count.
            if (number == 0) {
                if (k == kSpecialPlace && (actor.m_wFlags2 & kFlag2Special) != 0) {
                    battle.DrawConditionIcon(nullptr, kSpecialIcon, px, py, window, 16, 16);
                }
            } else if ((actor.m_dwResist & (1u << (number - 1))) != 0) {
                battle.DrawConditionIcon(nullptr, number - 1, px, py, window, 16, 16);
            }
            ++k;
        }
    } else {
        PutUnknown(92, 96);
    }

    PutText(140, -2, "Vyrite:", kCaptionColour, kPlain, 1.0f);
    const int32_t battleSheet = battle.m_anTexSlot[0];
    for (int k = 0; k < kVyriteKinds; ++k) {
        CYr6Calc::DrawTexRect(battleSheet, x + 168 + 16 * k, y + 28, x + 176 + 16 * k, y + 44,
                              static_cast<float>(192 + 8 * k) / 256.0f, 0.8125f,
                              static_cast<float>(200 + 8 * k) / 256.0f, 0.875f, window, 0, 0.0f);
        if ((known & kShowVyrite) != 0) {
            const int length = std::snprintf(text, sizeof(text), "%d", actor.m_abVyrite[k]);
            // Each further digit moves the start 2 pixels left, so the number grows to both sides
            // under its symbol: one digit starts at x + 169 for the first kind, three at x + 165.
            PutNumber(x + 171 + 16 * k - 2 * length, y + 44, text, 0);
        } else {
            PutUnknown(150 + 16 * k, 30);
        }
    }

    PutText(140, 44, "Item:", kCaptionColour, kPlain, 1.0f);
    for (int k = 0; k < kDrops; ++k) {
        // A drop with rate 0 leaves its row empty, even without an unknown mark. The second drop
        // does not move up into a blank first row.
        if (actor.m_abDropRate[k] == 0) {
            continue;
        }
        if ((known & (kShowItem0 << k)) != 0) {
            const char* item = g.m_ItemProc.GetItemName(actor.m_awDropItem[k]);
            PutText(164, 56 + 13 * k, item != nullptr ? item : kUnknown, 0, kPlain, 1.0f);
        } else {
            PutUnknown(194, 56 + 13 * k);
        }
    }

    PutText(140, 86, "Information:", kCaptionColour, kPlain, 1.0f);
    if ((known & kShowText) == 0 || actor.m_szText2[0] == '\0') {
        PutUnknown(194, 118);
        return;
    }
    // Lines at each backslash-n of the text, 13 pixels apart.
    char row[sizeof(actor.m_szText2) + 1];
    const char* line = actor.m_szText2;
    // The text may fill its array without a terminator, so its length is bounded by the array
    // size. row has one byte more to take the longest line with its terminator.
    const char* end = line + strnlen(actor.m_szText2, sizeof(actor.m_szText2));
    for (int32_t n = 0; line < end; ++n) {
        const char* cut = line;
        // Tests that a character follows the backslash before reading it, so a lone backslash at
        // the end stays part of the text.
        while (cut < end && !(cut[0] == '\\' && cut + 1 < end && cut[1] == 'n')) {
            ++cut;
        }
        const size_t length = static_cast<size_t>(cut - line);
        std::memcpy(row, line, length);
        row[length] = '\0';
        PutText(140, 100 + 13 * n, row, 0, kPlain, 1.0f);
        // Skips both characters of the marker. "AB\nCD" with a written-out marker gives "AB" at y
        // 100 and "CD" at y 113; two markers in a row give an empty line.
        line = cut < end ? cut + 2 : end;
    }
}
