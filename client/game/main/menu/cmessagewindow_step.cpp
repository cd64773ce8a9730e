/*
 * Advances the reveal position through the message text and applies the codes it passes to the
 * window, the style and the message flags. One call handles bytes until a stop flag comes up: a
 * wait, the end of the text or, unless the reveal runs through, one typed character that is not a
 * space. The new position is returned for the caller to keep; nothing is drawn here. RenderText
 * later replays the same bytes, so both must agree on how long each code is.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/message_text_code.h"

namespace {

constexpr float kEndFadeSpeed = 2.4f;
constexpr int kAutoTimer = 5;
constexpr int32_t kAutoUnit = 100;
constexpr uint32_t kDefaultInterval = 20;
constexpr uint32_t kButtonRunOn = 0x10;
constexpr uint8_t kWideSpaceLead = 0x81;
constexpr uint8_t kWideSpaceTrail = 0x40;

// Compares through uint8_t because a plain char may be signed, and 0x81 would then never match.
// The pair 0x81 0x40 is the full-width space of Shift-JIS.
bool IsSpace(const char* at, bool wide)
{
    if (wide) {
        return static_cast<uint8_t>(at[0]) == kWideSpaceLead &&
               static_cast<uint8_t>(at[1]) == kWideSpaceTrail;
    }
    return *at == ' ';
}

} // namespace

const char* CMessageWindow::StepText(const char* at, uint32_t buttons, int32_t runThrough)
{
    if (m_ == nullptr || m_pWork == nullptr || at == nullptr ||
        (m_->m_wFlags & kWorkClosing) != 0) {
        return at;
    }
    CMessageWork& mw = *m_pWork;
    // The stop flags describe this call alone, so those of the last one go first; left set, they
    // would keep the loop from starting.
    mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~(kMsgWaiting | kMsgRevealed | kMsgEnd));
    m_Style.m_nColour = m_Style.m_nPageColour;
    SetTextSize(m_Style.GetSize());
    // Without kMsgRevealed in the mask, typed characters no longer end the loop and the text runs
    // on to the next wait or end.
    const uint16_t stops = (runThrough != 0 || (buttons & kButtonRunOn) != 0)
                               ? static_cast<uint16_t>(kMsgWaiting | kMsgEnd)
                               : static_cast<uint16_t>(kMsgWaiting | kMsgRevealed | kMsgEnd);
    while ((mw.m_wFlags & stops) == 0) {
        const auto b = static_cast<uint8_t>(*at);
        if (b == kTextEnd) {
            // The position stays on the end byte, so a later call finds the end again instead of
            // reading past it.
            mw.m_wFlags |= kMsgEnd;
            m_->m_fFadeSpeed = kEndFadeSpeed;
            if (mw.m_wFlags & (kMsgBalloon | kMsgAuto | kMsgCloseAtEnd)) {
                Close();
            }
            mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~kMsgNoHurry);
            break;
        }
        if (b == kTextCode) {
            const stTextCode code = ReadTextCode(at);
            at = code.next;
            switch (code.letter) {
            case 'A':
                if (code.n == -1) {
                    mw.m_nAutoDelay = -1;
                    mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~kMsgAuto);
                } else {
                    // A delay the text cannot mean (negative, or past the
                    // 32-bit range) is held to 0 .. INT32_MAX ms.
                    mw.m_nAutoDelay = static_cast<int32_t>(std::clamp<int64_t>(
                        int64_t{code.n} * kAutoUnit, 0, std::numeric_limits<int32_t>::max()));
                    mw.m_wFlags |= kMsgAuto;
                }
                break;
            case 'K':
                if (code.n == -1) {
                    mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~kMsgHeld);
                } else {
                    // UpdateWait leaves a held message waiting, whatever the timer or the input
                    // says.
                    mw.m_wFlags |= kMsgHeld;
                }
                break;
            case 'W':
                // An interval of 0 makes UpdateWait take up to 1000 steps in one go.
                mw.m_dwInterval = code.n < 0 ? kDefaultInterval : static_cast<uint32_t>(code.n);
                break;
            case 'C':
                m_Style.SetColour(TextColourNumber(code.n));
                break;
            case 'N':
                if (m_pSaveData != nullptr) {
                    m_pSaveData->SetMode2(kMode2NoTail);
                }
                break;
            case 'S':
                SetTextSize(code.n);
                break;
            case 'R':
                // Ruby is not typed out by itself; it is passed over here and drawn whole by
                // RenderText.
                at = SkipRuby(at);
                SetTextSize(m_Style.GetSize());
                break;
            default:
                ApplyFaceCode(mw, code);
                break;
            }
            continue;
        }
        if (b >= 0x20) {
            const bool wide = IsWideAt(at);
            // Spaces do not end the step, so they come out together with the next visible
            // character.
            if ((mw.m_wFlags & kMsgTyped) != 0 && !IsSpace(at, wide)) {
                mw.m_wFlags |= kMsgRevealed;
            }
            at += wide ? 2 : 1;
            mw.m_nEndX = CMessageWork::kUnknownEnd;
            mw.m_nEndY = CMessageWork::kUnknownEnd;
            continue;
        }
        ++at;
        switch (b) {
        // The position is already past the wait byte, so UpdateWait sees what follows it, such as
        // a page break or the end of the text.
        case kTextWait:
            if (mw.m_wFlags & kMsgAuto) {
                if (m_pGlobal != nullptr) {
                    m_pGlobal->m_Clock.SetTimer(kAutoTimer,
                                                static_cast<uint32_t>(mw.m_nAutoDelay));
                }
                mw.m_wFlags |= kMsgAutoTimer;
                mw.m_dwInput = 0;
            }
            mw.m_wFlags |= kMsgWaiting;
            break;
        case kTextPage:
        case kTextPageOver:
            mw.m_dwInput = 0;
            break;
        case kTextAutoOn:
            mw.m_wFlags |= kMsgAuto;
            break;
        case kTextTypedOff:
            mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~kMsgTyped);
            break;
        case kTextColour:
            m_Style.SetColour(TextColourNumber(static_cast<uint8_t>(*at)));
            at += *at != '\0' ? 1 : 0;
            break;
        case kTextTypedOn:
            mw.m_wFlags |= kMsgTyped;
            break;
        case kTextItem:
            // Skips the two id bytes singly, so that a text cut short leaves the position on its
            // terminator.
            for (int i = 0; i < 2 && *at != '\0'; ++i) {
                ++at;
            }
            break;
        default:
            if (b >= kTextSize0 && b <= kTextSize5) {
                SetTextSize(SizeOfControl(b));
            }
            break;
        }
    }
    return at;
}
