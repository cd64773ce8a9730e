// Poker's state machine: the main menu, the fee, the hold choice with its
// raise and fresh deal, the dealer's draw, the pick of five cards, the
// showdown and the medal transfers. Which message leads to which state is
// carried by the message records' flow and state bytes.
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/minigame/cpokergame.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

namespace {

// The state byte of a message record is copied straight into m_nNextState, so these numbers have
// to match the record data and cannot be changed on their own. No line below assigns kStateGiveUp,
// kStateTransfer or kStateEnd to m_nState; they are entered through such a byte.
enum : int16_t {
    kStateStart = 0,
    kStateRulesPage2 = 1,
    kStateScorePage2 = 2,
    kStateHold = 3,
    kStateDraw = 4,
    kStateSequence = 5,
    kStateShowdown = 6,
    kStateDeal = 7,
    kStateEnd = 8,
    kStatePick = 10,
    kStateToShowdown = 11,
    kStateGiveUp = 12,
    kStateMessage = 13,
    kStateReturn = 14,
    kStateMenu = 15,
    kStateTransfer = 16,
    kStateContinue = 17,
    kStateDealAgain = 18,
};

// Records of the text table.
enum : int {
    kRecRules = 2,
    kRecRulesPage2 = 3,
    kRecScore = 4,
    kRecScorePage2 = 5,
    kRecWelcome = 36,
    kRecRaised = 37,
    kRecUnraised = 38,
    kRecDealAgain = 39,
    kRecAskGiveUp = 40,
    kRecGoOn = 41,
    kRecPick = 42,
    // First of three consecutive records picked by arithmetic in UpdateShowdown: royal flush 43,
    // straight flush 44, four of a kind 45.
    kRecRoyal = 43,
    kRecHandWin = 46,
    kRecLoss = 47,
    kRecDrawNothing = 48,
    kRecDraw = 49,
    kRecTopLevel = 50,
    kRecNextDeal = 51,
    kRecQuit = 52,
    kRecFee = 53,
    kRecTakePrize = 54,
    kRecNoMedals = 55,
    kRecAskContinue = 56,
    kRecGaveUp = 57,
    kRecBias = 58,
    kRecMedals = 59,
    kRecFanfare = 133,
};

// Entries of record 59 besides the prizes by level.
constexpr int kFeeEntry = 0;
// Costs are added to the medal count when they are checked, so the code expects them to be
// negative: with 3 medals and an entry of -5 the sum is -2 and the player cannot pay. Entries 1 to
// 7 are the prizes by level.
constexpr int kRaiseEntry = 9;
constexpr int kDealAgainEntry = 10;

constexpr int kSoundAnswer = 1;
constexpr int kSoundCancel = 2;
constexpr int kSoundButton = 4;
constexpr int kSoundLoss = 16;
constexpr int kSoundDraw = 88;
constexpr int kSoundMedal = 512;

constexpr uint32_t kDecideBits = kMenuDecide | kMenuMouseDecide;
constexpr uint32_t kCancelBits = kMenuCancel | kMenuMouseCancel;

constexpr uint32_t kShowdownNamesMs = 1500;
// Shortest stay in the second and third showdown phases, so that one hasty press does not skip the
// result.
constexpr uint32_t kShowdownWaitMs = 500;
constexpr uint32_t kPickWaitMs = 500;

constexpr int kChoiceX = 195;
constexpr int kMenuY = 75;
constexpr int kAskY = 124;
constexpr int kContinueY = 82;

// The hold and pick prompts and the question to give up stand in the top
// middle of the table: right of the bet lamps, above the pile, clear of the
// MEDALS, PRIZE and NEXT plates and of the player's cards and pointers, and
// left of the dealer's cards until they slide over for the pick (then the
// box lies over the dealer's face-down cards, which show nothing). At 148
// and 22 columns the box would stand over the MEDALS plate.
constexpr int16_t kPromptX = 154;
constexpr int16_t kPromptY = 12;
constexpr int16_t kPromptColumns = 16;
// The answers to give up: in the hold, under the question between the
// shared cards and the pile, above the hold pointers; in the pick, where
// the player's row fills the bottom, in the table's free bottom right.
constexpr int kHoldAnswersX = 127;
constexpr int kHoldAnswersY = 80;
constexpr int kPickAnswersX = 372;
constexpr int kPickAnswersY = 186;

constexpr const char kHoldText[] = "#5C Please choose\nhold cards.";
constexpr const char kPickText[] = "#5CPlease pick\n5 cards to use.";

// States in which the player is choosing cards or is interrupted while doing so; Update dims the
// own cards that are not marked used in them.
bool DimState(int state)
{
    return state == kStateHold || state == kStatePick || state == kStateGiveUp ||
           state == kStateMessage || state == kStateTransfer || state == kStateDealAgain;
}

} // namespace

