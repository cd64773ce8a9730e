// The portrait slots and their drawing order.
#include "game/main/menu/cportraitmgr.h"

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/main/gu_state.h"

namespace {

// Mode-2 bit that makes Draw return before its loop, so no listed portrait is drawn or has its
// texture uploaded or released while it is set.
constexpr uint32_t kModeHidePictures = 0x10000000; // mode-2 bit: portraits hidden
constexpr int32_t kAlphaRef = 8;
constexpr float kThousandth = 1.0f / 1000.0f;

// The value passes through uint32_t, so a negative duration turns into a very long one instead of
// staying below zero: -1 becomes about 4.29e9 ms.
float Duration(int32_t value)
{
    return static_cast<float>(static_cast<uint32_t>(value));
}

} // namespace

void CPortraitMgr::Reset()
{
    for (CPortrait& portrait : m_aPortrait) {
        portrait.Clear();
    }
    for (CPortrait*& entry : m_apOrder) {
        entry = nullptr;
    }
}

int CPortraitMgr::Create(uint8_t id, int16_t left, int16_t top, int16_t right, int16_t bottom,
                         int16_t x, int16_t y, uint16_t texWidth, uint16_t texHeight,
                         uint16_t srcX0, uint16_t srcY0, uint16_t srcX1, uint16_t srcY1,
                         uint32_t colour, uint8_t selector, const char* name, uint8_t layer)
{
    // The range check has to come before Release: with id 0xFF (kAll), Release would reset all ten
    // slots.
    if (id >= kSlots) {
        OutputDebugWindowAl("ポートレート数オーバー\n");
        return 0;
    }
    // Taking the old entry out first keeps a slot from being listed twice. That also guarantees a
    // free place for PushFront, whose result is not checked, and a failed load leaves the slot
    // unlisted.
    Release(id);
    CPortrait& portrait = m_aPortrait[id];
    if (portrait.Load(id, left, top, right, bottom, x, y, texWidth, texHeight, srcX0, srcY0,
                      srcX1, srcY1, colour, selector, name) == 0) {
        return 0;
    }
    PushFront(id);
    // Set after Load because the Clear inside Release has just zeroed it.
    portrait.m_btLayer = layer;
    return 1;
}

void CPortraitMgr::StartAnime(uint8_t id, uint8_t kind, int32_t value1, int32_t value2,
                              int32_t value3)
{
    // Works on listed portraits only. Their ids are 0 to 9, so kAll finds nothing here and a
    // kRelease sent with it does not reset the slots.
    CPortrait* portrait = Find(id);
    if (portrait == nullptr) {
        return;
    }
    CAnimeSprite& sprite = portrait->m_Sprite;
    switch (kind) {
    case kMove:
    case kMoveEased:
        // Coordinates arrive in thousandths, so 1500 means 1.5. The rotation angle is scaled the
        // same way, while the fade target is passed on unscaled.
        portrait->MoveTo(value1 * kThousandth, value2 * kThousandth, Duration(value3),
                         kind == kMoveEased ? 1 : 0);
        break;
    case kScale:
        sprite.ScaleTo(value1 * kThousandth, value2 * kThousandth, Duration(value3), 0);
        break;
    case kRotate:
        sprite.RotateTo(value1 * kThousandth, Duration(value2));
        break;
    case kFade:
        sprite.FadeTo(static_cast<uint32_t>(value1), Duration(value2));
        break;
    case kRaise:
        Raise(id);
        break;
    case kRelease:
        Release(id);
        break;
    default:
        break;
    }
}

int CPortraitMgr::IsAnimating(uint8_t id, uint8_t kind) const
{
    if (id != kAll) {
        const CPortrait* portrait = Find(id);
        return portrait != nullptr ? portrait->IsAnimating(kind) : 0;
    }
    for (const CPortrait* portrait : m_apOrder) {
        if (portrait != nullptr && portrait->IsAnimating(kind) != 0) {
            return 1;
        }
    }
    return 0;
}

// Leaves *position untouched when nothing matches, so callers must test the returned pointer
// before they use the index.
CPortrait* CPortraitMgr::Find(uint8_t id, int* position) const
{
    for (int i = kSlots - 1; i >= 0; --i) {
        if (m_apOrder[i] != nullptr && m_apOrder[i]->m_btId == id) {
            if (position != nullptr) {
                *position = i;
            }
            return m_apOrder[i];
        }
    }
    return nullptr;
}

int CPortraitMgr::PushFront(uint8_t id)
{
    // Looking at the last entry is enough to detect a full list, because RemoveFromOrder closes
    // gaps and keeps the entries packed from index 0.
    if (id >= kSlots || m_apOrder[kSlots - 1] != nullptr) {
        return 0;
    }
    // Runs from the back so that each entry is copied before it is overwritten.
    for (int i = kSlots - 1; i > 0; --i) {
        m_apOrder[i] = m_apOrder[i - 1];
    }
    m_apOrder[0] = &m_aPortrait[id];
    return 1;
}

void CPortraitMgr::Raise(uint8_t id)
{
    int position = 0;
    CPortrait* portrait = Find(id, &position);
    if (portrait == nullptr) {
        return;
    }
    // Only the entries ahead of the portrait move back by one: raising C in A, B, C, D gives C, A,
    // B, D.
    for (int i = position; i > 0; --i) {
        m_apOrder[i] = m_apOrder[i - 1];
    }
    m_apOrder[0] = portrait;
}

void CPortraitMgr::Update(float ms)
{
    for (int i = kSlots - 1; i >= 0; --i) {
        if (m_apOrder[i] != nullptr) {
            m_apOrder[i]->m_Sprite.Update(ms);
        }
    }
}

void CPortraitMgr::Draw(uint8_t layer)
{
    CGlobal& global = *g_pGlobal;
    CWindow& window = global.m_Window;
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAlphaTest, 1, kAlphaRef);
    window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    if (global.m_SaveData.TestMode2(kModeHidePictures) != 0) {
        return;
    }
    for (int i = kSlots - 1; i >= 0; --i) {
        CPortrait* portrait = m_apOrder[i];
        if (portrait != nullptr && (layer == kAll || portrait->m_btLayer == layer)) {
            portrait->LoadToVram();
        }
    }
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
}

void CPortraitMgr::Release(uint8_t id)
{
    if (id == kAll) {
        Reset();
        return;
    }
    int position = 0;
    if (Find(id, &position) != nullptr) {
        RemoveFromOrder(position);
    }
    // Runs for unlisted slots too, such as one whose load failed after its sprite was set up.
    if (id < kSlots) {
        m_aPortrait[id].Clear();
    }
}

void CPortraitMgr::RemoveFromOrder(int position)
{
    for (int i = position; i < kSlots - 1; ++i) {
        m_apOrder[i] = m_apOrder[i + 1];
    }
    // The loop stops one short, so the last place has to be emptied here. Otherwise a full list
    // would keep its last portrait twice and PushFront would still see it as full.
    m_apOrder[kSlots - 1] = nullptr;
}

void CPortraitMgr::UnloadAll()
{
    for (CPortrait& portrait : m_aPortrait) {
        portrait.Unload();
    }
}
