#include "game/main/menu/cyr6window.h"

namespace {

constexpr float kFullAlpha = 255.0f;

// Where a sliding window stands for its fade state; false while it is
// neither shown nor fading out (the position is left alone).
bool SlidePosition(const CWindowWork& w, int32_t from, int32_t to, int16_t* out)
{
    const bool closing = (w.m_wFlags & kWorkClosing) != 0;
    if ((w.m_wFlags & kWorkOpen) && !closing) {
        *out = static_cast<int16_t>(to);
        return true;
    }
    if (!closing && !(w.m_wFlags & kWorkShown)) {
        return false;
    }
    const float t = w.m_fAlpha / kFullAlpha;
    *out = static_cast<int16_t>(static_cast<float>(from) + static_cast<float>(to - from) * t);
    return true;
}

} // namespace

void CYr6Window::SlideX(int32_t from, int32_t to)
{
    CYr6Window::Update();
    if (m_ != nullptr) {
        SlidePosition(*m_, from, to, &m_->m_nX);
    }
}

void CYr6Window::SlideY(int32_t from, int32_t to)
{
    CYr6Window::Update();
    if (m_ != nullptr) {
        SlidePosition(*m_, from, to, &m_->m_nY);
    }
}