uint32_t CPokerGame::Now() const
{
    return m_pGlobal->m_Clock.m_dwTime;
}

void CPokerGame::PlaySound(int n, int restart) const
{
    ScriptSound::Current().SoundEffectPlay(n, restart, 0, 100, 0, 35, 0);
}

int CPokerGame::Medals() const
{
    return m_pGlobal->m_SaveData.m_Medals;
}

int16_t CPokerGame::ListEntry(int n, int k) const
{
    // Asks for enough bytes to cover entry k, then reads it low byte first. Entry 9 needs 20 bytes
    // and uses bytes 18 and 19; the bytes FB FF give -5 through the signed cast.
    const uint8_t* record = GetRecord(n, static_cast<uint32_t>(2 * (k + 1)));
    if (record == nullptr) {
        return 0;
    }
    return static_cast<int16_t>(record[2 * k] | (record[2 * k + 1] << 8));
}

// False covers two cases: no message was shown, or one was shown whose flow is -1 and which leaves
// the state alone. When the record does lead on, m_nState is already changed on return, so a
// caller that assigns it afterwards overrides the record.
bool CPokerGame::ShowRecord(int n)
{
    const std::optional<stMgMessage> m = ShowMessageRecord(n);
    if (!m) {
        DebugPrint("CPokerGame: message record %d left out\n", n);
        return false;
    }
    if (m->flow == -1) {
        return false;
    }
    m_nAck = m->flow;
    m_nNextState = m->state;
    m_nState = kStateMessage;
    return true;
}

void CPokerGame::ShowLeadingRecord(int n)
{
    if (ShowRecord(n)) {
        return;
    }
    DebugPrint("CPokerGame: message record %d names no next state; the round ends at the menu\n",
               n);
    // The reader is given time for the message only if the record has a text; otherwise nothing
    // would ever end the wait.
    EndRoundAtMenu(Text().Message(n).has_value());
}

// Both ways end in the kStateMenu case of EnterAfterMessage, which clears level, prize and payment
// and returns the cards. With a message on screen this happens after it is read, through
// kStateMessage; without one it is done at once.
void CPokerGame::EndRoundAtMenu(bool messageShown)
{
    if ((m_Hold.GetFlags() & CMiniGameMenu::kOpen) != 0) {
        m_Hold.Close();
    }
    if ((m_Pick.GetFlags() & CMiniGameMenu::kOpen) != 0) {
        m_Pick.Close();
    }
    m_Choice.Close();
    m_nReturnState = -1;
    if (messageShown) {
        m_nAck = 0;
        m_nNextState = kStateMenu;
        m_nState = kStateMessage;
    } else {
        m_nState = kStateMenu;
        EnterAfterMessage();
    }
}

namespace {

// Whether the raise button can be used: a raise can be taken back, and a
// new one needs the medals and a level of 5 or less.
bool CanRaise(const CPokerGame& game)
{
    // A raised win climbs two levels, so 5 is the last level from which both steps count: 5 + 2 =
    // 7, the top level.
    if (game.m_nLevel > 5) {
        return false;
    }
    return game.m_bRaised != 0 || game.Medals() + game.ListEntry(kRecMedals, kRaiseEntry) >= 0;
}

} // namespace

