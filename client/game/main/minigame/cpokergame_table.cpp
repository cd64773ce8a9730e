// The poker table: its places, the timed deal sequences that move the
// cards, and each card's animation from its state and the time since the
// state began.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/minigame/cpokergame.h"
#include "system/debug_print.h"

namespace {

// Flow states in which a used card is drawn nearer the middle.
bool LiftState(int state)
{
    return state == 3 || state == 10 || state == 11 || state == 12 || state == 13 || state == 16 ||
           state == 18;
}

// The record is a block of 16-bit slots: three sides of 144, each split into places of 24. One
// place takes 48 bytes, 32 for eight x/y pairs and 16 for four floats.
constexpr int kPathRecord = 132;
constexpr int kPathValues = 24;
constexpr int kPathSideValues = 144;
constexpr uint32_t kPathBytes = 3 * kPathSideValues * 2;

constexpr int kSoundDeal = 90;
constexpr int kSoundFlip = 91;

// These numbers also arrive from the code records that StartRecordSequence loads, so changing one
// changes the meaning of that data. The two pauses have no case in RunCommand; like any unknown
// code, they only use up their time.
enum Command : int16_t {
    kPause = 0,
    kPauseToo = 55,
    kPlayerToPile = 3,
    kDealerToPile = 4,
    kAllToPile = 5,
    kDealPlayer = 50,
    kTurnPlayer = 53,
    kSortHands = 54,
    kClearUsed = 56,
    kDealDealer = 57,
    kDealShared = 58,
    kTurnDealer = 59,
    kTurnShared = 60,
    kSlide = 61,
    kUnturn = 62,
    kToShowdown = 64,
    kSecondMove = 65,
    kCopyShared = 66,
    kEnd = 99,
    kClearSounds = 101,
};

// A card's path of record 132: points P0 to P7 and angles A0 to A3.
struct Path {
    float x[8];
    float y[8];
    float a[4];
};

// Builds the value low byte first, and the cast restores the sign: bytes F6 FF give 65526, which
// becomes -10.
int16_t Read16(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// Copies the bytes because a float inside the record need not be aligned for a direct read.
float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}

// The path from the record, or every point at the card's rest without it.
Path PathOf(const uint8_t* record, const CBlackjackCard& card)
{
    Path path{};
    // Side and place become an offset into the record below, so both are checked first. With all
    // points equal, the curves collapse to the rest position and the angles stay 0.
    if (record == nullptr || card.m_nWho < 0 || card.m_nWho > 2 || card.m_nPlace < 0 ||
        card.m_nPlace >= CPokerGame::kSidePlaces) {
        for (int i = 0; i < 8; ++i) {
            path.x[i] = card.m_nRestX;
            path.y[i] = card.m_nRestY;
        }
        return path;
    }
    // Side 1, place 2 starts at byte 2 * (144 + 48) = 384.
    const uint8_t* at = record + 2 * (kPathSideValues * card.m_nWho + kPathValues * card.m_nPlace);
    for (int i = 0; i < 8; ++i) {
        path.x[i] = Read16(at + 4 * i);
        path.y[i] = Read16(at + 4 * i + 2);
    }
    for (int i = 0; i < 4; ++i) {
        path.a[i] = ReadFloat(at + 32 + 4 * i);
    }
    return path;
}

float Lerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

// Quadratic curve that starts at p0 and ends at p2. p1 only pulls on it: with 0, 100, 0 the
// middle, u = 0.5, is 50.
float Bezier(float p0, float p1, float p2, float u)
{
    return (1 - u) * (1 - u) * p0 + 2 * u * (1 - u) * p1 + u * u * p2;
}

void MoveTo(CBlackjackCard& card, float x, float y, float angle)
{
    card.m_nX = static_cast<int16_t>(x);
    card.m_nY = static_cast<int16_t>(y);
    card.m_fAngle = angle;
}

// The list builder of the exchange and draw sequences: each time relative
// to the one before.
struct SequenceList {
    // Points at the caller's arrays and counter, so the counter must be set to 0 before the first
    // Add.
    uint16_t* times;
    int16_t* codes;
    int16_t* count;
    int at = 0;

