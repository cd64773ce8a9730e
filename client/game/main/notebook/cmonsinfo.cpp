/*
 * Draws the right page of the monster notebook. While places are browsed it shows the battle
 * record from the save data's counters; while monsters are browsed it shows a two-page sheet for
 * the selected one. The sheet joins two sources: the monster's own data gives the values, and its
 * notebook entry holds the bits that say which of them the player may see. DrawSheet settles both,
 * including the cases where either is absent, and passes the resulting bits to the page methods.
 */
#include <cstdio>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/notebook/cmonsnote.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "game/main/notebook/note_hint_line.h"

namespace {

constexpr int32_t kTextColour = 15;
// "◆", "？？？" in the game's code page.
#define NOTE_DIAMOND "\x81\x9f"
constexpr char kUnknown[] = "\x81\x48\x81\x48\x81\x48";

// The record's and the monster sheet's help lines, "Back" with its button
// at kBackX.
constexpr int32_t kBackX = 432;
// The record rows' strips: 48 x 16 texels of the piece sheet of their own,
// apart from the vertical bar's pieces (texels 0-48 x 176-192).
constexpr float kRecordStripU = 128.0f;
constexpr float kRecordStripV = 96.0f;
constexpr stNoteHint kRecordHints[] = {{0, "Confirm"}, {1, "Back"}};
constexpr stNoteHint kSheetHints[] = {{3, "Turn Page"}, {1, "Back"}};

// Pairs a label with the save counter that fills it. The format goes straight to snprintf with one
// int, so it must hold exactly one %d conversion.
struct stCounterRow {
    const char* format;
    int counter;
};
// Labels are padded to the same length so that the numbers begin at the same character in each
// row.
constexpr stCounterRow kCounterRows[CMonsInfo::kRecordRows] = {
    {"Total Battles                %4d", CSSaveData::kCounterBattles},
    {"Battle Victories             %4d", CSSaveData::kCounterVictories},
    {"Battle Defeats               %4d", CSSaveData::kCounterDefeats},
    {"Retreats                     %4d", CSSaveData::kCounterEscapes},
    {"Enemies Defeated             %4d", CSSaveData::kCounterEnemiesDefeated},
    {"S-Breaks Activated           %4d", CSSaveData::kCounterSBreaks},
    {"Support Crafts Activated     %4d", CSSaveData::kCounterSupports},
    {"Surprise/Pre-emptive Attacks %4d", CSSaveData::kCounterFirstStrikes},
    {"Pre-emptive Enemy Attacks    %4d", CSSaveData::kCounterAmbushed},
    {"Retries                      %4d", CSSaveData::kCounterRetries},
};

struct stElementRow {
    const char* name;
    uint32_t strip;
    uint32_t bar;
};
// The order is that of the element bits and of the index given to Element(), so row k, bit k and
// element k must stay together.
constexpr stElementRow kElementRows[7] = {
    {"Earth", 0xFFF6E5B3, 0xFFFABE89},  {"Water", 0xFFC0D5F2, 0xFF899EFA},
    {"Fire", 0xFFF3BEB8, 0xFFFA8989},   {"Wind", 0xFFD6F3B1, 0xFF91FA89},
    {"Time", 0xFFFFFFFF, 0xFFC4C4C4},   {"Space", 0xFFFFFFFF, 0xFFD6EFFF},
    {"Mirage", 0xFFEAE7C9, 0xFFFFF8D6},
};

// Texels of the resistance icons by bit; bits 11-15 show none.
struct stResistIcon {
    int bit;
    int u;
    int v;
};
// Icons are drawn in table order, not by position on the sheet. The bits listed are those that
// DrawSecondPage's mask 0xFF07FF lets through.
constexpr stResistIcon kResistIcons[] = {
    {0, 48, 224},   {1, 64, 224},   {2, 80, 224},   {3, 96, 224},   {4, 112, 224},
    {5, 128, 224},  {6, 144, 224},  {7, 160, 224},  {8, 176, 224},  {9, 192, 224},
    {10, 208, 224}, {16, 80, 240},  {17, 96, 240},  {18, 112, 240}, {19, 128, 240},
    {20, 192, 240}, {21, 144, 240}, {22, 176, 240}, {23, 160, 240},
};

} // namespace

CMonsNote& CMonsInfo::Note() const
{
    return *static_cast<CMonsNote*>(m_pOwner);
}

