/*
 * Keeps the party list behind the camp screens, draws the row of member faces and turns clicks and
 * button presses into a new selection. ClearPartyList gives the starting state; BuildPartyList
 * then fills the entries from the save data. DrawMemberStrip stores where it put the faces and
 * SwitchMember tests clicks against that stored x, so the strip has to be drawn before a click can
 * be matched. The quartz slot lookups follow the same selection through SelectedChrId.
 */
#include "game/main/camp/ccampbase.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/scenario/script_sound.h"

namespace {

// Save-data mode bit: the party list is the fixed cast 0, 1, 2, 3.
constexpr uint32_t kModeFixedParty = 0x10000;
// The two 255s are CampPartyEntry::kEmpty, which BuildPartyList skips, so this list yields four
// entries.
constexpr uint16_t kFixedParty[CCampBase::kEntries] = {0, 1, 2, 3, 255, 255};
constexpr uint32_t kKnockedOut = 0x80000000u;
// ANDed with the draw colour: alpha keeps its bits, while white 0xFFFFFFFF becomes 0xFF999999.
constexpr uint32_t kKnockedOutDim = 0xFF999999u;
constexpr uint16_t kKnockedOutCell = 10;
constexpr float kSheet = 1.0f / 256.0f;
constexpr int32_t kFace = 32;
constexpr int32_t kStripPitch = 26;
constexpr int kArrowLeft = 167;
constexpr int kArrowRight = 168;
constexpr uint16_t kSwitchLocked = 0x1;
// The latch buttons of the next-member and previous-member buttons (raw
// pad bits 0x20 and 0x10, the menus' tab buttons).
constexpr int kNextButton = 11;
constexpr int kPrevButton = 10;
constexpr int kSoundSwitch = 18;
// The faces of the strip as the pointer meets them: 32 pixels wide, 26
// apart, in the band y 4 to 36.
constexpr int32_t kHitHalfPitch = 13;
constexpr int32_t kHitTop = 4;
constexpr int32_t kHitBottom = 36;

// A 32 x 32 cell of the status sheet at texel (u, v).
void DrawStatusCell(int16_t sheet, int32_t u, int32_t v, int32_t x, int32_t y, uint32_t colour)
{
    CYr6Calc::DrawTexRect(sheet, x, y, x + kFace, y + kFace, static_cast<float>(u) * kSheet,
                          static_cast<float>(v) * kSheet, static_cast<float>(u + kFace) * kSheet,
                          static_cast<float>(v + kFace) * kSheet, colour, 0, 0.0f);
}

// Copies `name` into an entry's 16 bytes: at most 15 bytes, never half of a
// two-byte character, NUL-terminated.
void CopyName(char (&out)[CampPartyEntry::kNameBytes], const char* name)
{
    constexpr int kRoom = CampPartyEntry::kNameBytes - 1;
    int n = 0;
    if (name != nullptr) {
        while (name[n] != '\0') {
            // A lead byte right before the terminator counts as one, so the scan cannot step over
            // the NUL. With 14 bytes taken, a two-byte character would make 16 and is dropped
            // whole.
            const int width = static_cast<uint8_t>(name[n]) >= 0x80 && name[n + 1] != '\0' ? 2 : 1;
            if (n + width > kRoom) {
                break;
            }
            n += width;
        }
        std::memcpy(out, name, static_cast<size_t>(n));
    }
    // n is at most 15, so at least one zero byte follows; a null name leaves all 16 bytes zero.
    std::memset(out + n, 0, sizeof(out) - static_cast<size_t>(n));
}

} // namespace

void CCampBase::ClearPartyList()
{
    m_wPartyFlags = 0;
    m_nSelected = 0;
    m_nEntryCount = 0;
    m_nCampTex = -1;
    m_nStatusTex = -1;
    m_nIconTex = -1;
    m_nNextLatch = 0;
    m_nPrevLatch = 0;
    // Zeroed entries hold character id 0, not kEmpty; until BuildPartyList runs, the count of 0 is
    // what marks the list as empty.
    std::memset(m_aEntry, 0, sizeof(m_aEntry));
}