// Runs one step of the current state. Work that belongs to entering a state sits in
// EnterAfterSequence and EnterAfterMessage, so a state can behave differently depending on whether
// a sequence or a message led to it. The result is 0 in kStateEnd and 1 otherwise.
int CPokerGame::Update()
{
    // Comes before the switch because the kept flags change between steps, and the hold and draw
    // states hand these lists to StartSequence.
    BuildSequences();
    for (int i = 0; i < kSidePlaces; ++i) {
        m_aPlayer[i].m_bDim = 0;
    }
    if (DimState(m_nState)) {
        for (int i = 0; i < kOwnCards; ++i) {
            m_aPlayer[i].m_bDim = m_aPlayer[i].m_bUsed == 0 ? 1 : 0;
        }
    }
    const uint32_t word = m_pGlobal->m_Pad.m_dwMenuWord;
    const bool decide = (word & kDecideBits) != 0;
    const bool cancel = (word & kCancelBits) != 0;
    CMessageWindow& message = m_pGlobal->m_MainMessage;
    const uint32_t now = Now();

    switch (m_nState) {
    case kStateStart:
        ShowRecord(kRecWelcome);
        m_Choice.OpenChoice(CMiniGameSelect5::kBeginRulesScoreQuit, kChoiceX, kMenuY);
        // Set after ShowRecord on purpose of order: the menu takes input at once, even if the
        // welcome record names another state.
        m_nState = kStateMenu;
        break;
    case kStateRulesPage2:
        ShowLeadingRecord(kRecRulesPage2);
        break;
    case kStateScorePage2:
        ShowLeadingRecord(kRecScorePage2);
        break;
    case kStateHold: {
        // The disabled flags are worked out anew in each step, since a raise, its return or a
        // transfer changes what the player can afford.
        for (CMiniGameButton& button : m_Hold.m_aButton) {
            button.ClearFlags(CMiniGameButton::kDisabled);
        }
        if (!CanRaise(*this)) {
            m_Hold.m_aButton[2].SetFlags(CMiniGameButton::kDisabled);
        }
        // m_bChanged stays set from a fresh deal until Draw is chosen, which limits the player to
        // one fresh deal per hand.
        if (m_bChanged != 0 || Medals() + ListEntry(kRecMedals, kDealAgainEntry) < 0) {
            m_Hold.m_aButton[3].SetFlags(CMiniGameButton::kDisabled);
        }
        m_Hold.Input(word);
        if (decide) {
            const int button = m_Hold.GetDecided();
            if (button == 0) {
                m_Hold.Close();
                message.Close();
                // First half of the draw: the exchange list runs, EnterAfterSequence lets the
                // dealer choose its hold, and kStateDraw then starts the draw list.
                StartSequence(kStateDraw, m_anExchangeTime, m_anExchangeCode, m_nExchangeCount);
                PlaySound(kSoundButton, 1);
                m_bChanged = 0;
            } else if (button == 1) {
                for (int i = 0; i < kOwnCards; ++i) {
                    m_aPlayer[i].m_bUsed = 1;
                }
                PlaySound(kSoundButton, 1);
            } else if (button == 2) {
                m_bRaised = m_bRaised != 0 ? 0 : 1;
                PlaySound(kSoundButton, 1);
                m_nReturnState = kStateHold;
                // While raised, the bias is one step higher in the dealer's favour: a list value
                // of 2 becomes 3 and drops back to 2 when the raise is taken back. The payment is
                // the negative entry or its opposite, so UpdateTransfer takes the medals or
                // returns them, and the return state brings the player back to the hold.
                const int16_t bias = ListEntry(kRecBias, m_nLevel);
                const int16_t raise = ListEntry(kRecMedals, kRaiseEntry);
                if (m_bRaised != 0) {
                    m_nBias = static_cast<int16_t>(bias + 1);
                    m_nPayment = raise;
                    ShowRecord(kRecRaised);
                } else {
                    m_nBias = bias;
                    m_nPayment = -raise;
                    ShowRecord(kRecUnraised);
                }
            } else if (button == 3) {
                m_Choice.OpenChoice(CMiniGameSelect5::kYesNoOnYes, kChoiceX, kAskY);
                ShowMessage(-1, 65, 28, 1, "#5CDeal the cards again?", "");
                m_nState = kStateDealAgain;
            } else if (button >= 4 && button <= 6) {
                CBlackjackCard& card = m_aPlayer[button - 4];
                card.m_bUsed = card.m_bUsed != 0 ? 0 : 1;
                PlaySound(kSoundButton, 1);
            }
        } else if (cancel) {
            message.Close();
            PlaySound(kSoundCancel, 0);
            // Remembers which row to reopen if the player decides not to give up; kStatePick does
            // the same with its own state.
            m_nReturnState = kStateHold;
            ShowRecord(kRecAskGiveUp);
        }
        break;
    }
    case kStateDraw:
        // Lasts a single step. BuildSequences has just run again at the top of Update, so the draw
        // list already reflects the hold the dealer chose in EnterAfterSequence.
        StartSequence(kStatePick, m_anDrawTime, m_anDrawCode, m_nDrawCount);
        break;
    case kStateSequence:
        StepSequence();
        // kSeqEnded is 100, beyond the 99 entries, so it cannot be mistaken for an index. The next
        // state is assigned before EnterAfterSequence, which switches on it and may replace it.
        if (m_nSeqIndex == kSeqEnded) {
            m_nSeqIndex = 0;
            m_nState = m_nNextState;
            EnterAfterSequence();
        }
        break;
    case kStateShowdown:
        UpdateShowdown(decide, now);
        break;
    case kStateDeal:
        // A showdown left through its message record still has phase 2, and the next one has to
        // begin at 0.
        m_nPhase = 0;
        ResetCards();
        m_nAck = 0;
        StartRecordSequence(kStateHold, 128, 17, 129, 17);
        m_Choice.Close();
        message.Close();
        break;
    case kStateEnd:
        break;
    case kStatePick: {
        for (CMiniGameButton& button : m_Pick.m_aButton) {
            button.ClearFlags(CMiniGameButton::kDisabled);
        }
        m_Pick.m_nPrevCursor = m_Pick.m_nCursor;
        m_Pick.Input(word);
        const int button = m_Pick.GetDecided();
        if (decide && button >= 0 && button < kSidePlaces) {
            CBlackjackCard& card = m_aPlayer[button];
            card.m_bUsed = card.m_bUsed != 0 ? 0 : 1;
            PlaySound(kSoundButton, 1);
            // Counted after each toggle, so the fifth marked card ends the pick without a separate
            // confirmation, whether the player got there by adding or by removing one.
            int used = 0;
            for (const CBlackjackCard& place : m_aPlayer) {
                used += place.m_bUsed != 0 ? 1 : 0;
            }
            if (used == 5) {
                m_Pick.Close();
                message.Close();
                m_nState = kStateToShowdown;
                m_dwStateStart = now;
                m_dwSeqStart = now;
                // Marks the dealer's five before the showdown, where EvaluateHand and CompareHands
                // read the used flags.
                ChooseDealerFinal();
            }
        } else if (!decide && cancel) {
            message.Close();
            PlaySound(kSoundCancel, 0);
            m_nReturnState = kStatePick;
            ShowRecord(kRecAskGiveUp);
        }
        break;
    }
    case kStateToShowdown:
        // Leaves the finished pick on screen for half a second. The unsigned difference stays
        // right even when the clock wraps around.
        if (now - m_dwStateStart >= kPickWaitMs) {
            StartRecordSequence(kStateShowdown, 130, 16, 131, 15);
        }
        break;
    case kStateGiveUp: {
        const int answer = m_Choice.Input(word);
        if (answer == 0) {
            PlaySound(kSoundAnswer, 1);
            m_Choice.Close();
            message.Close();
            if ((m_Hold.GetFlags() & CMiniGameMenu::kOpen) != 0) {
                m_Hold.Close();
            }
            if ((m_Pick.GetFlags() & CMiniGameMenu::kOpen) != 0) {
                m_Pick.Close();
            }
            m_nLevel = 0;
            m_nPrize = 0;
            m_nPayment = 0;
            // The raise goes back to the player, so this has to be done before m_bRaised is
            // cleared: an entry of -5 adds 5 medals. The fee is not returned here.
            if (m_bRaised != 0) {
                AddMedals(-ListEntry(kRecMedals, kRaiseEntry));
            }
            m_nReturnState = kStateStart;
            m_bChanged = 0;
            m_bRaised = 0;
            ShowLeadingRecord(kRecGaveUp);
            m_nResult = 0;
        } else if (answer == 1) {
            PlaySound(kSoundAnswer, 1);
            m_Choice.Close();
            message.Close();
            // m_nReturnState still names the interrupted state, so a record leading to
            // kStateReturn reopens the right row.
            ShowLeadingRecord(kRecGoOn);
        }
        break;
    }
    case kStateMessage:
        if ((message.GetState() & kMsgEnd) != 0) {
            message.Close();
            // As with sequences, the state is assigned first and its entry work follows, which may
            // move on to yet another state.
            m_nState = m_nNextState;
            EnterAfterMessage();
        }
        break;
    case kStateMenu: {
        const int answer = m_Choice.Input(word);
        if (answer == 0) {
            m_Choice.Close();
            message.Close();
            // Having exactly the fee is enough: 5 medals and an entry of -5 give 0, which passes.
            if (Medals() + ListEntry(kRecMedals, kFeeEntry) < 0) {
                ShowLeadingRecord(kRecNoMedals);
            } else {
                m_nBias = ListEntry(kRecBias, 0);
                m_nPayment = ListEntry(kRecMedals, kFeeEntry);
                ShowLeadingRecord(kRecFee);
            }
        } else if (answer == 1) {
            m_Choice.Close();
            message.Close();
            ShowLeadingRecord(kRecRules);
        } else if (answer == 2) {
            m_Choice.Close();
            message.Close();
            ShowLeadingRecord(kRecScore);
        } else if (answer == 3) {
            m_Choice.Close();
            message.Close();
            ShowLeadingRecord(kRecQuit);
            m_nResult = 0;
        }
        break;
    }
    case kStateTransfer:
        UpdateTransfer(decide || cancel);
        break;
    case kStateContinue: {
        const int answer = m_Choice.Input(word);
        if (answer == 0) {
            // Read again for the level just reached, which also drops the extra step that a raise
            // had added.
            m_nBias = ListEntry(kRecBias, m_nLevel);
            m_Choice.Close();
            message.Close();
            ShowLeadingRecord(kRecNextDeal);
        } else if (answer == 1) {
            m_Choice.Close();
            message.Close();
            m_bChanged = 0;
            m_bRaised = 0;
            ShowLeadingRecord(kRecTakePrize);
        }
        break;
    }
    case kStateDealAgain: {
        const int answer = m_Choice.Input(word);
        if (answer == 0) {
            PlaySound(kSoundAnswer, 1);
            m_Choice.Close();
            message.Close();
            // Tells UpdateTransfer to collect the cards once the payment is done, and
            // EnterAfterSequence to deal at once instead of asking whether to continue.
            m_bChanged = 1;
            m_nPayment = ListEntry(kRecMedals, kDealAgainEntry);
            m_Hold.Close();
            message.Close();
            PlaySound(kSoundButton, 1);
            ShowLeadingRecord(kRecDealAgain);
        } else if (answer == 1) {
            PlaySound(kSoundAnswer, 1);
            m_Choice.Close();
            message.Close();
            // The hold row was not closed for the question, so going back needs no OpenHoldChoice.
            m_nState = kStateHold;
        }
        break;
    }
    default:
        break;
    }
    return m_nState == kStateEnd ? 0 : 1;
}

