/*
 * Keeps one pool of sprite snapshots for field characters and battle bodies. SetChr stores the
 * interval and divisor on the character itself; Spawn reads the interval to decide when a copy is
 * due, and Age reads the divisor to wear the copy down. SpawnFor also writes a depth class back to
 * the character, and Draw picks snapshots by that class. Until Init has linked the global object,
 * Update does nothing.
 */
#include "game/main/effect/cchrafterimage.h"

#include <algorithm>
#include <cmath>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/saturate.h"

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr uint16_t kFlagOff = 0x80;
constexpr uint16_t kFlagFixedPattern = 0x02;
// A battle body's texture bases, one per resource slot.
constexpr uint16_t kBodyTexEntries = 10;

} // namespace

void CChrAfterImage::Init(CGlobal* global)
{
    for (Work& work : m_aWork) {
        work = Work{};
    }
    m_pGlobal = global;
    // These pointers reach into the global object, so it must outlive this one.
    m_pClock = &global->m_Clock;
    m_pView = &global->m_Camera.m_mView;
    m_pProjection = &global->m_Camera.m_mProjection;
}

void CChrAfterImage::SetChr(ChrWork* chr, uint16_t interval, uint16_t divisor)
{
    // A zero countdown makes the next Update take a snapshot without first waiting an interval.
    chr->m_fAfterCountdown = 0.0f;
    chr->m_wAfterInterval = interval;
    chr->m_wAfterDivisor = divisor;
    // Class 0 matches neither drawing class, so older snapshots stay undrawn until SpawnFor sets
    // the class again.
    chr->m_nAfterDepth = 0;
}

void CChrAfterImage::ClearChr(ChrWork* chr)
{
    // Interval 0 stops new snapshots; divisor 0 makes the next Age free the existing ones.
    chr->m_wAfterInterval = 0;
    chr->m_wAfterDivisor = 0;
}

void CChrAfterImage::SetChr(BtChrObj* body, uint16_t interval, uint16_t divisor)
{
    body->m_fAfterCountdown = 0.0f;
    body->m_wAfterInterval = interval;
    body->m_wAfterDivisor = divisor;
    body->m_nAfterDepth = 0;
}

void CChrAfterImage::ClearChr(BtChrObj* body)
{
    body->m_wAfterInterval = 0;
    body->m_wAfterDivisor = 0;
}

void CChrAfterImage::Update(float elapsed)
{
    if (m_pGlobal == nullptr) {
        return;
    }
    // Must be set before Spawn, which measures the sprite's direction against it.
    m_fCameraYaw = m_pGlobal->m_Camera.m_fViewAngle * kRadToDeg;
    // Spawning comes first, so a new snapshot already loses one step of life in the same Update.
    Spawn(elapsed);
    Age(elapsed);
}

CChrAfterImage::Source CChrAfterImage::FieldSource(ChrWork& chr)
{
    // Countdown and depth go in as pointers because SpawnFor writes them back to the character.
    return Source{&chr,
                  nullptr,
                  &chr.m_fAfterCountdown,
                  chr.m_wAfterInterval,
                  &chr.m_nAfterDepth,
                  chr.m_dwSavedColor,
                  chr.Position(),
                  &chr.m_mWorld,
                  chr.m_dwColor2,
                  chr.m_nChipKind,
                  chr.m_dwChipId,
                  (chr.m_wFlags & kFlagFixedPattern) != 0,
                  chr.m_wFrame,
                  chr.m_fFacing};
}

