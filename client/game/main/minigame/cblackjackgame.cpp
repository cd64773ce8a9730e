// Blackjack's rules: the shoe and its biased deal, hand values, the
// judgement of a hand, the state machine of a challenge of five hands and
// its medal accounting.
#include "game/main/minigame/cblackjackgame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

enum : int16_t {
    kStateStart = 0,
    kStateExplain = 1,
    kStatePlayer = 4,
    kStatePlayerSeq = 5,
    kStateDealer = 6,
    kStateDealerSeq = 7,
    kStateOutcome = 8,
    kStateClear = 9,
    kStateMessage = 10,
    kStateGiveUp = 11,
    kStateEnd = 12,
    kStateMenu = 13,
    kStateCount = 14,
    kStateGoOn = 15,
};

enum : int {
    kRecExplain = 6,
    kRecExplain2 = 7,
    kRecStand2 = 175,
    kRecStandMore = 176,
    kRecStandSeven = 177,
    kRecWelcome = 178,
    kRecGiveUp = 179,
    kRecOutcome = 180,
    kRecFiveWins = 191,
    kRecNextHand = 193,
    kRecLastHand = 194,
    kRecGaveUp = 195,
    kRecGoOn = 196,
    kRecFee = 197,
    kRecTakePrize = 198,
    kRecWon = 199,
    kRecQuit = 200,
    kRecNoMedals = 201,
    kRecBias = 203,
    kRecMedals = 204,
    kRecDealTimes = 274,
    kRecDealCodes = 275,
};

constexpr int kMarkWon = 0;
constexpr int kMarkLost = 4;
constexpr int kMarkOpen = 11;
constexpr int kLastHandIndex = 6;

constexpr uint32_t kDecideBits = kMenuDecide | kMenuMouseDecide;
constexpr uint32_t kCancelBits = kMenuCancel | kMenuMouseCancel;

constexpr int kChoiceX = 195;
constexpr int kChoiceY = 82;
constexpr int kAskY = 124;

constexpr int kSoundAnswer = 1;
constexpr int kSoundCancel = 2;
constexpr int kSoundMedal = 512;
constexpr int kOutcomeSounds[11] = {87, 86, 16, 87, 16, 88, 16, 87, 88, 88, 88};

constexpr uint32_t kOutcomeWaitMs = 600;
// Nested frames a message may take to be read and closed before the wait
// gives up.
constexpr int kWaitFrameLimit = 1800;

} // namespace

bool CBlackjackGame::IsWin(int outcome)
{
    return outcome == kHigher || outcome == kBlackjack || outcome == kSevenCards ||
           outcome == kDealerBust;
}

bool CBlackjackGame::IsLoss(int outcome)
{
    return outcome == kDealerBlackjack || outcome == kDealerHigher || outcome == kPlayerBust;
}

uint32_t CBlackjackGame::Now() const
{
    return m_pGlobal->m_Clock.m_dwTime;
}

void CBlackjackGame::PlaySound(int n, int restart) const
{
    ScriptSound::Current().SoundEffectPlay(n, restart, 0, 100, 0, 35, 0);
}

int16_t CBlackjackGame::ListEntry(int n, int k) const
{
    const uint8_t* record = GetRecord(n, static_cast<uint32_t>(2 * (k + 1)));
    if (record == nullptr) {
        return 0;
    }
    return static_cast<int16_t>(record[2 * k] | (record[2 * k + 1] << 8));
}

void CBlackjackGame::Shuffle()
{
    for (int i = 0; i < CBlackjackTable::kShoe; ++i) {
        const int j = CYr6Calc::RandN(CBlackjackTable::kShoe);
        std::swap(m_table.m_shoe[i].m_nCode, m_table.m_shoe[j].m_nCode);
    }
}