void CPokerGame::OpenHoldChoice()
{
    m_Hold.Open();
    ShowMessage(kPromptX, kPromptY, kPromptColumns, 2, kHoldText, "");
}

void CPokerGame::EnterAfterSequence()
{
    const uint32_t now = Now();
    switch (m_nState) {
    case kStateHold:
        OpenHoldChoice();
        break;
    case kStateDraw:
        // Returned cards are marked as in the deck first, so that the dealer's biased draws can
        // find them.
        ReturnCards();
        ChooseDealerHold();
        break;
    case kStateMenu:
        m_Choice.OpenChoice(CMiniGameSelect5::kBeginRulesScoreQuit, kChoiceX, kMenuY);
        break;
    case kStatePick:
        // Prepares for a record leading to kStateReturn, whose case in EnterAfterMessage opens the
        // pick row.
        m_nReturnState = kStatePick;
        ShowLeadingRecord(kRecPick);
        break;
    case kStateShowdown:
        // The ranks are stored once, because the later phases choose the sound and the message
        // from them.
        m_nPlayerRank = static_cast<int16_t>(std::max(EvaluateHand(m_aPlayer), 0));
        m_nDealerRank = static_cast<int16_t>(std::max(EvaluateHand(m_aDealer), 0));
        m_nCompare = static_cast<int16_t>(CompareHands(m_aPlayer, m_aDealer));
        m_dwStateStart = now;
        m_dwSeqStart = now;
        break;
    case kStateDeal:
        // After a sequence, kStateDeal is first a question: a finished round below the top level
        // asks whether to continue, and at the top level the game is won. After a paid fresh deal
        // neither branch applies, the state stays, and the next Update deals.
        if (m_nLevel < kTopLevel && m_bChanged == 0) {
            ShowRecord(kRecAskContinue);
            m_Choice.OpenChoice(CMiniGameSelect5::kYesNoOnYes, kChoiceX, kContinueY);
            m_nState = kStateContinue;
        } else if (m_nLevel >= kTopLevel) {
            m_bChanged = 0;
            m_bRaised = 0;
            ShowRecord(kRecTopLevel);
            m_nResult = 1;
        }
        break;
    default:
        break;
    }
}

