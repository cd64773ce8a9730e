// The slot machine's picture: the adventure scene and its effects, the
// reels and pay lines, the machine frame, the information panel, buttons,
// numbers and the button guide.
#include <cmath>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/minigame/cslotgame.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGuideColour = 0xFFFBF7E3u;

// Cells are drawn 64 pixels square but stacked 54 pixels apart in CSlotReel::Draw, so neighbours
// overlap by 10 pixels.
constexpr float kCell = 64.0f;
constexpr int kReelCells = 12;

struct stUV {
    float u0, v0, u1, v1;
};
// Symbols 1-6 and the cell background.
constexpr stUV kSymbolUV[7] = {
    {0.5f, 0.25f, 0.75f, 0.5f}, {0.0f, 0.0f, 0.25f, 0.25f}, {0.25f, 0.0f, 0.5f, 0.25f},
    {0.5f, 0.0f, 0.75f, 0.25f}, {0.75f, 0.0f, 1.0f, 0.25f}, {0.0f, 0.25f, 0.25f, 0.5f},
    {0.25f, 0.25f, 0.5f, 0.5f},
};

struct stLinePlace {
    float x, y, angle;
};
// Indexed by pay line like m_anLineResult: three level bars first, then the two tilted ones. Draw
// relies on this order when it shows just the first 1, 3 or 5 lines.
constexpr stLinePlace kLinePlaces[kSlotLineCount] = {
    {-206.0f, 108.0f, 0.0f}, {-206.0f, 57.0f, 0.0f}, {-206.0f, 163.0f, 0.0f},
    {-50.0f, 139.0f, 0.6f},  {-50.0f, 81.0f, -0.6f},
};

// The effect layers the game shows.
constexpr int kLayerNormal = 0;
constexpr int kLayerFrontScreen2 = 5;

// States the picture changes with.
constexpr int16_t kStateFirstMedal = 3;
// These state numbers repeat the State enum of the play flow, so a change in one place has to be
// made in both.
constexpr int16_t kStateStake = 4;
constexpr int16_t kStateSpeedUp = 5;
constexpr int16_t kStateStopping = 6;
constexpr int16_t kStatePayout = 8;
// CountPayout cycles m_nTick through 0 to 9, so winning bars show on ticks 0 to 5 and vanish on 6
// to 9.
constexpr int16_t kBlinkOnTicks = 5;
constexpr int32_t kDebugPlace = 3;

// Arrow columns over Bet, Spin and the three stop buttons.
constexpr float kArrowBet = 352.0f;
constexpr float kArrowSpin = 403.0f;
constexpr float kButtonArrowY = 225.0f;
constexpr float kStopArrowY = 223.0f;
struct stStopButton {
    int16_t subStep;
    float x, y, arrowX;
};
// subStep is compared with m_nCursor and matches the flow's stop sub-steps 3, 5 and 7. The waits 4
// and 6 have no entry, so no stop button lights up while a reel comes to rest.
constexpr stStopButton kStopButtons[] = {
    {3, 61.0f, 217.0f, 85.0f},
    {5, 140.0f, 217.0f, 164.0017f},
    {7, 219.0f, 217.0f, 243.0f},
};

} // namespace

// Walks the strip upwards from m_nPos, wrapping at its end, and paints twelve cells from bottom to
// top.
void CSlotReel::Draw(int32_t slot) const
{
    CTexMgr_Y& tm = g_pGlobal->m_TexMgr;
    const float x = m_nX;
    for (int j = 0; j < kReelCells; ++j) {
        const uint8_t symbol = m_abStrip[(m_nPos + j) % kStripLength];
        // The scroll offset is cut to whole pixels. With an offset of 10.7, cell 2 lands at m_nY +
        // 10 - 108.
        const float y = static_cast<float>(m_nY + static_cast<int>(m_fOffset) - 54 * j);
        const stUV& back = kSymbolUV[0];
        tm.DrawSprite(slot, x, y, x + kCell, y + kCell, back.u0, back.v0, back.u1, back.v1, 0.0f,
                      1.0f, 0.0f, kWhite, 0, 1);
        // A strip value outside 1 to 6 leaves the bare cell background and keeps the UV lookup
        // within its seven entries.
        if (symbol >= 1 && symbol <= 6) {
            const stUV& uv = kSymbolUV[symbol];
            tm.DrawSprite(slot, x, y, x + kCell, y + kCell, uv.u0, uv.v0, uv.u1, uv.v1, 0.0f, 1.0f,
                          0.0f, kWhite, 0, 1);
        }
    }
}