int CBlackjackGame::HandValue(const CBlackjackHand& hand) const
{
    if (m_nState == kStateStart || m_nState == kStateClear) {
        return 0;
    }
    int sum = 0;
    bool ace = false;
    for (const CBlackjackCard& card : hand.m_card) {
        if (card.m_bShown == 0 || card.m_bFaceDown != 0 || card.m_nCode < 1 ||
            card.m_nCode > CBlackjackTable::kShoe) {
            continue;
        }
        const int rank = CBlackjackCard::Rank(card.m_nCode);
        ace = ace || rank == 1;
        sum += std::min(rank, 10);
    }
    return ace && sum <= 11 ? sum + 10 : sum;
}

void CBlackjackGame::DealerDraw(int who)
{
    CBlackjackTable& t = m_table;
    if (t.m_nShoePos >= CBlackjackTable::kShoe || t.m_nShoePos < 0) {
        return;
    }
    CBlackjackHand& hand = t.m_hand[who];
    const bool biased = (who == 0 && t.m_nBias < 0) || (who == 1 && t.m_nBias > 0);
    // A skip never passes the shoe's last card.
    const auto skip = [&t]() {
        if (t.m_nShoePos >= CBlackjackTable::kShoe - 1) {
            return false;
        }
        ++t.m_nShoePos;
        return true;
    };
    const auto skipLow = [&](int b) {
        for (int i = b; i > 0; i -= 2) {
            const int rank = CBlackjackCard::Rank(t.m_shoe[t.m_nShoePos].m_nCode);
            if (rank >= 2 && rank <= 9 && CrtRand() % 10 < i) {
                skip();
            }
        }
    };
    if (biased) {
        const int b = std::abs(t.m_nBias);
        if (hand.m_nCount == 0) {
            skipLow(b);
        } else if (hand.m_nCount < CBlackjackHand::kPlaces) {
            const int before = HandValue(hand);
            if (hand.m_nCount == 1) {
                skipLow(b);
            }
            CBlackjackCard& temp = hand.m_card[hand.m_nCount];
            temp.m_bShown = 1;
            temp.m_bFaceDown = 0;
            int chance = 11 * b + 11;
            const int limit = before == 15 ? 18 : before == 16 ? 17 : 19;
            for (;;) {
                temp.m_nCode = t.m_shoe[t.m_nShoePos].m_nCode;
                const int v = HandValue(hand);
                bool skipIt = false;
                if (hand.m_nCount == 1) {
                    skipIt = v >= 17 && v <= 19 && CrtRand() % 100 < chance;
                } else if (v >= 23) {
                    skipIt = CrtRand() % 100 < chance;
                }
                if (!skipIt && hand.m_nCount > 1 && v >= 17 && v <= limit) {
                    skipIt = CrtRand() % 100 < chance;
                }
                if (!skipIt || !skip()) {
                    break;
                }
                chance -= hand.m_nCount == 1 ? 20 : 5;
            }
            temp.m_bShown = 0;
            temp.m_bFaceDown = 1;
            temp.m_nCode = -1;
        }
    }
    CBlackjackCard& taken = t.m_shoe[t.m_nShoePos];
    taken.m_bShown = 0;
    hand.AddCard(taken.m_nCode);
    ++t.m_nShoePos;
    if (t.m_nShoePos >= CBlackjackTable::kShoe) {
        t.m_nShoePos = 0;
    }
}

int CBlackjackGame::Judge() const
{
    const CBlackjackHand& player = m_table.m_hand[0];
    const CBlackjackHand& dealer = m_table.m_hand[1];
    const int p = HandValue(player);
    const int d = HandValue(dealer);
    const int np = player.m_nCount;
    const int nd = dealer.m_nCount;
    if (p > 21) {
        return d <= 21 ? kPlayerBust : kBothBust;
    }
    if (np == CBlackjackHand::kPlaces) {
        return nd == CBlackjackHand::kPlaces ? kBothSeven : kSevenCards;
    }
    if (p == 21 && np == 2) {
        return d == 21 && nd == 2 ? kBothBlackjack : kBlackjack;
    }
    if (d == 21 && nd == 2) {
        return kDealerBlackjack;
    }
    if (p == d) {
        return kEqual;
    }
    if (p > d) {
        return kHigher;
    }
    return d > 21 ? kDealerBust : kDealerHigher;
}

