// Roulette's object and flow: set-up and release, the dealer's messages
// and menus, the betting, the spin with its wheel slides and zoom, the
// result and pay-out, the continue and end menus, and the explanation.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/minigame/cminigamemenu.h"
#include "game/main/minigame/croulettegame.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"

namespace {

// Held in the one-byte m_nState, so 255 is the largest value that fits. A spin runs 30, 31, 35,
// 40, 41, 42, then takes the fifties when lost or 60 to 73 when won; both ways meet again at
// kAskContinue.
enum State : uint8_t {
    kOpenMain = 0,
    kMainMenu = 1,
    kExplain = 2,
    kBetting = 3,
    kFarewell = 8,
    kSlideIn = 30,
    kRolling = 31,
    kZoomIn = 35,
    kResult = 40,
    kZoomOut = 41,
    kSettle = 42,
    kLost = 50,
    kLostWait = 51,
    kWonSlide = 60,
    kWonStep = 61,
    kWonList = 62,
    kWonMessage = 70,
    kWonWait = 71,
    kWonCount = 72,
    kWonSlideBack = 73,
    kAskContinue = 100,
    kContinueMenu = 101,
    kEndMenu = 200,
    kNoMedals = 255,
};

constexpr int kMessageColumns = 100;
constexpr int kMessageLines = 3;
constexpr int kMessageY = 160;
constexpr uint32_t kRevealMs = 20;
constexpr int kMenuX = 195;
constexpr int kMainMenuY = 82;
constexpr int kYesNoY = 102;
// Leaving from the betting asks "End?" over the betting layout, which is idle
// then, with its answers under it: at the top the one-line window would hide
// the medal count and the bet total. The answers lie over the layout's last
// two rows whole, inside its frame, hiding the labels there rather than
// leaving a strip of them.
constexpr float kEndQuestionY = 98.0f;
constexpr int kEndMenuY = 182;
constexpr int kEndColour = 5;

constexpr int kCentreX = 320;
constexpr int kCentreY = 240;
constexpr float kSlideMs = 250.0f;
constexpr float kZoomMs = 500.0f;
constexpr uint32_t kZoomRestMs = 1000;
// The zoom code relies on this being exactly 1.0 above kWheelSmall: kZoomIn uses t + kWheelSmall
// and kZoomOut uses kWheelZoom - t, with t going from 0 to 1. If only one of the two is changed,
// the wheel jumps in size at the end of a zoom.
constexpr float kWheelZoom = 1.5f;
constexpr float kWheelSmall = 0.5f;
constexpr float kBallAspect = 1.7647059f;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kTickMs = 32;
constexpr int kTableSlideMax = 333;
constexpr float kTableSlideMs = 500.0f;

constexpr int kSoundSpin = 92;
constexpr int kSoundTick = 93;
constexpr int kFanfareSmall = 87;
constexpr int kFanfareMiddle = 86;
constexpr int kFanfareLarge = 85;

constexpr uint8_t kTextWait = 2;
constexpr uint32_t kDecideWord = kMenuDecide | kMenuMouseDecide;
constexpr uint16_t kShownBits = kWorkShown | kWorkOpen;
constexpr uint16_t kMessageDoneBits = kMsgWaiting | kMsgEnd;

// This is a format, not a finished text: noMedals fills the %c with kTextWait.
constexpr const char kNoMedalsText[] =
    "It seems you don't have any medals\nPlease exchange Dalen for medals at the exchange. %c";

// The explanation: records 290 on, the window's place on the screen and the
// cell pointed at.
constexpr int kExplRecord = 290;
constexpr float kIdleWheelSpeed = 20.0f;
constexpr int kExplDelayFrames = 40;
// The cell is held in signed bytes so that -1, -1 can stand for a page that points at no cell;
// other values are a column below kCols and a row below kRows.
struct stExplPage {
    int16_t x;
    int16_t y;
    int8_t col;
    int8_t row;
};
// The index is m_nExplPage, and the same index added to kExplRecord picks the text, so entries and
// records must stay in step: entry 16 goes with record 306. If kExplPages is raised without a new
// entry here, the extra page is silently filled with zeros.
constexpr stExplPage kPages[CRouletteGame::kExplPages] = {
    {40, 320, -1, -1}, {40, 320, 8, 3},  {40, 320, 13, 3}, {40, 320, 8, 0},  {40, 320, 9, 0},
    {40, 320, 9, 0},   {40, 320, 11, 2}, {40, 320, 24, 1}, {40, 320, 24, 1}, {78, 8, 1, 6},
    {78, 8, 0, 7},     {78, 8, 1, 7},    {78, 8, 4, 7},    {78, 8, 2, 7},    {40, 320, -1, -1},
    {40, 320, -1, -1}, {78, 95, -1, -1},
};

// Full-width digits in the game's text code page.
constexpr const char kWideDigits[10][3] = {
    "\x82\x4f", "\x82\x50", "\x82\x51", "\x82\x52", "\x82\x53",
    "\x82\x54", "\x82\x55", "\x82\x56", "\x82\x57", "\x82\x58",
};

// Starts fast and slows towards the end: 0.5 gives 0.75. It is meant for t from 0 to 1; beyond 1
// the curve turns back, so 1.5 gives 0.75 again, and callers must set the end position themselves
// once the time is up.
float Ease(float t)
{
    return 1.0f - (1.0f - t) * (1.0f - t);
}

void PlaySound(int n, int restart = 1)
{
    ScriptSound::Current().SoundEffectPlay(n, restart, 0, 100, 0, 35, 0);
}

} // namespace