// Paints back to front, so the order of the calls decides what covers what: scene and effects,
// black backing, pay lines, reels, machine frame, then text, panel, buttons and numbers.
void CSlotGame::Draw()
{
    CGlobal& g = *m_pGlobal;
    CWindow& window = *m_pWindow;
    window.SetGuState(kGuDepthWrite, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuBlendMode, 0, 0);
    // The last bar drawn may have left the sprite red, and the placement bar below sets no colour
    // of its own.
    m_lineSprite.SetColour(kWhite);

    m_event.DrawPanel(m_anTex[kTexScene]);

    CEffectMngr& effects = g.m_EffectMngr;
    for (CDispObjList& layer : effects.m_aDispList) {
        layer.Release();
    }
    effects.Draw(0);
    effects.m_aDispList[kLayerNormal].Draw();
    effects.m_aDispList[kLayerFrontScreen2].Draw();

    // Blacks out the left 304 pixels after the scene, so nothing of the scene or its effects shows
    // behind the reels.
    CYr6Calc::DrawTexRect(g.m_nTexWhite, 0, 0, 304, 272, 0.0f, 0.0f, 1.0f, 1.0f, kBlack, 0, 0.0f);

    const int16_t lineTex = m_anTex[kTexMachine];
    auto drawLine = [&](int line, uint32_t colour) {
        const stLinePlace& place = kLinePlaces[line];
        m_lineSprite.SetPos(place.x, place.y);
        m_lineSprite.SetAngle(place.angle);
        m_lineSprite.SetColour(colour);
        m_lineSprite.Draw(lineTex, 0.0f, 0.0f);
    };
    if (m_nState == kStateStake || m_nState == kStateSpeedUp || m_nState == kStateStopping) {
        // A bet of 1 lights one line, 2 lights three and 3 lights five. The bonus test matters
        // only while the bet is still 0.
        int lines = m_nBet >= 1 || m_nBonusSpins >= 1 ? 1 : 0;
        lines = m_nBet >= 2 ? 3 : lines;
        lines = m_nBet == 3 ? 5 : lines;
        for (int l = 0; l < lines; ++l) {
            drawLine(l, kWhite);
        }
    } else if (m_nState == kStatePayout && m_nTick <= kBlinkOnTicks) {
        for (int l = 0; l < kSlotLineCount; ++l) {
            // EvaluateLines leaves -1 on lines that were not played or fit no pattern. Result 0 is
            // the pattern that costs medals, hence red.
            if (m_anLineResult[l] >= 0) {
                drawLine(l, m_anLineResult[l] == 0 ? kRed : kWhite);
            }
        }
    }
    if (m_nDebugMode == kDebugPlace) {
        m_lineSprite.SetPos(static_cast<float>(m_nDebugX), static_cast<float>(m_nDebugY));
        m_lineSprite.SetAngle(m_fDebugAngle);
        m_lineSprite.Draw(lineTex, 0.0f, 0.0f);
    }

    for (const CSlotReel& reel : m_aReel) {
        reel.Draw(m_anTex[kTexReels]);
    }
    // The frame goes over the reels, so its opaque parts hide the cells that stick out of the
    // windows. The UV limits are 480/512 and 272/512.
    CYr6Calc::DrawTexRectSliced(m_anTex[kTexMachine], 0, 0, 480, 272, 0.0f, 0.0f, 0.9375f, 0.53125f,
                                kWhite, 64);
    m_event.DrawText(m_anTex[kTexScene]);

    if (m_nInfoState != 0) {
        // The two panel pictures lie side by side, each a quarter of the texture wide. Any bonus
        // spins left select the right one.
        const float u0 = m_nBonusSpins >= 1 ? 0.25f : 0.0f;
        m_pTexMgr->DrawSprite(m_anTex[kTexMachine], 318.0f, 37.0f, 446.0f, 229.0f, u0, 0.625f,
                              u0 + 0.25f, 1.0f, 0.0f, m_fInfoAlpha, 0.0f, kWhite, 0, 1);
    }

    const int16_t buttonTex = m_anTex[kTexReels];
    // Update adds 0.25 to the phase, so the arrow swings 2 pixels up and down about once every 25
    // updates.
    const float bob = std::sin(m_fPhase) * 2.0f;
    auto drawArrow = [&](float x, float y) {
        m_arrowSprite.SetPos(x, y);
        m_arrowSprite.Draw(buttonTex, 0.0f, 0.0f);
    };
    if (m_nState == kStateFirstMedal) {
        drawArrow(kArrowBet, bob + kButtonArrowY);
    } else if (m_nState == kStateSpeedUp) {
        m_spinSprite.Draw(buttonTex, 0.0f, 0.0f);
        drawArrow(kArrowSpin, bob + kButtonArrowY);
    } else if (m_nState == kStateStake || m_nState == kStateStopping) {
        if (m_nBet >= 1 && m_nCursor == 1) {
            m_spinSprite.Draw(buttonTex, 0.0f, 0.0f);
            drawArrow(kArrowSpin, bob + kButtonArrowY);
        }
        if (m_nBet != 3 && m_nCursor == 2) {
            m_betSprite.Draw(buttonTex, 0.0f, 0.0f);
            drawArrow(kArrowBet, bob + kButtonArrowY);
        }
    }
    for (const stStopButton& stop : kStopButtons) {
        if (m_nCursor == stop.subStep) {
            m_stopSprite.SetPos(stop.x, stop.y);
            m_stopSprite.Draw(buttonTex, 0.0f, 0.0f);
            drawArrow(stop.arrowX, bob + kStopArrowY);
        }
    }

    CWindow& screen = g.m_Window;
    screen.SetGuState(kGuBlendMode, 0, 0);
    screen.SetGuState(kGuAlphaTest, 1, 0);
    screen.SetGuState(kGuDepthTest, 0, 0);
    screen.SetGuState(kGuDepthTestAlt, 0, 0);
    screen.SetGuState(kGuDepthWrite, 0, 0);
    // Sixteen characters hold any 32-bit number with its sign. The widths pad with blanks, so a
    // loss of 15 reads " -15" and digits stay in their columns.
    char text[16];
    std::snprintf(text, sizeof(text), "%6d", g.m_SaveData.m_Medals);
    DrawDigits(182, 460, 1.0f, nullptr, text, m_anTex[kTexDigits]);
    std::snprintf(text, sizeof(text), "%4d", m_nBet);
    DrawDigits(324, 460, 1.0f, nullptr, text, m_anTex[kTexDigits]);
    std::snprintf(text, sizeof(text), "%4d", m_nPayout);
    DrawDigits(425, 460, 1.0f, nullptr, text, m_anTex[kTexDigits]);
    screen.SetGuState(kGuDepthTest, 0, 0);
    screen.SetGuState(kGuDepthTestAlt, 0, 0);
    screen.SetGuState(kGuDepthWrite, 0, 0);

    g.DrawIconText(0, 135, 2, kGuideColour, "Confirm");
    g.DrawIconText(1, 205, 2, kGuideColour, "Back");
    g.DrawIconText(3, 275, 2, kGuideColour, "Change Screen");
}