void CPokerGame::EnterAfterMessage()
{
    switch (m_nState) {
    case kStateHold:
        StartRecordSequence(kStateHold, 128, 17, 129, 17);
        break;
    case kStateDraw: {
        // The exchange's commands, the first two at 100 and 1100 ms and the
        // rest on the steps after them.
        uint16_t times[kSeqEntries] = {};
        times[0] = 100;
        times[1] = 1100;
        // The count indexes an array of kSeqEntries (99) here, so BuildSequences has to keep
        // within that size.
        for (int i = 2; i < m_nExchangeCount; ++i) {
            times[i] = 1100;
        }
        StartSequence(kStateDraw, times, m_anExchangeCode, m_nExchangeCount);
        break;
    }
    case kStateSequence:
        StartShortSequence(kStateDeal);
        break;
    case kStateEnd:
        m_dwStateStart = Now();
        break;
    case kStateGiveUp:
        if (m_nReturnState == kStatePick) {
            m_Choice.OpenChoice(CMiniGameSelect5::kYesNoOnNo, kPickAnswersX, kPickAnswersY);
        } else {
            m_Choice.OpenChoice(CMiniGameSelect5::kYesNoOnNo, kHoldAnswersX, kHoldAnswersY);
        }
        ShowMessage(kPromptX, kPromptY, kPromptColumns, 1, "#5CGive up?", "");
        break;
    case kStateReturn:
        // kStateReturn is replaced at once by the remembered state, and -1 marks the memory as
        // spent. Returning to kStateStart needs no work here, since Update shows the welcome and
        // the menu.
        m_nState = m_nReturnState;
        m_nReturnState = -1;
        if (m_nState == kStateHold) {
            OpenHoldChoice();
        } else if (m_nState == kStatePick) {
            m_Pick.Open();
            ShowMessage(kPromptX, kPromptY, kPromptColumns, 2, kPickText, "");
        }
        break;
    case kStateMenu:
        // The menu is not opened yet: the cards go back first, and EnterAfterSequence opens the
        // choice when that sequence ends in kStateMenu.
        StartShortSequence(kStateMenu);
        m_nLevel = 0;
        m_nPrize = 0;
        m_nPayment = 0;
        m_bChanged = 0;
        m_bRaised = 0;
        break;
    default:
        break;
    }
}