bool CBlackjackGame::ShowRecord(int n)
{
    WaitMessage();
    const std::optional<stMgMessage> m = Text().Message(n);
    if (!m) {
        DebugPrint("CBlackjackGame: message record %d left out\n", n);
        return false;
    }
    const bool leads = m->flow != -1;
    if (leads) {
        m_nNextState = m->state;
        m_nState = kStateMessage;
    }
    ShowMessage(m->x, m->y, m->width, m->height, m->text, m->speaker);
    return leads;
}

void CBlackjackGame::ClearChallenge()
{
    std::fill(std::begin(m_anResult), std::end(m_anResult), kMarkOpen);
    m_nHand = 0;
    m_nWins = 0;
    m_nLosses = 0;
    m_nPrize = 0;
    m_nPending = 0;
}

void CBlackjackGame::ShowLeadingRecord(int n)
{
    if (ShowRecord(n)) {
        return;
    }
    DebugPrint("CBlackjackGame: message record %d names no next state; the challenge ends at "
               "the menu\n",
               n);
    m_row.Close();
    m_choice.Close();
    ClearChallenge();
    m_nOutcome = kNoOutcome;
    m_table.ResetTable();
    m_nNextState = kStateMenu;
    if (Text().Message(n)) {
        m_nState = kStateMessage;
    } else {
        m_nState = kStateMenu;
        EnterState();
    }
}