void CCampBase::BuildPartyList()
{
    CGlobal& g = *g_pGlobal;
    // Entries beyond the new count must read as empty, because FindChr scans all six whatever the
    // count is.
    for (CampPartyEntry& e : m_aEntry) {
        e.m_wChrId = CampPartyEntry::kEmpty;
    }
    const bool fixed = g.m_SaveData.TestMode(kModeFixedParty) != 0;
    int count = 0;
    for (int i = 0; i < kEntries && count < kEntries; ++i) {
        const uint16_t id = fixed ? kFixedParty[i] : g.m_SaveData.m_Party[i];
        // Gaps close up: a saved party of 0, 255, 5 and then only 255s gives entries 0 and 5 and a
        // count of 2.
        if (id == CampPartyEntry::kEmpty || id >= kCharacters) {
            continue;
        }
        CampPartyEntry& e = m_aEntry[count++];
        e.m_wChrId = id;
        CopyName(e.m_szName, g.GetChrName(id));
    }
    m_nEntryCount = static_cast<int16_t>(count);
    m_nSelected = 0;
}

int CCampBase::FindChr(uint16_t chrId) const
{
    for (int i = 0; i < kEntries; ++i) {
        // The first test makes a search for kEmpty itself return -1 instead of the first unused
        // entry.
        if (m_aEntry[i].m_wChrId != CampPartyEntry::kEmpty && m_aEntry[i].m_wChrId == chrId) {
            return i;
        }
    }
    return -1;
}

void CCampBase::DrawFace(uint16_t chrId, int32_t x, int32_t y, uint32_t colour) const
{
    CGlobal& g = *g_pGlobal;
    DrawStatusCell(m_nStatusTex, 0, 224, x, y, colour);
    const PartyParameter* p = g.m_SaveData.GetPartyParameter(chrId);
    const bool out = p != nullptr && (p->m_dwValueB & kKnockedOut) != 0;
    // The second faces lie ten cells on, five cells to a row: character 3 knocked out is cell 13,
    // at texel (96, 64).
    const int n = chrId + (out ? kKnockedOutCell : 0);
    DrawStatusCell(m_nStatusTex, n % 5 * kFace, n / 5 * kFace, x, y,
                   out ? colour & kKnockedOutDim : colour);
}

void CCampBase::DrawMemberStrip(int32_t x, int32_t y, uint32_t colour)
{
    CGlobal& g = *g_pGlobal;
    m_nStripX = x;
    m_nStripY = y;
    const int count = std::clamp<int>(m_nEntryCount, 0, kEntries);
    if (count == 0) {
        return;
    }
    const int32_t s = (count - 1) * kStripPitch;
    // Left edge of face i. With x 100 and four members s is 78, so the faces start at 45, 71, 97
    // and 123 and the row spans 45 to 155.
    const auto faceX = [&](int i) { return x + s / 2 - kFace / 2 - kStripPitch * (count - 1 - i); };
    for (int i = count - 1; i >= 0; --i) {
        // The selected face is left for last, since neighbours overlap by 6 pixels and it has to
        // cover them.
        if (i != m_nSelected) {
            DrawFace(m_aEntry[i].m_wChrId, faceX(i), y, colour);
        }
    }
    if (m_nSelected >= 0 && m_nSelected < count) {
        DrawFace(m_aEntry[m_nSelected].m_wChrId, faceX(m_nSelected), y, colour);
        // A wave of -1, 0 or 1 gives 0, 127 or 255. The AND below touches only the alpha bits, so
        // a fully faded strip keeps its frame invisible.
        const auto pulse = static_cast<uint32_t>((g.m_Clock.m_fWave * 0.5f + 0.5f) * 255.0f);
        DrawStatusCell(m_nStatusTex, 112, 224, faceX(m_nSelected), y,
                       colour & ((pulse << 24) | 0xFFFFFF));
    }
    if ((m_wPartyFlags & kSwitchLocked) != 0 || count == 1) {
        return;
    }
    const int32_t w = s + 40;
    // Runs 0, 1, 2, 3, each for 200 units of clock time, then starts again; both arrows move
    // outwards by it.
    const auto b = static_cast<int32_t>(g.m_Clock.m_dwTime / 100 % 8 / 2);
    g.DrawIcon16(kArrowLeft, x - w / 2 - b - 8, y + 16, 16, 16, colour);
    g.DrawIcon16(kArrowRight, x - w / 2 + w + b - 8, y + 16, 16, 16, colour);
}