void CMonsInfo::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX + 16;
    const int32_t y = m_->m_nY + 16;
    // The note's state picks the page; in states not listed, such as the start, nothing is drawn.
    switch (Note().m_nState) {
    case CMonsNote::kPlacesIn:
    case CMonsNote::kPlaces_:
        DrawRecord(x, y);
        break;
    case CMonsNote::kMonstersIn:
    case CMonsNote::kHandSettle:
    case CMonsNote::kMonsters:
    case CMonsNote::kChangePicture:
        DrawSheet(x, y);
        break;
    default:
        break;
    }
}

void CMonsInfo::RecordRow(const CSSaveData& save, int32_t row, char* text, size_t size)
{
    // The caller must keep `row` within 0 to kRecordRows - 1, as DrawRecord's loop does.
    const stCounterRow& r = kCounterRows[row];
    std::snprintf(text, size, r.format, save.GetCounter(r.counter));
}

void CMonsInfo::DrawRecord(int32_t x, int32_t y)
{
    CGlobal& g = *m_pGlobal;
    SetFontSize(3, 0);
    PutCodedText(x + 233, y - 12, NOTE_DIAMOND "Record" NOTE_DIAMOND, kTextColour, 400, 1.0f, 1.0f);
    DrawBar(x + 197, y - 2, 125, false, false);
    for (int i = 0; i < kRecordRows; ++i) {
        // Each row has two strips, one behind the label and one behind the number. The first spans
        // x + 124 to x + 332 and the second starts at x + 328, so they overlap by 4 pixels and
        // leave no gap.
        g.DrawStretchBar(Note().m_nIconTex, x + 124, y + 24 + 17 * i, 208, 16, kRecordStripU,
                         kRecordStripV, Note().m_dwPageColour);
        g.DrawStretchBar(Note().m_nIconTex, x + 328, y + 24 + 17 * i, 64, 16, kRecordStripU,
                         kRecordStripV, Note().m_dwPageColour);
        char text[64];
        RecordRow(g.m_SaveData, i, text, sizeof(text));
        PutCodedText(x + 144, y + 18 + 17 * i, text, kTextColour, 400, 1.0f, 1.0f);
    }
    DrawNoteHints(g, kRecordHints, static_cast<int32_t>(std::size(kRecordHints)), kBackX);
}

void CMonsInfo::DrawSheet(int32_t x, int32_t y)
{
    CMonsNote& note = Note();
    const stMonsIndex* m = note.MonsterOnLine(note.SelectedLine());
    // The selected line may have no monster, and then the whole sheet is skipped, panels included.
    if (m == nullptr) {
        return;
    }
    const CMonsNoteEntry* entry = FindMonsNoteEntry(m->id);
    const CMonsNoteEntry none{};
    // A monster without a notebook entry uses the all-zero one, so each check below finds its bit
    // clear and shows the unknown text without a null test.
    const CMonsNoteEntry& e = entry != nullptr ? *entry : none;
    DrawPanel(x + 95, y + 100, 143, 90);
    DrawPanel(x + 237, y - 27, 191, 219);
    DrawPanel(x + 90, y - 18, 152, 120);
    // The top byte of the colour is its alpha, so a fully faded picture is not drawn at all.
    if (note.m_nPictureTex >= 0 && (note.m_dwPictureColour >> 24) != 0 &&
        note.m_bPictureReady != 0) {
        CNoteBase::DrawTexRect(note.m_nPictureTex, static_cast<float>(x + 102),
                               static_cast<float>(y - 22), 128.0f, 128.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                               note.m_dwPictureColour);
    }
    char text[96];
    const bool hasData = m->data.IsValid();
    std::snprintf(text, sizeof(text), NOTE_DIAMOND "%s" NOTE_DIAMOND,
                  hasData ? m->data.name : "\x81\x48\x81\x48\x81\x48\x81\x48");
    SetFontSize(3, 0);
    PutText(x + 215, y - 76, text, kTextColour, 400, 1.0f);
    SetFontSize(2, 0);
    // The description needs both valid data and its own bit, while the name above needs only valid
    // data.
    const bool showText = hasData && (e.m_byInfo & kMonsInfoText) != 0;
    PutCodedText(x + 102, y + 112, showText ? m->data.description : kUnknown, kTextColour, 400,
                 1.0f, 0.92f);
    // The left window's tab is the page number; without that window the first page is shown.
    const int page =
        m_pPartner != nullptr && m_pPartner->m_ != nullptr ? m_pPartner->m_->m_nTab : 0;
    std::snprintf(text, sizeof(text), "- %d/2 -", page + 1);
    PutCodedText(x + 225, y + 187, text, kTextColour, 400, 1.0f, 1.0f);
    DrawNoteHints(*m_pGlobal, kSheetHints, static_cast<int32_t>(std::size(kSheetHints)), kBackX);
    // Without data every group shows as unknown.
    const uint8_t info =
        hasData ? e.m_byInfo : static_cast<uint8_t>(e.m_byInfo & kMonsInfoElements);
    if (page == 0) {
        DrawFirstPage(x, y, *m, info, hasData ? e.m_byElements : 0);
    } else {
        DrawSecondPage(x, y, *m, info, hasData ? e.m_byItems : 0);
    }
}