void CBlackjackGame::WaitMessage()
{
    CMessageWindow& window = m_pGlobal->m_MainMessage;
    if (m_nOutcome != kNoOutcome || window.m_ == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    bool closing = (window.m_->m_wFlags & kWorkOpen) != 0;
    if (closing) {
        window.Close();
    }
    for (int frame = 0;; ++frame) {
        if (window.m_ == nullptr) {
            return;
        }
        if (!closing && (window.m_->m_wFlags & kWorkOpen) != 0) {
            window.Close();
            closing = true;
        } else if (closing && (window.m_->m_wFlags & kWorkClosing) == 0) {
            return;
        }
        if (frame >= kWaitFrameLimit || g.m_Window.m_quit != 0) {
            DebugPrint("CBlackjackGame::WaitMessage: the message did not close, going on\n");
            return;
        }
        Step();
        Draw();
        g.SubmitDrawList(0);
        g.m_Clock.Step(0);
        g.m_Clock.Advance();
        g.m_Bgm.Update();
        g.m_PreLoader.Update(nullptr);
        g.m_CCC.Step(-1, 1);
        g.m_EffectMngr.AsyncRead(0);
        g.m_Pad.Latch(g.m_Input, &g.m_dwPadWord);
        g.m_Fade.Update(g.m_Clock.m_fStep);
        g.m_Capture.UpdateFade(g.m_Clock.m_fStep);
        g.m_Debug.KeyCheats();
        g.CloseDrawList(0);
        g.RunDeferredRequests();
        g.UpdateWindowList();
        g.m_Window.EndFrame();
        g.m_Window.BeginFrame();
        g.OpenDrawList(0);
    }
}

void CBlackjackGame::ClearSequence()
{
    std::fill(std::begin(m_table.m_anSeqTime), std::end(m_table.m_anSeqTime), int16_t{0});
    std::fill(std::begin(m_table.m_anSeqCode), std::end(m_table.m_anSeqCode), int16_t{0});
    m_bDealSoundDone = 0;
    m_bFlipSoundDone = 0;
}

void CBlackjackGame::ShowStandRecord()
{
    const int count = m_table.m_hand[0].m_nCount;
    ShowLeadingRecord(count == 2 ? kRecStand2 : count <= 6 ? kRecStandMore : kRecStandSeven);
}

void CBlackjackGame::StartDealerTurn()
{
    CBlackjackHand& dealer = m_table.m_hand[1];
    m_nState = kStateDealerSeq;
    // A full hand cannot change its value: the dealer stands.
    if (HandValue(dealer) < 17 && dealer.m_nCount < CBlackjackHand::kPlaces) {
        const int16_t times[] = {
            100, static_cast<int16_t>(1100 + 20 * std::min(dealer.m_nCount - 2, 0))};
        const int16_t codes[] = {2, CBlackjackTable::kSeqEnd};
        m_table.SetSequence(times, codes, 2);
    } else {
        m_bDealerDone = 1;
        const int16_t times[] = {100, 500};
        const int16_t codes[] = {8, CBlackjackTable::kSeqEnd};
        m_table.SetSequence(times, codes, 2);
        m_nDealerLabelTime = Now();
        m_bDealerLabel = 0;
    }
}

int CBlackjackGame::Update()
{
    const uint32_t word = m_pGlobal->m_Pad.m_dwMenuWord;
    const bool decide = (word & kDecideBits) != 0;
    const bool cancel = (word & kCancelBits) != 0;
    CMessageWindow& message = m_pGlobal->m_MainMessage;
    CBlackjackHand& player = m_table.m_hand[0];
    const uint32_t now = Now();

    switch (m_nState) {
    case kStateStart:
        ShowRecord(kRecWelcome);
        m_choice.OpenChoice(CMiniGameSelect5::kBeginExplanationQuit, kChoiceX, kChoiceY);
        m_nState = kStateMenu;
        break;
    case kStateExplain:
        ShowLeadingRecord(kRecExplain2);
        break;
    case kStatePlayer:
        if (m_row.Input(word)) {
            if (m_row.GetDecided() == 0) {
                m_row.Close();
                m_nState = kStatePlayerSeq;
                const int16_t times[] = {
                    100, static_cast<int16_t>(1100 + 20 * std::min(player.m_nCount - 2, 0))};
                const int16_t codes[] = {1, CBlackjackTable::kSeqEnd};
                m_table.SetSequence(times, codes, 2);
                PlaySound(kSoundAnswer, 1);
            } else if (m_row.GetDecided() == 1) {
                m_row.Close();
                ShowStandRecord();
                PlaySound(kSoundAnswer, 1);
            }
        } else if (cancel) {
            m_row.Close();
            message.Close();
            PlaySound(kSoundCancel, 0);
            ShowLeadingRecord(kRecGiveUp);
        }
        break;
    case kStatePlayerSeq:
        m_table.StepSequence();
        if (m_table.m_nSeqIndex == CBlackjackTable::kSeqEnded) {
            m_table.m_nSeqIndex = 0;
            if (player.m_card[0].m_bShown != 0 && player.m_card[0].m_bFaceDown != 0) {
                const int16_t times[] = {100, 1100};
                const int16_t codes[] = {6, CBlackjackTable::kSeqEnd};
                m_table.SetSequence(times, codes, 2);
                SetCamMode(0);
                m_nPlayerLabelTime = now;
                m_bPlayerLabel = 1;
            } else if (HandValue(player) < 21 && player.m_nCount < CBlackjackHand::kPlaces) {
                m_nState = kStatePlayer;
                m_row.Open();
            } else {
                ShowStandRecord();
            }
        }
        break;
    case kStateDealer:
        StartDealerTurn();
        break;
    case kStateDealerSeq:
        m_table.StepSequence();
        if (m_table.m_nSeqIndex != CBlackjackTable::kSeqEnded) {
            break;
        }
        m_table.m_nSeqIndex = 0;
        if (m_bDealerDone == 0) {
            if (HandValue(m_table.m_hand[1]) < 21) {
                m_nState = kStateDealer;
            } else {
                m_bDealerDone = 1;
                const int16_t times[] = {100, 500};
                const int16_t codes[] = {8, CBlackjackTable::kSeqEnd};
                m_table.SetSequence(times, codes, 2);
                m_nDealerLabelTime = now;
                m_bDealerLabel = 0;
            }
            break;
        }
        m_bDealerDone = 0;
        m_nState = kStateOutcome;
        m_nOutcome = static_cast<int16_t>(Judge());
        PlaySound(kOutcomeSounds[m_nOutcome], 1);
        {
            // The fifth hand is the last mark.
            const int mark = std::min(m_nHand, kHands - 1);
            if (IsWin(m_nOutcome)) {
                m_anResult[mark] = kMarkWon;
                ++m_nWins;
                m_table.m_nBias = ListEntry(kRecBias, m_nWins);
            } else if (IsLoss(m_nOutcome)) {
                m_anResult[mark] = kMarkLost;
                ++m_nLosses;
            }
            m_nStartTime = now;
            if (m_anResult[mark] == kMarkWon) {
                m_nPrize = ListEntry(kRecMedals, m_nWins);
            } else if (m_anResult[mark] == kMarkLost) {
                std::fill(std::begin(m_anResult), std::end(m_anResult), kMarkOpen);
                m_nPrize = 0;
                m_nPending = 0;
            }
        }
        break;
    case kStateOutcome:
        if (decide && now - m_nStartTime > kOutcomeWaitMs) {
            ShowLeadingRecord(kRecOutcome + m_nOutcome);
        }
        break;
    case kStateClear: {
        m_table.StepSequence();
        if (m_table.m_nSeqIndex != CBlackjackTable::kSeqEnded) {
            break;
        }
        bool shown = false;
        for (const CBlackjackHand& hand : m_table.m_hand) {
            for (const CBlackjackCard& card : hand.m_card) {
                shown = shown || card.m_bShown != 0;
            }
        }
        if (shown) {
            break;
        }
        const int mark = m_anResult[std::min(m_nHand, kHands - 1)];
        if (mark == kMarkWon || mark == kMarkLost) {
            m_nHand = std::min(m_nHand + 1, kHands);
        }
        if (IsLoss(m_nOutcome) || m_nOutcome == kNoOutcome) {
            ClearChallenge();
            m_choice.OpenChoice(CMiniGameSelect5::kBeginExplanationQuit, kChoiceX, kChoiceY);
            m_nState = kStateMenu;
        } else if (IsWin(m_nOutcome)) {
            if (m_nWins < kHands) {
                ShowRecord(kRecWon);
                m_choice.OpenChoice(CMiniGameSelect5::kYesNoOnYes, kChoiceX, kChoiceY);
                m_nState = kStateGoOn;
            } else {
                ShowLeadingRecord(kRecFiveWins);
            }
        } else {
            ShowLeadingRecord(m_nHand == kLastHandIndex ? kRecLastHand : kRecNextHand);
        }
        m_nOutcome = kNoOutcome;
        m_table.m_nSeqIndex = 0;
        m_table.ResetTable();
        break;
    }
    case kStateMessage:
        if ((message.GetState() & kMsgEnd) != 0) {
            message.Close();
            m_nState = m_nNextState;
            WaitMessage();
            EnterState();
        }
        break;
    case kStateGiveUp: {
        const int answer = m_choice.Input(word);
        if (answer == 0) {
            PlaySound(kSoundAnswer, 1);
            m_choice.Close();
            m_nOutcome = kNoOutcome;
            ShowLeadingRecord(kRecGaveUp);
        } else if (answer == 1 || answer == CYr6Menu::kCancel) {
            PlaySound(kSoundAnswer, 1);
            m_choice.Close();
            message.Close();
            ShowLeadingRecord(kRecGoOn);
        }
        break;
    }
    case kStateEnd:
        break;
    case kStateMenu: {
        const int answer = m_choice.Input(word);
        if (answer == 0) {
            m_choice.Close();
            message.Close();
            const int fee = ListEntry(kRecMedals, 0);
            if (fee + m_pGlobal->m_SaveData.m_Medals < 0) {
                ShowLeadingRecord(kRecNoMedals);
            } else {
                m_table.m_nBias = -4;
                m_nPending = fee;
                ShowLeadingRecord(kRecFee);
            }
        } else if (answer == 1) {
            m_choice.Close();
            message.Close();
            ShowLeadingRecord(kRecExplain);
        } else if (answer == 2) {
            m_choice.Close();
            message.Close();
            ShowLeadingRecord(kRecQuit);
            m_nResult = 0;
        }
        break;
    }
    case kStateCount:
        UpdateCounting(decide || cancel);
        break;
    case kStateGoOn: {
        const int answer = m_choice.Input(word);
        if (answer == 0) {
            ++m_table.m_nBias;
            m_choice.Close();
            message.Close();
            ShowLeadingRecord(m_nHand == kLastHandIndex ? kRecLastHand : kRecNextHand);
        } else if (answer == 1) {
            m_choice.Close();
            message.Close();
            ShowLeadingRecord(kRecTakePrize);
        }
        break;
    }
    default:
        break;
    }
    return m_nState == kStateEnd ? 0 : 1;
}

void CBlackjackGame::UpdateCounting(bool hurry)
{
    if (m_nPrize > 0) {
        const int n = hurry ? m_nPrize : 1;
        AddMedals(n);
        m_nPrize -= n;
        PlaySound(kSoundMedal, 1);
        m_nNextState = kStateMenu;
        return;
    }
    if (m_nPending < 0) {
        const int n = hurry ? -m_nPending : 1;
        SubMedals(n);
        m_nPending += n;
        PlaySound(kSoundMedal, 1);
        m_nNextState = kStatePlayerSeq;
        return;
    }
    if (m_nNextState == kStatePlayerSeq) {
        ShowLeadingRecord(kRecNextHand);
        return;
    }
    m_choice.OpenChoice(CMiniGameSelect5::kBeginExplanationQuit, kChoiceX, kChoiceY);
    std::fill(std::begin(m_anResult), std::end(m_anResult), kMarkOpen);
    m_nHand = 0;
    m_nWins = 0;
    m_nLosses = 0;
    m_nState = kStateMenu;
}

void CBlackjackGame::EnterState()
{
    const uint32_t now = Now();
    switch (m_nState) {
    case kStatePlayer:
        m_row.Open();
        break;
    case kStatePlayerSeq: {
        m_table.m_nSeqStart = now;
        ClearSequence();
        int16_t times[6];
        int16_t codes[6];
        for (int i = 0; i < 6; ++i) {
            times[i] = ListEntry(kRecDealTimes, i);
            codes[i] = ListEntry(kRecDealCodes, i);
        }
        if (GetRecord(kRecDealCodes, 12) == nullptr) {
            DebugPrint("CBlackjackGame: no first deal (records 274, 275), the hand ends at once\n");
            codes[0] = CBlackjackTable::kSeqEnd;
        }
        m_table.SetSequence(times, codes, 6);
        m_choice.Close();
        m_pGlobal->m_MainMessage.Close();
        m_nStartTime = now;
        SetCamMode(0);
        break;
    }
    case kStateDealerSeq: {
        const int16_t times[] = {100, 1100};
        const int16_t codes[] = {7, CBlackjackTable::kSeqEnd};
        m_table.SetSequence(times, codes, 2);
        m_nStartTime = now;
        SetCamMode(1);
        m_nPlayerLabelTime = now;
        m_nDealerLabelTime = now;
        m_bPlayerLabel = 0;
        m_bDealerLabel = 1;
        break;
    }
    case kStateClear: {
        ClearSequence();
        m_bFlipSoundDone = 1;
        int16_t times[9];
        int16_t codes[9];
        for (int i = 0; i < 8; ++i) {
            times[i] = static_cast<int16_t>(100 * i);
            codes[i] = 5;
        }
        times[8] = 800;
        codes[8] = CBlackjackTable::kSeqEnd;
        m_table.SetSequence(times, codes, 9);
        m_nStartTime = now;
        break;
    }
    case kStateGiveUp:
        m_choice.OpenChoice(CMiniGameSelect5::kYesNoOnNo, kChoiceX, kAskY);
        ShowMessage(148, 65, 22, 1, "#5CGive up?", "");
        break;
    case kStateEnd:
        m_nStartTime = now;
        break;
    case kStateMenu:
        m_choice.OpenChoice(CMiniGameSelect5::kBeginExplanationQuit, kChoiceX, kChoiceY);
        break;
    default:
        break;
    }
}

// --- The object -------------------------------------------------------------

void CBlackjackGame::Init(intptr_t)
{
    Bind();
    m_table.m_pGame = this;
    for (CBlackjackHand& hand : m_table.m_hand) {
        hand.m_pGame = this;
    }
    for (CMiniGameSprite& sprite : m_table.m_aCardSprite) {
        sprite.m_pGame = this;
    }
    for (CMiniGameSprite& sprite : m_aSprite) {
        sprite.m_pGame = this;
    }
    std::fill(std::begin(m_anTex), std::end(m_anTex), -1);
    m_nResult = 0;
    Reset();
}

void CBlackjackGame::Reset()
{
    m_nCamX = m_nCamFromX = 158;
    m_nCamY = m_nCamFromY = 16;
    m_nCamMode = 2;
    m_nCamStart = Now();
    m_bPlayerLabel = 0;
    m_bDealerLabel = 0;
    m_nPlayerLabelTime = Now() - 512;
    m_nDealerLabelTime = Now() - 512;
    m_bDealSoundDone = 0;
    m_bFlipSoundDone = 0;
    m_nHand = 0;
    m_nWins = 0;
    m_nLosses = 0;
    std::fill(std::begin(m_anResult), std::end(m_anResult), -1);
    m_nState = 0;
    m_nNextState = 0;
    m_nOutcome = kNoOutcome;
    LoadText();
    LoadTextures();
    m_table.ResetTable();
    m_row.Setup(this);
    m_nStartTime = Now();
}

void CBlackjackGame::LoadTextures()
{
    static const char* const kNames[kTextures] = {"m02_0001", "m02_0002", "m02_0003",
                                                  "m02_0004", "m10_0002", "m00_0000"};
    for (int i = 0; i < kTextures; ++i) {
        char path[64];
        std::snprintf(path, sizeof(path), "minigame/%s.itp", kNames[i]);
        DebugPrint("%s\n", path);
        if (m_anTex[i] >= 0) {
            m_pTexMgr->Release(m_anTex[i], 0);
        }
        m_anTex[i] = m_pTexMgr->Load(m_pWindow->MakeDataPath(path), 0, 0, 0, 0, 0);
    }
    m_aSprite[0].SetSpriteFromRecord(273);
    for (int i = 1; i < kSprites; ++i) {
        m_aSprite[i].SetSpriteFromRecord(204 + i);
    }
}

void CBlackjackGame::Step()
{
    UpdateCamera();
    m_row.Update(m_pGlobal->m_Clock.m_fStep);
    if (m_choice.m_ != nullptr) {
        m_choice.Update();
    }
    m_pGlobal->m_MainMessage.Update();
}

void CBlackjackGame::Draw()
{
    m_pWindow->SetGuState(7, 1, 0);
    DrawScene();
}

int CBlackjackGame::Result()
{
    for (int32_t& slot : m_anTex) {
        if (slot >= 0) {
            m_pTexMgr->Release(slot, 0);
        }
        slot = -1;
    }
    m_choice.Destroy();
    m_row.m_wFlags = CMiniGameMenu::kHidden;
    m_pGlobal->m_MainMessage.ClearName();
    FreeText();
    return m_nResult;
}
