/*
 * Shows short words letter by letter over an actor and spaces several of them out in time. Start
 * arms a popup, then Update takes it through the states 0 to 4 and writes the letter positions and
 * colours that Draw reads. A popup marked as queued neither advances nor draws until the queue's
 * Pop clears the mark. Push does not set that mark, so the caller does, and the popup has to
 * outlive its place in the queue.
 */
#include "game/main/battle/cbttextpopup.h"

#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kRise = 32.0f;
constexpr float kBaseY = 8.0f;
constexpr float kFirstReleaseMs = 100.0f;
constexpr float kReleaseGapMs = 500.0f;
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 32;
constexpr int kCellsPerRow = 16;
constexpr float kSheetTop = 192.0f;
constexpr float kSheet = 256.0f;

uint32_t WithAlpha(uint32_t colour, float alpha)
{
    // Alpha has to lie within 0 to 255: the fraction is dropped, and a larger value would lose its
    // top bits in the shift.
    return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

} // namespace

// --- CBtTextPopup
// ----------------------------------------------------------------------------------

bool CBtTextPopup::Start(const BtChrObj* body, uint8_t tag, const char* text, uint32_t colour)
{
    // The count stops at 16, so a longer text is refused rather than cut; 15 letters and the
    // terminator just fill the buffer.
    const size_t length = text != nullptr ? strnlen(text, kTextBytes) : 0;
    if (length == 0 || length > kMaxLength) {
        return false;
    }
    m_pBody = body;
    m_nLength = static_cast<int32_t>(length);
    m_byTag = tag;
    std::memcpy(m_szText, text, length);
    m_szText[length] = '\0';
    m_nState = 0;
    m_fTimer = 0.0f;
    m_nRunning = 1;
    for (int i = 0; i < kLetters; ++i) {
        // Draw skips letters that have not started, so positions left from an earlier word do not
        // show.
        m_anStarted[i] = 0;
        m_adwColor[i] = colour;
    }
    return true;
}

void CBtTextPopup::Stop()
{
    m_nRunning = 0;
    m_nQueued = 0;
    m_pBody = nullptr;
}

void CBtTextPopup::Update(float dt)
{
    if (m_nRunning == 0 || m_nQueued != 0) {
        return;
    }
    m_fTimer += dt;
    m_afBase[0] = 0.0f;
    m_afBase[1] = kBaseY;
    const int last = m_nLength - 1;
    switch (m_nState) {
    case 0:
        for (float& timer : m_afLetterTimer) {
            timer = kRampMs;
        }
        m_nState = 1;
        break;
    case 1:
        for (int i = 0; i < m_nLength; ++i) {
            // Letter 0 starts at once and letter 3 when the timer reaches 90 ms. Each letter then
            // runs down its own timer, so a late start still gets the full ramp.
            if (m_fTimer >= kLetterGapMs * static_cast<float>(i)) {
                m_anStarted[i] = 1;
            }
            if (m_anStarted[i] == 0) {
                continue;
            }
            m_afLetterTimer[i] -= dt;
            // With 45 ms left, t is 1 - 45 / 150 = 0.7. Finished letters keep counting down, and
            // the clamp below holds them in place.
            float t = 1.0f - m_afLetterTimer[i] / kRampMs;
            if (t >= 1.0f) {
                t = 1.0f;
                // The last letter starts no earlier than the others, so when its ramp ends theirs
                // have ended too.
                if (i == last) {
                    m_nState = 2;
                    m_fTimer = 0.0f;
                }
            }
            m_aafLetter[i][0] = kLetterAdvance * static_cast<float>(i);
            // The offset goes from 40 to 8 here and from 8 to -24 in state 3, so the letter keeps
            // moving upwards.
            m_aafLetter[i][1] = CYr6Calc::CosLerp(kRise, 0.0f, t) + kBaseY;
            m_adwColor[i] = WithAlpha(m_adwColor[i], CYr6Calc::Lerp(0.0f, 255.0f, t));
        }
        break;
    case 2:
        if (m_fTimer >= kHoldMs) {
            for (float& timer : m_afLetterTimer) {
                timer = kRampMs;
            }
            m_fTimer = 0.0f;
            m_nState = 3;
        }
        break;
    case 3:
        for (int i = 0; i < m_nLength; ++i) {
            if (m_fTimer < kLetterGapMs * static_cast<float>(i) || m_anStarted[i] == 0) {
                continue;
            }
            m_afLetterTimer[i] -= dt;
            const float t = 1.0f - m_afLetterTimer[i] / kRampMs;
            if (t >= 1.0f) {
                // Clearing the flag hides the letter in Draw and keeps it from being stepped
                // again.
                m_anStarted[i] = 0;
                if (i == last) {
                    m_nState = 4;
                    m_fTimer = 0.0f;
                }
                continue;
            }
            m_aafLetter[i][0] = kLetterAdvance * static_cast<float>(i);
            m_aafLetter[i][1] = CYr6Calc::CosLerp(0.0f, -kRise, t) + kBaseY;
            m_adwColor[i] = WithAlpha(m_adwColor[i], CYr6Calc::Lerp(255.0f, 0.0f, t));
        }
        break;
    default:
        // State 4 is reached one call before this, so IsRunning still answers true for one update
        // after the last letter has gone.
        Stop();
        break;
    }
}