void CRouletteGame::Init(intptr_t)
{
    Bind();
    FillCellPositions();
    for (CSprite2& sprite : m_aSprite) {
        sprite = CSprite2();
    }
    m_MsgWnd.m_Style.m_nPageColour = 0;
    m_nStateTime = 0;
    m_fZoomX = 0.0f;
    m_fZoomY = 0.0f;
    m_nAnimX = 0;
    m_nAnimY = 0;
    m_nPocket = 0;
    m_nTickPocket = 0;
    m_nTickTime = 0;
    m_Menu.Init(m_pWindow);
    BuildBetTable();
    m_nBetTotalColour = 0xFFFFFFFFu;
    m_nPayPhase = 0;
    m_fBallRadius = 0.0f;
    m_fBallRadialSpeed = 0.0f;
    m_fWheelSpeed = 0.0f;
    m_fBallSpeed = 0.0f;
    // The menu is not opened here; the first Update finds this state and opens it.
    m_nState = kOpenMain;
    // Points straight into the global save data, so a change made through it needs no copying back
    // when the game ends.
    m_pMedals = &m_pGlobal->m_SaveData.m_Medals;
    SetTableOrigin(kTableX, kTableY);
    SetBetTotalAlpha(1.0f);
    SetBettingMode(false);
    SetWheelVisible(true);
    SetBallVisible(false);
    StopWheel();
    // Half size at 0, 0 is the wheel's resting pose. kSlideIn starts from it and kZoomOut ends on
    // it, so all three must agree.
    SetWheelScale(kWheelSmall);
    SetWheelCentre(0, 0);
    InitMessageWindow();
    SettleBets(true);
    ResetMedalDisplay();
    SetMedalBounce(false);
    ResetWheel();
    ClearBets(false);
    LoadTextures();
    LoadText();
}

void CRouletteGame::InitMessageWindow()
{
    m_MsgWnd.Init(m_pWindow);
}

// Doubles as the tear-down, so nothing may be drawn or updated after it. The answer is 1 whatever
// was won, because the medal count has already been changed during play.
int CRouletteGame::Result()
{
    ReleaseTextures();
    m_Menu.Destroy();
    m_MsgWnd.Destroy();
    // Destroy leaves the message block of a window that was never listed.
    m_MsgWnd.Release();
    FreeText();
    return 1;
}

void CRouletteGame::Step()
{
    if (m_Menu.m_ != nullptr) {
        m_Menu.Update();
    }
    PlaceQuitButton();
}

void CRouletteGame::SetTableOrigin(int x, int y)
{
    m_nTableX = x;
    m_nTableY = y;
}

