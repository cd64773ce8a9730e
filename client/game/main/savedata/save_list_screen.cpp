#include "game/main/savedata/save_list_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/fs/host_path.h"

namespace {

// Indexes of the latch's held marks, and the wheel bits of the raw word.
constexpr int kUpButton = 2;
constexpr int kDownButton = 3;
constexpr uint32_t kDownBit = 0x800;
constexpr uint32_t kWheelForward = 0x10000;
constexpr uint32_t kWheelBack = 0x20000;
constexpr uint32_t kDecideBits = kMenuDecide | kMenuMouseDecide;
constexpr uint32_t kCancelBits = kMenuCancel | kMenuMouseCancel;

// Hold timing: a step on the first held frame, then every 20th frame from
// 20 and every 5th from 40; after 60 held frames scrolls run twice as fast.
constexpr int kHoldSlow = 20;
constexpr int kHoldSlowFrom = 19;
constexpr int kHoldFast = 5;
constexpr int kHoldFastFrom = 39;
constexpr int kHoldQuickScroll = 59;
constexpr int kScrollFrames = 10;
constexpr int kQuickScrollFrames = 5;
constexpr int kIdleWrap = 30;
constexpr float kScrollSpeed = 4.5f;
constexpr float kQuickScrollSpeed = 9.0f;

// last.txt: clear-data slots are numbered from 1,001; the start is held to
// 0-200.
constexpr int kClearFirst = 1001;
constexpr int kStartMost = 200;
constexpr int kClearOnly = 2;

// Layout.
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 272;
constexpr int kSlotPitch = 82;
constexpr int kSlotTop = -64;
constexpr int kPictureX = 26;
constexpr int kPictureWidth = 144;
constexpr int kPictureHeight = 80;
constexpr int kLeftLineX = 24;
constexpr int kRightLineX = 171;
constexpr int kFrameLeft = 24;
constexpr int kFrameRight = 172;
constexpr int kFrameTop = 98;
constexpr int kFrameBottom = 182;
constexpr int kTextX = 180;
constexpr int kDetailTop = 121;
constexpr int kDetailPitch = 14;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDarkLine = 0xFF202020u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kLightGrey = 0xFFE0E0E0u;
constexpr uint32_t kBand = 0x80304080u;
constexpr uint32_t kNameColour = 0xFFF0F0C0u;
constexpr uint32_t kTitleColour = 0xFFE0E0E0u;
constexpr uint32_t kNoDataColour = 0xFFBDC6D6u;
constexpr float kSmallScale = 0.85f;
constexpr float kSubTitleScale = 0.95f;

void AddRect(std::vector<stSaveListDraw>& items, int x, int y, int width, int height,
             uint32_t colour)
{
    stSaveListDraw item;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.colour = colour;
    items.push_back(item);
}

void AddText(std::vector<stSaveListDraw>& items, int x, int y, const char* text, uint32_t colour,
             float scale)
{
    stSaveListDraw item;
    item.kind = stSaveListDraw::kText;
    item.x = x;
    item.y = y;
    item.colour = colour;
    item.text = text;
    item.scale = scale;
    items.push_back(item);
}

// The number after "SAV" of a slot name, -1 for another name.
int SlotNumber(const char* name)
{
    if (std::strncmp(name, "SAV", 3) != 0 || name[3] == '\0') {
        return -1;
    }
    int value = 0;
    for (const char* p = name + 3; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return -1;
        }
        value = value * 10 + (*p - '0');
    }
    return value;
}

} // namespace

int CSaveListScreen::Open(int mode, int kinds)
{
    ReleaseIcons();
    m_mode = mode;
    m_hold = 0;
    m_scrollFrames = 0;
    m_direction = kNoScroll;
    m_selection = 0;
    m_chose = false;

    const int count = SaveFileGetNameCount();
    const stSaveLast last = ReadLast();
    const int start = StartEntry(kinds, last);
    if (start > 0 && m_mode == 1) {
        // During the carry-over choice a clear-data slot saved last is
        // selected itself.
        const int wanted = m_host.IsCarryOverChoice() && last.clearLast ? last.clear : start + 1;
        for (int entry = 0; entry < count; ++entry) {
            if (SlotNumber(SaveFileGetName(entry)) == wanted) {
                m_selection = entry;
                break;
            }
        }
    } else if (start > 0) {
        // A damaged last.txt may name a slot past the table.
        m_selection = std::min(start, std::max(count - 1, 0));
    }

    m_newPicture =
        m_host.LoadPicture(SaveFileGetDataPath(kNewPictureFile).c_str(), kNewPictureName);
    for (int k = 0; k < kVisible; ++k) {
        FillSlot(k, m_selection + k - kMiddle);
    }
    return 1;
}

stSaveLast CSaveListScreen::ReadLast()
{
    char text[kSaveLastBytes + 1];
    const size_t read = SaveFileReadLast(
        text, kSaveLastBytes, (std::string(SaveFileGetRoot()) + "savefile/last.txt").c_str());
    return SaveFileParseLast(reinterpret_cast<const uint8_t*>(text), read);
}

