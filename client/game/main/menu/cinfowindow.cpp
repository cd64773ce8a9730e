/*
 * Describes a menu's current entry in a window that fades in and out. SetWindow chooses the help
 * mode and resets the value in the work block to -1. On each draw, DrawLines has BuildLine turn
 * mode and value into one string with icon codes, which PutCodedText renders. Text mode bypasses
 * that path: SetText fills a line buffer and DrawTextLines draws from it. Update moves the alpha,
 * from which it derives the window's colour and fade.
 */
#include "game/main/menu/cinfowindow.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_records.h"

namespace {

// A full fade takes about 106 ms (255 / 2.4).
constexpr float kInfoFadeSpeed = 2.4f; // alpha units a millisecond
constexpr int32_t kInfoVisibleLines = 2;
constexpr uint16_t kInfoRemove = 0xFFFF;
constexpr int kInfoElementValues = 7;
constexpr int kInfoQuartzValueIcon = 104; // + element 1-7
// Both bases lead to icons 105 to 111: the quartz loop adds i + 1 to 104, the art loop adds i to
// 105.
constexpr int kInfoArtValueIcon = 105;    // + element index 0-6
constexpr uint32_t kInfoMode2OpenSlots = 0x80;
constexpr int32_t kInfoArtRecords = 1000;
constexpr uint16_t kInfoArtRecordsEnd = 999;
constexpr char kInfoWideSpace[] = "\x81\x40";

constexpr const char* kInfoElementNames[] = {"",     "Earth", "Water", "Fire",
                                             "Wind", "Time",  "Space", "Mirage"};
constexpr const char* kInfoSlotLevels[] = {"Unopened slot.", "Level 1 slot.", "Level 2 slot.",
                                           "Level 3 slot.", "Open slot."};
constexpr const char* kInfoSlotElements[] = {
    "Can equip all attributes quartz.",  "Can equip earth attribute quartz.",
    "Can equip water attribute quartz.", "Can equip fire attribute quartz.",
    "Can equip wind attribute quartz.",  "Can equip time attribute quartz.",
    "Can equip space attribute quartz.", "Can equip mirage attribute quartz."};
constexpr const char* kInfoEquipSlots[] = {"A weapon can be equipped.", "Clothes can be equipped.",
                                           "Shoes can be equipped.", "Accessories can be equipped",
                                           "Accessories can be equipped"};

// Appends printf-style text to a buffer, cut at its end.
struct InfoLineBuilder {
    char* out;
    size_t size;
    // Bytes written, without the terminator. It never passes size - 1, so out + length stays
    // inside the buffer.
    size_t length = 0;

    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (length + 1 >= size) {
            return;
        }
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out + length, size - length, format, args);
        va_end(args);
        if (n > 0) {
            // vsnprintf returns the length the whole text would have had, hence the clamp. With
            // size 256 and length 250, a 20-byte text has 5 bytes stored and length becomes 255,
            // not 270.
            length = std::min(size - 1, length + static_cast<size_t>(n));
        }
    }
};

const char* InfoOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Closes an element part with `closing` and follows it with the
// description, a space apart so that its first word stands clear of the
// bracket.
void InfoAddClosedHelp(InfoLineBuilder& line, const char* closing, const char* help)
{
    const char* text = InfoOrEmpty(help);
    line.Add("%s%s%s", closing, *text != '\0' ? " " : "", text);
}

// An item's description; a quartz first lists its element and the values
// it adds. A quartz whose id lies below the quartz records (100) has no
// record to read, so only its description shows.
void InfoAddItemLine(const CGlobal& g, int32_t id, InfoLineBuilder& line)
{
    ItemData item{};
    g.m_ItemProc.CopyItemData(&item, id);
    if (item.type == CItemProc::kQuartzType && id >= CItemProc::kFirstQuartzId) {
        QuartzData quartz{};
        g.m_ItemProc.CopyQuartzData(&quartz, id - CItemProc::kFirstQuartzId);
        const uint16_t element = quartz.element;
        line.Add("[#%dI%s:", CItemProc::GetQuartzIcon(element),
                 element < std::size(kInfoElementNames) && element != 0 ? kInfoElementNames[element]
                                                                        : "");
        bool any = false;
        for (int i = 0; i < kInfoElementValues; ++i) {
            // Zero values are skipped. A first value of 3 on its own adds "#105I3 ", which the
            // renderer shows as icon 105 followed by the digit 3; the bracket then closes after
            // the space.
            if (quartz.elementValue[i] != 0) {
                line.Add("#%dI%d ", kInfoQuartzValueIcon + i + 1, quartz.elementValue[i]);
                any = true;
            }
        }
        InfoAddClosedHelp(line, any ? "]" : "None]", g.m_ItemProc.GetItemHelp(id));
        return;
    }
    line.Add("%s", InfoOrEmpty(g.m_ItemProc.GetItemHelp(id)));
}

