// The poker object: building, resetting, stepping, drawing and releasing
// it, its two button rows and the screen around the cards.
#include "game/main/minigame/cpokergame.h"

#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr float kLayoutX = 0.75f;
constexpr float kLayoutY = 0.566667f;
constexpr float kSlideMs = 250.0f;
// A label's alpha is the slide progress times this, cut at 255, so a fade is complete at progress
// 0.85, 212.5 ms into the slide.
constexpr float kFadePerSlide = 300.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF888888u;
constexpr int kSoundButton = 4;

// The order is that of the texture slots below, because Reset loads name i into slot i.
const char* const kTextureNames[CPokerGame::kTextures] = {
    "m02_0001", "m10_0001", "m04_0002", "m04_0003", "m02_0004", "m10_0002", "m00_0000",
};

// Texture slots of the object.
enum : int { kTexCards, kTexTable, kTexMarkers, kTexHands, kTexBanners, kTexPanels, kTexDigits };
// Its sprites.
enum : int { kSprTable, kSprMarker, kSprHand, kSprBanner, kSprLamp };

// Record numbers in the text table. Several are the first of a run that is read with an index
// added, such as kRecLampPos + i, so they must keep step with the table's order.
enum : int {
    kRecLabel = 70,
    kRecMarkerLabel = 74,
    kRecPickLabel = 75,
    kRecTableUV = 76,
    kRecLampPos = 77,
    kRecLampOn = 84,
    kRecLampOff = 85,
    kRecHandScale = 87,
    kRecBannerScale = 88,
    kRecLabelPos = 89,
    kRecPickPos = 96,
    kRecButtonScale = 102,
    kRecRaisedLit = 103,
    kRecRaiseLit = 104,
    kRecRaiseOff = 105,
    kRecRaisedDim = 106,
    kRecRaise = 107,
    kRecDealAgainOff = 108,
    kRecDealAgain = 109,
    kRecHoldMarks = 110,
    kRecPickMarks = 116,
    kRecBannerPlayer = 122,
    kRecBannerDealer = 123,
    kRecNameMotion = 124,
    kRecNameRest = 125,
    kRecEnabledColour = 126,
    kRecDisabledColour = 127,
    // Read as a list: NextPrizeText shows the entry of the coming level, while entries 9 and 10
    // are added to the medals to test whether a raise or a new deal can be paid for.
    kRecMedals = 59,
};