// Phase 0 shows the hand names for 1500 ms, phase 1 plays the outcome and waits for a press, and
// phase 2 shows the message and waits for another. The clock restarts with each new phase, so t is
// measured from its beginning.
void CPokerGame::UpdateShowdown(bool decide, uint32_t now)
{
    const uint32_t t = now - m_dwStateStart;
    // Counted at the top, before the phase can change, so the press that ends phase 1 does not
    // also acknowledge the message.
    if (m_nPhase == 2 && decide) {
        ++m_nAck;
    }
    if (m_nPhase == 0) {
        if (t < kShowdownNamesMs) {
            return;
        }
        m_nPhase = 1;
        m_nAck = 0;
        m_dwStateStart = now;
        m_dwSeqStart = now;
        if (m_nCompare == 0) {
            PlaySound(ListEntry(kRecFanfare, m_nPlayerRank + 2), 1);
        } else if (m_nCompare == 1) {
            PlaySound(kSoundLoss, 0);
        } else {
            PlaySound(kSoundDraw, 0);
        }
    } else if (m_nPhase == 1) {
        // A press within the first 500 ms is dropped here, whereas in phase 2 m_nAck remembers an
        // early press and acts on it once the time is up.
        if (!decide || t <= kShowdownWaitMs) {
            return;
        }
        m_nPhase = 2;
        m_dwStateStart = now;
        m_dwSeqStart = now;
        int record = kRecLoss;
        if (m_nCompare == 0) {
            // Rank 9 gives record 43, rank 8 gives 44 and rank 7 gives 45; lower winning hands
            // share one record.
            record = m_nPlayerRank >= kRoyalFlush - 2 ? kRecRoyal + (kRoyalFlush - m_nPlayerRank)
                                                      : kRecHandWin;
        } else if (m_nCompare == 2) {
            record = m_nPlayerRank == 0 && m_nDealerRank == 0 ? kRecDrawNothing : kRecDraw;
        }
        ShowRecord(record);
    } else if (m_nAck > 0 && t > kShowdownWaitMs) {
        m_nPhase = 0;
        // A raised win counts twice. The prize is replaced at each step, not added up: from level
        // 2 a raised win leads to level 4 and the prize of entry 4 alone. A loss or a draw leaves
        // both as they are.
        const int wins = m_nCompare == 0 ? (m_bRaised != 0 ? 2 : 1) : 0;
        for (int i = 0; i < wins; ++i) {
            m_nLevel = std::min(m_nLevel + 1, kTopLevel);
            m_nPrize = ListEntry(kRecMedals, m_nLevel);
        }
        m_bRaised = 0;
        m_pGlobal->m_MainMessage.Close();
        StartShortSequence(kStateDeal);
    }
}

