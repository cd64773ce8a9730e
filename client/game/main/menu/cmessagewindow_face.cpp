/*
 * Keeps the speaker's face picture loaded and draws it into the message window. UpdateFace
 * compares the wanted face with the loaded one, gets a texture through LoadFaceTexture, steps the
 * fade and calls DrawFace. A face that cannot be loaded yet leaves the texture at -1, and the next
 * frame tries again. UpdateFace uses m_pWork and m_pGlobal unchecked and relies on DrawMessage
 * having tested them.
 */
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/face_file_name.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/sintable.h"

namespace {

constexpr int kFaceFadeStep = 64;
constexpr int kFaceFadeFull = 191;
constexpr uint8_t kFaceKind = 7;
constexpr int kFacePackFirst = 0x35;
constexpr int kFacePackLast = 0x38;
constexpr int kPackModeArchive = 2;
constexpr int kPackPriority = 1;
constexpr int32_t kFaceWidth = 84;
constexpr int32_t kFaceHeight = 112;
constexpr int32_t kStyleMessage = 10;
constexpr float kFaceU0 = 0.109375f;
constexpr float kFaceU1 = 0.765625f;
constexpr float kFaceV1 = 0.875f;
constexpr float kHalfPi = 1.5707964f;

// Where a face file comes from.
enum class FaceSource {
    None,     // not there yet
    Pool,     // lent by the file pool
    Resident, // a plain or resident file
    Pack,     // requested from the face pack and pooled
};

} // namespace

// Works out where the file can come from before loading it. Without the face pool bit it is loaded
// directly; otherwise the pool is asked first, then memory, then the face pack. While the pack is
// not ready the result is -1.
int16_t CMessageWindow::LoadFaceTexture(const char* path)
{
    CGlobal& g = *m_pGlobal;
    FaceSource source = FaceSource::Resident;
    if (g.m_dwPackMode & kPackModeFacePool) {
        source = FaceSource::None;
        if (g.m_FilePool.Use(path)) {
            source = FaceSource::Pool;
        } else if (CSafeFile::IsOnMemory(path)) {
            source = FaceSource::Resident;
        } else {
            const int request = g.m_Script.RequestPack(g.m_dwScenarioId, 0, kFaceKind,
                                                       kFacePackFirst, kFacePackLast,
                                                       kPackModeArchive, kPackPriority);
            if ((request == 1 || request == 2) &&
                g.m_Script.CheckPackReady(path, g.m_dwScenarioId, 0, kFaceKind, kFacePackFirst,
                                          kFacePackLast, 1) == 1) {
                source = FaceSource::Pack;
            }
        }
        if (source == FaceSource::Pool || source == FaceSource::Pack) {
            g.m_FilePool.Load(path, 0, 0);
        }
    }
    int16_t slot = -1;
    if (source != FaceSource::None && m_pTexMgr != nullptr) {
        slot = static_cast<int16_t>(m_pTexMgr->Load(path, 0, 0, 0, 0, 0));
    }
    // Runs even when the texture load failed, so a lent file still goes back to the pool and the
    // cache is still cleared after a pack load.
    if (source == FaceSource::Pool) {
        g.m_FilePool.ReleaseLent();
    } else if (source == FaceSource::Pack) {
        ClearFileCache();
    }
    return slot < 0 ? int16_t{-1} : slot;
}

void CMessageWindow::UpdateFace()
{
    CMessageWork& mw = *m_pWork;
    if (mw.m_nFace == -1) {
        DropFaceTexture();
        mw.m_bFaceAlpha = 255;
        return;
    }
    if (mw.m_nFace != mw.m_nLoadedFace || mw.m_nFaceTex < 0) {
        if (mw.m_nFace != mw.m_nLoadedFace) {
            mw.m_bFaceAlpha = 255;
        }
        // Noted even if the load fails, so that the retry in the next frame does not count as a
        // new face and the alpha stays at 0 for the fade.
        mw.m_nLoadedFace = mw.m_nFace;
        DropFaceTexture();
        char name[kFaceFileNameBytes];
        mw.m_nFaceTex = MakeFaceFileName(m_pGlobal->m_Window, mw.m_nFace, name, m_bFaceNameCut)
                            ? LoadFaceTexture(name)
                            : int16_t{-1};
        if (mw.m_nFaceTex < 0) {
            // Tried again next frame; the picture fades in once it loads.
            mw.m_bFaceAlpha = 0;
        }
    }
    if (mw.m_nFaceTex >= 0) {
        // Added as int, since 255 + 64 would wrap in a byte. A late picture shows at 64, 128 and
        // then 255, because 192 passes the limit of 191; a face loaded at once stays at 255.
        const int alpha = mw.m_bFaceAlpha + kFaceFadeStep;
        mw.m_bFaceAlpha = static_cast<uint8_t>(alpha >= kFaceFadeFull ? 255 : alpha);
        DrawFace();
    }
}

void CMessageWindow::DrawFace()
{
    if (m_ == nullptr || m_pWork == nullptr || m_pWork->m_nFaceTex < 0 || m_pTexMgr == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const CMessageWork& mw = *m_pWork;
    const float t = (w.m_wFlags & kWorkZoom) ? w.m_fFade : 1.0f;
    const bool right = (mw.m_wFlags & kMsgTailRight) != 0;
    // Both sides leave a margin of 14, as 98 is the face's 84 plus 14.
    const int32_t left = right ? w.m_nX + w.m_nOuterWidth - 98 : w.m_nX + 14;
    const int32_t top = w.m_nY + w.m_nOuterHeight - 132 + (w.m_bStyle == kStyleMessage ? 3 : 0);
    float corners[2][2] = {{static_cast<float>(left), static_cast<float>(top)},
                           {static_cast<float>(left + kFaceWidth),
                            static_cast<float>(top + kFaceHeight)}};
    // Follows the balloon's opening: each corner starts at the nearest point of the zoom rectangle
    // and moves out by the same sine. min and max sort the edges, which std::clamp needs in order.
    if (t <= 0.99f && (mw.m_wFlags & kMsgBalloon)) {
        const float s = TableSin(t * kHalfPi);
        const float x0 = std::min(w.m_afZoom[0], w.m_afZoom[2]);
        const float x1 = std::max(w.m_afZoom[0], w.m_afZoom[2]);
        const float y0 = std::min(w.m_afZoom[1], w.m_afZoom[3]);
        const float y1 = std::max(w.m_afZoom[1], w.m_afZoom[3]);
        for (auto& corner : corners) {
            const float cx = std::clamp(corner[0], x0, x1);
            const float cy = std::clamp(corner[1], y0, y1);
            corner[0] = Lerp(cx, corner[0], s);
            corner[1] = Lerp(cy, corner[1], s);
        }
    }
    // Swapping u0 and u1 mirrors the picture, so a face on the left is the mirror image of one on
    // the right.
    const float u0 = right ? kFaceU0 : kFaceU1;
    const float u1 = right ? kFaceU1 : kFaceU0;
    const float alpha = (static_cast<float>(w.m_dwColour >> 24) / 255.0f) *
                        (static_cast<float>(mw.m_bFaceAlpha) / 255.0f);
    m_pTexMgr->DrawSprite(mw.m_nFaceTex, corners[0][0], corners[0][1], corners[1][0],
                          corners[1][1], u0, 0.0f, u1, kFaceV1, 0.0f, alpha, 0.0f, 0xFFFFFFFF, 0,
                          0);
}