uint32_t WithAlpha(uint32_t colour, int alpha)
{
    // Only the top byte is replaced: kGrey with alpha 300 is held to 255 and stays 0xFF888888,
    // with alpha 0 it becomes 0x00888888.
    return (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | (colour & 0xFFFFFFu);
}

int16_t LayoutX(float x)
{
    // The cast drops the fraction: 159 becomes 119.25 and then 119.
    return static_cast<int16_t>(x * kLayoutX);
}

int16_t LayoutY(float y)
{
    return static_cast<int16_t>(y * kLayoutY);
}

// The v range of row `row` of the 50-texel label strip of a 256 texture.
void LabelV(int row, float* v0, float* v1)
{
    *v0 = ((50.0f * row + 84.0f) / 2.0f + 0.5f) / 256.0f;
    *v1 = ((50.0f * row + 134.0f) / 2.0f - 0.5f) / 256.0f;
}

// The row's buttons with their sprites bound to the game, hidden and
// disabled.
void SetUpButtons(CMiniGameMenu& row, CMiniGameButton* buttons, int count, CPokerGame* game)
{
    for (int i = 0; i < count; ++i) {
        CMiniGameButton& button = buttons[i];
        // A fresh button drops whatever an earlier round left, including the sprites' links to the
        // game, so those are set again right after.
        button = CMiniGameButton{};
        button.m_Sprite.m_pGame = game;
        button.m_Label.m_pGame = game;
        button.SetIndex(static_cast<int16_t>(i));
        button.SetFlags(CMiniGameButton::kDisabled);
    }
    row.m_pButtons = buttons;
    row.m_nCount = static_cast<int16_t>(count);
    row.m_nDecided = CMiniGameMenu::kNoDecision;
    row.m_nCursor = -1;
    row.m_nPrevCursor = -1;
    row.m_wFlags = CMiniGameMenu::kHidden;
}

void OpenRow(CMiniGameMenu& row)
{
    // A row closing after it was open still has kOpen, so a new opening is ignored until the
    // closing slide has ended.
    if ((row.m_wFlags & (CMiniGameMenu::kOpening | CMiniGameMenu::kOpen)) != 0) {
        return;
    }
    row.m_wFlags = CMiniGameMenu::kOpening;
    row.m_fSlideTime = 0.0f;
    row.m_fSlideTime2 = 0.0f;
    row.m_nDecided = CMiniGameMenu::kNoDecision;
    for (int i = 0; i < row.m_nCount; ++i) {
        CMiniGameButton& button = row.m_pButtons[i];
        button.m_bState = CMiniGameButton::kStateAppearing;
        // Overwriting the flags clears kDisabled too, so a button that must stay barred has to be
        // disabled after the row is opened. The buttons are not selectable until StepButtons has
        // run.
        button.m_wFlags = CMiniGameButton::kShown;
        button.m_fScale = 1.0f;
    }
}

void CloseRow(CMiniGameMenu& row)
{
    row.m_fSlideTime = 0.0f;
    // kOpen is kept during the closing slide, and Input turns the row away because of kClosing.
    // Dropping kOpening lets a row be closed halfway through its opening.
    row.m_wFlags =
        static_cast<uint16_t>((row.m_wFlags & ~CMiniGameMenu::kOpening) | CMiniGameMenu::kClosing);
    for (int i = 0; i < row.m_nCount; ++i) {
        CMiniGameButton& button = row.m_pButtons[i];
        button.SetFlags(CMiniGameButton::kClosing);
        button.ClearFlags(CMiniGameButton::kShown | CMiniGameButton::kActive);
    }
}

// The slide; answers the slide's progress u, or -1 while hidden. On
// opening complete the row is open with `cursor` highlighted.
float SlideRow(CMiniGameMenu& row, float ms, int cursor)
{
    if ((row.m_wFlags &
         (CMiniGameMenu::kOpening | CMiniGameMenu::kOpen | CMiniGameMenu::kClosing)) == 0) {
        return -1.0f;
    }
    // The time also grows while the row simply stays open, so the progress goes far beyond 1 and
    // callers have to limit or ignore it.
    row.m_fSlideTime += ms;
    const float u = row.m_fSlideTime / kSlideMs;
    if ((row.m_wFlags & CMiniGameMenu::kOpening) != 0 && u >= 1.0f) {
        // The flags are replaced, not added to, so kCancelAllowed has to be set after the opening
        // slide has ended; set earlier, it is lost here.
        row.m_wFlags = CMiniGameMenu::kOpen;
        for (int i = 0; i < row.m_nCount; ++i) {
            row.m_pButtons[i].SetFlags(CMiniGameButton::kActive);
        }
        row.m_nCursor = static_cast<int16_t>(cursor);
        row.m_nDecided = 0;
        // The cursor must be a valid button index of the row; the callers pass 6 and 5.
        row.m_pButtons[cursor].m_bState = CMiniGameButton::kStateHighlighted;
        // kOpening has just been cleared, so the sound plays once per opening.
        ScriptSound::Current().SoundEffectPlay(kSoundButton, 1, 0, 100, 0, 35, 0);
    } else if ((row.m_wFlags & CMiniGameMenu::kClosing) != 0 && u >= 1.0f) {
        // Here kOpen finally goes. From the next update the slide answers -1, so the row is
        // neither stepped nor drawn.
        row.m_wFlags &= static_cast<uint16_t>(~(CMiniGameMenu::kClosing | CMiniGameMenu::kOpen));
    }
    return u;
}

void StepButtons(CMiniGameMenu& row, float ms)
{
    for (int i = 0; i < row.m_nCount; ++i) {
        row.m_pButtons[i].Step(ms);
    }
}

bool RowShown(const CMiniGameMenu& row)
{
    return (row.m_wFlags &
            (CMiniGameMenu::kOpening | CMiniGameMenu::kOpen | CMiniGameMenu::kClosing)) != 0;
}

bool Lit(const CMiniGameButton& button)
{
    // Disabling a button does not change its state, so a highlighted one has to be tested for
    // both.
    return button.m_bState == CMiniGameButton::kStateHighlighted && button.IsEnabled();
}

} // namespace

