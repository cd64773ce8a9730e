/*
 * Provides the shared machinery of a notebook screen: background loading of one picture, the
 * page-turn animation, sliding text lines, the bobbing hand and the scroll bar. StepLoader is a
 * state machine advanced by repeated calls; it copies the requested name to a pending one, reads
 * the file into a temporary buffer, makes a texture and then fades it in. The animations keep
 * angles and countdowns in members: Start methods set them, Step methods advance them by the
 * global clock's step, and Draw methods read them. Reset only overwrites members, so textures and
 * the buffer must be released before it.
 */
#include "game/main/notebook/cnotebase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/sintable.h"
#include "system/vertex2d.h"

namespace {

constexpr float kPi = 3.14159f;
constexpr float kDegree = kPi / 180.0f;
// A quarter turn of 90 degrees takes about 273 ms at this speed.
constexpr float kTurnSpeed = 0.33f; // degrees per millisecond
constexpr int32_t kSheetTurning = 10;
constexpr int kMaxQueuedTurns = 4;

// The page picture of c_note.itp that the underlay and the sheets show.
constexpr float kPageX = 123.0f;
constexpr float kPageY = 29.0f;
constexpr float kPageW = 345.0f;
constexpr float kPageH = 231.0f;
// The U span times 512 is 345 and the V span times 256 is 231, matching kPageW and kPageH, so a
// 512 by 256 texture is shown without scaling.
constexpr float kPageU0 = 0.228515625f;
constexpr float kPageV0 = 0.0546875f;
constexpr float kPageU1 = 0.90234375f;
constexpr float kPageV1 = 0.95703125f;

constexpr int32_t kTriangleList = 0;

float StepMs()
{
    // With no clock the step is 0, and everything driven by it stands still.
    return g_pGlobal != nullptr && g_pGlobal->m_pClock != nullptr ? g_pGlobal->m_pClock->m_fStep
                                                                  : 0.0f;
}

uint32_t WithAlpha(int32_t alpha)
{
    // White with the given opacity: 128 gives 0x80FFFFFF. The clamp keeps values outside a byte
    // from spilling out of the alpha bits.
    return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | 0x00FFFFFFu;
}

bool SameName(const char* a, const char* b)
{
    // Compares the whole buffers, so both must be kNameSize bytes with zeros after the text; a
    // plain string literal may not be passed.
    return std::memcmp(a, b, CNoteBase::kNameSize) == 0;
}

} // namespace

// Reads go through this pointer, which all instances share, so a replacement must report back
// through the callback as AsyncRead does.
CNoteBase::ReadFn CNoteBase::s_pfnRead = &AsyncRead;

void CNoteBase::Reset()
{
    // -1 marks "no texture" for every texture member; the draw and release methods test for a
    // negative value.
    m_nIconTex = -1;
    m_nBookTex = -1;
    m_bPictureReady = 0;
    m_pPictureBuf = nullptr;
    m_dwPictureColour = 0x00FFFFFF;
    m_nPictureTex = -1;
    m_nLoaderState = kLoaderInit;
    m_nReadDone = -1;
    m_nReadSize = 0;
    std::memset(m_szRequest, 0, sizeof(m_szRequest));
    std::memset(m_szPending, 0, sizeof(m_szPending));
    std::memset(m_szLoaded, 0, sizeof(m_szLoaded));
    m_dwPageColour = 0xFFFFFFFF;
    m_nQueuedTurns = 0;
    m_nSheetRing = 0;
    for (int i = 0; i < kSheets; ++i) {
        m_anSheetActive[i] = 0;
        m_afSheetDir[i] = 0.0f;
        m_afSheetAngle[i] = 0.0f;
    }
    for (int i = 0; i < kLines; ++i) {
        m_afLineOffset[i][0] = 0.0f;
        m_afLineOffset[i][1] = 0.0f;
        m_anLineCountdown[i] = -1;
    }
    m_fHandX = 0.0f;
    m_fHandY = 0.0f;
    m_nHandCountdown = -1;
    m_nReadOk = 0;
    m_nBufferSize = 0;
    std::memset(m_szFailed, 0, sizeof(m_szFailed));
}

