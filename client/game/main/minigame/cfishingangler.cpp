// The protagonist as angler: pose texture, pattern animation and marks.
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/minigame/cfishinggame.h"

namespace {

constexpr uint16_t kFixedPattern = 0x2;
constexpr float kMinSpeed = 0.1f;

struct stMarkFrames {
    uint8_t first;
    uint8_t last;
    int32_t frameMs;
    uint8_t passes;
};
// ShowMark indexes this table directly by Mark, so the order of the rows must match that enum.
constexpr stMarkFrames kMarks[] = {
    {24, 27, 250, 3}, // waiting for a bite
    {2, 7, 80, 1},    // a bite
    {40, 43, 100, 3},
    {8, 9, 250, 2}, // a new record
};

// Gives null when the save has no character array or the slot lies outside it, so callers test the
// result before use.
ChrWork* ChrWorkAt(int slot)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    if (save.m_ChrWork == nullptr || slot < 0 || slot >= save.m_ChrWorkNum) {
        return nullptr;
    }
    return &save.m_ChrWork[slot];
}

} // namespace

void CFishingAngler::Bind(int slot)
{
    m_pChr = ChrWorkAt(slot);
    m_nSlot = static_cast<int16_t>(slot);
    m_bOwnKept = 0;
    m_dwPoseTex = 0;
    // A zero total keeps Update idle until SetAnim has set a range.
    m_nTotal = 0;
    if (m_pChr != nullptr) {
        m_fSavedSpeed = m_pChr->m_fAnimeSpeed;
        for (int i = 0; i < 4; ++i) {
            m_afSavedPos[i] = m_pChr->m_afPos[i];
        }
    }
}

void CFishingAngler::SetPose(uint32_t id)
{
    if (m_pChr == nullptr) {
        return;
    }
    // Only the first pose after Bind keeps the character's own texture and kind; a second pose
    // would otherwise store the first one as the original.
    if (m_bOwnKept == 0) {
        m_dwOwnTex = m_pChr->m_adwSpriteTex[0];
        m_wOwnKind = m_pChr->m_awSpriteKind[0];
        m_bOwnKept = 1;
    }
    Release();
    const int kind = CGlobal::GetChrIdKind(id);
    m_pChr->m_adwSpriteTex[0] = id;
    m_pChr->m_awSpriteKind[0] = static_cast<uint16_t>(kind);
    g_pGlobal->LoadChrTex(static_cast<int>(id), kind, nullptr, 0);
    m_dwPoseTex = id;
    m_pChr->m_wAnime = 0;
    m_pChr->m_wFrame = 0;
}

void CFishingAngler::SetAnim(int first, int last, float speed, int loops)
{
    if (m_pChr == nullptr) {
        return;
    }
    const float rate = speed < kMinSpeed ? kMinSpeed : speed;
    m_pChr->m_wFlags = static_cast<uint16_t>(m_pChr->m_wFlags | kFixedPattern);
    m_pChr->m_fAnimeSpeed = rate;
    m_nFirst = first;
    m_nLast = last;
    m_fStart = static_cast<float>(first * 10);
    m_fEnd = static_cast<float>((last + 1) * 10 - 1);
    const float ms = std::fabs(m_fEnd - m_fStart) / rate / 60.0f * 1000.0f;
    m_nTotal = static_cast<int32_t>(std::lround(ms));
    // At least 1 ms, because Update divides by the total and takes zero to mean no animation.
    m_nTotal = m_nTotal < 1 ? 1 : m_nTotal;
    m_nElapsed = 0;
    m_nLoops = loops;
    m_pChr->m_fFramePos = m_fStart;
    m_pChr->m_wFrame = static_cast<uint16_t>(std::lround(m_fStart / 10.0f));
}

void CFishingAngler::Update()
{
    if (m_pChr == nullptr || m_nTotal == 0) {
        return;
    }
    m_nElapsed += static_cast<int32_t>(std::lround(g_pGlobal->m_Clock.m_fStep));
    const float part = m_nElapsed >= m_nTotal
                           ? 1.0f
                           : static_cast<float>(m_nElapsed) / static_cast<float>(m_nTotal);
    const float value = m_fStart + (m_fEnd - m_fStart) * part;
    m_pChr->m_fFramePos = value;
    m_pChr->m_wFrame = static_cast<uint16_t>(std::lround(value / 10.0f));
    if (m_nElapsed < m_nTotal) {
        return;
    }
    // Loops 0 repeats without end, a count above 1 is used up pass by pass, and 1 holds the end
    // position.
    if (m_nLoops == 0) {
        m_nElapsed = 0;
    } else if (m_nLoops > 1) {
        --m_nLoops;
        m_nElapsed = 0;
    } else {
        m_nElapsed = m_nTotal;
    }
}

// Undoes SetPose and SetAnim and puts back the speed and position taken in Bind. Dropping m_pChr
// at the end makes a second call do nothing, which matters because kNextCast and Result can both
// call it.
void CFishingAngler::Restore()
{
    if (m_pChr == nullptr) {
        return;
    }
    if (m_bOwnKept != 0) {
        m_pChr->m_adwSpriteTex[0] = m_dwOwnTex;
        m_pChr->m_awSpriteKind[0] = m_wOwnKind;
        m_bOwnKept = 0;
    }
    m_pChr->m_wAnime = 0;
    m_pChr->m_wFrame = 0;
    m_pChr->m_fFramePos = 0.0f;
    m_pChr->m_wFlags = static_cast<uint16_t>(m_pChr->m_wFlags & ~kFixedPattern);
    m_pChr->m_fAnimeSpeed = m_fSavedSpeed;
    for (int i = 0; i < 4; ++i) {
        m_pChr->m_afPos[i] = m_afSavedPos[i];
    }
    m_nTotal = 0;
    m_pChr = nullptr;
}

void CFishingAngler::Release()
{
    m_dwPoseTex = 0;
}

void CFishingAngler::ShowMark(Mark mark) const
{
    const stMarkFrames& m = kMarks[mark];
    const uint16_t owner = static_cast<uint16_t>(m_nSlot < 0 ? 0 : m_nSlot);
    g_pGlobal->m_Emotion.Add(owner, 0.0f, 2.0f, m.first, m.last, m.frameMs, m.passes, 1.0f);
}

void CFishingAngler::PlaceAt(float x, float y, float z)
{
    if (ChrWork* chr = ChrWorkAt(0)) {
        chr->m_afPos[0] = x;
        chr->m_afPos[1] = y;
        chr->m_afPos[2] = z;
    }
}