// The entry last.txt starts the list on: the last clear-data slot when
// only clear data is offered, that slot's own number during the carry-over
// choice, else the last ordinary slot; 0-200.
int CSaveListScreen::StartEntry(int kinds, const stSaveLast& last) const
{
    int start = last.ordinary - 1;
    if (kinds == kClearOnly) {
        start = last.clear - kClearFirst;
    } else if (m_mode == 1 && last.clearLast && m_host.IsCarryOverChoice()) {
        start = last.clear;
    }
    return std::clamp(start, 0, kStartMost);
}

int CSaveListScreen::Update(int steps)
{
    if (m_host.IsClosing()) {
        ReleaseIcons();
        return -1;
    }
    for (int i = 0; i < steps; ++i) {
        const int step = Step();
        if (step == 1) {
            return 1;
        }
        if (step < 0) {
            break;
        }
    }
    m_host.Draw(LayOut());
    return 0;
}

int CSaveListScreen::Step()
{
    if (DownHeld() && CannotGoDown()) {
        m_pad.m_abHeld[kDownButton] = 0;
        m_pad.m_dwPrev &= ~(kDownBit | kWheelBack);
        return -1;
    }
    m_pad = m_host.GetPad();

    const bool down = DownHeld();
    if (down || UpHeld()) {
        ++m_hold;
        if (m_hold == 1 || (m_hold > kHoldSlowFrom && m_hold % kHoldSlow == 0) ||
            (m_hold > kHoldFastFrom && m_hold % kHoldFast == 0)) {
            Move(down ? kScrollDown : kScrollUp);
        }
    } else {
        m_hold = 0;
    }

    ++m_scrollFrames;
    if (m_direction != kNoScroll) {
        if (m_scrollFrames >= (m_hold > kHoldQuickScroll ? kQuickScrollFrames : kScrollFrames)) {
            FinishScroll();
        }
    } else if (m_scrollFrames >= kIdleWrap) {
        m_scrollFrames = 0;
    }

    if ((m_pad.m_dwMenuWord & kDecideBits) != 0) {
        // The slot decided on is the one the selection names, also in the
        // middle of a scroll.
        FinishScroll();
        if (m_mode == 0 && m_slots[kMiddle].hasInfo && !m_host.Ask(kOverwriteQuestion)) {
            return -1;
        }
        ReleaseIcons();
        m_chose = true;
        return 1;
    }
    if ((m_pad.m_dwMenuWord & kCancelBits) != 0) {
        ReleaseIcons();
        m_chose = false;
        return 1;
    }
    return 0;
}

bool CSaveListScreen::DownHeld() const
{
    return m_pad.m_abHeld[kDownButton] != 0 || (m_pad.m_dwPrev & kWheelBack) != 0;
}

bool CSaveListScreen::UpHeld() const
{
    return m_pad.m_abHeld[kUpButton] != 0 || (m_pad.m_dwPrev & kWheelForward) != 0;
}

// Saving ends at the new slot (the current slot has no picture); loading
// at the last slot with one.
bool CSaveListScreen::CannotGoDown() const
{
    return m_mode == 0 ? m_slots[kMiddle].picture < 0 : m_slots[kMiddle + 1].picture < 0;
}

void CSaveListScreen::Move(int direction)
{
    FinishScroll();
    const bool blocked = direction == kScrollDown
                             ? m_selection + 1 >= SaveFileGetNameCount() || CannotGoDown()
                             : m_selection == 0;
    m_scrollFrames = 0;
    if (blocked) {
        return;
    }
    m_selection += direction == kScrollDown ? 1 : -1;
    m_direction = direction;
}

// Ends a running scroll: the slot records move by one and the slot that
// came into view is read.
void CSaveListScreen::FinishScroll()
{
    if (m_direction == kScrollDown) {
        m_host.ReleasePicture(m_slots[0].picture);
        std::move(m_slots + 1, m_slots + kVisible, m_slots);
        FillSlot(kVisible - 1, m_selection + kVisible - 1 - kMiddle);
    } else if (m_direction == kScrollUp) {
        m_host.ReleasePicture(m_slots[kVisible - 1].picture);
        std::move_backward(m_slots, m_slots + kVisible - 1, m_slots + kVisible);
        FillSlot(0, m_selection - kMiddle);
    }
    m_direction = kNoScroll;
    m_scrollFrames = 0;
}

void CSaveListScreen::ClearSlot(int k)
{
    m_slots[k] = stSaveListSlot{};
}

void CSaveListScreen::FillSlot(int k, int entry)
{
    ClearSlot(k);
    const char* name = SaveFileGetName(entry);
    if (name == nullptr) {
        return;
    }
    stSaveListSlot& slot = m_slots[k];
    std::snprintf(slot.name, sizeof(slot.name), "%s", name);
    const std::string folder = std::string(SaveFileGetRoot()) + "savedata/" + name + "/";
    const std::string picture = folder + "icon0.png";
    if (HostPathExists(picture)) {
        slot.picture = m_host.LoadPicture(picture.c_str(), name);
    }
    FILE* file = HostOpenFile(folder + "info.txt", "rb");
    if (file == nullptr) {
        return;
    }
    uint8_t bytes[kSaveInfoBytes];
    const size_t read = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    slot.hasInfo = true;
    SaveFileParseInfo(bytes, read, &slot.info);
}