void CNoteBase::LoadTextures()
{
    CGlobal& g = *g_pGlobal;
    // The directory is set first because the two loads give bare file names.
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath("etc"));
    m_nBookTex = g.m_TexMgr.Load("c_note.itp", 0, 0, 0, 0, 0);
    m_nIconTex = g.m_TexMgr.Load("c_note_i.itp", 0, 0, 0, 0, 0);
    g.m_TexMgr.SetProtect(m_nBookTex, kProtectLevel, 1);
    g.m_TexMgr.SetProtect(m_nIconTex, kProtectLevel, 1);
}

void CNoteBase::ReleaseTextures()
{
    CGlobal& g = *g_pGlobal;
    // Protection is lifted before each release, mirroring LoadTextures. Setting the slot to -1
    // makes a second call harmless and stops later drawing.
    for (int32_t* slot : {&m_nBookTex, &m_nIconTex}) {
        if (*slot >= 0) {
            g.m_TexMgr.SetProtect(*slot, kProtectLevel, 0);
            g.m_TexMgr.Release(*slot, 0);
        }
        *slot = -1;
    }
}

bool CNoteBase::RequestPicture(const char* name)
{
    const size_t length = std::strlen(name);
    // The limit leaves room for the terminating zero. A refused name leaves the previous request
    // in place.
    if (length >= static_cast<size_t>(kNameSize)) {
        DebugPrint("CNoteBase: picture name \"%s\" is longer than %d bytes, not requested\n", name,
                   kNameSize - 1);
        return false;
    }
    // Clearing the whole buffer first matters because SameName also compares the bytes after the
    // text.
    std::memset(m_szRequest, 0, sizeof(m_szRequest));
    std::memcpy(m_szRequest, name, length);
    return true;
}

bool CNoteBase::IsPictureBusy() const
{
    // Only the idle and failed states count as not busy. A fresh request does not show here until
    // StepLoader has picked it up.
    switch (m_nLoaderState) {
    case kLoaderInit:
    case kLoaderPrepare:
    case kLoaderStart:
    case kLoaderReading:
    case kLoaderRead:
    case kLoaderMade:
        return true;
    default:
        return false;
    }
}

int CNoteBase::OnPictureRead(int ok, int bytes, int id, void* user)
{
    (void)id;
    // `user` is the object StepLoader passed with the read, so it has to outlive the read.
    auto* note = static_cast<CNoteBase*>(user);
    note->m_nReadOk = ok != 0 ? 1 : 0;
    note->m_nReadSize = bytes;
    // Set after the result fields, because StepLoader uses them as soon as it sees 1 here.
    note->m_nReadDone = 1;
    return 0;
}

void CNoteBase::UpdatePicture(int32_t bufferSize, const char* folder)
{
    StepLoader(bufferSize, folder);
}

void CNoteBase::FailPicture(const char* why)
{
    DebugPrint("CNoteBase: picture \"%s\" not shown: %s\n", m_szPending, why);
    // Remembering the name keeps the idle state from retrying the same file on every call. Only
    // the latest failure is kept, so another failure makes this name eligible again.
    std::memcpy(m_szFailed, m_szPending, sizeof(m_szFailed));
    FreeBuffer();
    m_nLoaderState = kLoaderInit;
}