// The text starts with the colour code of colour 0, so a message is shown
// in colour 0 whatever colour the last one left behind.
void CRouletteGame::ShowDealerMessage(const char* speaker, const char* text, int columns, int lines,
                                      int x, int y)
{
    // Lets a message be shown even when the window has lost its work, since the calls below set up
    // its layout and name.
    if (m_MsgWnd.GetWork() == nullptr) {
        m_MsgWnd.Init(m_pWindow);
    }
    m_MsgWnd.ClearName();
    // Each coordinate is translated by itself: the dealer's usual call passes -1 for x and 160 for
    // y, so only x is left to the screen default.
    m_MsgWnd.SetLayoutParams(x == -1 ? CMessageWork::kFromScreen : x,
                             y == -1 ? CMessageWork::kFromScreen : y, columns, lines);
    m_MsgWnd.SetName(speaker != nullptr ? speaker : "Dealer");
    char message[CMessageWork::kTextBytes];
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is. A text too long for the buffer is cut off, not written past its end.
    std::snprintf(message, sizeof(message), "#0C%s", text);
    m_MsgWnd.ShowMessage(nullptr, -1.0f, -1.0f, -1, -1, message, kRevealMs);
}

// Kind 0 is the main menu; any other kind is Yes and No. Kind 1, the question on leaving, starts
// on No and kind 2, the question on continuing, starts on Yes, so the preselected answer keeps the
// player in the game both times. Update acts on the line's index, so reordering the texts means
// changing its branches too.
void CRouletteGame::OpenMenu(int kind, int x, int y)
{
    if (m_Menu.m_ == nullptr) {
        m_Menu.Init(m_pWindow);
    }
    int count = 2;
    int cursor = 0;
    if (kind == 0) {
        m_apMenuText[0] = " Begin";
        m_apMenuText[1] = "Explanation";
        m_apMenuText[2] = " Quit";
        count = 3;
    } else {
        m_apMenuText[0] = " Yes";
        m_apMenuText[1] = " No";
        cursor = kind == 1 ? 1 : 0;
    }
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = count;
    layout.columns = ChoiceColumns(m_apMenuText, count);
    layout.lineCount = count;
    layout.cursor = cursor;
    layout.topLine = 0;
    layout.lines = m_apMenuText;
    m_Menu.SetLayout(layout);
    m_pGlobal->AddWindow(&m_Menu, 1, 0);
    m_Menu.Open(1);
    if (m_Menu.m_ != nullptr) {
        m_Menu.m_->m_fFadeSpeed = 1.0f;
    }
}

// Puts the betting cursor back on cell 0, 0 and clears the button flags, so betting begun from the
// main menu starts afresh. Answering Yes to "Continue?" bypasses this and leaves the cursor where
// it was.
bool CRouletteGame::OpenMainMenu()
{
    ShowDealerMessage(nullptr, "Welcome to the Roulette.", kMessageColumns, kMessageLines, -1,
                      kMessageY);
    OpenMenu(0, kMenuX, kMainMenuY);
    m_nCursorCol = 0;
    m_nCursorRow = 0;
    m_bOnSpin = 0;
    m_bOnQuit = 0;
    m_bOnClear = 0;
    SetTableOrigin(kTableX, kTableY);
    SetQuitButton();
    return true;
}

void CRouletteGame::ResetExplanation()
{
    m_nExplPhase = 0;
    m_nExplPage = 0;
    m_nExplDelay = 0;
    m_bExplSpinGlow = 0;
}

namespace {

// The text of explanation record n; an empty page (logged) when the table
// lacks it or its text does not end inside the table.
const char* ExplanationText(const CMiniGame& game, int n)
{
    const uint8_t* record = game.GetRecord(n, 1);
    if (record != nullptr) {
        // The bytes left from the record to the end of the text block. Limiting the search to them
        // keeps an unterminated record from being read past the block: a record at offset 900 of
        // 1000 must end within 100 bytes.
        const size_t room = game.m_dwTextSize - static_cast<size_t>(record - game.m_pText);
        if (std::memchr(record, 0, room) != nullptr) {
            return reinterpret_cast<const char*>(record);
        }
    }
    DebugPrint("ROULETTE: explanation record %d is missing: the page stays empty\n", n);
    return "";
}

} // namespace