// Called once per step until the amount reaches 0, moving one medal at a time. With a payment of
// -12, a plain step leaves -11 and a hurried one takes the remaining 12 together.
void CPokerGame::UpdateTransfer(bool hurry)
{
    int next = 0;
    int32_t* amount = nullptr;
    if ((m_nPrize > 0 && m_nPayment == 0) || m_nPayment > 0) {
        // A return state of kStateHold means a raise is being given back, so the payment is moved
        // and the standing prize is left untouched; otherwise the prize is paid out.
        amount = m_nReturnState != kStateHold ? &m_nPrize : &m_nPayment;
        if (*amount > 0) {
            const int n = hurry ? *amount : 1;
            AddMedals(n);
            *amount -= n;
            PlaySound(kSoundMedal, 1);
        }
        next = m_nReturnState != kStateHold ? kStateMenu : kStateReturn;
    } else if (m_nPayment < 0) {
        amount = &m_nPayment;
        const int n = hurry ? -m_nPayment : 1;
        SubMedals(n);
        m_nPayment += n;
        PlaySound(kSoundMedal, 1);
        // A negative payment has three uses: a raise goes back to the hold, a fresh deal first
        // collects the cards, and the fee leads on to the first deal.
        next = m_nReturnState == kStateHold ? kStateReturn
               : m_bChanged != 0            ? kStateSequence
                                            : kStateDeal;
    } else {
        // Nothing to move: the transfer ends as a prize of 0 would.
        amount = &m_nPrize;
        next = m_nReturnState != kStateHold ? kStateMenu : kStateReturn;
    }
    // Until the amount is used up the state stays the same, and the next step works out the same
    // branch again.
    if (*amount != 0) {
        return;
    }
    switch (next) {
    case kStateSequence:
        StartShortSequence(kStateDeal);
        break;
    case kStateDeal:
        ShowLeadingRecord(kRecNextDeal);
        break;
    case kStateReturn:
        m_nState = m_nReturnState;
        // Cleared so that a later payment, such as the one for a fresh deal, is not taken for a
        // raise.
        m_nReturnState = 0;
        OpenHoldChoice();
        break;
    default:
        m_nLevel = 0;
        m_Choice.OpenChoice(CMiniGameSelect5::kBeginRulesScoreQuit, kChoiceX, kMenuY);
        m_nState = kStateMenu;
        break;
    }
}
