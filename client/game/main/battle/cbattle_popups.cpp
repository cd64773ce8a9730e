#include "game/main/battle/cbattle.h"

namespace {

constexpr float kOtherKindDelayMs = 800.0f;
constexpr uint32_t kMissColour = 0xFFFF2200u;
constexpr int kQueuedBank = 0;
constexpr int kMissBank = 1;

} // namespace

void CBattle::AddPopup(const BtChrWork* actor, int32_t kind, int32_t value)
{
    const BtChrObj* body = actor->m_pBody;
    if (body == nullptr) {
        return;
    }
    float delay = 0.0f;
    bool shift = false;
    for (const CBtPopup& popup : m_aPopup) {
        if (!popup.IsRunning() || popup.m_pBody != body) {
            continue;
        }
        shift = true;
        if (kind != 0 && popup.m_byKind != kind) {
            delay += kOtherKindDelayMs;
        }
    }
    for (CBtPopup& popup : m_aPopup) {
        if (!popup.IsRunning()) {
            popup.StartAtActor(body, value, static_cast<uint8_t>(kind), delay, shift);
            return;
        }
    }
}

int32_t CBattle::AddScreenPopup(float x, float y, uint8_t kind)
{
    for (CBtPopup& popup : m_aPopup) {
        if (!popup.IsRunning()) {
            popup.StartAtScreen(x, y, kind);
            return 0;
        }
    }
    return kPopups;
}

void CBattle::AddTextPopup(const BtChrWork* actor, const char* text, uint32_t color)
{
    if (actor->m_wNo >= kGauges) {
        return;
    }
    for (CBtTextPopup& popup : m_aaTextPopup[kQueuedBank]) {
        if (popup.IsRunning()) {
            continue;
        }
        if (popup.Start(actor->m_pBody, 0, text, color)) {
            popup.SetQueued();
            m_aTextQueue[actor->m_wNo].Push(&popup);
        }
        return;
    }
}

void CBattle::AddMissPopup(const BtChrObj* body, int32_t suppress)
{
    if (suppress != 0) {
        return;
    }
    for (CBtTextPopup& popup : m_aaTextPopup[kMissBank]) {
        if (!popup.IsRunning()) {
            popup.Start(body, 0, "MISS", kMissColour);
            popup.ClearQueued();
            return;
        }
    }
}

int32_t CBattle::IsPopupBusy() const
{
    for (const auto& bank : m_aaTextPopup) {
        for (const CBtTextPopup& popup : bank) {
            if (popup.IsRunning()) {
                return 1;
            }
        }
    }
    for (const CBtPopup& popup : m_aPopup) {
        if (popup.IsRunning()) {
            return 1;
        }
    }
    return 0;
}

int32_t CBattle::LetterIndex(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c == '!') {
        return 26;
    }
    if (c >= '0' && c <= '9') {
        return 32 + (c - '0');
    }
    return 0;
}

void CBattle::ResetPopups()
{
    for (CBtTextQueue& queue : m_aTextQueue) {
        queue.Clear();
    }
    for (auto& bank : m_aaTextPopup) {
        for (CBtTextPopup& popup : bank) {
            popup.Stop();
        }
    }
    for (CBtPopup& popup : m_aPopup) {
        popup.Reset();
    }
    StopBodyGauges();
}

void CBattle::UpdatePopups(float dt)
{
    for (CBattleDrawBar& gauge : m_aaDrawBar[0]) {
        gauge.Update(dt);
    }
    for (CBtPopup& popup : m_aPopup) {
        popup.Update(dt);
    }
    for (auto& bank : m_aaTextPopup) {
        for (CBtTextPopup& popup : bank) {
            popup.Update(dt);
        }
    }
    for (CBtTextQueue& queue : m_aTextQueue) {
        queue.Update(dt);
    }
}

void CBattle::DrawPopups()
{
    for (const auto& bank : m_aaTextPopup) {
        for (const CBtTextPopup& popup : bank) {
            popup.Draw(*this);
        }
    }
    for (const CBtPopup& popup : m_aPopup) {
        popup.Draw(*this);
    }
}