// --- Hold row ---------------------------------------------------------------

void CMiniGameMenu5::Setup(CPokerGame* game)
{
    m_pGame = game;
    SetUpButtons(*this, m_aButton, kButtons, game);
    for (int i = 0; i < kButtons; ++i) {
        // Buttons 0 to 3 are text labels with records 70 to 73. Buttons 4 to 6 are card markers
        // and share record 74.
        m_aButton[i].m_Label.SetSpriteFromRecord(i < 4 ? kRecLabel + i : kRecMarkerLabel);
        m_aButton[i].m_Label.SetSpritePosFromRecord(kRecLabelPos + i);
    }
}

void CMiniGameMenu5::Open()
{
    OpenRow(*this);
}

void CMiniGameMenu5::Close()
{
    CloseRow(*this);
}

void CMiniGameMenu5::Update(float ms)
{
    // Both flags are read before SlideRow, which clears them on the last step. Read afterwards,
    // that step would not write the final alpha, and a long step could leave a label half faded.
    const bool opening = (m_wFlags & kOpening) != 0;
    const bool closing = (m_wFlags & kClosing) != 0;
    // The cursor starts on button 6, the leftmost marker.
    const float u = SlideRow(*this, ms, 6);
    if (u < 0.0f) {
        return;
    }
    const int fade = static_cast<int>(std::min(u * kFadePerSlide, 255.0f));
    if (opening || closing) {
        for (int i = 0; i < 4; ++i) {
            CMiniGameSprite& label = m_aButton[i].m_Label;
            // Only the alpha changes. Halfway through the slide the fade is 150, so an opening
            // label has alpha 150 and a closing one 105.
            label.SetColor(WithAlpha(label.m_dwColor, opening ? fade : 255 - fade));
        }
    }
    StepButtons(*this, ms);
}

int CMiniGameMenu5::NextCursor(int cursor, int code) const
{
    // Once m_bChanged is set, button 3 drops out of the order: 6 leads straight to 2 and 2
    // straight to 6.
    const bool changed = m_pGame != nullptr && m_pGame->m_bChanged != 0;
    // Up or left: 6 3 2 1 0 4 5; down or right the other way.
    static constexpr int kUp[kButtons] = {4, 0, 1, 2, 5, 6, 3};
    // The inverse of kUp: that takes 6 to 3, this takes 3 to 6. The results are valid indices
    // already, so the wrap in MoveCursor has nothing to do, though it still steps past buttons
    // that are not enabled.
    static constexpr int kDown[kButtons] = {1, 2, 3, 6, 0, 4, 5};
    if (cursor < 0 || cursor >= kButtons) {
        // With no cursor yet, up or left enters at the leftmost marker and down or right at the
        // rightmost one.
        return code == 1 ? 6 : 4;
    }
    if (code == 1) {
        return cursor == 6 && changed ? 2 : kUp[cursor];
    }
    return cursor == 2 && changed ? 6 : kDown[cursor];
}