// Phase 0 shows the first page, phase 10 each later one, and phase 20 waits for decide. The answer
// is 1 only on the call that leaves the last page; page and phase are back at 0 by then.
int CRouletteGame::RunExplanation()
{
    int result = 0;
    const stExplPage& page = kPages[m_nExplPage];
    switch (m_nExplPhase) {
    case 0:
    case 10:
        if (m_nExplPhase == 0) {
            m_nExplCol = -1;
            m_nExplRow = -1;
        } else {
            // Later pages close the previous window before showing their own, take their cell from
            // the table and pass no speaker name.
            m_nExplCol = page.col;
            m_nExplRow = page.row;
            m_MsgWnd.Close();
        }
        m_MsgWnd.ShowMessage(m_nExplPhase == 0 ? "Dealer" : nullptr, page.x, page.y,
                             kMessageColumns, kMessageLines,
                             ExplanationText(*this, kExplRecord + m_nExplPage), kRevealMs);
        m_MsgWnd.m_Style.m_nColour = 0;
        m_MsgWnd.m_Style.m_nPageColour = 0;
        if (m_nExplPhase == 10 && m_nExplPage == kExplPages - 1) {
            m_bExplSpinGlow = 1;
        }
        m_nExplDelay = kExplDelayFrames;
        m_nExplPhase = 20;
        break;
    case 20:
        // Decide counts only once the text has reached a wait or its end and m_nExplDelay is down
        // to 0 from 40, so the press that turned one page cannot skip the next.
        if ((m_MsgWnd.GetState() & kMessageDoneBits) != 0 && IsDecidePressed() &&
            m_nExplDelay == 0 && (m_MsgWnd.GetState() & kMessageDoneBits) != 0) {
            m_MsgWnd.Update();
            // Wipes the menu word so that code reading it later does not take the same press for a
            // second one.
            m_pGlobal->m_Pad.m_dwMenuWord = 0;
            ++m_nExplPage;
            if (m_nExplPage < kExplPages) {
                m_nExplPhase = 10;
            } else {
                m_nExplPage = 0;
                m_nExplPhase = 0;
                m_bExplSpinGlow = 0;
                result = 1;
            }
        }
        break;
    default:
        break;
    }
    if (m_bExplSpinGlow != 0) {
        m_fWheelSpeed = kIdleWheelSpeed;
    }
    return result;
}

