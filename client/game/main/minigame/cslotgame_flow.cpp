// The slot machine's play flow: input, the state machine from the start
// menu through stakes, spins, stops and payouts to the quit prompt, and the
// developer modes.
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/minigame/cslotgame.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

namespace {

// Latch buttons, in the order of CPadState::kButtonBits.
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kUp = 2;
constexpr int kDown = 3;
constexpr int kChangeScreen = 4; // raw bit 0x1
constexpr int kDecide = 5;       // raw bit 0x8
constexpr int kSearchKey = 6;    // raw bit 0x4
constexpr int kCancel = 7;       // raw bit 0x2
constexpr int kTurnLeft = 10;    // raw bit 0x10
constexpr int kTurnRight = 11;   // raw bit 0x20

// Values of m_nState. A normal round runs 3, 4, 5, 6, 7, 8 and back to 3. RunState handles one
// state per call, so a new state first acts on the next update.
enum State : int16_t {
    kStateMenu = 0,
    kStateExplanation = 1,
    kStateFirstMedal = 3,
    kStateStake = 4,
    kStateSpeedUp = 5,
    kStateStopping = 6,
    kStateSettling = 7,
    kStatePayout = 8,
    kStateQuitPrompt = 9,
    kStateNoMedals = 10,
};

// What ReadInput hands to RunState for one update. The meaning depends on the state: in a menu it
// is the chosen line plus one, elsewhere kFirst is decide and kSecond is cancel.
enum Input : int16_t { kNone = 0, kFirst = 1, kSecond = 2, kThird = 3 };

// Betting-screen buttons.
constexpr int16_t kButtonSpin = 1;
// The betting buttons share m_nCursor with the stop sub-steps, which therefore start at 3.
constexpr int16_t kButtonBet = 2;

// Stop sub-steps in m_nCursor.
constexpr int16_t kStopLeft = 3;
constexpr int16_t kWaitLeft = 4;
constexpr int16_t kStopMiddle = 5;
constexpr int16_t kWaitMiddle = 6;
constexpr int16_t kStopRight = 7;

// Any mode other than kDebugOff makes Update return before RunState, so play stands still until
// the mode is left.
enum DebugMode : int32_t { kDebugOff = 0, kDebugFallBack = 1, kDebugSearch = 2, kDebugPlace = 3 };
constexpr int32_t kDebugPlaceHidden = 4;

constexpr int kExplanationRecord = 0;
constexpr int kMaxBet = 3;
// Four updates take the panel from hidden to fully shown, or back.
constexpr float kInfoFade = 0.25f;
constexpr float kPhaseStep = 0.25f;
constexpr float kDebugTurn = 0.01f;
constexpr int16_t kTicksPerTen = 10;
// Three tens of ticks, so a result stands for 30 updates before the payout moves.
constexpr int16_t kPayoutWaitTens = 3;
constexpr uint16_t kMessageDone = 0x8000;
constexpr int kStartMenuX = 195;
constexpr int kStartMenuY = 82;
constexpr int kQuitMenuY = 102;
constexpr int32_t kColourNormal = 0;
constexpr int32_t kColourNotice = 5;
constexpr uint32_t kRevealMs = 20;

constexpr int kSoundStop = 1;
constexpr int kSoundReturn = 2;
constexpr int kSoundStake = 94;
constexpr int kSoundSpin = 95;
constexpr int kSoundMedal = 512;

constexpr const char* kNoMedalsText =
    "It seems you don't have any medals.\nPlease chage Dalen for medals at the exchange.";

void PlaySound(int id)
{
    ScriptSound::Current().SoundEffectPlay(id, 1, 0, 100, 0, 35, 0);
}

bool NewPress(const CPadState& pad, int button)
{
    return pad.m_abTrig[button] == CPadState::kPressed;
}

// Pressed or repeating.
bool Pressed(const CPadState& pad, int button)
{
    return pad.m_abTrig[button] != 0;
}

// Takes the wheel bit `bit` of the menu word when it is there.
bool TakeWheel(CPadState& pad, uint32_t bit)
{
    if ((pad.m_dwMenuWord & bit) == 0) {
        return false;
    }
    // Clearing the bit uses the wheel notch up, so later readers of the pad's menu word do not act
    // on it again.
    pad.m_dwMenuWord &= ~bit;
    return true;
}

int32_t Medals()
{
    return g_pGlobal->m_SaveData.m_Medals;
}

// A loss takes what there is; what the count cannot give is logged.
void TakeMedals(int n)
{
    // This only reports the shortfall; the full n still goes to SubMedals.
    if (n > Medals()) {
        DebugPrint("CSlotGame: a loss of %d medals with %d left; %d are not taken\n", n, Medals(),
                   n - Medals());
    }
    SubMedals(n);
}

} // namespace