void CMiniGameMenu5::Draw()
{
    if (!RowShown(*this) || m_pGame == nullptr) {
        return;
    }
    CPokerGame& game = *m_pGame;
    const int medals = game.Medals();
    // The entry is added, so it has to be negative to act as a cost: an entry of -5 with 4 medals
    // gives -1 and bars the raise. Once raised, the cost no longer counts, but a level above 5
    // still bars it.
    const bool cannotRaise =
        (game.m_bRaised == 0 && medals + game.ListEntry(kRecMedals, 9) < 0) || game.m_nLevel > 5;
    const bool noDealAgain = game.m_bChanged != 0 || medals + game.ListEntry(kRecMedals, 10) < 0;
    const auto drawButton = [&](int i, int32_t tex) {
        CMiniGameButton& button = m_aButton[i];
        CMiniGameSprite& label = button.m_Label;
        label.SetSpriteScaleFromRecord(kRecButtonScale);
        // The alpha holds the fade written by Update. It is saved here because the raise label
        // below has its whole colour rewritten.
        const int alpha = static_cast<int>(label.m_dwColor >> 24);
        float v0 = 0.0f;
        float v1 = 0.0f;
        // The strip's rows are 25 texels apart: row 0 runs from 42.5 to 66.5 and row 1 from 67.5
        // to 91.5.
        LabelV(i, &v0, &v1);
        if (Lit(button)) {
            if (i >= 4) {
                const int used = game.m_aPlayer[i - 4].m_bUsed != 0 ? 1 : 0;
                // Higher buttons lie further left, at layout x 159, 77.5 and -4. A used place
                // lifts the marker by 14 layout units, so y comes to 161 instead of 168 pixels.
                // The 26 is taken off after scaling and is therefore in pixels.
                label.SetPos(LayoutX(159.0f - (i - 4) * 81.5f),
                             static_cast<int16_t>((344 - 14 * used) * kLayoutY - 26));
            } else if (i == 2) {
                label.SetSpriteUVFromRecord(game.m_bRaised != 0 ? kRecRaisedLit : kRecRaiseLit);
                label.SetColor(WithAlpha(kWhite, alpha));
            } else {
                label.SetUV(0.353516f, v0, 0.701172f, v1);
            }
        } else if (i >= 4) {
            // A marker has no unlit form; it shows only under the cursor.
            return;
        } else if (i == 2) {
            // The barred form is tested first, so above level 5 it shows even after a raise.
            const int record = cannotRaise           ? kRecRaiseOff
                               : game.m_bRaised != 0 ? kRecRaisedDim
                                                     : kRecRaise;
            label.SetSpriteUVFromRecord(record);
            label.SetColor(WithAlpha(record == kRecRaisedDim ? kGrey : kWhite, alpha));
        } else if (i == 3) {
            label.SetSpriteUVFromRecord(noDealAgain ? kRecDealAgainOff : kRecDealAgain);
        } else {
            label.SetUV(0.001953f, v0, 0.349609f, v1);
        }
        label.Draw(tex);
    };
    // Markers and labels come from different textures, hence two passes. Both count down, so
    // button 0 is drawn last.
    for (int i = kButtons - 1; i >= 4; --i) {
        drawButton(i, game.m_anTex[kTexMarkers]);
    }
    for (int i = 3; i >= 0; --i) {
        drawButton(i, game.m_anTex[kTexPanels]);
    }
}

// --- Pick row ---------------------------------------------------------------

void CMiniGameMenu6::Setup(CPokerGame* game)
{
    m_pGame = game;
    SetUpButtons(*this, m_aButton, kButtons, game);
    for (int i = 0; i < kButtons; ++i) {
        // Each pick button uses the same marker rectangle, and only the position record differs.
        m_aButton[i].m_Label.SetSpriteFromRecord(kRecPickLabel);
        m_aButton[i].m_Label.SetSpritePosFromRecord(kRecPickPos + i);
    }
}

void CMiniGameMenu6::Open()
{
    OpenRow(*this);
}

void CMiniGameMenu6::Close()
{
    CloseRow(*this);
}

void CMiniGameMenu6::Update(float ms)
{
    // The cursor starts on button 5, which Draw places furthest left of buttons 0 to 5, at layout
    // x -5.5.
    if (SlideRow(*this, ms, 5) < 0.0f) {
        return;
    }
    StepButtons(*this, ms);
}

int CMiniGameMenu6::NextCursor(int cursor, int code) const
{
    // The buttons run from right to left as the index grows, so left means one more, the reverse
    // of the base class. MoveCursor wraps a result past either end.
    return code == 1 ? cursor + 1 : cursor - 1;
}

void CMiniGameMenu6::Draw()
{
    if (!RowShown(*this) || m_pGame == nullptr) {
        return;
    }
    for (int i = kButtons - 1; i >= 0; --i) {
        CMiniGameButton& button = m_aButton[i];
        CMiniGameSprite& label = button.m_Label;
        label.SetSpriteColourFromRecord((button.m_wFlags & CMiniGameButton::kDisabled) != 0
                                            ? kRecDisabledColour
                                            : kRecEnabledColour);
        label.SetSpriteScaleFromRecord(kRecButtonScale);
        if (!Lit(button)) {
            continue;
        }
        const int used = m_pGame->m_aPlayer[i].m_bUsed != 0 ? 1 : 0;
        // The lift and the pixel offset are those of the hold row's markers, so both rows stand at
        // the same height.
        label.SetPos(LayoutX(402.0f - 81.5f * i),
                     static_cast<int16_t>((344 - 14 * used) * kLayoutY - 26));
        label.Draw(m_pGame->m_anTex[kTexMarkers]);
    }
}

