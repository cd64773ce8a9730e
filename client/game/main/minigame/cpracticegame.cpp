/*
 * Shows one picture and two lines of text until IsDecidePressed reports true, when Update returns
 * 0 instead of 1; Init loads the picture that Draw uses, and Result releases it, so Draw must not
 * follow Result.
 */
#include "game/main/minigame/cpracticegame.h"

#include "game/main/cglobal.h"
#include "game/main/menu/draw_text2d.h"

namespace {

constexpr float kPictureSize = 128.0f;
constexpr uint32_t kPictureColour = 0x00FFFFFFu;
constexpr int kTextSize = 14;
constexpr uint32_t kTitleColour = 0xFFFF9040u;
constexpr uint32_t kHintColour = 0xFFFFFFFFu;

} // namespace

void CPracticeGame::Init(intptr_t)
{
    Bind();
    m_nTex = m_pTexMgr->Load(m_pWindow->MakeDataPath("minigame/m03_0000.itp"), 0, 0, 0, 0, 0);
}

int CPracticeGame::Update()
{
    return IsDecidePressed() ? 0 : 1;
}

void CPracticeGame::Draw()
{
    m_pTexMgr->DrawSprite(m_nTex, 0.0f, 0.0f, kPictureSize, kPictureSize, 0.0f, 0.0f, 1.0f, 1.0f,
                          0.0f, 1.0f, 0.0f, kPictureColour, 0, 1);
    DrawText2D(16, 150, "Mini Game 00 Practice", kTextSize, kTitleColour, 0, 1.0f);
    DrawText2D(16, 200,
               "\x81\x9b"
               "Button: End for now.",
               kTextSize, kHintColour, 0, 1.0f);
}

int CPracticeGame::Result()
{
    // Released here rather than in Update, so m_nTex stays usable for a Draw after Update has
    // returned 0.
    m_pTexMgr->Release(m_nTex, 0);
    return m_nResult;
}