CChrAfterImage::Source CChrAfterImage::BodySource(BtChrObj& body)
{
    // The sprite's texture base and its bank, as the body's draw takes them.
    const int32_t base = body.m_anChrTex[body.m_wBaseSlot];
    // Bits 20-23 of the base give the sheet: 0x00312345 gives 3, while the whole base is passed on
    // as the texture id. The body's y and z are swapped to match the order Source keeps.
    return Source{nullptr,
                  &body,
                  &body.m_fAfterCountdown,
                  body.m_wAfterInterval,
                  &body.m_nAfterDepth,
                  body.m_dwSavedColor,
                  CVector(body.m_vPos.x, body.m_vPos.z, body.m_vPos.y),
                  &body.m_mWorld,
                  body.m_dwAddColor,
                  (base >> 20) & 0xF,
                  static_cast<uint32_t>(base),
                  (body.m_wFlags & kFlagFixedPattern) != 0,
                  body.m_wChip,
                  body.m_fYaw};
}

void CChrAfterImage::Spawn(float elapsed)
{
    // While a battle exists only its bodies spawn copies; snapshots of field characters still age.
    if (CBattle* battle = m_pGlobal->m_pBattle; battle != nullptr) {
        for (BtChrObj& body : battle->m_aChrObj) {
            // A model body, or a sprite without a texture base, draws no
            // sprite to copy.
            const int32_t base =
                body.m_wBaseSlot < kBodyTexEntries ? body.m_anChrTex[body.m_wBaseSlot] : 0;
            if ((body.m_wFlags & kFlagOff) == 0 && body.m_wAfterInterval != 0 &&
                body.m_fFade != 0.0f && body.m_pModelRoot == nullptr && base != 0 && base != -1) {
                SpawnFor(BodySource(body), elapsed);
            }
        }
        return;
    }
    CSSaveData& save = m_pGlobal->m_SaveData;
    if (save.m_ChrWork == nullptr) {
        return;
    }
    for (int32_t i = 0; i < save.m_ChrWorkNum; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        if ((chr.m_wFlags & kFlagOff) == 0 && chr.m_wAfterInterval != 0) {
            SpawnFor(FieldSource(chr), elapsed);
        }
    }
}

void CChrAfterImage::SpawnFor(const Source& source, float elapsed)
{
    *source.m_pCountdown = std::max(0.0f, *source.m_pCountdown - elapsed);
    // With a saved alpha of 0 a copy would have no life. The countdown has already run, so one can
    // be taken as soon as the alpha returns.
    if ((source.m_dwSavedColor >> 24) == 0) {
        return;
    }
    CVector screen;
    CYr6Calc::ProjectToScreen(source.m_vPos, screen, nullptr);
    // Near the eye plane the projected y is huge: it saturates.
    const int32_t screenY = SaturateToInt32(screen.y);
    const Work* oldest = nullptr;
    Work* newest = nullptr;
    for (Work& work : m_aWork) {
        // Both pointers must match, as one of them is null in every source.
        if (work.m_pOwner != source.m_pChr || work.m_pBody != source.m_pBody) {
            continue;
        }
        if (oldest == nullptr || work.m_dwTime < oldest->m_dwTime) {
            oldest = &work;
        }
        if (newest == nullptr || work.m_dwTime > newest->m_dwTime) {
            newest = &work;
        }
    }
    *source.m_pDepth = oldest != nullptr && int64_t{screenY} + 4 < oldest->m_nScreenY ? 2 : 1;
    // The depth class is refreshed even when no copy is due. With the oldest copy at screen y 300,
    // a character at 295 gets class 2 and one at 296 gets class 1. The sum is 64-bit so that a
    // saturated y cannot overflow.
    if (*source.m_pCountdown > 0.0f) {
        return;
    }
    Work* work = std::find_if(std::begin(m_aWork), std::end(m_aWork), [](const Work& w) {
        return w.m_pOwner == nullptr && w.m_pBody == nullptr;
    });
    // When the pool is full the character gives up its own newest copy, keeping the older trail.
    // If it has none, nothing is stored, yet the countdown still restarts.
    if (work == std::end(m_aWork)) {
        work = newest;
    }
    if (work == nullptr) {
        DebugPrint("ChrAfterImageWork tarin\n");
    } else {
        work->m_mWorld = *source.m_pWorld;
        work->m_vPos = source.m_vPos;
        work->m_pOwner = source.m_pChr;
        work->m_pBody = source.m_pBody;
        work->m_dwColor = source.m_dwSavedColor & 0x00FFFFFF;
        work->m_fLife = static_cast<float>(source.m_dwSavedColor >> 24) / 255.0f;
        work->m_dwColor2 = source.m_dwColor2;
        work->m_nSheet = source.m_nSheet;
        work->m_dwTexId = source.m_dwTexId;
        work->m_nScreenY = screenY;
        work->m_dwTime = m_pClock->m_dwTime;
        if (source.m_bFixed) {
            // The low three bits are the direction and the rest is the frame: 43 gives direction
            // 3, frame 5.
            work->m_wDirection = source.m_wWord & 7;
            work->m_wFrame = source.m_wWord >> 3;
        } else {
            // Adding 360 keeps small negative differences positive, and 0.5 rounds to the nearest
            // eighth of a turn. Yaw 90 with camera 0 gives 10.5, cut to 10; plus 2, masked with 7,
            // is direction 4.
            const float turn = (source.m_fYaw - m_fCameraYaw + 360.0f) / 45.0f + 0.5f;
            const auto octant = static_cast<uint32_t>(SaturateToInt32(turn));
            work->m_wDirection = static_cast<uint16_t>((octant + 2u) & 7u);
            work->m_wFrame = source.m_wWord;
        }
    }
    *source.m_pCountdown = source.m_wInterval;
}