// --- The object -------------------------------------------------------------

void CPokerGame::Init(intptr_t param)
{
    Bind();
    for (CMiniGameSprite& sprite : m_aSprite) {
        // The links have to be in place before Reset, whose record setters reach the text table
        // through them.
        sprite.m_pGame = this;
    }
    // Reset takes a slot of 0 or more for a loaded texture and releases it. The object starts out
    // zero-filled, so the slots must be -1 first.
    std::fill(std::begin(m_anTex), std::end(m_anTex), -1);
    m_nResult = 0;
    Reset();
    m_nParam = param;
}

void CPokerGame::Reset()
{
    m_nPhase = 0;
    m_nLevel = 0;
    m_bRaised = 0;
    m_bChanged = 0;
    m_nState = 0;
    m_nNextState = 0;
    m_nReturnState = 0;
    // The table has to be there before the sprites and rows below, which read their records from
    // it.
    LoadText();
    for (int i = 0; i < kTextures; ++i) {
        char path[64];
        std::snprintf(path, sizeof(path), "minigame/%s.itp", kTextureNames[i]);
        DebugPrint("%s\n", path);
        // On a repeated Reset the slot still holds its texture, which is given back before the
        // slot is overwritten.
        if (m_anTex[i] >= 0) {
            m_pTexMgr->Release(m_anTex[i], 0);
        }
        m_anTex[i] = m_pTexMgr->Load(m_pWindow->MakeDataPath(path), 0, 0, 0, 0, 0);
    }
    for (int i = 0; i < kSprites; ++i) {
        // Records 60 to 64 follow the sprite order, from the table at 60 to the lamp at 64.
        m_aSprite[i].SetSpriteFromRecord(60 + i);
    }
    ResetCards();
    m_Hold.Setup(this);
    m_Pick.Setup(this);
    // Taken last, so the time spent loading does not count towards the first state.
    m_dwStateStart = Now();
}

void CPokerGame::Step()
{
    // The rows compare this with kSlideMs, so the step has to be in milliseconds.
    const float ms = m_pGlobal->m_Clock.m_fStep;
    m_Hold.Update(ms);
    m_Pick.Update(ms);
    if (m_Choice.m_ != nullptr) {
        m_Choice.Update();
    }
    m_pGlobal->m_MainMessage.Update();
}

void CPokerGame::Draw()
{
    m_pWindow->SetGuState(7, 1, 0);
    DrawScene();
}

int CPokerGame::Result()
{
    for (int32_t& slot : m_anTex) {
        if (slot >= 0) {
            m_pTexMgr->Release(slot, 0);
        }
        // An emptied slot keeps a second call from releasing the same texture twice.
        slot = -1;
    }
    m_Choice.Destroy();
    // Without kOpen, Input answers false, so the rows take no more decisions.
    m_Hold.ClearOpen();
    m_Pick.ClearOpen();
    // The message window belongs to the global object and outlives the game, so the name set by
    // ShowMessage is taken off here.
    m_pGlobal->m_MainMessage.ClearName();
    FreeText();
    return m_nResult;
}