    void Add(int delta, int16_t code)
    {
        // A full list drops further entries, even kEnd. StepSequence then ends the sequence when
        // its index reaches kSeqEntries.
        if (*count >= CPokerGame::kSeqEntries) {
            return;
        }
        at += delta;
        times[*count] = static_cast<uint16_t>(at);
        codes[*count] = code;
        ++*count;
    }
};

} // namespace

// Puts every card at its rest place, upright and face down. Only the pile is marked shown; the
// other cards keep their shown flag and animation state.
void CPokerGame::PlaceCards()
{
    for (int i = 0; i < 4; ++i) {
        m_aCardSprite[i].m_pGame = this;
        m_aCardSprite[i].SetSpriteFromRecord(66 + i);
    }
    const auto place = [this](CBlackjackCard& card, int side, int i, int x, int y) {
        card.m_nWho = static_cast<int16_t>(side);
        card.m_nPlace = static_cast<int16_t>(i);
        card.m_nRestX = static_cast<int16_t>(x);
        card.m_nRestY = static_cast<int16_t>(y);
        card.m_nX = card.m_nRestX;
        card.m_nY = card.m_nRestY;
        card.m_fAngle = 0.0f;
        card.m_fRestAngle = 0.0f;
        card.m_fSquash = 1.0f;
        card.m_fFlipSpeed = 1.1f;
        card.m_fPipScale = 0.8f;
        card.m_nTurns = 1;
        card.m_nAlpha = 255;
        card.m_bFaceDown = 1;
        card.m_pSprite = m_aCardSprite;
    };
    // The player row runs left from 203 (203, 122, 41, then -40) and the dealer row runs right
    // from 437. State 2 of AnimateCard later shifts the rows by 243, which is three of these
    // 81-wide steps.
    for (int i = 0; i < kSidePlaces; ++i) {
        place(m_aPlayer[i], kPlayer, i, 203 - 81 * i, 389);
        place(m_aDealer[i], kDealer, i, 437 + 81 * i, 84);
    }
    for (int i = 0; i < kSharedCards; ++i) {
        place(m_aShared[i], kShared, i, 140 - 40 * i, 176 + 18 * i);
    }
    m_Pile = CBlackjackCard{};
    place(m_Pile, kShared, 0, 320, 240);
    m_Pile.m_bShown = 1;
}

// A zeroed entry is a pause that is due at once. Clearing the sound flags lets the deal sound and
// each place's flip sound play again.
void CPokerGame::ClearMessages()
{
    std::fill(std::begin(m_anSeqTime), std::end(m_anSeqTime), uint16_t{0});
    std::fill(std::begin(m_anSeqCode), std::end(m_anSeqCode), int16_t{0});
    m_bDealSound = 0;
    std::fill(std::begin(m_abFlipSound), std::end(m_abFlipSound), uint8_t{0});
}

// Holds the game in state 5 while the list runs and notes the state that follows. Entry times
// count from m_dwSeqStart. ClearMessages wipes the member lists, so it must come before the
// copies, and the arguments must not point into those lists.
void CPokerGame::StartSequence(int next, const uint16_t* times, const int16_t* codes, int count)
{
    m_nState = 5;
    m_nNextState = static_cast<int16_t>(next);
    m_dwSeqStart = Now();
    m_nSeqIndex = 0;
    ClearMessages();
    count = std::clamp(count, 0, static_cast<int>(kSeqEntries));
    std::copy(times, times + count, m_anSeqTime);
    std::copy(codes, codes + count, m_anSeqCode);
}