// Shows level, HP, status values and element efficacy. Each group is hidden by its own bit in
// `info`, and each element by its bit in `elements`.
void CMonsInfo::DrawFirstPage(int32_t x, int32_t y, const stMonsIndex& m, uint8_t info,
                              uint8_t elements)
{
    const CMonsNote& note = Note();
    char text[96];
    SetFontSize(2, 0);
    // Prints whatever `text` holds at the time of the call, so the buffer has to be formatted just
    // before. The value is formatted even when the unknown text is shown in its place.
    auto line = [&](int32_t px, int32_t py, bool shown, const char* unknown) {
        PutCodedText(px, py, shown ? text : unknown, kTextColour, 400, 1.0f, 1.0f);
    };
    std::snprintf(text, sizeof(text), "Lv    %3d",
                  static_cast<int>(m.data.IsValid() ? m.data.Level() : 0));
    line(x + 260, y + 4, (info & kMonsInfoLevel) != 0, "Lv   ???");
    std::snprintf(text, sizeof(text), "HP  %5u", note.GetMaxHP(m));
    line(x + 343, y + 4, (info & kMonsInfoHp) != 0, "HP  ?????");
    const bool status = (info & kMonsInfoStatus) != 0;
    std::snprintf(text, sizeof(text), "STR  %4d     DEF  %4d", note.GetStatus(m, 3),
                  note.GetStatus(m, 4));
    line(x + 260, y + 30, status, "STR  ????     DEF  ????");
    std::snprintf(text, sizeof(text), "ATS  %4d     ADF  %4d", note.GetStatus(m, 5),
                  note.GetStatus(m, 6));
    line(x + 260, y + 44, status, "ATS  ????     ADF  ????");
    std::snprintf(text, sizeof(text), "SPD  %4d", note.GetStatus(m, 0));
    line(x + 260, y + 58, status, "SPD  ????");
    // EXP shares the SPD row but has its own bit, so it is drawn as a second text whose leading
    // spaces carry it past SPD.
    std::snprintf(text, sizeof(text), "              EXP  %4d", note.GetStatus(m, 11));
    line(x + 260, y + 58, (info & kMonsInfoExp) != 0, "              EXP  ????");
    SetFontSize(1, 0);
    PutText(x + 216, y + 20, "[Effectiveness]", kTextColour, 400, 1.0f);
    DrawBar(x + 253, y + 70, 157, false, false);
    const bool seven = (info & kMonsInfoElements) != 0;
    // Without the elements bit only Earth, Water, Fire and Wind are listed, spaced wider to fill
    // the same area: the last row starts at 94 + 3 * 23 = 163, against 94 + 6 * 12 = 166 with
    // seven.
    const int rows = seven ? 7 : 4;
    const int h = seven ? 12 : 23;
    for (int k = 0; k < rows; ++k) {
        const stElementRow& row = kElementRows[k];
        CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(x + 251),
                               static_cast<float>(y + h * k + 94), 160.0f, 16.0f, 0.25f, 0.6875f,
                               0.875f, 0.75f, row.strip);
        if ((elements & (1 << k)) != 0) {
            const int efficacy = m.data.IsValid() ? m.data.Element(k) : 0;
            std::snprintf(text, sizeof(text), "%s %3d", row.name, efficacy);
            SetDrawTexture(static_cast<int16_t>(note.m_nIconTex));
            // The bar grows by 0.54 pixels per point, cut to whole pixels: an efficacy of 75 gives
            // 40. This overload takes corner coordinates and the texture set just before, unlike
            // CNoteBase::DrawTexRect, which takes a size and a texture.
            DrawTexRect(x + 299, y + h * k + 94,
                        x + 299 + static_cast<int32_t>(static_cast<float>(efficacy) * 0.54f),
                        y + h * k + 110, 0.1875f, 0.6875f, 0.19140625f, 0.75f, row.bar, 0xFF333333,
                        0);
        } else {
            std::snprintf(text, sizeof(text), "%s ???", row.name);
        }
        PutCodedText(x + 252, y + h * k + 96, text, kTextColour, 400, 1.0f, 1.0f);
    }
}