void CSaveListScreen::GetSelectedName(char* out)
{
    std::memset(out, 0, kSaveSlotNameBytes);
    if (m_chose) {
        std::memcpy(out, m_slots[kMiddle].name, kSaveSlotNameBytes - 1);
    }
}

void CSaveListScreen::ReleaseIcons()
{
    for (stSaveListSlot& slot : m_slots) {
        if (slot.picture >= 0) {
            m_host.ReleasePicture(slot.picture);
            slot.picture = -1;
        }
    }
    if (m_newPicture >= 0) {
        m_host.ReleasePicture(m_newPicture);
        m_newPicture = -1;
    }
}

// Whole pixels the pictures have moved in the running scroll; upwards
// (negative) when scrolling down.
int CSaveListScreen::OffsetY() const
{
    if (m_direction == kNoScroll) {
        return 0;
    }
    const float speed = m_hold < kHoldQuickScroll + 1 ? kScrollSpeed : kQuickScrollSpeed;
    const int offset = static_cast<int>(2.0f * speed * static_cast<float>(m_scrollFrames));
    return m_direction == kScrollDown ? -offset : offset;
}

std::vector<stSaveListDraw> CSaveListScreen::LayOut() const
{
    std::vector<stSaveListDraw> items;
    AddRect(items, kLeftLineX, 0, 1, kScreenHeight, kDarkLine);
    AddRect(items, kRightLineX, 0, 1, kScreenHeight, kDarkLine);
    const int offset = OffsetY();
    for (int k = 0; k < kVisible; ++k) {
        const stSaveListSlot& slot = m_slots[k];
        const int32_t picture = slot.hasInfo ? slot.picture : m_newPicture;
        if (picture < 0) {
            continue;
        }
        stSaveListDraw item;
        item.kind = stSaveListDraw::kPicture;
        item.x = kPictureX;
        item.y = kSlotPitch * k + kSlotTop + offset;
        item.width = kPictureWidth;
        item.height = kPictureHeight;
        item.colour = kWhite;
        item.texture = picture;
        items.push_back(item);
    }
    LayOutMiddle(items);
    // The frame around the middle picture: light grey outside, grey inside.
    const int width = kFrameRight - kFrameLeft;
    const int height = kFrameBottom - kFrameTop;
    AddRect(items, kFrameLeft, kFrameTop, width, 1, kLightGrey);
    AddRect(items, kFrameLeft, kFrameBottom - 1, width, 1, kLightGrey);
    AddRect(items, kFrameLeft, kFrameTop, 1, height, kLightGrey);
    AddRect(items, kFrameRight - 1, kFrameTop, 1, height, kLightGrey);
    AddRect(items, kFrameLeft + 1, kFrameTop + 1, width - 2, 1, kGrey);
    AddRect(items, kFrameLeft + 1, kFrameBottom - 2, width - 2, 1, kGrey);
    AddRect(items, kFrameLeft + 1, kFrameTop + 1, 1, height - 2, kGrey);
    AddRect(items, kFrameRight - 2, kFrameTop + 1, 1, height - 2, kGrey);
    return items;
}

void CSaveListScreen::LayOutMiddle(std::vector<stSaveListDraw>& items) const
{
    const stSaveListSlot& slot = m_slots[kMiddle];
    // A middle slot with no entry (loading with no saves) has no name, and
    // the rule that underlines the name would stand alone.
    if (slot.name[0] != '\0') {
        AddRect(items, 290, 258, kScreenWidth - 290, 1, kWhite);
        AddText(items, 300, 244, slot.name, kNameColour, kSmallScale);
    }
    if (!slot.hasInfo) {
        AddText(items, kTextX, 118, SaveFileGetNoDataText(), kNoDataColour, 1.0f);
        return;
    }
    AddRect(items, 0, 17, kScreenWidth, 17, kBand);
    AddRect(items, 0, 16, kScreenWidth, 1, kGrey);
    AddRect(items, 0, 34, kScreenWidth, 1, kGrey);
    AddText(items, kTextX, 18, slot.info.title, kTitleColour, 1.0f);
    AddText(items, 360, 244, slot.info.date, kWhite, kSmallScale);
    AddText(items, kTextX, 102, slot.info.subTitle, kWhite, kSubTitleScale);
    // Eight detail lines; when text follows the eighth, "．．．" takes the
    // next line and the rest is left out.
    const char* line = slot.info.detail;
    for (int n = 0; *line != '\0'; ++n) {
        const int y = kDetailTop + kDetailPitch * n;
        if (n == kDetailLines) {
            AddText(items, kTextX, y, kMoreText, kWhite, kSmallScale);
            break;
        }
        const char* end = std::strchr(line, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
        AddText(items, kTextX, y, std::string(line, length).c_str(), kWhite, kSmallScale);
        line += length + (end != nullptr ? 1 : 0);
    }
}