// Loads times and codes from two records and uses them only if both are long enough. Otherwise the
// list stays all zero, so it moves no card and runs out as pauses, one per step.
void CPokerGame::StartRecordSequence(int next, int timeRecord, int timeCount, int codeRecord,
                                     int codeCount)
{
    uint16_t times[kSeqEntries] = {};
    int16_t codes[kSeqEntries] = {};
    const bool haveTimes = GetRecord(timeRecord, 2u * static_cast<uint32_t>(timeCount)) != nullptr;
    const bool haveCodes = GetRecord(codeRecord, 2u * static_cast<uint32_t>(codeCount)) != nullptr;
    if (!haveTimes || !haveCodes) {
        DebugPrint("CPokerGame: sequence records %d and %d missing or short, empty sequence\n",
                   timeRecord, codeRecord);
    } else {
        for (int i = 0; i < timeCount; ++i) {
            times[i] = static_cast<uint16_t>(ListEntry(timeRecord, i));
        }
        for (int i = 0; i < codeCount; ++i) {
            codes[i] = ListEntry(codeRecord, i);
        }
    }
    // The longer count wins. A code without a time gets time 0 and runs as soon as it is reached;
    // a time without a code is a pause.
    StartSequence(next, times, codes, std::max(timeCount, codeCount));
}

void CPokerGame::StartShortSequence(int next)
{
    static constexpr uint16_t kTimes[] = {100, 1100};
    static constexpr int16_t kCodes[] = {kAllToPile, kEnd};
    StartSequence(next, kTimes, kCodes, 2);
    // Must follow StartSequence, which sets m_dwSeqStart, so that state and sequence share one
    // start time.
    m_dwStateStart = m_dwSeqStart;
}

// Writes the exchange and draw lists from the cards marked used, which are the ones that stay.
// Call it after those marks are set and before a kClearUsed wipes them. It starts neither list.
void CPokerGame::BuildSequences()
{
    int kept = 0;
    int dealerKept = 0;
    for (int i = 0; i < kOwnCards; ++i) {
        kept += m_aPlayer[i].m_bUsed != 0 ? 1 : 0;
        dealerKept += m_aDealer[i].m_bUsed != 0 ? 1 : 0;
    }
    m_nExchangeCount = 0;
    SequenceList ex{m_anExchangeTime, m_anExchangeCode, &m_nExchangeCount};
    if (kept == kOwnCards) {
        ex.Add(100, kPause);
        ex.Add(500, kClearUsed);
        ex.Add(10, kEnd);
    } else {
        const int k = kOwnCards - kept;
        // FirstToTurn skips turned cards, so the marks must be cleared before the turn commands.
        // With two cards to exchange the times run 100, turns at 240 and 380, pile at 880, sounds
        // at 1280, deals at 1290 and 1430.
        ex.Add(100, kUnturn);
        for (int i = 0; i < k; ++i) {
            ex.Add(140, kTurnPlayer);
        }
        // One turn at speed 1.1 lasts 396, so the 500 wait lets the last flip finish before the
        // cards leave.
        ex.Add(500, kPlayerToPile);
        // The return to the pile has already used the deal sound flag; clearing it here lets the
        // new cards be heard.
        ex.Add(400, kClearSounds);
        for (int i = 0; i < k; ++i) {
            ex.Add(i == 0 ? 10 : 140, kDealPlayer);
        }
        // The fewer cards are dealt, the longer this wait: 550 with one card kept, 700 with two.
        ex.Add(150 * kept + 400, kPause);
        for (int i = 0; i < k; ++i) {
            ex.Add(i == 0 ? 350 : 150, kTurnPlayer);
        }
        ex.Add(600, kPause);
        ex.Add(10, kClearUsed);
        ex.Add(10, kEnd);
    }

    m_nDrawCount = 0;
    SequenceList draw{m_anDrawTime, m_anDrawCode, &m_nDrawCount};
    if (dealerKept == kOwnCards) {
        draw.Add(100, kPause);
        draw.Add(1000, kClearUsed);
    } else {
        const int k = kOwnCards - dealerKept;
        draw.Add(10, kUnturn);
        draw.Add(500, kDealerToPile);
        draw.Add(1000, kClearSounds);
        for (int i = 0; i < k; ++i) {
            draw.Add(i == 0 ? 10 : 140, kDealDealer);
        }
        draw.Add(150 * dealerKept + 400, kPause);
        draw.Add(500, kClearUsed);
    }
    // The copies must be in the rows before kSlide, which starts the movement of every place. The
    // slide takes 300, so the kClearUsed 600 later finds the cards at their new rest.
    draw.Add(10, kCopyShared);
    draw.Add(10, kSlide);
    draw.Add(600, kClearUsed);
    draw.Add(10, kEnd);
}

