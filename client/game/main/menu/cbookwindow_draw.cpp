/*
 * Draws one message in book form: a full-screen page picture, then the face picture, then the
 * text, each over the one before. DrawMessage checks the pointers that the background and face
 * steps then use unchecked, so it is the way in. UpdateFace keeps the texture slot in step with
 * the face number and ages the fade counter, which DrawFace turns into an alpha.
 */
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cbookwindow.h"
#include "game/main/menu/face_file_name.h"

namespace {

constexpr float kBookU0 = 0.5f;
constexpr float kBookU1 = 958.0f;
constexpr float kBookV1 = 542.0f;
constexpr int32_t kFaceSize = 96;
constexpr int32_t kFaceInset = 16;
// The face picture's texels 0.5 to 127.5 of 128, whatever its size.
constexpr float kFaceT0 = 0.5f / 128.0f;
constexpr float kFaceT1 = 127.5f / 128.0f;
constexpr int32_t kTextInset = 16;
constexpr uint32_t kNoFurther[4] = {0, 0, 0, 0};

} // namespace

void CBookWindow::DrawMessage()
{
    if (m_ == nullptr || GetWork() == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindow& window = m_pGlobal->m_Window;
    // With depth test and depth write off, the order of the calls below alone decides what covers
    // what.
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuAlphaTest, 1, 0);
    window.SetGuState(kGuDepthWrite, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    DrawBackground();
    UpdateFace();
    RenderText(m_->m_nX + kTextInset, m_->m_nY, 0, 1.0f, 0, 0, 0);
}

void CBookWindow::DrawBackground()
{
    SetDrawTexture(static_cast<int16_t>(m_nBookTex));
    // Without a picture there is no size to divide by, so the page is skipped; the face and the
    // text are still drawn.
    if (m_nBookTex < 0) {
        return;
    }
    const auto width = static_cast<float>(m_pGlobal->m_TexMgr.GetWidth(m_nBookTex));
    const auto height = static_cast<float>(m_pGlobal->m_TexMgr.GetHeight(m_nBookTex));
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    const uint32_t colour = m_->m_dwColour;
    const uint32_t corner[4] = {colour, colour, colour, colour};
    DrawTexQuad(0, 0, kScreenWidth, kScreenHeight, kBookU0 / width, kBookU0 / height,
                kBookU1 / width, kBookV1 / height, corner, kNoFurther);
}

void CBookWindow::DropFace()
{
    CMessageWork& mw = *GetWork();
    if (mw.m_nFaceTex >= 0) {
        m_pGlobal->ReleaseTextureDeferred(mw.m_nFaceTex);
    }
    // A negative slot marks the face as not loaded: a second call then releases nothing, and
    // UpdateFace knows it has to request again.
    mw.m_nFaceTex = -1;
}

void CBookWindow::UpdateFace()
{
    CMessageWork& mw = *GetWork();
    if (mw.m_nFace == -1) {
        return;
    }
    // A new number drops the old picture and falls through to the request below. The new picture
    // is first drawn on the next call, because drawing comes before requesting.
    if (mw.m_nFace != mw.m_nLoadedFace || mw.m_nFaceTex < 0) {
        mw.m_nLoadedFace = mw.m_nFace;
        DropFace();
    }
    if (mw.m_nFaceTex < 0) {
        m_nFaceFade = 0;
    } else {
        m_nFaceFade = std::min(m_nFaceFade + 1, kFaceFadeFrames);
        DrawFace();
    }
    char name[kFaceFileNameBytes];
    if (mw.m_nFaceTex < 0 &&
        MakeFaceFileName(m_pGlobal->m_Window, mw.m_nLoadedFace, name, m_bFaceNameCut)) {
        const int32_t slot = m_pGlobal->m_aAsync[kFaceAsync].Request(kFaceBufferSize, name);
        // A refused request leaves the slot negative, so the next call tries again.
        if (slot >= 0) {
            mw.m_nFaceTex = static_cast<int16_t>(slot);
            m_nFaceFade = 0;
        }
    }
}

void CBookWindow::DrawFace()
{
    if (m_ == nullptr || GetWork() == nullptr || m_pGlobal == nullptr ||
        GetWork()->m_nFaceTex < 0) {
        return;
    }
    const CWindowWork& w = *m_;
    const CMessageWork& mw = *GetWork();
    const int32_t left = w.m_nX + mw.m_nFaceX + kFaceInset;
    const int32_t top = w.m_nY + mw.m_nFaceY + kFaceInset;
    // Multiplying before dividing keeps the integer steps: at a quarter of the fade a window alpha
    // of 255 gives 63, at its end the full 255.
    const uint32_t alpha = (w.m_dwColour >> 24) * static_cast<uint32_t>(m_nFaceFade) /
                           static_cast<uint32_t>(kFaceFadeFrames);
    const uint32_t colour = (alpha << 24) | (w.m_dwColour & 0xFFFFFF);
    const uint32_t corner[4] = {colour, colour, colour, colour};
    SetDrawTexture(mw.m_nFaceTex);
    DrawTexQuad(left, top, left + kFaceSize, top + kFaceSize, kFaceT0, kFaceT0, kFaceT1, kFaceT1,
                corner, kNoFurther);
}