// An art's element with the element values it needs, then its description.
void InfoAddArtLine(const CGlobal& g, int32_t id, InfoLineBuilder& line)
{
    const uint8_t* magic = g.m_ItemProc.GetMagicData(id);
    // Byte 4 of the art's data is its element. An art without data counts as element 0 and gets a
    // wide space in place of a name.
    const int element = magic != nullptr ? magic[4] : 0;
    line.Add("[#%dI%s", CGlobal::GetItemIconIndex(element),
             element == 0                                               ? kInfoWideSpace
             : element < static_cast<int>(std::size(kInfoElementNames)) ? kInfoElementNames[element]
                                                                        : "");
    // The art's element record: its id, then seven 16-bit values.
    MagqrtRecord values{};
    // A linear search that ends at the first match, at a missing record or at the end marker 999.
    // The marker is tested before the match, so 999 cannot serve as an art id here. The cap of
    // 1000 bounds the loop if neither end turns up.
    for (int32_t n = 0; n < kInfoArtRecords; ++n) {
        const uint8_t* record = g.m_ItemProc.GetMagqrtRecord(n);
        if (record == nullptr) {
            break;
        }
        ReadMagqrtRecord(record, &values);
        if (values.magicId == kInfoArtRecordsEnd) {
            break;
        }
        if (values.magicId != id) {
            continue;
        }
        for (int i = 0; i < kInfoElementValues; ++i) {
            if (values.threshold[i] != 0) {
                line.Add("#%dI%d ", kInfoArtValueIcon + i, values.threshold[i]);
            }
        }
        break;
    }
    InfoAddClosedHelp(line, "]", g.m_ItemProc.GetMagicHelp(id));
}

} // namespace

bool CInfoWindow::IsUp() const
{
    const uint16_t flags = GetWorkFlags();
    // Closing overrides the other two bits, so SetWindow opens a window again that is on its way
    // out instead of just raising it.
    return (flags & (kWorkShown | kWorkFadingIn)) != 0 && (flags & kWorkClosing) == 0;
}

void CInfoWindow::SetWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t helpMode,
                            int32_t sizeClass, int32_t sizeDelta)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (g == nullptr || !EnsureWork()) {
        return;
    }
    // These settings come before the IsUp test, so a window that is already up also takes the new
    // font size and mode; only its place and dimensions are kept.
    SetFontSize(sizeClass, sizeDelta);
    SetHelpMode(static_cast<uint8_t>(helpMode));
    // BuildLine reads this as -1 and returns an empty line, so a value left from the previous mode
    // is not described under the new one.
    m_->m_dwHelpValue = 0xFFFFFFFFu;
    if (IsUp()) {
        g->BringWindowToTop(this);
        return;
    }
    CYr6Window::SetWindow(x, y, width, height, 0, kInfoVisibleLines, -1);
    m_->m_fFadeSpeed = kInfoFadeSpeed;
    g->AddWindow(this, 0, 0);
    Open(0);
}

void CInfoWindow::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const float step = static_cast<float>(m_pGlobal->m_Clock.m_wStep);
    // kWorkOpen marks a finished fade-in. Until it is set the alpha rises even if closing has been
    // requested, and the fade-out starts at a later update. From alpha 0 with 16 ms steps, each
    // update adds 38.4 and the seventh reaches the 255 limit.
    if ((w.m_wFlags & kWorkOpen) == 0) {
        w.m_fAlpha += kInfoFadeSpeed * step;
        if (w.m_fAlpha >= 255.0f) {
            w.m_fAlpha = 255.0f;
            w.m_wFlags |= kWorkOpen;
        }
    } else if ((w.m_wFlags & kWorkClosing) != 0) {
        w.m_fAlpha -= kInfoFadeSpeed * step;
        if (w.m_fAlpha <= 0.0f) {
            w.m_fAlpha = 0.0f;
            // Assigned rather than ORed, so the word holds kWorkClosed alone.
            w.m_wFlags = kWorkClosed;
        }
    }
    // The alpha sits over white, so multiplying a palette colour by this value fades it without
    // tinting it. An alpha of 127.5 gives 0x7FFFFFFF.
    w.m_dwColour = static_cast<uint32_t>(w.m_fAlpha) << 24 | 0x00FFFFFFu;
    // Dividing by 256 keeps the fade just below 1: at most 255 / 256, about 0.996.
    w.m_fFade = w.m_fAlpha / 256.0f;
}