// Runs one frame: input, scene, then either a developer mode or the play flow, and last the reels.
// Returning 0 ends the game and happens just for the third start menu line.
int CSlotGame::Update()
{
    // Input is read even in a developer mode, because the key combination that leaves the mode is
    // handled there.
    ReadInput(m_pGlobal->m_Pad);
    m_event.Step();
    if (m_nDebugMode != kDebugOff) {
        SearchCombinations();
        return 1;
    }
    // The panel goes 0 hidden, 1 fading in, 2 shown, 3 fading out. ReadInput starts a fade from 0
    // or 2, so a press during a fade cannot reverse it.
    if (m_nInfoState == 1) {
        m_fInfoAlpha += kInfoFade;
        if (m_fInfoAlpha >= 1.0f) {
            m_fInfoAlpha = 1.0f;
            m_nInfoState = 2;
        }
    } else if (m_nInfoState == 3) {
        m_fInfoAlpha -= kInfoFade;
        if (m_fInfoAlpha <= 0.0f) {
            m_fInfoAlpha = 0.0f;
            m_nInfoState = 0;
        }
    }
    // Handled ahead of RunState, which has no case for this choice; the windows must be closed
    // here because the game ends with this return.
    if (m_nState == kStateMenu && m_nInput == kThird) {
        m_msgWin.Close();
        m_menu.Close();
        return 0;
    }
    // The flow runs before the reels step, so a start or stop request already counts in the same
    // update, while AllReels sees the reels as the previous update left them.
    RunState();
    for (CSlotReel& reel : m_aReel) {
        reel.Step();
    }
    m_fPhase += kPhaseStep;
    return 1;
}