// Runs one state per call and moves on by writing m_nState, so a new state first acts on the next
// call. It returns 0 only when the farewell is confirmed, and 1 otherwise.
int CRouletteGame::Update()
{
    const uint32_t now = Now();
    // Milliseconds since m_nStateTime, which a state must set before entering one that is timed.
    // The unsigned subtraction survives a wrap of the clock: 5 minus 0xFFFFFFFB is 10.
    const uint32_t e = now - m_nStateTime;
    const float ef = static_cast<float>(e);
    // A menu's chosen line once the dealer's window is shown, else -1.
    const auto chosen = [this]() {
        // The test order matters: until the dealer's window is shown or open, Input is not called
        // at all, so an early press never reaches the menu.
        if ((m_MsgWnd.GetWorkFlags() & kShownBits) == 0 ||
            m_Menu.Input(m_pGlobal->m_Pad.m_dwMenuWord) < 0) {
            return -1;
        }
        return static_cast<int>(m_Menu.GetCursorIndex());
    };
    const auto closeBoth = [this]() {
        m_MsgWnd.Close();
        m_Menu.Close();
    };
    const auto dealer = [this](const char* text) {
        ShowDealerMessage(nullptr, text, kMessageColumns, kMessageLines, -1, kMessageY);
    };
    const auto noMedals = [&]() {
        char text[160];
        std::snprintf(text, sizeof(text), kNoMedalsText, kTextWait);
        dealer(text);
        m_nState = kNoMedals;
    };
    const auto tableSlide = [this]() {
        // Makes room according to the number of wins: 4 wins give 148, and 10 would give 370 but
        // are held at 333. The slide out and the slide back both compute it, so the win count must
        // stay the same between them.
        const int slide = GetWinCount() * kTableSlideMax / 9;
        return slide < kTableSlideMax ? slide : kTableSlideMax;
    };
    char text[64];

    switch (m_nState) {
    case kOpenMain:
        OpenMainMenu();
        m_nState = kMainMenu;
        break;
    case kMainMenu: {
        const int line = chosen();
        if (line < 0) {
            break;
        }
        ClearBets(false);
        // Must come before the branches, because some of them show a new message in the same
        // window, which a later close would shut.
        closeBoth();
        if (line == 0) {
            if (GetMedals() == 0) {
                noMedals();
            } else {
                SetBettingMode(true);
                PlaceQuitButton();
                m_nState = kBetting;
            }
        } else if (line == 1) {
            ResetExplanation();
            m_nState = kExplain;
        } else {
            dealer("Please come again.");
            m_nState = kFarewell;
        }
        break;
    }
    case kExplain:
        if (RunExplanation() == 1) {
            m_MsgWnd.Close();
            m_nState = kOpenMain;
        }
        break;
    case kBetting:
        switch (BetInput()) {
        case kBetSpin:
            SetBettingMode(false);
            PlaySound(kSoundSpin);
            m_nStateTime = now;
            m_nState = kSlideIn;
            break;
        case kBetLeave:
            SetBettingMode(false);
            OpenMenu(1, kMenuX, kEndMenuY);
            m_MsgWnd.m_Style.m_nPageColour = kEndColour;
            m_MsgWnd.ShowMessage(nullptr, 146.0f, kEndQuestionY, 22, 1, "    End?", 0);
            m_nState = kEndMenu;
            break;
        default:
            break;
        }
        break;
    case kFarewell:
        if (IsDecidePressed()) {
            PlaySound(0, 0);
            m_MsgWnd.Close();
            return 0;
        }
        break;
    case kSlideIn:
        if (ef < kSlideMs) {
            // Halfway through, at 125 ms, t is 0.75 and the wheel is already at 240, 180.
            const float t = Ease(ef / kSlideMs);
            m_nAnimX = static_cast<int>(t * kCentreX);
            m_nAnimY = static_cast<int>(t * kCentreY);
        } else {
            m_nAnimX = kCentreX;
            m_nAnimY = kCentreY;
            SetBallVisible(true);
            // The ball gets a speed of about 1164 to 2033 and the wheel one of 625 to 873.75. The
            // ball takes its random number first, so swapping the two lines changes the spin that
            // a given random sequence produces.
            const float ball = static_cast<float>(400 + CrtRand() % 300) * 1600.0f / 550.0f;
            const float wheel = static_cast<float>(500 + CrtRand() % 200) * 750.0f / 600.0f;
            StartSpin(wheel, ball);
            m_nStateTime = now;
            m_nTickPocket = 0;
            m_nTickTime = 0;
            m_nPocket = 0;
            m_nState = kRolling;
        }
        SetWheelCentre(m_nAnimX, m_nAnimY);
        break;
    case kRolling:
        // Codes above -4 mean slow or at rest, so the zoom begins while the ball may still be
        // moving. The call also refreshes m_nPocket, which the ticking below needs at any speed.
        if (GetPocketAtAngle(&m_nPocket) > -4) {
            // Set only for the sums below, which need the ball's place as it will be at full zoom;
            // the small scale is put back before the state ends.
            SetWheelScale(kWheelZoom);
            const float angle = (m_fBallAngle + m_fWheelAngle) * kPi / 180.0f;
            const float bx =
                static_cast<float>(m_nWheelX) + std::cos(angle) * m_fBallRadius * m_fWheelScale;
            const float by = static_cast<float>(m_nWheelY) +
                             std::sin(angle) * m_fBallRadius * m_fWheelScale * kBallAspect;
            // Moves the wheel's centre away from the ball by half the ball's offset. A ball at x
            // 420 is 100 right of the middle, so the centre goes to 270 and the ball ends up at
            // 370, with both in view.
            m_fZoomX = static_cast<float>(kCentreX - (static_cast<int>(bx) - kCentreX) / 2);
            m_fZoomY = static_cast<float>(kCentreY - (static_cast<int>(by) - kCentreY) / 2);
            SetWheelScale(kWheelSmall);
            m_nStateTime = now;
            m_nState = kZoomIn;
        }
        // Ticks at most once in 32 ms, however many pockets pass in that time. m_nTickPocket
        // changes only when a tick sounds, so a change that came too soon can still sound later.
        if (m_nPocket != m_nTickPocket && now >= m_nTickTime + kTickMs) {
            PlaySound(kSoundTick);
            m_nTickPocket = m_nPocket;
            m_nTickTime = now;
        }
        SetWheelCentre(m_nAnimX, m_nAnimY);
        break;
    case kZoomIn: {
        float scale = kWheelZoom;
        if (ef < kZoomMs) {
            const float t = ef / kZoomMs;
            m_nAnimX = static_cast<int>((1.0f - t) * kCentreX + t * m_fZoomX);
            m_nAnimY = static_cast<int>((1.0f - t) * kCentreY + t * m_fZoomY);
            scale = t + kWheelSmall;
        } else {
            m_nAnimX = static_cast<int>(m_fZoomX);
            m_nAnimY = static_cast<int>(m_fZoomY);
        }
        // The time counts from the start of the zoom, so the wheel rests in close-up for at least
        // 500 ms. A ball still rolling then holds the state here until it stops.
        if (e > kZoomRestMs && GetPocketAtAngle(&m_nPocket) >= 0) {
            // A number outside 0 to 37 could index outside kWideDigits; the message is left empty
            // instead and the round goes on.
            if (m_nPocket < 0 || m_nPocket >= kNumbers) {
                DebugPrint("ROULETTE: pocket %d has no number to show\n", m_nPocket);
                text[0] = '\0';
            } else {
                // The colour comes from the bet table's own cells, so the announcement agrees with
                // what those bets pay on. A number that neither cell covers gets an empty word.
                const char* colour = CellCovers(2, 7, m_nPocket)   ? "Red"
                                     : CellCovers(3, 7, m_nPocket) ? "Black"
                                                                   : "";
                char number[8];
                // Must be tested first, or 37 would be announced as a three and a seven. Otherwise
                // 7 gives one digit, and 23 gives a two and a three. Each digit takes two bytes,
                // so two of them and the terminator fit in the buffer.
                if (m_nPocket == kDoubleZero) {
                    std::snprintf(number, sizeof(number), "%s%s", kWideDigits[0], kWideDigits[0]);
                } else if (m_nPocket < 10) {
                    std::snprintf(number, sizeof(number), "%s", kWideDigits[m_nPocket]);
                } else {
                    std::snprintf(number, sizeof(number), "%s%s", kWideDigits[m_nPocket / 10],
                                  kWideDigits[m_nPocket % 10]);
                }
                std::snprintf(text, sizeof(text), "It's %s %s.%c", colour, number, kTextWait);
            }
            dealer(text);
            m_nState = kResult;
        }
        SetWheelScale(scale);
        SetWheelCentre(m_nAnimX, m_nAnimY);
        break;
    }
    case kResult:
        if (IsDecidePressed()) {
            m_MsgWnd.Close();
            m_nStateTime = now;
            m_nState = kZoomOut;
        }
        break;
    case kZoomOut: {
        float scale = kWheelSmall;
        if (ef < kSlideMs) {
            const float t = ef / kSlideMs;
            m_nAnimX = static_cast<int>((1.0f - t) * m_fZoomX);
            m_nAnimY = static_cast<int>((1.0f - t) * m_fZoomY);
            scale = kWheelZoom - ef / kSlideMs;
        } else {
            m_nAnimX = 0;
            m_nAnimY = 0;
            // The ball is hidden only when the wheel is small and back in its corner, so it stays
            // visible through the whole zoom out.
            SetBallVisible(false);
            m_nState = kSettle;
        }
        SetWheelScale(scale);
        SetWheelCentre(m_nAnimX, m_nAnimY);
        break;
    }
    case kSettle: {
        GetPocketAtAngle(&m_nPocket);
        // Loss is assumed first; a single cell that holds a bet and covers the pocket is enough to
        // overturn it. SettleBets then works out the wins, before kWonSlide needs their count.
        m_nState = kLost;
        bool won = false;
        for (int row = 0; row < kRows && !won; ++row) {
            for (int col = 0; col < kCols && !won; ++col) {
                won = HasBet(col, row) && CellCovers(col, row, m_nPocket);
            }
        }
        if (won) {
            m_nState = kWonSlide;
            SettleBets(false);
            m_nStateTime = now;
        }
        break;
    }
    case kLost:
        // Showing the message and waiting are separate states, so the text is opened once and not
        // again on every call.
        std::snprintf(text, sizeof(text), "Too bad.%c", kTextWait);
        dealer(text);
        m_nState = kLostWait;
        break;
    case kLostWait:
        if (IsDecidePressed()) {
            m_MsgWnd.Close();
            // No refund: the chips of a lost round are gone.
            ClearBets(false);
            m_nState = kAskContinue;
        }
        break;
    case kWonSlide: {
        const int slide = tableSlide();
        m_nAnimY = static_cast<int>(Ease(ef / kTableSlideMs) * static_cast<float>(slide));
        if (ef >= kTableSlideMs) {
            // Replaces the eased value, which would turn back when the call comes later than 500
            // ms.
            m_nAnimY = slide;
            m_nState = kWonStep;
        }
        SetTableOrigin(kTableX, kTableY + m_nAnimY);
        break;
    }
    case kWonStep:
        m_nState = kWonList;
        break;
    case kWonList:
        // With go false the win list is built up and then held; 1 says it is complete. The
        // counting has to wait for the calls in kWonCount, which pass true.
        if (PayoutStep(false, 1.0f) == 1) {
            m_nState = kWonMessage;
        }
        break;
    case kWonMessage:
        std::snprintf(text, sizeof(text), "Well done.%c", kTextWait);
        dealer(text);
        m_nState = kWonWait;
        // A total of 99 gets the small fanfare, 100 to 359 the middle one, and 360 or more the
        // large one.
        PlaySound(m_nWinTotal < 100   ? kFanfareSmall
                  : m_nWinTotal < 360 ? kFanfareMiddle
                                      : kFanfareLarge);
        break;
    case kWonWait:
        if (IsDecidePressed()) {
            m_MsgWnd.Close();
            SetMedalBounce(true);
            m_nState = kWonCount;
        }
        break;
    case kWonCount:
        if (PayoutStep(true, 1.0f) == 2) {
            m_nStateTime = now;
            m_nState = kWonSlideBack;
        }
        break;
    case kWonSlideBack: {
        const int slide = tableSlide();
        const float left = 1.0f - ef / kTableSlideMs;
        // Mirrors the slide out, fast first and slow at the end: at 250 ms left is 0.5, so a
        // quarter of the way remains, 83 of 333. The distance is read before ClearBets runs below.
        m_nAnimY = static_cast<int>(left * left * static_cast<float>(slide));
        if (ef >= kTableSlideMs) {
            m_nAnimY = 0;
            ClearBets(false);
            SetMedalBounce(false);
            m_nState = kAskContinue;
        }
        PayoutStep(true, left);
        SetTableOrigin(kTableX, kTableY + m_nAnimY);
        break;
    }
    case kAskContinue:
        // With neither chips nor medals there is nothing to bet, so the question is skipped.
        if (!HasAnyBet() && GetMedals() == 0) {
            noMedals();
        } else {
            OpenMenu(2, kMenuX, kYesNoY);
            dealer("Continue?");
            m_nState = kContinueMenu;
        }
        break;
    case kContinueMenu: {
        const int line = chosen();
        if (line < 0) {
            break;
        }
        closeBoth();
        if (line == 0) {
            SetBettingMode(true);
            m_nState = kBetting;
        } else {
            // No leads to the main menu, not out of the game; only Quit there reaches the
            // farewell.
            m_nState = kOpenMain;
        }
        break;
    }
    case kEndMenu: {
        const int line = chosen();
        if (line < 0) {
            break;
        }
        closeBoth();
        if (line == 0) {
            // The chips on the table go back to the player, who leaves the
            // betting with them.
            ClearBets(true);
            m_nState = kOpenMain;
        } else {
            // The chips were left alone while the question was up, so betting resumes with the
            // same layout.
            SetBettingMode(true);
            m_nState = kBetting;
        }
        break;
    }
    case kNoMedals:
        // No menu is open to take the input, so the menu word is read directly, for pad and mouse
        // alike. Waiting for the window to be shown keeps the press that led here from closing it
        // unseen.
        if ((m_MsgWnd.GetWorkFlags() & kShownBits) != 0 &&
            (m_pGlobal->m_Pad.m_dwMenuWord & kDecideWord) != 0) {
            closeBoth();
            m_nState = kOpenMain;
        }
        break;
    default:
        break;
    }
    return 1;
}