void CInfoWindow::SetText(const char* text)
{
    // The copy is made before the work block is checked, so GetText answers the new text even when
    // there is no window to show it.
    std::snprintf(m_szText, sizeof(m_szText), "%s", text != nullptr ? text : "");
    if (m_ == nullptr) {
        return;
    }
    // A line buffer that is already bound is kept; the window's own four lines of 128 bytes are
    // used only when there is none.
    if (m_->m_ppszMenu == nullptr) {
        BindLineBuffer(m_aOwnLines, kOwnLines, kOwnStride);
    }
    // Passing the text as an argument keeps a percent sign in it from being read as a format.
    CYr6Window::SetText(this, "%s", m_szText);
}

void CInfoWindow::BuildLine(char* out, size_t size) const
{
    if (size == 0) {
        return;
    }
    // Terminated first, so that every early return and every unmatched case below leaves a valid
    // empty string.
    out[0] = '\0';
    CGlobal* g = m_pGlobal;
    if (m_ == nullptr || g == nullptr) {
        return;
    }
    const uint8_t mode = m_->m_bHelpMode;
    const auto value = static_cast<int32_t>(m_->m_dwHelpValue);
    // Negative values end here, so the cases below can treat the value as zero or more.
    if (mode == kModeText || value < 0) {
        return;
    }
    InfoLineBuilder line{out, size};
    switch (mode) {
    case kModeItem:
    case kModeQuartzItem: {
        // Only the low 16 bits name the item. The remove entry has to arrive as 0x0000FFFF, since
        // a full -1 has already returned above.
        const auto id = static_cast<uint16_t>(value & 0xFFFF);
        if (id == kInfoRemove) {
            line.Add("%s", mode == kModeItem ? "Remove Equipment." : "Remove quartz.");
        } else if (id != 0) {
            InfoAddItemLine(*g, id, line);
        }
        break;
    }
    case kModeArt:
        if (value >= 1) {
            InfoAddArtLine(*g, value, line);
        }
        break;
    case kModeCraft:
        if (value >= 1) {
            // In battle the help comes from the battle object, otherwise from the item tables;
            // either may answer null, which InfoOrEmpty turns into an empty text.
            const char* help = g->m_pBattle != nullptr ? g->m_pBattle->GetActorMagicHelp(value)
                                                       : g->m_ItemProc.GetMagicHelp(value);
            line.Add("%s", InfoOrEmpty(help));
        }
        break;
    case kModeSlot: {
        if (value == 0) {
            line.Add("Usable arts");
            break;
        }
        if ((value & 0xFFFF) == 0) {
            break; // the item path with item 0: nothing
        }
        // The level is the top byte and the element the next one, while the low word only has to
        // be non-zero. 0x02030001 gives level 2 and element 3: "Level 2 slot." above "Can equip
        // fire attribute quartz."
        uint32_t level = static_cast<uint32_t>(value) >> 24;
        const uint32_t element = (static_cast<uint32_t>(value) >> 16) & 0xFF;
        // With this mode bit set, each opened slot reads "Open slot.", the last table entry (4),
        // whatever its level. Level 0 keeps "Unopened slot."
        if (level > 0 && g->m_SaveData.TestMode2(kInfoMode2OpenSlots) != 0) {
            level = std::size(kInfoSlotLevels) - 1;
        }
        // Levels and elements outside the tables show no line of their own.
        line.Add("%s\n%s", level < std::size(kInfoSlotLevels) ? kInfoSlotLevels[level] : "",
                 element < std::size(kInfoSlotElements) ? kInfoSlotElements[element] : "");
        break;
    }
    case kModeEquipSlot:
        // Only the upper bound needs a test, as negative values returned earlier.
        if (value < static_cast<int32_t>(std::size(kInfoEquipSlots))) {
            line.Add("%s", kInfoEquipSlots[value]);
        }
        break;
    default:
        break;
    }
}

void CInfoWindow::DrawLines()
{
    if (m_ == nullptr) {
        return;
    }
    if (m_->m_bHelpMode == kModeText) {
        DrawTextLines();
        return;
    }
    char line[kTextBytes * 2];
    BuildLine(line, sizeof(line));
    if (line[0] != '\0') {
        PutCodedText(0, 0, line, 0);
    }
}

void CInfoWindow::DrawTextLines()
{
    if (m_ == nullptr || m_->m_ppszMenu == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // Lines are drawn from the start of the buffer, limited by the visible rows, the lines in use
    // and the buffer's capacity, whichever is smallest.
    const int32_t shown = std::min<int32_t>(w.m_nVisibleLines, w.m_nLineCount);
    for (int32_t i = 0; i < shown && i < w.m_nMaxLines; ++i) {
        PutText(0, i * w.m_nLineHeight, w.m_ppszMenu + i * w.m_wLineStride, 0, 400, 1.0f);
    }
}