// Clears m_nInput and refills it by state, so one press acts for one update.
void CSlotGame::ReadInput(CPadState& pad)
{
    m_nInput = kNone;
    // A press of the panel button takes the whole update: any decide or cancel made with it is
    // dropped.
    if (NewPress(pad, kChangeScreen)) {
        if (m_nInfoState == 0) {
            m_nInfoState = 1;
        } else if (m_nInfoState == 2) {
            m_nInfoState = 3;
        }
        return;
    }
    // A copy of the menu word; TakeWheel changes the pad's word and not this one.
    const uint32_t word = pad.m_dwMenuWord;
    const bool decide = NewPress(pad, kDecide) || (word & kMenuMouseDecide) != 0;
    const bool cancel = NewPress(pad, kCancel) || (word & kMenuMouseCancel) != 0;
    switch (m_nState) {
    case kStateMenu: {
        if (m_menu.Input(word) < 0) {
            return;
        }
        const auto chosen = static_cast<int16_t>(m_menu.GetCursorIndex() + 1);
        // Refused before the menu closes. ShowExplanation would return without changing the state,
        // and the player would be left in the menu state with no menu open.
        if (chosen == kSecond && !Text().Message(kExplanationRecord)) {
            DebugPrint("CSlotGame: text/t_mgame._dt has no explanation (record %d); the menu "
                       "stays\n",
                       kExplanationRecord);
            return;
        }
        m_menu.Close();
        m_nInput = chosen;
        return;
    }
    case kStateExplanation:
        // No key is needed: RunState updates the message window on each step that carries kFirst,
        // and the window itself reports when it is done.
        m_nInput = kFirst;
        return;
    case kStateFirstMedal:
        // The panel button has to be held already, since the update of its own press returns
        // further up. Decide then starts the search, and the search key steps through the
        // placement modes.
        if (m_pGlobal->m_Debug.DeveloperKeys() && pad.m_abHeld[kChangeScreen] != 0 &&
            (NewPress(pad, kDecide) || NewPress(pad, kSearchKey))) {
            if (NewPress(pad, kDecide)) {
                m_anSearch[0] = m_anSearch[1] = m_anSearch[2] = 0;
                m_nDebugMode = kDebugSearch;
            } else {
                // Steps from off to placing, to placing with the bar hidden, and back to off. From
                // a running search it goes straight to off.
                m_nDebugMode = m_nDebugMode == kDebugOff     ? kDebugPlace
                               : m_nDebugMode == kDebugPlace ? kDebugPlaceHidden
                                                             : kDebugOff;
            }
            // Leaving here keeps the decide press from also staking a medal.
            return;
        }
        if (m_nDebugMode == kDebugPlace || m_nDebugMode == kDebugPlaceHidden) {
            ReadDeveloperKeys(pad);
        }
        if (decide) {
            m_nInput = kFirst;
        } else if (cancel) {
            m_nInput = kSecond;
        } else if (TakeWheel(pad, kMenuWheelForward)) {
            m_nInput = kThird;
        }
        return;
    case kStateStake: {
        bool moved = false;
        // At the full bet or with bonus spins left the cursor is locked. A bonus round begins with
        // it on Spin, so bonus spins are played with a bet of 1.
        if (m_nBet < kMaxBet && m_nBonusSpins == 0) {
            if (NewPress(pad, kRight) || TakeWheel(pad, kMenuWheelBack)) {
                // With two buttons, right and left both simply swap them.
                m_nCursor = m_nCursor == kButtonSpin ? kButtonBet : kButtonSpin;
                moved = true;
            } else if (NewPress(pad, kLeft) || TakeWheel(pad, kMenuWheelForward)) {
                m_nCursor = m_nCursor == kButtonBet ? kButtonSpin : kButtonBet;
                moved = true;
            }
        }
        // An update that moved the cursor ignores decide, so the press cannot hit the button just
        // reached.
        if (!moved) {
            m_nInput = decide ? kFirst : cancel ? kSecond : kNone;
        }
        return;
    }
    case kStateStopping:
    case kStatePayout:
        m_nInput = decide ? kFirst : kNone;
        return;
    case kStateQuitPrompt:
        // Once the first line is chosen, RunState closes the menu and sets m_nTens to 1; the
        // closed menu must not be read on the next update.
        if (m_nTens == 0) {
            const int chosen = m_menu.Input(word);
            m_nInput = static_cast<int16_t>(chosen >= 0 ? chosen + 1 : kNone);
        }
        return;
    case kStateNoMedals:
        m_nInput = (word & kMenuDecide) != 0 ? kFirst : kNone;
        return;
    default:
        return;
    }
}

// The pay-line bar's placement keys; directions and turns repeat.
void CSlotGame::ReadDeveloperKeys(const CPadState& pad)
{
    if (Pressed(pad, kUp)) {
        --m_nDebugY;
    }
    if (Pressed(pad, kDown)) {
        ++m_nDebugY;
    }
    if (Pressed(pad, kLeft)) {
        --m_nDebugX;
    }
    if (Pressed(pad, kRight)) {
        ++m_nDebugX;
    }
    if (Pressed(pad, kTurnLeft)) {
        m_fDebugAngle -= kDebugTurn;
    }
    if (Pressed(pad, kTurnRight)) {
        m_fDebugAngle += kDebugTurn;
    }
}

bool CSlotGame::AllReels(int16_t state) const
{
    for (const CSlotReel& reel : m_aReel) {
        if (!reel.IsState(state)) {
            return false;
        }
    }
    return true;
}