void CPokerGame::DrawScene()
{
    // Time since the state began; only the showdown's fades and movements run on it.
    const uint32_t t = Now() - m_dwStateStart;
    CMiniGameSprite& table = m_aSprite[kSprTable];
    table.SetSpriteUVFromRecord(kRecTableUV);
    table.Draw(m_anTex[kTexTable]);

    int marks = -1;
    // The return state counts as well as the current one, so the marks stay while another state is
    // current and 3 or 10 is the one noted for return. The hold marks win if both sets would
    // apply.
    if (m_nState == 3 || m_nReturnState == 3 || m_nState == 18) {
        marks = kRecHoldMarks;
    } else if (m_nState == 10 || m_nReturnState == 10) {
        marks = kRecPickMarks;
    }
    if (marks >= 0) {
        CMiniGameSprite& marker = m_aSprite[kSprMarker];
        marker.SetUV(43.5f / 256.0f, 68.5f / 256.0f, 85.5f / 256.0f, 85.5f / 256.0f);
        for (int i = 0; i < kSidePlaces; ++i) {
            if (m_aPlayer[i].m_bUsed != 0) {
                // One sprite serves all marks; only its position changes between draws, from
                // record 110 or 116 plus the place.
                marker.SetSpritePosFromRecord(marks + i);
                marker.Draw(m_anTex[kTexMarkers]);
            }
        }
    }

    CMiniGameSprite& lamp = m_aSprite[kSprLamp];
    for (int i = 0; i < kTopLevel; ++i) {
        lamp.SetSpritePosFromRecord(kRecLampPos + i);
        lamp.SetSpriteUVFromRecord(LampLit(i) ? kRecLampOn : kRecLampOff);
        lamp.Draw(m_anTex[kTexPanels]);
    }

    const int32_t panels = m_anTex[kTexPanels];
    const int32_t digits = m_anTex[kTexDigits];
    char text[16];
    // The panel rectangles are in screen pixels, while DrawDigits takes layout units: its y of 198
    // becomes 112, level with this panel's 100 to 125.
    CYr6Calc::DrawTexRectF(panels, 300, 100, 351, 125, 0.75f, 0.375f, 1.0f, 0.5f, kWhite, 0, 0.0f);
    // Padding to six digits matches the counter's limit of 999,999, so 42 shows as 000042.
    std::snprintf(text, sizeof(text), "%06d", Medals());
    DrawDigits(485, 198, 1.0f, nullptr, text, digits);
    CYr6Calc::DrawTexRectF(panels, 303, 120, 354, 145, 0.75f, 0.25f, 1.0f, 0.375f, kWhite, 0, 0.0f);
    std::snprintf(text, sizeof(text), "%d", m_nPrize);
    DrawDigits(485, 236, 1.0f, nullptr, text, digits);
    CYr6Calc::DrawTexRectF(panels, 297, 140, 348, 165, 0.75f, 0.5f, 1.0f, 0.625f, kWhite, 0, 0.0f);
    NextPrizeText(text, sizeof(text));
    DrawDigits(485, 274, 1.0f, nullptr, text, digits);
    // DrawDigits reads one scale per character, so this text may not grow beyond four. The first
    // character is drawn at double size.
    static constexpr float kLevelScales[] = {2.0f, 1.0f, 1.0f, 1.0f};
    // The level counts from 0 but is shown from 1, and the display stops at kTopLevel.
    std::snprintf(text, sizeof(text), "%d", std::min(m_nLevel + 1, kTopLevel));
    DrawDigits(50, 83, 1.0f, kLevelScales, text, digits);
    CYr6Calc::DrawTexRectF(panels, 3, -2, 67, 30, 0.75f, 0.625f, 1.0f, 0.75f, kWhite, 0, 0.0f);

    DrawTable();

    // Drawn after the cards and before the button rows, so the names and banners are laid over the
    // table.
    if (m_nState == 6) {
        DrawShowdown(t);
    }
    m_Hold.Draw();
    m_Pick.Draw();
}

void CPokerGame::NextPrizeText(char* out, size_t size) const
{
    // A raise looks one level further: at level 2 entry 3 is shown, or entry 4 once raised.
    const int next = m_nLevel + 1 + (m_bRaised != 0 ? 1 : 0);
    if (next > kTopLevel) {
        // No level is left to win. The dash is one of the digit cells, so DrawDigits can draw this
        // like a number.
        std::snprintf(out, size, "----");
    } else {
        std::snprintf(out, size, "%d", ListEntry(kRecMedals, next));
    }
}