// Runs at most one command per call, so late entries are caught up one call at a time and in list
// order.
void CPokerGame::StepSequence()
{
    if (m_nSeqIndex >= kSeqEntries) {
        m_nSeqIndex = kSeqEnded;
        return;
    }
    // kEnd sets the index to kSeqEnded inside RunCommand, and stepping past that value would lose
    // the end mark.
    if (RunCommand(m_anSeqTime[m_nSeqIndex], m_anSeqCode[m_nSeqIndex]) &&
        m_nSeqIndex != kSeqEnded) {
        ++m_nSeqIndex;
    }
}

// Starts a state and its clock. An afterFlip of -1 keeps the follow-up state already stored.
void CPokerGame::SetCardState(CBlackjackCard& card, int state, int afterFlip)
{
    card.m_nAnim = static_cast<int16_t>(state);
    if (afterFlip != -1) {
        card.m_nAfterFlip = static_cast<int16_t>(afterFlip);
    }
    // A flip works out the visible side from this saved value, so m_bFaceDown must be final before
    // the call.
    card.m_bFaceDownAtFlip = card.m_bFaceDown;
    card.m_nAnimStart = Now();
}

// Starts the deal animation, state 1, with the card face down. Clearing the used and turned marks
// makes it a candidate for FirstToTurn again.
void CPokerGame::PutCard(CBlackjackCard& card)
{
    card.m_bShown = 1;
    card.m_bFaceDown = 1;
    card.m_bFaceDownAtFlip = 1;
    card.m_nAnim = 1;
    card.m_nAfterFlip = 0;
    card.m_nAnimStart = Now();
    card.m_fFlipSpeed = 1.1f;
    card.m_nTurns = 1;
    card.m_fPipScale = 0.8f;
    card.m_nAlpha = 255;
    card.m_bUsed = 0;
    card.m_bTurned = 0;
}

// Passing over used, turned and flipping cards makes repeated turn commands walk along the row,
// even while earlier flips still run. Returns null when none is left, which the turn commands
// ignore.
CBlackjackCard* CPokerGame::FirstToTurn(int side)
{
    CBlackjackCard* row = Row(side);
    for (int i = 0; i < kOwnCards; ++i) {
        CBlackjackCard& card = row[i];
        if (card.m_bUsed == 0 && card.m_bTurned == 0 && card.m_nAnim != 4) {
            return &card;
        }
    }
    return nullptr;
}