void CBtTextPopup::Draw(const CBattle& battle) const
{
    if (m_nRunning == 0 || m_nQueued != 0 || battle.m_pGlobal == nullptr) {
        return;
    }
    const CGlobal& g = *battle.m_pGlobal;
    float ax = 0.0f;
    float ay = 0.0f;
    if (m_pBody != nullptr) {
        CVector point = m_pBody->m_vPos + m_pBody->m_vPopupOffset;
        point.w = 1.0f;
        SwapYZ(point);
        CVector screen;
        CYr6Calc::ProjectToScreen(point, screen, nullptr);
        // Moves the start left by half the word's width: 4 letters take 48 units, so 24 are
        // subtracted.
        ax = screen.x * g.m_Window.m_invScaleX - static_cast<float>(m_nLength * 12 / 2);
        ay = screen.y * g.m_Window.m_invScaleY;
    }
    for (int i = 0; i < m_nLength; ++i) {
        if (m_anStarted[i] == 0 || m_szText[i] == ' ') {
            continue;
        }
        const int x = static_cast<int>(ax + m_aafLetter[i][0]);
        const int y = static_cast<int>(ay + m_aafLetter[i][1]);
        const int cell = CBattle::LetterIndex(m_szText[i]);
        // Cell 18 is column 2 of row 1: u = 32 / 256 = 0.125 and v = (192 + 32) / 256 = 0.875.
        const float u = static_cast<float>(cell % kCellsPerRow * kCellWidth) / kSheet;
        const float v =
            (kSheetTop + static_cast<float>(cell / kCellsPerRow * kCellHeight)) / kSheet;
        CYr6Calc::DrawTexRect(g.m_nTexFont, x, y, x + kCellWidth, y + kCellHeight, u, v,
                              u + kCellWidth / kSheet, v + kCellHeight / kSheet, m_adwColor[i], 0,
                              0.0f);
    }
}

// --- CBtTextQueue
// ----------------------------------------------------------------------------------

void CBtTextQueue::Clear()
{
    m_nCount = 0;
    for (CBtTextPopup*& entry : m_apEntry) {
        entry = nullptr;
    }
    m_fTimer = kReleaseGapMs;
}

void CBtTextQueue::Push(CBtTextPopup* popup)
{
    if (m_nCount >= kEntries) {
        return;
    }
    // An empty queue always starts with the short wait, even when the previous word was released a
    // moment ago.
    if (m_nCount == 0) {
        m_fTimer = kFirstReleaseMs;
    }
    m_apEntry[m_nCount++] = popup;
}

void CBtTextQueue::Pop()
{
    if (m_nCount <= 0) {
        return;
    }
    m_apEntry[0]->ClearQueued();
    for (int i = 1; i < m_nCount; ++i) {
        m_apEntry[i - 1] = m_apEntry[i];
    }
    m_apEntry[--m_nCount] = nullptr;
}

void CBtTextQueue::Update(float dt)
{
    if (m_nCount <= 0) {
        return;
    }
    // The release waits for an update that finds the timer already below zero. With 16 ms steps,
    // 100 falls to -12 after seven updates and the eighth releases the word.
    if (m_fTimer < 0.0f) {
        Pop();
        m_fTimer = kReleaseGapMs;
    } else {
        m_fTimer -= dt;
    }
}