void CSlotGame::ShowExplanation()
{
    const std::optional<stMgMessage> record = Text().Message(kExplanationRecord);
    if (!record) {
        return;
    }
    m_msgWin.m_Style.SetColour(kColourNormal);
    m_msgWin.m_nDefaultX = CMessageWork::kFromScreen;
    if (CMessageWork* work = m_msgWin.GetWork(); work != nullptr) {
        work->m_nDefaultX = CMessageWork::kFromScreen;
    }
    m_msgWin.ShowMessage(nullptr, -1.0f, 170.0f, 100, 3, record->text, kRevealMs);
    m_nState = kStateExplanation;
}

// Carries out m_nInput for the current state. Stakes leave the medal count as they are placed, so
// the payout later adds or takes just the result.
void CSlotGame::RunState()
{
    switch (m_nState) {
    case kStateMenu:
        if (m_nInput == kFirst) {
            // Starting takes at least one medal. Without one, the notice is shown and leads back
            // to this menu.
            if (Medals() >= 1) {
                m_nState = kStateFirstMedal;
            } else {
                m_msgWin.m_Style.SetColour(kColourNotice);
                m_msgWin.ShowMessage(nullptr, 90.0f, 60.0f, -1, -1, kNoMedalsText, 0);
                m_nState = kStateNoMedals;
            }
        } else if (m_nInput == kSecond) {
            ShowExplanation();
        }
        return;
    case kStateExplanation:
        if (m_nInput == kFirst) {
            m_msgWin.Update();
            if ((m_msgWin.GetState() & kMessageDone) != 0) {
                m_msgWin.Close();
                // ReadInput closed the start menu when the line was chosen, so it has to be opened
                // again.
                OpenMenu(kMenuStart, kStartMenuX, kStartMenuY);
                m_nState = kStateMenu;
            }
        }
        return;
    case kStateFirstMedal:
        // With no medals left a decide does nothing here, but cancel still opens the quit prompt.
        if (m_nInput == kFirst && Medals() >= 1) {
            PlaySound(kSoundStake);
            SubMedals(1);
            m_nBet = 1;
            m_nState = kStateStake;
            m_nCursor = m_nBonusSpins >= 1 ? kButtonSpin : kButtonBet;
        } else if (m_nInput == kSecond) {
            m_msgWin.m_Style.SetColour(kColourNotice);
            m_msgWin.ShowMessage(nullptr, 146.0f, 30.0f, 22, 1, "    End?", 0);
            OpenMenu(kMenuQuit, kStartMenuX, kQuitMenuY);
            // In the quit prompt m_nTens is a flag: 0 waits for an answer, 1 means quitting was
            // confirmed.
            m_nTens = 0;
            m_nState = kStateQuitPrompt;
        }
        return;
    case kStateStake:
        if (m_nInput == kFirst) {
            // At the full bet decide spins wherever the cursor stands, which keeps m_nBet from
            // passing 3.
            if (m_nCursor == kButtonSpin || m_nBet == kMaxBet) {
                StartSpin();
                m_nState = kStateSpeedUp;
            } else if (m_nCursor == kButtonBet) {
                if (Medals() >= 1) {
                    PlaySound(kSoundStake);
                    SubMedals(1);
                    ++m_nBet;
                    if (m_nBet == kMaxBet) {
                        m_nCursor = kButtonSpin;
                    }
                } else {
                    // No medal is left to raise the bet, so the cursor moves to Spin and the next
                    // decide starts the reels.
                    m_nCursor = kButtonSpin;
                }
            }
        } else if (m_nInput == kSecond) {
            // Each cancel gives one medal back. From a bet of 2, the first leaves 1 and the second
            // returns to the first-medal state.
            PlaySound(kSoundReturn);
            AddMedals(1);
            --m_nBet;
            if (m_nBet <= 0) {
                m_nBet = 0;
                m_nState = kStateFirstMedal;
                m_nCursor = 0;
            }
        }
        return;
    case kStateSpeedUp:
        // Stop presses are not taken until the three reels are at full speed, which is also the
        // moment SetReelStrips(2) needs.
        if (AllReels(CSlotReel::kSpinning)) {
            m_nState = kStateStopping;
            m_nCursor = kStopLeft;
            SetReelStrips(2);
        }
        return;
    case kStateStopping:
        StopSubStep();
        return;
    case kStateSettling:
        if (AllReels(CSlotReel::kIdle)) {
            // Third stage advance of the spin; the first two come with the left and middle stop
            // presses.
            m_event.AdvanceStage();
            // Must come before AddTotal: it tests the bonus levels against the old total plus
            // m_nPayout, so adding first would count the payout twice. SetSpins likewise needs the
            // spin count it updates.
            EvaluateLines();
            m_nState = kStatePayout;
            m_nTens = 0;
            m_nTick = 0;
            // The cast loses nothing: five lines at 30 medals give at most 150, and five losses of
            // 15 give -75.
            m_event.AddTotal(static_cast<int16_t>(m_nPayout));
            m_event.SetSpins(m_nBonusSpins);
        }
        return;
    case kStatePayout:
        CountPayout();
        return;
    case kStateQuitPrompt:
        // Closing the prompt and opening the start menu are spread over two updates, with m_nTens
        // carrying the answer across.
        if (m_nTens != 0) {
            OpenMenu(kMenuStart, kStartMenuX, kStartMenuY);
            m_nState = kStateMenu;
        } else if (m_nInput == kFirst) {
            m_msgWin.Close();
            m_menu.Close();
            m_nTens = 1;
        } else if (m_nInput == kSecond) {
            m_msgWin.Close();
            m_menu.Close();
            m_nState = kStateFirstMedal;
        }
        return;
    case kStateNoMedals:
        if (m_nInput != kNone) {
            m_msgWin.Close();
            OpenMenu(kMenuStart, kStartMenuX, kStartMenuY);
            m_nState = kStateMenu;
        }
        return;
    default:
        return;
    }
}