void CNoteBase::StepLoader(int32_t bufferSize, const char* folder)
{
    CGlobal& g = *g_pGlobal;
    // The usual path is idle, prepare, start, reading, read, made and back to idle, mostly one
    // state per call. Init runs on into idle, and prepare falls through to start, within the same
    // call.
    if (m_nLoaderState == kLoaderInit) {
        // The pointer is dropped without freeing, so whoever sets kLoaderInit must have dealt with
        // the buffer already, as FailPicture and ReleasePicture do.
        m_pPictureBuf = nullptr;
        m_dwPictureColour = 0;
        m_nPictureTex = -1;
        DebugPrint("NOTE_LTS_INIT\n");
        m_nLoaderState = kLoaderIdle;
    }
    switch (m_nLoaderState) {
    case kLoaderIdle:
        if (m_szRequest[0] != '\0' && !SameName(m_szRequest, m_szLoaded) &&
            !SameName(m_szRequest, m_szFailed)) {
            // The load works from this copy, so a request made meanwhile does not disturb it; the
            // newer name is compared once the loader is idle again.
            std::memcpy(m_szPending, m_szRequest, sizeof(m_szPending));
            DebugPrint("CNoteBase::Wait(%s %s %s)\n", m_szRequest, m_szLoaded, m_szPending);
            m_dwPictureColour = 0;
            m_nLoaderState = kLoaderPrepare;
        } else {
            // Fades in by one alpha unit per whole millisecond: steps of 16 ms reach 255 on the
            // sixteenth call. Fractions of a step are cut off.
            const int32_t alpha =
                static_cast<int32_t>(m_dwPictureColour >> 24) + static_cast<int32_t>(StepMs());
            m_dwPictureColour = WithAlpha(std::min(alpha, 255));
        }
        return;
    case kLoaderPrepare:
        if (m_nPictureTex >= 0) {
            DebugPrint("CNoteBase::NOTE_LTS_READY %d\n", m_nPictureTex);
            g.m_TexMgr.Release(m_nPictureTex, 0);
            m_nPictureTex = -1;
        }
        // Without a buffer size the state stays at prepare, and the next call tries again; a
        // failed allocation below waits in the same way.
        if (bufferSize <= 0) {
            return;
        }
        if (m_pPictureBuf == nullptr) {
            m_pPictureBuf = static_cast<uint8_t*>(CPU::NewBack(bufferSize, "NoteBuf"));
            if (m_pPictureBuf == nullptr) {
                DebugPrint("CNoteBase: no room for the %d-byte picture buffer\n", bufferSize);
                return;
            }
            m_nBufferSize = bufferSize;
        }
        m_nReadDone = 0;
        // The old texture is gone by now, so its name must no longer count as loaded, or asking
        // for it again would do nothing.
        std::memset(m_szLoaded, 0, sizeof(m_szLoaded));
        m_nLoaderState = kLoaderStart;
        [[fallthrough]];
    case kLoaderStart: {
        if (folder == nullptr || bufferSize <= 0) {
            return;
        }
        char name[128];
        std::snprintf(name, sizeof(name), "%s%s", folder, m_szPending);
        const char* path = g.m_Window.MakeDataPath(name);
        const int32_t size = CSafeFile::GetFileSize(path);
        // Checked against the size the buffer was allocated with, not the current argument, since
        // an existing buffer is reused.
        if (size > m_nBufferSize) {
            char why[96];
            std::snprintf(why, sizeof(why), "%d bytes do not fit the %d-byte buffer", size,
                          m_nBufferSize);
            FailPicture(why);
            return;
        }
        // State and flag are set before the read is issued; set afterwards, they would wipe out a
        // completion that arrives during the call.
        m_nLoaderState = kLoaderReading;
        m_nReadDone = 0;
        if (s_pfnRead(path, m_pPictureBuf, m_nBufferSize, nullptr, &CNoteBase::OnPictureRead,
                      this) < 0) {
            // A read that could not be queued is issued again on the next call.
            m_nLoaderState = kLoaderStart;
        }
        return;
    }
    case kLoaderReading:
        if (m_nReadDone != 1) {
            return;
        }
        // A failed read is handled one call later by kLoaderFailed, which drops the picture
        // through FailPicture.
        m_nLoaderState = m_nReadOk != 0 ? kLoaderRead : kLoaderFailed;
        return;
    case kLoaderFailed:
        FailPicture("the read failed");
        return;
    case kLoaderRead:
        if (folder != nullptr) {
            MakePictureTexture(folder);
        }
        return;
    case kLoaderMade:
        m_nLoaderState = kLoaderIdle;
        return;
    default:
        return;
    }
}