// Returns false while the entry is not yet due, so StepSequence retries it, and true once it is
// done, also for codes without a case.
bool CPokerGame::RunCommand(uint16_t time, int16_t code)
{
    const uint32_t now = Now();
    // Comparing the unsigned difference, not the two clock values, keeps this right when the clock
    // wraps.
    if (now - m_dwSeqStart < time) {
        return false;
    }
    const auto turn = [this](CBlackjackCard* card) {
        if (card != nullptr) {
            // State 4 flips the card and state 3 follows. AnimateCard has no case for 3, so the
            // card stays as the flip left it.
            SetCardState(*card, 4, 3);
        }
    };
    switch (code) {
    case kPlayerToPile:
    case kDealerToPile: {
        CBlackjackCard* row = code == kPlayerToPile ? m_aPlayer : m_aDealer;
        for (int i = 0; i < kOwnCards; ++i) {
            if (row[i].m_bUsed == 0 && row[i].m_bShown != 0) {
                SetCardState(row[i], 5, -1);
            }
        }
        break;
    }
    case kAllToPile:
        for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
            for (int i = 0; i < kSidePlaces; ++i) {
                // The last place goes back only from state 0; the other places go whenever they
                // are shown.
                if (row[i].m_bShown != 0 && (i < kSidePlaces - 1 || row[i].m_nAnim == 0)) {
                    SetCardState(row[i], 5, -1);
                }
            }
        }
        for (CBlackjackCard& card : m_aShared) {
            if (card.m_bShown != 0) {
                SetCardState(card, 5, -1);
            }
        }
        break;
    case kDealPlayer:
    case kDealDealer:
        PutCard(Row(code == kDealPlayer
                        ? kPlayer
                        : kDealer)[TakeCard(code == kDealPlayer ? kPlayer : kDealer)]);
        break;
    case kTurnPlayer:
        turn(FirstToTurn(kPlayer));
        break;
    case kTurnDealer:
        turn(FirstToTurn(kDealer));
        break;
    case kTurnShared:
        turn(FirstToTurn(kShared));
        break;
    case kSortHands:
        SortHand(m_aPlayer);
        SortHand(m_aDealer);
        for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
            for (int i = 0; i < kSidePlaces; ++i) {
                // After the sort, every place but the last counts as used, which lifts those cards
                // in the states LiftState names.
                row[i].m_bUsed = i < kSidePlaces - 1 ? 1 : 0;
            }
        }
        break;
    case kClearUsed:
        for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
            for (int i = 0; i < kSidePlaces; ++i) {
                row[i].m_bUsed = 0;
                SetCardState(row[i], 0, -1);
            }
        }
        break;
    case kDealShared:
        DealShared();
        for (CBlackjackCard& card : m_aShared) {
            PutCard(card);
        }
        break;
    case kSlide:
        for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
            for (int i = 0; i < kSidePlaces; ++i) {
                SetCardState(row[i], 2, -1);
            }
        }
        break;
    case kUnturn:
        for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
            for (int i = 0; i < kSidePlaces; ++i) {
                row[i].m_bTurned = 0;
                // Restarts the clock but leaves the animation state as it is.
                row[i].m_nAnimStart = now;
            }
        }
        break;
    case kToShowdown:
    case kSecondMove: {
        const int state = code == kToShowdown ? 7 : 8;
        const int last = code == kToShowdown ? kSidePlaces : kSidePlaces - 1;
        for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
            for (int i = 0; i < last; ++i) {
                // Starts one card per row and command. A card already moving has the target state
                // and a finished one is turned, so the next command takes the next card.
                if (row[i].m_bTurned == 0 && row[i].m_nAnim != state) {
                    if (code == kSecondMove && row == m_aDealer) {
                        // Set before SetCardState, which saves the side that is showing.
                        row[i].m_bFaceDown = 0;
                    }
                    SetCardState(row[i], state, 3);
                    break;
                }
            }
        }
        break;
    }
    case kCopyShared:
        // Shows the shared cards face up and partly transparent in both rows, after the own cards.
        // The shared cards themselves are not changed.
        for (CBlackjackCard* row : {m_aPlayer, m_aDealer}) {
            for (int i = 0; i < kSharedCards; ++i) {
                CBlackjackCard& card = row[kOwnCards + i];
                card.m_bShown = 1;
                card.m_bFaceDown = 0;
                card.m_nCode = m_aShared[i].m_nCode;
                card.m_nAlpha = 180;
            }
        }
        break;
    case kEnd:
        m_nSeqIndex = kSeqEnded;
        break;
    case kClearSounds:
        m_bDealSound = 0;
        std::fill(m_abFlipSound, m_abFlipSound + 5, uint8_t{0});
        break;
    default:
        break;
    }
    return true;
}