// Prepares one spin. The stop targets are reset and the outcome is picked before any stop press
// can be taken, and the win mark of the last spin is cleared for EvaluateLines to set again.
void CSlotGame::StartSpin()
{
    PlaySound(kSoundSpin);
    for (CSlotReel& reel : m_aReel) {
        reel.Start();
    }
    ResetStopTargets();
    if (m_nBonusSpins >= 1) {
        m_nOutcome = PickOutcome(1);
        // In a bonus round the stake also counts against the running total that decides the bonus
        // level.
        m_event.AddTotal(static_cast<int16_t>(-m_nBet));
    } else {
        m_nOutcome = PickOutcome(0);
    }
    m_event.SetWin(0);
}

// Stops the reels from left to right, alternating between a sub-step that waits for a press and
// one that waits for the reel to rest. A press during a wait has no effect.
void CSlotGame::StopSubStep()
{
    const int16_t look = StopLook();
    switch (m_nCursor) {
    case kStopLeft:
        if (m_nInput == kFirst) {
            PlaySound(kSoundStop);
            m_aReel[0].RequestStop(m_nOutcome, m_anRowCode[0], look);
            m_event.AdvanceStage();
            m_nTick = 0;
            m_nCursor = kWaitLeft;
        }
        return;
    case kWaitLeft:
        if (m_aReel[0].IsState(CSlotReel::kIdle)) {
            // The window is copied and the targets are updated before the cursor moves on, so the
            // next stop press works with the reel that has just come to rest.
            CopyReelWindow(0);
            SetStopTargets();
            m_nCursor = kStopMiddle;
        }
        return;
    case kStopMiddle:
        if (m_nInput == kFirst) {
            PlaySound(kSoundStop);
            m_aReel[1].RequestStop(m_nOutcome, m_anRowCode[1], look);
            m_event.AdvanceStage();
            m_nCursor = kWaitMiddle;
        }
        return;
    case kWaitMiddle:
        if (m_aReel[1].IsState(CSlotReel::kIdle)) {
            CopyReelWindow(1);
            SetStopTargets();
            if (m_nBonusSpins == 0) {
                FindReaches();
            }
            m_nCursor = kStopRight;
        }
        return;
    case kStopRight:
        if (m_nInput == kFirst) {
            PlaySound(kSoundStop);
            m_aReel[2].RequestStop(m_nOutcome, m_anRowCode[2], look);
            m_aReel[2].SetAvoid(m_anReachSym[0], m_anReachSym[1], m_anReachRow[0], m_anReachRow[1]);
            // The right reel needs no wait sub-step: the settling state waits until the three
            // reels are idle.
            m_nCursor = 0;
            m_nState = kStateSettling;
            m_nTick = 0;
        }
        return;
    default:
        return;
    }
}