void CNoteBase::MakePictureTexture(const char* folder)
{
    CGlobal& g = *g_pGlobal;
    char name[128];
    std::snprintf(name, sizeof(name), "%s%s", folder, m_szPending);
    const char* path = g.m_Window.MakeDataPath(name);
    // The byte count comes from the read callback, so it is kept within the buffer before the
    // cache is told about it.
    const int32_t size = std::clamp(m_nReadSize, 0, m_nBufferSize);
    // The bytes already read are offered as cache slot 0 around the texture load, then the slot is
    // given back. If the claim fails, m_nPictureTex stays -1.
    if (ClaimFileCacheSlot(m_szPending, static_cast<uint32_t>(size), m_pPictureBuf, 0) == 0) {
        m_nPictureTex = g.m_TexMgr.Load(path, 0, 0, 0, 0, 0);
        DebugPrint("CNoteBase::Success %s %d\n", path, m_nPictureTex);
        ReleaseFileCacheSlot(0);
    } else {
        DebugPrint("CNoteBase: the file cache did not take \"%s\"; no picture\n", m_szPending);
    }
    // The buffer is freed only after the slot is released, since the slot was given this pointer.
    FreeBuffer();
    // The name counts as loaded even when no texture came out, which stops the idle state from
    // repeating the load.
    std::memcpy(m_szLoaded, m_szPending, sizeof(m_szLoaded));
    m_nLoaderState = kLoaderMade;
}

void CNoteBase::ReleasePicture()
{
    // An unfinished read may still write into the buffer, so the pointer is dropped here and
    // FreeBuffer below finds nothing to free.
    if (m_nLoaderState == kLoaderReading && m_nReadDone != 1) {
        DebugPrint("CNoteBase: the read of \"%s\" is still outstanding; its buffer is kept\n",
                   m_szPending);
        m_pPictureBuf = nullptr;
    }
    if (m_nPictureTex >= 0) {
        g_pGlobal->m_TexMgr.Release(m_nPictureTex, 0);
        m_nPictureTex = -1;
    }
    FreeBuffer();
    m_nLoaderState = kLoaderInit;
}

void CNoteBase::FreeBuffer()
{
    if (m_pPictureBuf != nullptr) {
        CPU::Del(m_pPictureBuf);
        m_pPictureBuf = nullptr;
    }
}

void CNoteBase::StartPageTurn(int32_t delta)
{
    // While turns are queued, a call with delta 0 takes one off and starts a sheet in the queue's
    // direction. With 2 queued it leaves 1 and delta becomes 1; with -2 it leaves -1 and delta
    // becomes -1.
    if (m_nQueuedTurns > 0) {
        --m_nQueuedTurns;
        ++delta;
    } else if (m_nQueuedTurns < 0) {
        ++m_nQueuedTurns;
        --delta;
    } else {
        if (delta == 0) {
            return;
        }
        // A new turn starts its first sheet now and queues the clamped delta for later calls, so 7
        // queues 4. The sound plays here only, not for the queued sheets.
        delta = std::clamp(delta, -kMaxQueuedTurns, kMaxQueuedTurns);
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_Se.SoundEffectPlay(kPageTurnSound, 1, 0, 100, 0, 35, 0);
        }
        m_nQueuedTurns = delta;
    }
    // Slots are used in rotation, so a fast series of turns overwrites the oldest sheet first.
    m_nSheetRing = (m_nSheetRing + 1) % kSheets;
    const int s = m_nSheetRing;
    m_anSheetActive[s] = kSheetTurning;
    const bool forwards = delta > 0;
    // Forward sheets run from 0 up to 90 degrees and backward ones from 90 down to 0.
    m_afSheetAngle[s] = forwards ? 0.0f : 90.0f;
    m_afSheetDir[s] = forwards ? 1.0f : -1.0f;
    for (int i = 0; i < kSheets; ++i) {
        // Sheets still turning the other way are dropped, because DrawPageTurn fades all of them
        // by the newest sheet's direction.
        if (i != s && m_anSheetActive[i] != 0 && m_afSheetDir[i] != m_afSheetDir[s]) {
            m_anSheetActive[i] = 0;
            m_afSheetDir[i] = 0.0f;
            m_afSheetAngle[i] = 0.0f;
        }
    }
}