void CChrAfterImage::Age(float elapsed)
{
    for (Work& work : m_aWork) {
        if (work.m_pOwner == nullptr && work.m_pBody == nullptr) {
            continue;
        }
        // A character switched off (divisor 0) lets its snapshots go at once.
        const uint16_t divisor = work.m_pOwner != nullptr ? work.m_pOwner->m_wAfterDivisor
                                                          : work.m_pBody->m_wAfterDivisor;
        // The divisor is read through the owner pointer at every step, so a character must stay
        // valid while it has snapshots.
        if (divisor == 0) {
            work.m_pOwner = nullptr;
            work.m_pBody = nullptr;
            continue;
        }
        // A full life of 1 lasts as many units of elapsed time as the divisor; a copy started at
        // half alpha lasts half as long.
        work.m_fLife -= elapsed / static_cast<float>(divisor);
        if (work.m_fLife <= 0.0f) {
            work.m_pOwner = nullptr;
            work.m_pBody = nullptr;
        }
    }
}

void CChrAfterImage::Draw(int32_t depthClass)
{
    Work* drawn[kWorks];
    int count = 0;
    for (Work& work : m_aWork) {
        // Free slots count as class 0, so asking for class 1 or 2 passes over them.
        const int32_t depth = work.m_pOwner != nullptr  ? work.m_pOwner->m_nAfterDepth
                              : work.m_pBody != nullptr ? work.m_pBody->m_nAfterDepth
                                                        : 0;
        if (depth == depthClass) {
            drawn[count++] = &work;
        }
    }
    // The stable sort keeps slot order for snapshots taken at the same clock time.
    std::stable_sort(drawn, drawn + count,
                     [](const Work* a, const Work* b) { return a->m_dwTime < b->m_dwTime; });
    for (int i = 0; i < count; ++i) {
        const Work& work = *drawn[i];
        const int16_t tex = m_pGlobal->GetChrTex(static_cast<int>(work.m_dwTexId), work.m_nSheet,
                                                 work.m_wDirection, work.m_wFrame, nullptr);
        // A life of 0.5 gives 127.5, rounded to alpha 128. It fills the top byte, which SpawnFor
        // left clear in the stored colour.
        const auto alpha =
            static_cast<uint32_t>(std::min(255L, std::lround(work.m_fLife * 255.0f)));
        m_pGlobal->DrawChrTexColor(tex, work.m_mWorld, *m_pView, *m_pProjection,
                                   alpha << 24 | work.m_dwColor, work.m_dwColor2, 1, 1, 0, 0.3f, 1);
    }
}