// Shows resistances, vyrite and the two item drops. The first two are hidden as whole groups by
// `info`, the drops one by one by `items`.
void CMonsInfo::DrawSecondPage(int32_t x, int32_t y, const stMonsIndex& m, uint8_t info,
                               uint8_t items)
{
    CGlobal& g = *m_pGlobal;
    const CMonsNote& note = Note();
    SetFontSize(2, 0);
    PutText(x + 216, y - 55, "[Resist]", kTextColour, 400, 1.0f);
    if ((info & kMonsInfoResist) != 0) {
        const uint32_t resist = note.GetResist(m) & 0xFF07FF;
        int n = 0;
        // Slot i runs ten to a row. Slot 9 is at x + 390 and slot 10 returns to x + 255 one row
        // lower, because the smaller offset 105 cancels 15 * 10. The 19 table icons and the delay
        // icon fill at most these two rows.
        auto place = [&](int i, int32_t* px, int32_t* py) {
            *px = i < 10 ? x + 15 * i + 255 : x + 15 * i + 105;
            *py = i < 10 ? y + 21 : y + 36;
        };
        for (const stResistIcon& icon : kResistIcons) {
            if ((resist & (1u << icon.bit)) == 0) {
                continue;
            }
            int32_t px = 0;
            int32_t py = 0;
            // Only icons that are drawn take a slot, so the row has no gaps for missing
            // resistances.
            place(n++, &px, &py);
            CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(px), static_cast<float>(py),
                                   16.0f, 16.0f, icon.u / 256.0f, icon.v / 256.0f,
                                   (icon.u + 16) / 256.0f, (icon.v + 16) / 256.0f, 0xFFFFFFFF);
        }
        // Delay immunity comes from the monster's flags rather than the resistance bits, so it is
        // added after the loop in the next free slot.
        if ((note.GetFlags(m) & CMonsNoteData::kFlagAtDelayImmune) != 0) {
            int32_t px = 0;
            int32_t py = 0;
            place(n, &px, &py);
            CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(px), static_cast<float>(py),
                                   16.0f, 16.0f, 0.8125f, 0.9375f, 0.875f, 1.0f, 0xFFFFFFFF);
        }
    } else {
        PutCodedText(x + 255, y + 21, kUnknown, kTextColour, 400, 1.0f, 1.0f);
    }
    DrawBar(x + 253, y + 52, 157, false, false);
    PutText(x + 216, y + 5, "[Obtained Vyrite]", kTextColour, 400, 1.0f);
    if ((info & kMonsInfoVyrite) != 0) {
        int n = 0;
        for (int k = 0; k < 7; ++k) {
            const int amount = m.data.IsValid() ? m.data.Vyrite(k) : 0;
            // Elements without vyrite take no column. If only k = 0 and k = 3 have an amount,
            // their icons stand at x + 224 and x + 244. A monster that gives none leaves the area
            // blank, which differs from the unknown text.
            if (amount == 0) {
                continue;
            }
            DrawIconXY(x + 20 * n + 224, y + 18, CGlobal::GetItemIconIndex(k + 1), 16, 16, 0);
            char text[16];
            std::snprintf(text, sizeof(text), "%d", amount);
            PutText(x + 20 * n + 227, y + 35, text, kTextColour, 400, 1.0f);
            ++n;
        }
    } else {
        PutCodedText(x + 255, y + 81, kUnknown, kTextColour, 400, 1.0f, 1.0f);
    }
    DrawBar(x + 253, y + 105, 157, false, false);
    PutText(x + 216, y + 58, "[Obtained Item]", kTextColour, 400, 1.0f);
    for (int s = 0; s < 2; ++s) {
        // Each drop is revealed separately, so one item can be named while the other is still
        // unknown.
        if ((items & (1 << s)) == 0) {
            PutCodedText(x + 255, y + 22 * s + 138, kUnknown, kTextColour, 400, 1.0f, 1.0f);
            continue;
        }
        const int32_t item = m.data.IsValid() ? m.data.DropItem(s) : 0;
        // The icon and name use other offsets than the unknown text, y + 77 for the name of slot 0
        // against y + 138, since they go through other drawing calls. Both step 22 pixels per
        // slot.
        DrawIconXY(x + 225, y + 22 * s + 74, g.m_ItemProc.GetItemIcon(item), 16, 16, 0);
        const char* name = g.m_ItemProc.GetItemName(item);
        PutText(x + 243, y + 22 * s + 77, name != nullptr ? name : "", kTextColour, 400, 1.0f);
    }
}