bool CCampBase::SwitchMember(const CPadState& pad)
{
    if ((m_wPartyFlags & kSwitchLocked) != 0) {
        return true;
    }
    const int count = std::clamp<int>(m_nEntryCount, 0, kEntries);
    const int before = m_nSelected;
    int selected = before;
    if ((pad.m_dwMenuWord & kLeftClick.menuBit) != 0 && g_pGlobal != nullptr) {
        const CWindow& window = g_pGlobal->m_Window;
        int32_t px = 0;
        int32_t py = 0;
        window.GetCursorClientPos(&px, &py, 0);
        // Has to agree with faceX in DrawMemberStrip: a stored x of 100 and four members give 100
        // - 16 - 39 = 45.
        const int32_t first = m_nStripX - kFace / 2 - kHitHalfPitch * (count - 1);
        // Faces overlap: the later one lies on top, so it is found first.
        for (int i = count - 1; i >= 0; --i) {
            const int32_t x0 = first + kStripPitch * i;
            if (px >= window.ScaleX(x0) && px < window.ScaleX(x0 + kFace) &&
                py >= window.ScaleY(kHitTop) && py < window.ScaleY(kHitBottom)) {
                selected = i;
                break;
            }
        }
    }
    const bool next = pad.m_abHeld[kNextButton] != 0;
    const bool prev = pad.m_abHeld[kPrevButton] != 0;
    // A latch clears only once its button is seen released, so holding the button moves the
    // selection a single step.
    if (!next) {
        m_nNextLatch = 0;
    }
    if (!prev) {
        m_nPrevLatch = 0;
    }
    if (m_nNextLatch == 0 && next) {
        ++selected;
        m_nNextLatch = 1;
    } else if (m_nPrevLatch == 0 && prev) {
        --selected;
        m_nPrevLatch = 1;
    }
    if (selected < 0) {
        selected = count - 1;
    } else if (selected >= count) {
        selected = 0;
    }
    // Compared after wrapping, so a lone member's button press, or a click on the selected face,
    // stays silent and returns true.
    if (selected == before) {
        return true;
    }
    m_nSelected = static_cast<int16_t>(selected);
    ScriptSound::Current().SoundEffectPlay(kSoundSwitch, 1, 0, 100, 0, 35, 0);
    return false;
}

int32_t CCampBase::GetCursorQuartzSlot() const
{
    if (m_CorvaneMenu.m_ == nullptr) {
        return 0;
    }
    return GetQuartzSlotAt(m_CorvaneMenu.m_->m_nTopLine + m_CorvaneMenu.m_->m_nCursor);
}

int32_t CCampBase::GetQuartzSlotAt(int32_t n) const
{
    const int32_t slot = m_CorvaneMenu.SlotAt(SelectedChrId(), n);
    // A negative result is folded into 0, so callers cannot tell "no slot" from slot 0.
    return slot >= 0 ? slot : 0;
}

int32_t CCampBase::GetRowQuartzSlot() const
{
    if (m_CorvaneMenu.m_ == nullptr) {
        return 0;
    }
    // Passes the cursor row without the top line; GetCursorQuartzSlot adds it. Both ask for the
    // same n while the top line is 0.
    return GetQuartzSlotAt(m_CorvaneMenu.m_->m_nCursor);
}