// Position, angle and width are worked out afresh from the elapsed time, so the result does not
// depend on the frame rate. A finished movement snaps to its end point and changes the state
// itself.
void CPokerGame::AnimateCard(CBlackjackCard& card)
{
    const uint8_t* record = GetRecord(kPathRecord, kPathBytes);
    if (record == nullptr && m_bPathsMissing == 0) {
        DebugPrint("CPokerGame: no card paths (record %d), cards move straight to rest\n",
                   kPathRecord);
        m_bPathsMissing = 1;
    }
    const Path p = PathOf(record, card);
    const float t = static_cast<float>(Now() - card.m_nAnimStart);
    // All cards share one flag, so a group that sets off together makes a single sound until the
    // flag is cleared.
    const auto dealSound = [this]() {
        if (m_bDealSound == 0) {
            PlaySound(kSoundDeal, 1);
            m_bDealSound = 1;
        }
    };
    // Reset on each call, so only a card in the middle of a flip is drawn narrowed.
    card.m_fSquash = 1.0f;
    switch (card.m_nAnim) {
    case 0: {
        // The side number gives the direction: side 0 gets -14 and side 1 gets +14.
        const int lift = card.m_bUsed != 0 && LiftState(m_nState) ? 28 * card.m_nWho - 14 : 0;
        MoveTo(card, card.m_nRestX, static_cast<float>(card.m_nRestY + lift), card.m_fRestAngle);
        break;
    }
    case 1: {
        // Later places arrive sooner: place 0 takes 620 and place 2 takes 540.
        const float d = static_cast<float>(620 - 40 * card.m_nPlace);
        dealSound();
        if (t >= d) {
            MoveTo(card, p.x[2], p.y[2], p.a[2]);
            SetCardState(card, 3, -1);
            break;
        }
        const float u = t / d;
        MoveTo(card, Bezier(p.x[0], p.x[4], p.x[2], u), Bezier(p.y[0], p.y[4], p.y[2], u),
               Bezier(p.a[0], p.a[1], p.a[2], u));
        break;
    }
    case 2: {
        const float toX = p.x[2] + (card.m_nWho == kPlayer ? 243.0f : -243.0f);
        if (t >= 300.0f) {
            // The rest position moves along, because state 0 draws the card there from now on.
            card.m_nRestX = static_cast<int16_t>(toX);
            card.m_nRestY = static_cast<int16_t>(p.y[2]);
            MoveTo(card, toX, p.y[2], p.a[2]);
            card.m_nAnim = 0;
            break;
        }
        const float u = t / 300.0f;
        MoveTo(card, Lerp(card.m_nRestX, toX, u), Lerp(card.m_nRestY, p.y[2], u),
               Lerp(card.m_fRestAngle, p.a[2], u));
        break;
    }
    case 4: {
        // Turns time into degrees: at speed 1.1, one turn of 360 lasts 396.
        const float d = t / card.m_fFlipSpeed;
        const int place = std::clamp<int>(card.m_nPlace, 0, kSidePlaces - 1);
        // With one turn the sound comes at 90 degrees, about 99 after the start. The flag belongs
        // to the place, not the card, so cards of different rows at the same place share one
        // sound.
        if (d >= 90.0f * card.m_nTurns && m_abFlipSound[place] == 0) {
            PlaySound(kSoundFlip, 1);
            m_abFlipSound[place] = 1;
        }
        if (d >= 360.0f * card.m_nTurns) {
            // An odd number of turns ends on the other side, an even number on the same one.
            // Computing it from the saved side gives the right end even if frames were skipped.
            card.m_bFaceDown = static_cast<int16_t>(
                (card.m_nTurns & 1) != 0 ? !card.m_bFaceDownAtFlip : card.m_bFaceDownAtFlip);
            card.m_nY = card.m_nRestY;
            card.m_bTurned = 1;
            SetCardState(card, card.m_nAfterFlip, -1);
            break;
        }
        const int deg = static_cast<int>(d);
        // The sides repeat every 720 degrees, with the other side showing from 180 to 539. A
        // single turn therefore changes sides halfway and ends at 360 on the new side.
        const int half = deg % 720;
        const bool inverted = half >= 180 && half < 540;
        card.m_bFaceDown =
            static_cast<int16_t>(inverted ? !card.m_bFaceDownAtFlip : card.m_bFaceDownAtFlip);
        card.m_fSquash = CBlackjackCard::FlipSquash(d);
        break;
    }
    case 5: {
        dealSound();
        const float d = static_cast<float>(300 + 40 * card.m_nPlace);
        if (t >= d) {
            card.m_nAfterFlip = 0;
            card.m_nAnim = 0;
            card.m_bShown = 0;
            // m_nReturnedLast is the index of the last entry, so it is raised before the write and
            // the limit keeps it inside the deck size. Cards with a negative deck entry are not
            // recorded.
            if (m_nReturnedLast < kDeckSize - 1 && card.m_nDeckEntry >= 0) {
                m_anReturned[++m_nReturnedLast] = card.m_nDeckEntry;
            }
            break;
        }
        const float u = t / d;
        MoveTo(card, Lerp(card.m_nRestX, p.x[3], u), Lerp(card.m_nRestY, p.y[3], u),
               Lerp(card.m_fRestAngle, p.a[2], u));
        break;
    }
    case 7: {
        dealSound();
        const float d = static_cast<float>(300 - 10 * card.m_nPlace);
        if (t >= d) {
            MoveTo(card, p.x[1], p.y[1], p.a[2]);
            // Marks the card as done, so the next kToShowdown moves on to another one.
            card.m_bTurned = 1;
            SetCardState(card, 3, -1);
            break;
        }
        const float u = t / d;
        MoveTo(card, Lerp(card.m_nRestX, p.x[1], u), Lerp(card.m_nRestY, p.y[1], u),
               Lerp(p.a[0], p.a[2], u));
        break;
    }
    case 8: {
        if (t >= 300.0f) {
            // Unlike state 7, this makes the end point the new rest, angle included, so later
            // movements start from here.
            card.m_nRestX = static_cast<int16_t>(p.x[7]);
            card.m_nRestY = static_cast<int16_t>(p.y[7]);
            card.m_fRestAngle = p.a[3];
            MoveTo(card, p.x[7], p.y[7], p.a[3]);
            card.m_bTurned = 1;
            SetCardState(card, 3, -1);
            break;
        }
        const float u = t / 300.0f;
        MoveTo(card, Bezier(p.x[6], p.x[5], p.x[7], u), Bezier(p.y[6], p.y[5], p.y[7], u),
               Lerp(p.a[0], p.a[3], u));
        break;
    }
    default:
        break;
    }
}

// Drawing also drives the animation: a card's state moves on only when it is drawn, and hidden
// cards stand still. Rows are drawn from the last place down, so place 0 lies on top where cards
// overlap.
void CPokerGame::DrawTable()
{
    const auto draw = [this](CBlackjackCard& card) {
        if (card.m_bShown == 0) {
            return;
        }
        AnimateCard(card);
        // Checked again because a card that reaches the pile hides itself inside AnimateCard.
        if (card.m_bShown == 0) {
            return;
        }
        if (card.m_bFaceDown == 0) {
            card.DrawFace(m_anTex[0]);
        } else {
            card.DrawBack(m_anTex[0]);
        }
    };
    m_Pile.DrawBack(m_anTex[0]);
    for (int i = kSharedCards - 1; i >= 0; --i) {
        draw(m_aShared[i]);
    }
    for (int i = kSidePlaces - 1; i >= 0; --i) {
        draw(m_aPlayer[i]);
    }
    for (int i = kSidePlaces - 1; i >= 0; --i) {
        draw(m_aDealer[i]);
    }
}