void CNoteBase::StepPageTurn()
{
    const float step = StepMs();
    for (int i = 0; i < kSheets; ++i) {
        if (m_anSheetActive[i] == 0) {
            continue;
        }
        // A 16 ms step moves a sheet by about 5.3 degrees.
        m_afSheetAngle[i] += step * m_afSheetDir[i] * kTurnSpeed;
        if (m_afSheetAngle[i] <= 0.0f || m_afSheetAngle[i] >= 90.0f) {
            m_anSheetActive[i] = 0;
            m_afSheetDir[i] = 0.0f;
            m_afSheetAngle[i] = 0.0f;
        }
    }
    const float d = m_afSheetDir[m_nSheetRing];
    const float a = m_afSheetAngle[m_nSheetRing];
    // The page's opacity follows the newest sheet and rises from 0 to 1 in either direction;
    // halfway, at 45 degrees, it is 127 of 255. With no sheet turning it is fully opaque.
    const float factor = d < 0.0f ? (90.0f - a) / 90.0f : d > 0.0f ? a / 90.0f : 1.0f;
    m_dwPageColour = WithAlpha(static_cast<int32_t>(factor * 255.0f));
}

void CNoteBase::DrawTexRect(int32_t texture, float x, float y, float width, float height, float u0,
                            float v0, float u1, float v1, uint32_t colour, float angle)
{
    if (texture < 0 || g_pGlobal == nullptr) {
        return;
    }
    // The sprite call takes opacity as a fraction and the colour without it, so 0x80FFFFFF becomes
    // about 0.5 and 0xFFFFFF.
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    g_pGlobal->m_TexMgr.DrawSprite(texture, x, y, x + width, y + height, u0, v0, u1, v1, 0.0f,
                                   alpha, angle, colour & 0x00FFFFFFu, 0, 0);
}

void CNoteBase::DrawPageTurn()
{
    // Sorts slot numbers by rising angle, so the sheet turned furthest is drawn last, on top of
    // the others.
    int order[kSheets] = {0, 1, 2, 3};
    for (int pass = 0; pass < kSheets - 1; ++pass) {
        for (int i = 0; i < kSheets - 1 - pass; ++i) {
            if (m_afSheetAngle[order[i]] > m_afSheetAngle[order[i + 1]]) {
                std::swap(order[i], order[i + 1]);
            }
        }
    }
    // The underlay gets the complement of the page's opacity: with the page at 127 it is drawn at
    // 128, and with no turn running it is invisible.
    const int32_t pageAlpha = static_cast<int32_t>(m_dwPageColour >> 24);
    DrawTexRect(m_nBookTex, kPageX, kPageY, kPageW, kPageH, kPageU0, kPageV0, kPageU1, kPageV1,
                WithAlpha(255 - pageAlpha));
    const bool newestForwards = m_afSheetDir[m_nSheetRing] > 0.0f;
    for (int s : order) {
        if (m_anSheetActive[s] == 0) {
            continue;
        }
        const float r = m_afSheetAngle[s] * kDegree;
        const float sine = TableSin(r);
        float t = m_afSheetAngle[s] / 90.0f;
        // Both directions start opaque and fade out: a forward sheet at 30 degrees has t = 2/3, a
        // backward one at 30 degrees, near its end, has 1/3.
        if (newestForwards) {
            t = 1.0f - t;
        }
        t = std::clamp(t, 0.0f, 1.0f);
        // The sheet moves right and down with the sine of its angle, cut to whole units, so at 30
        // degrees it is shifted by about 160 and 107. It is rotated by nine tenths of the angle,
        // up to 81 degrees.
        DrawTexRect(m_nBookTex, kPageX + static_cast<float>(static_cast<int32_t>(sine * 320.0f)),
                    kPageY + static_cast<float>(static_cast<int32_t>(sine * 215.0f)), kPageW,
                    kPageH, kPageU0, kPageV0, kPageU1, kPageV1,
                    WithAlpha(static_cast<int32_t>(t * 255.0f)), r * 0.9f);
    }
}