void CPokerGame::DrawShowdown(uint32_t t)
{
    CMiniGameSprite& name = m_aSprite[kSprHand];
    CMiniGameSprite& banner = m_aSprite[kSprBanner];
    // The sprites keep their settings from frame to frame, so rotation and scale are set afresh
    // before each showdown drawing.
    name.SetRotation(0.0f);
    banner.SetRotation(0.0f);
    name.SetSpriteScaleFromRecord(kRecHandScale);
    banner.SetSpriteScaleFromRecord(kRecBannerScale);
    // The result picks one of three rows in the motion records, so it must stay within 0 .. 2.
    const int result = std::clamp<int>(m_nCompare, 0, 2);
    const auto drawName = [&](int rank, float y) {
        // The names are stacked 40 texels apart on a 512-texel sheet, drawn with a half-texel
        // inset: rank 2 covers 80.5 to 119.5.
        name.SetUV(0.000977f, (rank * 40.0f + 0.5f) / 512.0f, 0.467773f,
                   ((rank + 1) * 40.0f - 0.5f) / 512.0f);
        name.SetPos(LayoutX(240.0f), LayoutY(y));
        name.Draw(m_anTex[kTexHands]);
    };
    const auto drawBanner = [&](int row, int16_t x, int16_t y) {
        // Banner rows are 84 texels high, so row 1 covers 84.5 to 167.5.
        banner.SetUV(0.000977f, (row * 84.0f + 0.5f) / 512.0f, 0.999023f,
                     ((row + 1) * 84.0f - 0.5f) / 512.0f);
        banner.SetPos(x, y);
        banner.Draw(m_anTex[kTexBanners]);
    };
    const float ft = static_cast<float>(t);
    // The fade is complete after 510 ms, while the 40-unit movement below ends sooner, after 320
    // ms.
    const int fadeIn = static_cast<int>(std::min(ft / 2.0f, 255.0f));
    const float drop = std::min(ft / 8.0f, 40.0f);
    if (m_nPhase == 0) {
        name.SetColor(WithAlpha(kWhite, fadeIn));
        // The player's name rises from 378 to 338 and the dealer's sinks from 100 to 140, the
        // places where phase 1 starts them.
        drawName(m_nPlayerRank, 378.0f - drop);
        drawName(m_nDealerRank, 100.0f + drop);
        return;
    }
    if (m_nPhase == 1) {
        // Three results with six two-byte values each make 36 bytes. If the record does not hold
        // them all, neither names nor banners are drawn.
        if (GetRecord(kRecNameMotion, 2u * 6u * 3u) == nullptr) {
            return;
        }
        // Result 1 with k 4 reads entry 10; the highest entry read is 17.
        const auto value = [&](int k) { return ListEntry(kRecNameMotion, result * 6 + k); };
        name.SetSpriteColourFromRecord(kRecEnabledColour);
        // A speed below 10 would divide by zero: one unit a millisecond.
        const auto travel = [&](int speed, int limit) {
            // A speed of 40 means 4 ms a unit, so 100 ms move a name by 25 units unless the limit
            // is lower.
            return std::min(ft / static_cast<float>(std::max(speed / 10, 1)),
                            static_cast<float>(limit));
        };
        drawName(m_nPlayerRank, 338.0f - travel(value(0), value(1)));
        drawName(m_nDealerRank, 140.0f + travel(value(2), value(3)));
        banner.SetColor(WithAlpha(kWhite, fadeIn));
        // Values 4 and 5 choose the banner rows for player and dealer. The banners close in on the
        // names by the same 40 units as in phase 0.
        drawBanner(value(4), LayoutX(247.0f), LayoutY(398.0f - drop));
        drawBanner(value(5), LayoutX(247.0f), LayoutY(80.0f + drop));
        return;
    }
    // Here each result has four values, 24 bytes in all.
    if (GetRecord(kRecNameRest, 2u * 4u * 3u) == nullptr) {
        return;
    }
    const auto value = [&](int k) { return ListEntry(kRecNameRest, result * 4 + k); };
    // The fade runs backwards: opaque at first and gone after 510 ms.
    const uint32_t fadeOut = WithAlpha(kWhite, 255 - fadeIn);
    name.SetColor(fadeOut);
    banner.SetColor(fadeOut);
    // Values 0 and 1 are the names' heights in layout units; values 2 and 3 are the banner rows of
    // player and dealer.
    drawName(m_nPlayerRank, value(0));
    drawName(m_nDealerRank, value(1));
    for (int side = 0; side < 2; ++side) {
        banner.SetSpritePosFromRecord(side == 0 ? kRecBannerPlayer : kRecBannerDealer);
        // The record has just placed the banner, and its position is passed back unchanged because
        // drawBanner sets one itself.
        drawBanner(value(2 + side), banner.m_x, banner.m_y);
    }
}