// Waits 30 ticks, then moves one medal on every even tick. A payout of 5 pays on calls 30, 32, 34,
// 36 and 38, and call 39 finds 0 left and ends the round.
void CSlotGame::CountPayout()
{
    if (++m_nTick >= kTicksPerTen) {
        m_nTick = 0;
        // Held at 3 so the wait stays over while m_nTick keeps cycling for the blinking and the
        // medal rhythm.
        if (m_nTens < kPayoutWaitTens) {
            ++m_nTens;
        }
    }
    if (m_nTens < kPayoutWaitTens) {
        return;
    }
    // Decide settles the whole remainder at once. A payout of 0 ends the round as soon as the wait
    // is over.
    if (m_nInput == kFirst || m_nPayout == 0) {
        if (m_nPayout > 0) {
            AddMedals(m_nPayout);
        } else if (m_nPayout < 0) {
            TakeMedals(-m_nPayout);
        }
        m_nPayout = 0;
        m_nBet = 0;
        for (int32_t& line : m_anLineResult) {
            line = 0;
        }
        m_nState = kStateFirstMedal;
        return;
    }
    if (m_nTick % 2 == 0) {
        PlaySound(kSoundMedal);
        // A loss counts up towards 0, taking one medal per step, just as a win counts down.
        if (m_nPayout < 0) {
            ++m_nPayout;
            TakeMedals(1);
        } else {
            --m_nPayout;
            AddMedals(1);
        }
    }
}

// Tries one combination per update, with the right reel turning fastest, and stops with the reels
// still on the first find. The placement modes leave at once.
void CSlotGame::SearchCombinations()
{
    if (m_nDebugMode == kDebugFallBack) {
        m_nDebugMode = kDebugOff;
        return;
    }
    if (m_nDebugMode != kDebugSearch) {
        return;
    }
    int32_t& c0 = m_anSearch[0];
    int32_t& c1 = m_anSearch[1];
    int32_t& c2 = m_anSearch[2];
    if (c0 >= CSlotReel::kStripLength) {
        m_nDebugMode = kDebugOff;
        c0 = c1 = c2 = 0;
        return;
    }
    if (c1 >= CSlotReel::kStripLength) {
        ++c0;
        c1 = 0;
    }
    if (c2 >= CSlotReel::kStripLength) {
        ++c1;
        c2 = 0;
    }
    for (int r = 0; r < kReelCount; ++r) {
        // A carry may have just raised a counter to the strip length, and the modulo keeps the
        // reel on the strip for that step.
        m_aReel[r].m_nPos = static_cast<int16_t>(m_anSearch[r] % CSlotReel::kStripLength);
    }
    int threes = 0;
    for (int l = 0; l < kSlotLineCount; ++l) {
        m_anLineResult[l] = EvaluateLine(l, 0);
        // Counts the patterns with three equal symbols. Pattern 0 and the two that accept any
        // symbol are left out.
        switch (m_anLineResult[l]) {
        case 1:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            ++threes;
            break;
        default:
            break;
        }
    }
    if (threes >= 2) {
        m_nDebugMode = kDebugOff;
    }
    ++c2;
}