bool CNoteBase::StepLineSlide(float ax, float ay, float stagger, float speed)
{
    const float step = StepMs();
    bool arrived = true;
    for (int i = 0; i < kLines; ++i) {
        int32_t& h = m_anLineCountdown[i];
        // The countdown is in half degrees: 180 gives cosine 0 and the full offset, 120 gives 0.5
        // and half of it, 0 gives 1 and no offset.
        const float c = TableCos(static_cast<float>(h) / 2.0f * kDegree);
        const float amplitude[2] = {ax, ay};
        for (int axis = 0; axis < 2; ++axis) {
            const float a = amplitude[axis];
            const float index = static_cast<float>(i) * stagger;
            if (a > 0.0f) {
                const float length = a + index;
                m_afLineOffset[i][axis] = length - c * length;
            } else if (a < 0.0f) {
                const float length = index - a;
                m_afLineOffset[i][axis] = c * length - length;
            }
        }
        // The product is cut to a whole number, so the countdown moves only when step times speed
        // reaches 1.
        h -= static_cast<int32_t>(step * speed);
        if (h <= 0) {
            h = 0;
            // Arrival clears both axes, including one that had no amplitude.
            m_afLineOffset[i][0] = 0.0f;
            m_afLineOffset[i][1] = 0.0f;
        } else {
            arrived = false;
        }
    }
    return arrived;
}

void CNoteBase::StartSlideIn()
{
    for (int i = 0; i < kLines; ++i) {
        // These offsets hold until the first StepLineSlide, which recomputes them from its own
        // arguments; a countdown of 180 is its starting position.
        m_afLineOffset[i][0] = 120.0f;
        m_afLineOffset[i][1] = 0.0f;
        m_anLineCountdown[i] = 180;
    }
    m_fHandX = 0.0f;
    m_fHandY = 120.0f;
    m_nHandCountdown = 180;
}

void CNoteBase::StartLinesOut()
{
    for (int i = 0; i < kLines; ++i) {
        m_afLineOffset[i][0] = 0.0f;
        m_afLineOffset[i][1] = -static_cast<float>(22 * i + 18);
        m_anLineCountdown[i] = 180;
    }
}

void CNoteBase::ParkLines()
{
    for (int i = 0; i < kLines; ++i) {
        m_afLineOffset[i][0] = 0.0f;
        m_afLineOffset[i][1] = 300.0f;
        m_anLineCountdown[i] = 180;
    }
    // The hand's offset is cleared, but its countdown is left as it was.
    m_fHandX = 0.0f;
    m_fHandY = 0.0f;
}

bool CNoteBase::StepCursorBob(float ax, float ay, float speed)
{
    // The offset swings between 0 and twice the amplitude: at 180 it equals the amplitude, at 0 it
    // is 0, and at -360 it is double.
    const float c = TableCos(static_cast<float>(m_nHandCountdown) / 2.0f * kDegree);
    if (ax != 0.0f) {
        m_fHandX = ax - ax * c;
    }
    if (ay != 0.0f) {
        m_fHandY = ay - c * ay;
    }
    m_nHandCountdown -= static_cast<int32_t>(StepMs() * speed);
    // The cosine is -1 at both -360 and 360, so the jump does not show.
    if (m_nHandCountdown < -360) {
        m_nHandCountdown = 360;
    }
    // True only in the negative half of the cycle; it turns false again after the wrap to 360.
    return m_nHandCountdown < 0;
}

void CNoteBase::DrawHand(int32_t texture, float x, float y)
{
    // The offsets are subtracted, so positive ones move the hand left and up.
    DrawTexRect(texture, x - m_fHandX, y - m_fHandY, 24.0f, 24.0f, 0.0f, 0.5f, 0.125f, 0.625f,
                0xFFFFFFFF);
}

