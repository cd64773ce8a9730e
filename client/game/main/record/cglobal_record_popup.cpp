// The record pop-up: "Accolade" and the record's name on a bar that slides
// in at the top right of the screen, holds a second and fades out; it holds
// still while the screen cross-fades.
#include <cstring>

#include "game/main/cglobal.h"
#include "system/cyr6calc.h"

namespace {

constexpr int kSound = 9;
constexpr int16_t kBannerTop = 4;
constexpr float kSlideMs = 1000.0f;
constexpr float kHoldMs = 1000.0f;
constexpr float kFadeMs = 500.0f;

// The banner's pieces on the status sheet (texels of a 256-wide sheet and
// normalised coordinates) and its text.
constexpr float kBarU = 208.0f;
constexpr float kBarV = 224.0f;
constexpr int kBarHeight = 32;
constexpr float kIconU0 = 0.6875f;
constexpr float kIconV0 = 0.875f;
constexpr float kIconSpan = 0.125f;
constexpr int kIconSize = 32;
constexpr int kLetterWidth = 7;
constexpr int kBarPadding = 48;
constexpr float kLabelScale = 0.75f;
constexpr float kNameScale = 0.875f;
// "Accolade" stands over the name, both right of the icon: beside the name
// it would run into it, the label being wider than the icon it starts on.
constexpr int kBannerTextX = 32;
constexpr int kBannerLabelY = 0;
constexpr int kBannerNameY = 16;
constexpr uint32_t kWhite = 0xFFFFFFu;

} // namespace

void CGlobal::UpdateRecordPopup()
{
    stRecordPopup& p = m_RecordPopup;
    if (p.state == stRecordPopup::kIdle) {
        return;
    }
    // While the screen cross-fades, the kept picture shows the banner where
    // it stood when the picture was kept: the banner holds still there, or
    // the moving one would show twice, a second copy beside the faded one.
    if (m_Window.IsCrossFading()) {
        return;
    }
    p.timerMs += m_Clock.m_fStep;
    if (p.state == stRecordPopup::kStart) {
        m_Se.SoundEffectPlay(kSound, 1, 0, 100, 0, 35, 0);
        p.top = kBannerTop;
        p.state = stRecordPopup::kSlideIn;
    }
    if (p.state == stRecordPopup::kSlideIn) {
        const float a = p.timerMs / kSlideMs;
        if (a < 1.0f) {
            p.slide = static_cast<int16_t>(CYr6Calc::CosLerp(0.0f, 100.0f, a));
            return;
        }
        p.slide = 100;
        p.timerMs = 0.0f;
        p.state = stRecordPopup::kHold;
    }
    if (p.state == stRecordPopup::kHold) {
        if (p.timerMs < kHoldMs) {
            return;
        }
        p.timerMs = 0.0f;
        p.state = stRecordPopup::kFadeOut;
    }
    const float a = p.timerMs / kFadeMs;
    if (a < 1.0f) {
        p.alpha = 1.0f - a;
        return;
    }
    // The next banner: the queue moves up one place. The count, not the
    // record number, says whether one is left, so record 0 shows too.
    for (int i = 0; i + 1 < stRecordPopup::kQueue; ++i) {
        p.queue[i] = p.queue[i + 1];
    }
    p.queue[stRecordPopup::kQueue - 1] = 0;
    p.timerMs = 0.0f;
    p.alpha = 1.0f;
    if (p.pending > 0) {
        --p.pending;
    }
    p.state = p.pending > 0 ? stRecordPopup::kStart : stRecordPopup::kIdle;
}

void CGlobal::DrawRecordPopup()
{
    const stRecordPopup& p = m_RecordPopup;
    if (p.state < stRecordPopup::kSlideIn) {
        return;
    }
    const char* name = GetRecordName(p.queue[0]);
    const int width = kLetterWidth * static_cast<int>(std::strlen(name)) + kBarPadding;
    const int x = CWindow::kVirtualWidth - width * p.slide / 100;
    const int y = p.top;
    const float alpha = p.alpha < 0.0f ? 0.0f : p.alpha;
    const uint32_t colour = static_cast<uint32_t>(alpha * 255.0f) << 24 | kWhite;
    DrawStretchBar(m_nTexStatus, x, y, width, kBarHeight, kBarU, kBarV, colour);
    CYr6Calc::DrawTexRectWH(m_nTexStatus, x, y - 2, kIconSize, kIconSize, kIconU0, kIconV0,
                            kIconU0 + kIconSpan, kIconV0 + kIconSpan, colour, 0, 0.0f);
    DrawTextBold(x + kBannerTextX, y + kBannerLabelY, "Accolade", 0, 0, CWindow::kVirtualWidth,
                 CWindow::kVirtualHeight, kWhite, 0.0f, alpha, kLabelScale);
    DrawTextBold(x + kBannerTextX, y + kBannerNameY, name, 0, 0, CWindow::kVirtualWidth,
                 CWindow::kVirtualHeight, kWhite, 0.0f, alpha, kNameScale);
}