bool CNoteBase::MeasureScrollBar(int32_t y, int32_t visible, int32_t count, int32_t top,
                                 int32_t lineHeight, int page, stScrollBar* out)
{
    // A list that fits needs no bar, and leaving here also keeps both divisors below above zero.
    if (count <= visible || visible <= 0) {
        return false;
    }
    const float factor = page == 0 ? 1.1f : 0.95f;
    const int32_t track =
        static_cast<int32_t>(factor * static_cast<float>(visible) * static_cast<float>(lineHeight));
    const int32_t thumb = track * visible / count;
    // The 32 units taken off are the two 16-unit end caps; the middle never shrinks below 16.
    out->trackMiddle = std::max(track - 32, 16);
    out->thumbMiddle = std::max(thumb - 32, 16);
    out->baseY = y + 32;
    // For 10 of 20 lines of height 20 on page 0, the track is 220 and the thumb 110, so the
    // middles are 188 and 78. At top = 10 the thumb's middle starts at y + 142 and ends at y +
    // 220, exactly where the track's middle ends.
    out->thumbY = y + top * (out->trackMiddle - out->thumbMiddle) / (count - visible) + 32;
    return true;
}

void CNoteBase::DrawList(int32_t x, int32_t y, uint32_t colour, const CWindowWork* work, int page)
{
    if (work == nullptr || m_nIconTex < 0) {
        return;
    }
    stScrollBar bar{};
    if (!MeasureScrollBar(y, work->m_nVisibleLines, work->m_nLineCount, work->m_nTopLine,
                          work->m_nLineHeight, page, &bar)) {
        return;
    }
    // Texel columns 2u .. 2u + 32 and the rows below of the 512-texel sheet.
    const float column = page == 0 ? 480.0f : 448.0f;
    constexpr float kSheet = 512.0f;
    struct stPiece {
        int32_t y0, y1;
        float row0, row1;
    };
    // Three track pieces come first and three thumb pieces after them, so the thumb covers the
    // track. Only the middle pieces stretch; the caps stay 16 high.
    const stPiece pieces[6] = {
        {bar.baseY - 16, bar.baseY, 416.0f, 448.0f},
        {bar.baseY, bar.baseY + bar.trackMiddle, 448.0f, 480.0f},
        {bar.baseY + bar.trackMiddle, bar.baseY + bar.trackMiddle + 16, 480.0f, 512.0f},
        {bar.thumbY - 16, bar.thumbY, 320.0f, 352.0f},
        {bar.thumbY, bar.thumbY + bar.thumbMiddle, 352.0f, 384.0f},
        {bar.thumbY + bar.thumbMiddle, bar.thumbY + bar.thumbMiddle + 16, 384.0f, 416.0f},
    };
    // Opacity comes from the window's own colour, so the bar fades with it; the top byte of
    // `colour` is ignored.
    const uint8_t alpha = static_cast<uint8_t>(work->m_dwColour >> 24);
    stVertexUVCS vertices[36];
    stVertexUVCS* out = vertices;
    for (const stPiece& p : pieces) {
        const int32_t xs[2] = {x, x + 16};
        const int32_t ys[2] = {p.y0, p.y1};
        const float us[2] = {column / kSheet, (column + 32.0f) / kSheet};
        const float vs[2] = {p.row0 / kSheet, p.row1 / kSheet};
        // Two triangles per piece, sharing the diagonal from top right to bottom left: six pieces
        // give the 36 vertices and 12 triangles drawn below.
        constexpr int kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
        for (const auto& c : kCorners) {
            CYr6Calc::SetVertexUVCS(out++, xs[c[0]], ys[c[1]], 0,
                                    static_cast<uint8_t>(colour >> 16),
                                    static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
                                    alpha, us[c[0]], vs[c[1]]);
        }
    }
    g_pGlobal->m_TexMgr.DrawVertices(m_nIconTex, vertices, 12, 0, kTriangleList, 1);
}

void CNoteBase::HideCampMenu()
{
    // The camp menu may not exist, in which case there is nothing to hide; ShowCampMenu is the
    // counterpart.
    if (g_pGlobal != nullptr && g_pGlobal->m_pCampMenu != nullptr) {
        g_pGlobal->m_pCampMenu->SetWindowsVisible(false);
    }
}

void CNoteBase::ShowCampMenu()
{
    if (g_pGlobal != nullptr && g_pGlobal->m_pCampMenu != nullptr) {
        g_pGlobal->m_pCampMenu->SetWindowsVisible(true);
    }
}
