// The blackjack table: the hands and the shoe's command sequences, the
// camera that pans between the sides, each card's animation, the scene
// with its panel, values, labels and emblems, and the Hit/Stand row.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/minigame/cblackjackgame.h"
#include "game/scenario/script_sound.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

// Runs and draws a blackjack round's table. A timed list of command codes deals, turns and sweeps
// cards by putting them into numbered animation states, and can pan the camera as it does so. The
// scene drawing then moves each shown card along its state, shifts the hands' places and counts
// the shown values, so drawing also advances play. Positions, colours and texture windows come
// mostly from numbered records, and the camera's offset from its centre shifts the table and the
// hands. The Hit/Stand row keeps its own slide timing and takes no choice until it has fully
// arrived.
constexpr float kLayoutX = 0.75f;
constexpr float kLayoutY = 0.566667f;
constexpr int kCentreX = 158;
constexpr int kCentreY = 16;
constexpr int kSoundDeal = 90;
constexpr int kSoundFlip = 91;
constexpr int kSoundButton = 4;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Texture slots.
enum : int { kTexCards, kTexTable, kTexLabels, kTexEmblems, kTexPanels, kTexDigits };
// Sprites: the table (record 273), then records 205 to 212: hand marks,
// value plates, value digits, turn labels and emblems.
enum : int { kSprTable, kSprMark, kSprPlate, kSprDigit, kSprLabel, kSprEmblem };

// Several of these are the first record of a run and are used with an index added: digits take 220
// to 229, card sprites 213 to 216, and the button faces two records each, such as 253 and 254.
// Inserting a record inside a run would shift what the index picks.
enum : int {
    kRecCardSprite = 213,
    kRecButton = 217,
    kRecPlayerPlate = 219,
    kRecDigit0 = 220,
    kRecDealerPlate = 230,
    kRecHighlight = 231,
    kRecMarkWon = 232,
    kRecMarkLost = 233,
    kRecMarkOpen = 234,
    kRecPlayerLabel = 235,
    kRecDealerLabel = 236,
    kRecEmblem0 = 244,
    kRecSlideFace = 249,
    kRecLitFace = 251,
    kRecFace = 253,
    kRecScale = 255,
    kRecPlayerLabelPos = 256,
    kRecDealerLabelPos = 257,
    kRecPlayerEmblemPos = 258,
    kRecDealerEmblemPos = 259,
    kRecButtonPos = 262,
    kRecPlain = 264,
    kRecPlayerPlateColour = 265,
    kRecPlayerBust = 266,
    kRecPlayerValue = 267,
    kRecDealerValue = 269,
    kRecDealerBust = 271,
    kRecDisabled = 272,
    kRecRest = 276,
    kRecRestAngle = 277,
    kRecPaths = 278,
    kRecAngles = 279,
    kRecPlayerEmblem = 280,
    kRecDealerEmblem = 281,
    kRecMedals = 204,
};

// Layout coordinates are scaled to screen coordinates and cut to whole units: x 640 becomes 480,
// and y 480 becomes 272 through ScreenY.
int16_t ScreenX(float x)
{
    return static_cast<int16_t>(x * kLayoutX);
}

int16_t ScreenY(float y)
{
    return static_cast<int16_t>(y * kLayoutY);
}

// Replaces the top byte and keeps the colour below it: white with alpha 128 gives 0x80FFFFFF.
// Clamping keeps an overshooting fade from wrapping round to a wrong alpha.
uint32_t WithAlpha(uint32_t colour, int alpha)
{
    return (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | (colour & 0xFFFFFFu);
}

float Lerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

void MoveTo(CBlackjackCard& card, float x, float y, float angle)
{
    card.m_nX = static_cast<int16_t>(x);
    card.m_nY = static_cast<int16_t>(y);
    card.m_fAngle = angle;
}

} // namespace

// --- Hands ------------------------------------------------------------------

void CBlackjackHand::Reset(int who)
{
    // Reads through m_pGame at once, so the owner must have set that pointer before the first
    // call.
    CBlackjackGame& game = *m_pGame;
    const uint32_t now = game.Now();
    m_nWho = static_cast<int16_t>(who);
    m_nCount = 0;
    m_bSliding = 0;
    m_nSlideStart = now;
    m_nCountTime = now;
    m_nShownValue = 0;
    m_bCounting = 0;
    // Record 276 holds 28 rest coordinates first (2 hands, 7 places, x and y), then one slide
    // offset pair per hand: entries 28 and 29 for the player, 30 and 31 for the dealer.
    const int16_t slideX = game.ListEntry(kRecRest, 28 + who * 2);
    const int16_t slideY = game.ListEntry(kRecRest, 29 + who * 2);
    for (int p = 0; p < kPlaces; ++p) {
        CBlackjackCard& card = m_card[p];
        // Starting from a fresh card drops any animation still running and hides the place, so a
        // reset in the middle of a sweep leaves nothing on the table.
        card = CBlackjackCard{};
        card.m_nWho = static_cast<int16_t>(who);
        card.m_bFaceDown = 1;
        card.m_bFaceDownAtFlip = 1;
        card.m_nCode = -1;
        card.m_nTurns = 1;
        card.m_fFlipSpeed = 1.1f;
        card.m_fPipScale = 1.0f;
        card.m_fSquash = 1.0f;
        card.m_nAlpha = 255;
        // The places of both hands share the table's four card sprites by pointer, so the table
        // has to stay where it is in memory while its hands are in use.
        card.m_pSprite = game.m_table.m_aCardSprite;
        // The dealer's fourth place (who 1, p 3) reads entries 14 + 6 = 20 and 21 for its position
        // and entry 7 + 3 = 10 of record 277 for its angle.
        card.m_nRestX = game.ListEntry(kRecRest, who * 14 + p * 2);
        card.m_nRestY = game.ListEntry(kRecRest, who * 14 + p * 2 + 1);
        card.m_fRestAngle = game.ListEntry(kRecRestAngle, who * 7 + p);
        card.m_nSlideX = static_cast<int16_t>(card.m_nRestX + slideX);
        card.m_nSlideY = static_cast<int16_t>(card.m_nRestY + slideY);
        card.m_nX = card.m_nRestX;
        card.m_nY = card.m_nRestY;
    }
}

// The count doubles as the index of the next free place, so it is raised last. The card counts as
// shown from here on but stays face down; state 1 carries it in from the shoe, and AnimateCard
// decides whether it then turns over.
void CBlackjackHand::AddCard(int code)
{
    if (m_nCount >= kPlaces) {
        return;
    }
    CBlackjackCard& card = m_card[m_nCount];
    card.m_nCode = static_cast<int16_t>(code);
    card.m_bShown = 1;
    card.m_bFaceDown = 1;
    card.m_nPlace = m_nCount;
    card.m_nAnim = 1;
    card.m_nAfterFlip = 0;
    card.m_nTurns = 1;
    card.m_fFlipSpeed = 1.1f;
    card.m_nAnimStart = m_pGame->Now();
    ++m_nCount;
}

// Works from the highest place down, so repeated calls clear a hand from its last card to its
// first. m_nCount is left alone: it keeps the number of cards dealt until Reset.
bool CBlackjackHand::SweepLast()
{
    for (int p = kPlaces - 1; p >= 0; --p) {
        CBlackjackCard& card = m_card[p];
        // A face-up card is first turned in state 4 with 5 as its follow-up state, so both forms
        // count as sweeping. Without the second test the next call would pick the same card again
        // and restart its flip.
        const bool sweeping = card.m_nAnim == 5 || (card.m_nAnim == 4 && card.m_nAfterFlip == 5);
        if (card.m_bShown == 0 || sweeping) {
            continue;
        }
        if (card.m_bFaceDown != 0) {
            card.m_nAnim = 5;
        } else {
            card.m_nAnim = 4;
            card.m_nAfterFlip = 5;
        }
        // The flip works out its visible side from this starting side, so it has to be recorded
        // before the animation begins.
        card.m_bFaceDownAtFlip = card.m_bFaceDown;
        card.m_nAnimStart = m_pGame->Now();
        return true;
    }
    return false;
}

// Shifts all seven places, empty ones included, so that a card dealt later finds its place already
// moved. A slide begins when a card in place 1 or higher enters state 2; the hole card in place 0
// does not cause one.
void CBlackjackHand::Slide()
{
    const uint32_t now = m_pGame->Now();
    if (m_bSliding == 0) {
        for (int p = 1; p < kPlaces; ++p) {
            if (m_card[p].m_bShown != 0 && m_card[p].m_nAnim == 2) {
                m_bSliding = 1;
                // Taking the card's own start time keeps the places and the arriving card in step.
                m_nSlideStart = m_card[p].m_nAnimStart;
                break;
            }
        }
    }
    if (m_bSliding == 0) {
        return;
    }
    // The player's places step 14 left and 14 down per slide, the dealer's 14 right and 14 up.
    // Rest runs from the target plus this step to the target itself, so the motion starts without
    // a jump when the offset read in Reset is the negative of the step.
    const int sx = m_nWho == 0 ? 14 : -14;
    const int sy = -sx;
    const uint32_t t = now - m_nSlideStart;
    if (t < 250) {
        const float u = static_cast<float>(t) / 250.0f;
        for (CBlackjackCard& card : m_card) {
            card.m_nRestX = static_cast<int16_t>(card.m_nSlideX + (1.0f - u) * sx);
            card.m_nRestY = static_cast<int16_t>(card.m_nSlideY + (1.0f - u) * sy);
        }
        return;
    }
    // Rest lands exactly on the target and the target moves one step further for the next card.
    // The triggering card spends at most 250 ms in state 2 and DrawScene animates cards before
    // calling this, so it cannot start a second slide.
    for (CBlackjackCard& card : m_card) {
        card.m_nRestX = card.m_nSlideX;
        card.m_nRestY = card.m_nSlideY;
        card.m_nSlideX = static_cast<int16_t>(card.m_nSlideX - sx);
        card.m_nSlideY = static_cast<int16_t>(card.m_nSlideY - sy);
    }
    m_bSliding = 0;
}

// Each change takes two phases: a difference arms the timer, and a call more than 20 ms later
// applies one step. With 16 ms frames the step is int(0.15 * 16) = 2, applied on the second frame
// after arming.
void CBlackjackHand::CountValue()
{
    const CBlackjackGame& game = *m_pGame;
    const float stepMs = game.m_pGlobal->m_Clock.m_fStep;
    // A stopped clock gives step 0 and freezes the shown value, while a very short frame still
    // moves it by 1, so counting cannot stall while time runs.
    const int step = stepMs <= 0.0f ? 0 : std::max(static_cast<int>(0.15f * stepMs), 1);
    const int value = game.HandValue(*this);
    if (value != m_nShownValue && m_bCounting == 0) {
        m_bCounting = 1;
        m_nCountTime = game.Now();
    }
    if (m_bCounting != 0 && game.Now() - m_nCountTime > 20) {
        // The min and max stop at the real value instead of swinging past it: from 16 toward 17
        // with step 2 the result is 17. The value can also count down, as it does when cards are
        // swept away.
        m_nShownValue =
            static_cast<int16_t>(value > m_nShownValue ? std::min(m_nShownValue + step, value)
                                                       : std::max(m_nShownValue - step, value));
        m_bCounting = 0;
    }
}

// --- Table and sequences ----------------------------------------------------

void CBlackjackTable::ResetTable()
{
    // The sprites need their game pointer before they load from a record. The shoe gets codes 1 to
    // 52 in order before Shuffle is called, so the shuffle starts from a full deck.
    for (int i = 0; i < 4; ++i) {
        m_aCardSprite[i].m_pGame = m_pGame;
        m_aCardSprite[i].SetSpriteFromRecord(kRecCardSprite + i);
    }
    for (int i = 0; i < kShoe; ++i) {
        m_shoe[i] = CBlackjackCard{};
        m_shoe[i].m_nCode = static_cast<int16_t>(i + 1);
        m_shoe[i].m_bShown = 1;
    }
    m_hand[0].Reset(0);
    m_hand[1].Reset(1);
    m_pGame->Shuffle();
    m_nShoePos = 0;
    m_nSeqIndex = 0;
}

// Times are milliseconds from this call. Unused entries become code 0, which RunCommand never
// completes, so a list without an end command parks at its first unused entry. More than nine
// pairs are cut to nine.
void CBlackjackTable::SetSequence(const int16_t* times, const int16_t* codes, int count)
{
    m_nSeqStart = m_pGame->Now();
    std::fill(std::begin(m_anSeqTime), std::end(m_anSeqTime), int16_t{0});
    std::fill(std::begin(m_anSeqCode), std::end(m_anSeqCode), int16_t{0});
    count = std::clamp(count, 0, kSeqEntries);
    std::copy(times, times + count, m_anSeqTime);
    std::copy(codes, codes + count, m_anSeqCode);
    m_nSeqIndex = 0;
}

// Runs at most one command per call and strictly in list order, so an entry with an earlier time
// still waits for those before it. Since the time must have passed, an entry at 0 runs at 1 ms or
// later.
void CBlackjackTable::StepSequence()
{
    // Index 99 lasts until the next call and then becomes 100, where it stays until the sequence
    // is set or the table is reset.
    if (m_nSeqIndex == kSeqEnd) {
        m_nSeqIndex = kSeqEnded;
        return;
    }
    if (m_nSeqIndex < 0 || m_nSeqIndex >= kSeqEntries) {
        return;
    }
    const int32_t t = static_cast<int32_t>(m_pGame->Now() - m_nSeqStart);
    if (t <= m_anSeqTime[m_nSeqIndex]) {
        return;
    }
    if (RunCommand(m_anSeqCode[m_nSeqIndex])) {
        ++m_nSeqIndex;
        if (m_nSeqIndex == kSeqEnded) {
            return;
        }
        if (m_nSeqIndex == kSeqEnd + 1) {
            m_nSeqIndex = kSeqEnded;
        }
    }
}

bool CBlackjackTable::RunCommand(int16_t code)
{
    CBlackjackGame& game = *m_pGame;
    // The index is set one short because StepSequence adds 1 after a finished command: 98 becomes
    // 99, the end mark.
    const auto end = [this]() { m_nSeqIndex = kSeqEnd - 1; };
    switch (code) {
    case 1:
        game.DealerDraw(0);
        game.SetCamMode(0);
        return true;
    case 2:
        game.DealerDraw(1);
        game.SetCamMode(1);
        return true;
    case 3:
    case 4:
        // One command sweeps one card, so clearing a hand takes a row of these. When no card is
        // left to sweep, the sequence ends early and the remaining entries are skipped.
        if (!m_hand[code - 3].SweepLast()) {
            end();
        }
        return true;
    case 5: {
        // Both calls are made before the test; joining them in one condition could skip the
        // dealer's sweep whenever the player's succeeded. The sequence ends once neither hand has
        // a card to sweep.
        const bool player = m_hand[0].SweepLast();
        const bool dealer = m_hand[1].SweepLast();
        if (!player && !dealer) {
            end();
        }
        return true;
    }
    case 6:
    case 7: {
        // The first card was dealt without being turned over. State 6 brings it out to the
        // hole-card point, and from there it flips and returns to its place.
        CBlackjackCard& hole = m_hand[code - 6].m_card[0];
        hole.m_nAnim = 6;
        hole.m_nAnimStart = game.Now();
        hole.m_bFaceDownAtFlip = hole.m_bFaceDown;
        game.SetCamMode(code - 6);
        return true;
    }
    case 8:
        game.SetCamMode(2);
        return true;
    case 9:
        game.SetCamMode(0);
        return true;
    case 10:
        game.SetCamMode(1);
        return true;
    case kSeqEnd:
        end();
        return true;
    // Rearms both card sounds. Each plays once and then stays silent until this command, or code
    // elsewhere, clears its flag, so a sequence that wants a sound for each card needs one of
    // these between them.
    case 101:
        game.m_bDealSoundDone = 0;
        game.m_bFlipSoundDone = 0;
        return true;
    default:
        return false;
    }
}

// --- Camera and cards -------------------------------------------------------

void CBlackjackGame::SetCamMode(int mode)
{
    // Asking for the current mode again must not restart the pan, as several commands in a row may
    // name the same side. A new pan starts from wherever the camera is now, so a change in mid-pan
    // does not jump.
    if (mode == m_nCamMode) {
        return;
    }
    m_nCamMode = static_cast<int16_t>(mode);
    m_nCamStart = Now();
    m_nCamFromX = m_nCamX;
    m_nCamFromY = m_nCamY;
}

// Moves 1 unit per 3 ms across and 1 per 9 ms down, without overshooting. From the dealer's side
// to the player's that is 100 units in 300 ms and 32 units in 288 ms, so both axes arrive almost
// together.
void CBlackjackGame::UpdateCamera()
{
    const int t = static_cast<int>(Now() - m_nCamStart);
    const auto toward = [t](int from, int to, int speed) {
        const int moved = t / speed;
        return from < to ? std::min(from + moved, to) : std::max(from - moved, to);
    };
    const int toX = m_nCamMode == 0 ? 208 : m_nCamMode == 1 ? 108 : kCentreX;
    const int toY = m_nCamMode == 0 ? 32 : m_nCamMode == 1 ? 0 : kCentreY;
    m_nCamX = static_cast<int16_t>(toward(m_nCamFromX, toX, 3));
    m_nCamY = static_cast<int16_t>(toward(m_nCamFromY, toY, 9));
}

// Advances one card and draws it. A dealt card goes through states 1, 4, 2 and 0; the first card
// goes from 1 to 0 and later through 6, 4, 2 and 0. A swept card goes through 5, after a flip in 4
// if it was face up, and ends hidden.
void CBlackjackGame::AnimateCard(CBlackjackCard& card, const CBlackjackHand& hand)
{
    card.m_nCamDX = static_cast<int16_t>(m_nCamX - kCentreX);
    card.m_nCamDY = static_cast<int16_t>(m_nCamY - kCentreY);
    const int h = hand.m_nWho;
    // Points of record 278: 0 the shoe, 1 the flip point, 2 the sweep
    // point, 3 the hole-card point, 4 the curve's control point.
    const auto px = [&](int point) {
        // Each point has an x, y pair for both hands, four entries in all: the dealer's flip point
        // is 1 * 4 + 1 * 2 = entries 6 and 7. Record 279 has three angles per hand, for the shoe,
        // flip and sweep points.
        return static_cast<float>(ListEntry(kRecPaths, point * 4 + h * 2));
    };
    const auto py = [&](int point) {
        return static_cast<float>(ListEntry(kRecPaths, point * 4 + h * 2 + 1));
    };
    const auto angle = [&](int k) { return static_cast<float>(ListEntry(kRecAngles, h * 3 + k)); };
    const uint32_t now = Now();
    const float t = static_cast<float>(now - card.m_nAnimStart);
    const auto dealSound = [this]() {
        if (m_bDealSoundDone == 0) {
            PlaySound(kSoundDeal, 1);
            m_bDealSoundDone = 1;
        }
    };
    // Full width is restored each frame, so a card narrowed by its flip does not stay narrow in
    // its next state.
    card.m_fSquash = 1.0f;
    switch (card.m_nAnim) {
    case 0:
        MoveTo(card, card.m_nRestX, card.m_nRestY, card.m_fRestAngle);
        break;
    case 1: {
        const float length = h == 1 ? 400.0f : 550.0f;
        // The player's card sounds 150 ms into its longer flight, the dealer's at once.
        if (h == 1 || t >= 150.0f) {
            dealSound();
        }
        if (t >= length) {
            MoveTo(card, px(1), py(1), angle(1));
            // The first card keeps its back up and settles; later cards turn at the flip point and
            // then move to their place.
            card.m_nAnim = static_cast<int16_t>(card.m_nPlace == 0 ? 0 : 4);
            card.m_nAfterFlip = 2;
            card.m_bFaceDownAtFlip = card.m_bFaceDown;
            card.m_nAnimStart = now;
            break;
        }
        // A quadratic curve from the shoe to the flip point, bent by the control point. Halfway
        // along, the weights are 0.25, 0.5 and 0.25, so the control point pulls the path without
        // lying on it.
        const float u = t / length;
        const float a = (1 - u) * (1 - u);
        const float b = 2 * u * (1 - u);
        const float c = u * u;
        MoveTo(card, a * px(0) + b * px(4) + c * px(1), a * py(0) + b * py(4) + c * py(1),
               angle(0) + u * (angle(1) - angle(0)));
        break;
    }
    default:
        AnimateMove(card, hand, t);
        break;
    }
    // Tested after the animation, because the last frame of a sweep hides the card in AnimateMove
    // and it must not be drawn once more.
    if (card.m_bShown == 0) {
        return;
    }
    if (card.m_bFaceDown == 0) {
        card.DrawFace(m_anTex[kTexCards]);
    } else {
        card.DrawBack(m_anTex[kTexCards]);
    }
}

void CBlackjackGame::AnimateMove(CBlackjackCard& card, const CBlackjackHand& hand, float t)
{
    const int h = hand.m_nWho;
    const auto px = [&](int point) {
        return static_cast<float>(ListEntry(kRecPaths, point * 4 + h * 2));
    };
    const auto py = [&](int point) {
        return static_cast<float>(ListEntry(kRecPaths, point * 4 + h * 2 + 1));
    };
    const auto angle = [&](int k) { return static_cast<float>(ListEntry(kRecAngles, h * 3 + k)); };
    const uint32_t now = Now();
    switch (card.m_nAnim) {
    case 2: {
        // Low places travel for a shorter time: 210 ms for place 0, 230 for place 1 and 250 from
        // place 2 on. Place 0 starts from the hole-card point, the others from the flip point.
        const float length = 250.0f + 20.0f * std::min(card.m_nPlace - 2, 0);
        const int from = card.m_nPlace == 0 ? 3 : 1;
        if (t >= length) {
            MoveTo(card, card.m_nRestX, card.m_nRestY, card.m_fRestAngle);
            card.m_nAnim = 0;
            break;
        }
        const float u = t / length;
        // The rest position is read afresh each frame, so the card follows its place while Slide
        // is shifting it.
        MoveTo(card, Lerp(px(from), card.m_nRestX, u), Lerp(py(from), card.m_nRestY, u),
               Lerp(angle(1), card.m_fRestAngle, u));
        break;
    }
    case 4: {
        // One turn-over spans 360 of these units, with the card edge-on at 180. At speed 1.1 the
        // side changes after about 198 ms and the flip ends just past 396 ms.
        const int d = static_cast<int>(t / card.m_fFlipSpeed);
        if (m_bFlipSoundDone == 0) {
            PlaySound(kSoundFlip, 1);
            m_bFlipSoundDone = 1;
        }
        // An odd number of turns ends on the opposite side and an even number on the starting one.
        // Setting the side here gives the right result even when a long frame skips past the end.
        if (d > 360 * card.m_nTurns) {
            card.m_bFaceDown = static_cast<int16_t>(
                (card.m_nTurns & 1) != 0 ? !card.m_bFaceDownAtFlip : card.m_bFaceDownAtFlip);
            card.m_nAnim = card.m_nAfterFlip;
            card.m_nAnimStart = now;
            break;
        }
        const int half = d % 720;
        const bool inverted = half >= 180 && half < 540;
        card.m_bFaceDown =
            static_cast<int16_t>(inverted ? !card.m_bFaceDownAtFlip : card.m_bFaceDownAtFlip);
        card.m_fSquash = CBlackjackCard::FlipSquash(static_cast<float>(d));
        break;
    }
    case 5: {
        if (m_bDealSoundDone == 0) {
            PlaySound(kSoundDeal, 1);
            m_bDealSoundDone = 1;
        }
        if (t >= 300.0f) {
            // The count flag falls here, so the card is neither animated nor drawn from now on,
            // and its state returns to 0 for the next use of the place.
            MoveTo(card, px(2), py(2), angle(2));
            card.m_nAnim = 0;
            card.m_nAfterFlip = 0;
            card.m_bShown = 0;
            break;
        }
        const float u = t / 300.0f;
        MoveTo(card, Lerp(card.m_nRestX, px(2), u), Lerp(card.m_nRestY, py(2), u),
               Lerp(card.m_fRestAngle, angle(2), u));
        break;
    }
    case 6: {
        if (t >= 250.0f) {
            MoveTo(card, px(3), py(3), card.m_fRestAngle);
            card.m_nAnim = 4;
            card.m_nAfterFlip = 2;
            card.m_bFaceDownAtFlip = card.m_bFaceDown;
            card.m_nAnimStart = now;
            break;
        }
        const float u = t / 250.0f;
        MoveTo(card, Lerp(card.m_nRestX, px(3), u), Lerp(card.m_nRestY, py(3), u),
               Lerp(angle(1), card.m_fRestAngle, u));
        break;
    }
    default:
        break;
    }
}

// --- Scene ------------------------------------------------------------------

void CBlackjackGame::NextPrizeText(char* out, size_t size) const
{
    // m_nHand counts from 0, so the first hand shows list entry 1 and the fifth (4) shows entry 5;
    // at 5 there is no further prize.
    if (m_nHand + 1 > kHands) {
        std::snprintf(out, size, "----");
    } else {
        std::snprintf(out, size, "%d", ListEntry(kRecMedals, m_nHand + 1));
    }
}

uint32_t CBlackjackGame::ValueColour(int who, int value) const
{
    const int record = who == 0 ? (value >= 22 ? kRecPlayerBust : kRecPlayerValue)
                                : (value >= 22 ? kRecDealerBust : kRecDealerValue);
    return Text().Colour(record).value_or(kWhite);
}

// Must run for the table to progress, since card states, slides and counted values change nowhere
// else than in the calls made here. UpdateCamera is not called here, so the camera has to be moved
// first for the frame to show its current position.
void CBlackjackGame::DrawScene()
{
    const int dX = m_nCamX - kCentreX;
    const int dY = m_nCamY - kCentreY;
    const uint32_t t = Now() - m_nStartTime;

    // The table: a 412 x 232 texel window of the 512 texture, following the
    // camera.
    CMiniGameSprite& table = m_aSprite[kSprTable];
    // Whole texels are used for the window. On the player's side dX is 50 and dY 16, giving a
    // centre of 287, 142; the half-texel inset keeps filtering from reaching past the window's
    // edge.
    const float cx = std::floor(dX * 0.625f + 256.0f);
    const float cy = std::floor(dY * 0.5f + 134.0f);
    table.SetUV((cx - 206.0f + 0.5f) / 512.0f, (cy - 116.0f + 0.5f) / 512.0f,
                (cx + 206.0f - 0.5f) / 512.0f, (cy + 116.0f - 0.5f) / 512.0f);
    table.Draw(m_anTex[kTexTable]);

    // The challenge's marks, plates and numbers stand where the centred
    // camera shows them, whichever side it pans to: moved with the table
    // they ran off the screen's edges (the GAME plate and the hand number
    // off its left on the player's side, the medal count off its right on
    // the dealer's, the marks off its top).
    CMiniGameSprite& mark = m_aSprite[kSprMark];
    for (int n = 0; n < kHands; ++n) {
        mark.SetPos(ScreenX(static_cast<float>(446 + 34 * n)), ScreenY(0.0f));
        // The hand number can reach 5 after the last hand, so it is held to the last mark. The
        // highlight reaches full strength at 510 ms and is drawn before the mark, which then lies
        // over it.
        if (m_nState == 8 && n == std::min(m_nHand, kHands - 1)) {
            mark.SetSpriteUVFromRecord(kRecHighlight);
            mark.SetColor(WithAlpha(kWhite, static_cast<int>(std::min(t / 2, 255u))));
            mark.Draw(m_anTex[kTexPanels]);
        }
        mark.SetSpriteUVFromRecord(m_anResult[n] == 0   ? kRecMarkWon
                                   : m_anResult[n] == 4 ? kRecMarkLost
                                                        : kRecMarkOpen);
        mark.SetColor(kWhite);
        mark.Draw(m_anTex[kTexPanels]);
    }

    const int32_t panels = m_anTex[kTexPanels];
    CYr6Calc::DrawTexRectF(panels, 330, 35, 330 + 51.2f, 35 + 25.6f, 0.75f, 0.375f, 1.0f, 0.5f,
                           kWhite, 0, 0.0f);
    CYr6Calc::DrawTexRectF(panels, 333, 55, 333 + 51.2f, 55 + 25.6f, 0.75f, 0.25f, 1.0f, 0.375f,
                           kWhite, 0, 0.0f);
    CYr6Calc::DrawTexRectF(panels, 327, 75, 327 + 51.2f, 75 + 25.6f, 0.75f, 0.5f, 1.0f, 0.625f,
                           kWhite, 0, 0.0f);
    CYr6Calc::DrawTexRectF(panels, 3, -2, 3 + 64.0f, -2 + 32.0f, 0.75f, 0.625f, 1.0f, 0.75f, kWhite,
                           0, 0.0f);
    char text[16];
    const int32_t digits = m_anTex[kTexDigits];
    std::snprintf(text, sizeof(text), "%06d", m_pGlobal->m_SaveData.m_Medals);
    DrawDigits(525, 82, 1.0f, nullptr, text, digits);
    std::snprintf(text, sizeof(text), "%d", m_nPrize);
    DrawDigits(525, 119, 1.0f, nullptr, text, digits);
    NextPrizeText(text, sizeof(text));
    DrawDigits(525, 157, 1.0f, nullptr, text, digits);
    static constexpr float kHandScales[] = {2.0f, 1.0f};
    std::snprintf(text, sizeof(text), "%d", std::min(m_nHand, kHands - 1) + 1);
    DrawDigits(50, 83, 1.0f, kHandScales, text, digits);

    // The dealer's side is drawn first, leaving the player's cards on top where they meet. Slide
    // follows the cards because it looks for one that has just entered state 2.
    for (int side : {1, 0}) {
        CBlackjackHand& hand = m_table.m_hand[side];
        for (CBlackjackCard& card : hand.m_card) {
            if (card.m_bShown != 0) {
                AnimateCard(card, hand);
            }
        }
        hand.Slide();
    }
    // Counting comes after the card animation, so a card that turned face up in this frame is
    // already part of the hand's value.
    m_table.m_hand[0].CountValue();
    m_table.m_hand[1].CountValue();
    DrawValues();

    CMiniGameSprite& label = m_aSprite[kSprLabel];
    const auto drawLabel = [&](int record, int pos, uint32_t since, bool in) {
        // A label fades over about 383 ms. One switched off is still drawn, with its alpha falling
        // to 0.
        const int a = static_cast<int>(std::min(static_cast<float>(Now() - since) / 1.5f, 255.0f));
        label.SetSpriteUVFromRecord(record);
        label.SetSpritePosFromRecord(pos);
        label.SetColor(WithAlpha(kWhite, in ? a : 255 - a));
        label.Draw(m_anTex[kTexLabels]);
    };
    drawLabel(kRecPlayerLabel, kRecPlayerLabelPos, m_nPlayerLabelTime, m_bPlayerLabel != 0);
    drawLabel(kRecDealerLabel, kRecDealerLabelPos, m_nDealerLabelTime, m_bDealerLabel != 0);

    m_row.Draw();
    // The outcome is used as an index into the emblem records, so the value 11, meaning no
    // outcome, must not get through.
    if (m_nOutcome != kNoOutcome) {
        DrawEmblems(t);
    }
}

void CBlackjackGame::DrawValues()
{
    const int dX = m_nCamX - kCentreX;
    const int dY = m_nCamY - kCentreY;
    CMiniGameSprite& plate = m_aSprite[kSprPlate];
    CMiniGameSprite& digit = m_aSprite[kSprDigit];
    const auto drawDigit = [&](int value, float sx, float sy, uint32_t colour) {
        digit.SetSpriteUVFromRecord(kRecDigit0 + std::clamp(value, 0, 9));
        digit.SetPos(static_cast<int16_t>(sx), static_cast<int16_t>(sy));
        digit.SetColor(colour);
        digit.Draw(m_anTex[kTexLabels]);
    };
    for (int who = 0; who < 2; ++who) {
        const CBlackjackHand& hand = m_table.m_hand[who];
        // There is room for two digits, and a small value keeps its leading zero: 7 is drawn as
        // 07.
        const int value = std::clamp<int>(hand.m_nShownValue, 0, 99);
        const int plateX = who == 0 ? 261 : 257;
        const int plateY = who == 0 ? 426 : 12;
        const int valueX = who == 0 ? 326 : 322;
        const int countX = who == 0 ? 242 : 238;
        const int y = who == 0 ? 434 : 20;
        plate.SetSpriteUVFromRecord(who == 0 ? kRecPlayerPlate : kRecDealerPlate);
        plate.SetSpriteColourFromRecord(who == 0 ? kRecPlayerPlateColour : kRecDealerValue);
        plate.SetPos(static_cast<int16_t>((plateX - dX) * kLayoutX + 16),
                     ScreenY(static_cast<float>(plateY - dY)));
        plate.Draw(m_anTex[kTexPanels]);
        const uint32_t colour = ValueColour(who, value);
        drawDigit(value / 10, (valueX - dX) * kLayoutX, (y - dY) * kLayoutY, colour);
        drawDigit(value % 10, (valueX + 16 - dX) * kLayoutX, (y - dY) * kLayoutY, colour);
        // The card count takes the colour for value 0, so it keeps the normal colour when the hand
        // is bust.
        drawDigit(hand.m_nCount, (countX - dX) * kLayoutX + 16, (y - dY) * kLayoutY,
                  ValueColour(who, 0));
    }
}

void CBlackjackGame::DrawEmblems(uint32_t t)
{
    CMiniGameSprite& emblem = m_aSprite[kSprEmblem];
    emblem.SetRotation(0.0f);
    const bool playerWins = IsWin(m_nOutcome);
    const uint32_t plain = Text().Colour(kRecPlain).value_or(kWhite);
    for (int side = 0; side < 2; ++side) {
        // Asks for outcome + 1 bytes, as many as the lookup below needs; a side without such a
        // record is left without an emblem.
        const uint8_t* bytes = GetRecord(side == 0 ? kRecPlayerEmblem : kRecDealerEmblem,
                                         static_cast<uint32_t>(m_nOutcome + 1));
        if (bytes == nullptr) {
            continue;
        }
        emblem.SetSpriteUVFromRecord(kRecEmblem0 + bytes[m_nOutcome]);
        emblem.SetSpritePosFromRecord(side == 0 ? kRecPlayerEmblemPos : kRecDealerEmblemPos);
        // When IsWin answers false the dealer's side counts as the winner here, whatever the
        // outcome was.
        const bool winner = (side == 0) == playerWins;
        if (m_nState == 8 && winner) {
            // In state 8 the winner's emblem shrinks from double to normal size in 300 ms while
            // fading in over 510 ms. State 9 fades both emblems out over the same 510 ms.
            const float scale = 2.0f - std::min(static_cast<float>(t) / 300.0f, 1.0f);
            emblem.SetScale(scale, scale);
            emblem.SetColor(WithAlpha(kWhite, static_cast<int>(std::min(t / 2, 255u))));
        } else if (m_nState == 9) {
            emblem.SetSpriteScaleFromRecord(kRecScale);
            emblem.SetColor(WithAlpha(kWhite, 255 - static_cast<int>(std::min(t / 2, 255u))));
        } else {
            emblem.SetSpriteScaleFromRecord(kRecScale);
            emblem.SetColor(plain);
        }
        emblem.Draw(m_anTex[kTexEmblems]);
    }
}

// --- Hit/Stand row ----------------------------------------------------------

void CMiniGameMenu7::Setup(CBlackjackGame* game)
{
    m_pGame = game;
    for (int i = 0; i < kButtons; ++i) {
        CMiniGameButton& button = m_aButton[i];
        // Replacing the button clears its pointers, so the game pointers are set afterwards and
        // before any record is loaded.
        button = CMiniGameButton{};
        button.m_Sprite.m_pGame = game;
        button.m_Label.m_pGame = game;
        button.SetIndex(static_cast<int16_t>(i));
        button.m_Sprite.SetSpriteFromRecord(kRecButton);
        button.m_Sprite.SetSpritePosFromRecord(260 + i);
        button.SetFlags(CMiniGameButton::kDisabled);
    }
    // The base menu works on this object's own button array, so a copied row would still point at
    // the original's buttons.
    m_pButtons = m_aButton;
    m_nCount = kButtons;
    m_nCursor = -1;
    m_nPrevCursor = -1;
    m_nDecided = kNoDecision;
    m_wFlags = kHidden;
}

void CMiniGameMenu7::Open()
{
    // A row that is open or on its way in is left alone, so repeated calls do not restart the
    // slide or lose a choice.
    if ((m_wFlags & (kOpen | kOpening)) != 0) {
        return;
    }
    m_wFlags = kOpening;
    m_fSlideTime = 0.0f;
    m_nDecided = kNoDecision;
    for (CMiniGameButton& button : m_aButton) {
        // The buttons stay disabled during the slide, so they cannot be chosen before Update finds
        // the row in place.
        button.m_wFlags = CMiniGameButton::kShown | CMiniGameButton::kDisabled;
        button.m_bState = CMiniGameButton::kStateAppearing;
        button.m_fScale = 1.0f;
    }
    m_nCursor = 0;
}

void CMiniGameMenu7::Close()
{
    m_fSlideTime = 0.0f;
    // An open row keeps kOpen while it slides out, so Open has no effect on it until Update has
    // marked it hidden.
    m_wFlags = static_cast<uint16_t>((m_wFlags & ~kOpening) | kClosing);
    for (CMiniGameButton& button : m_aButton) {
        button.SetFlags(CMiniGameButton::kClosing);
        button.ClearFlags(CMiniGameButton::kShown | CMiniGameButton::kActive);
    }
}

void CMiniGameMenu7::Update(float ms)
{
    if ((m_wFlags & (kOpen | kOpening | kClosing)) == 0) {
        return;
    }
    m_fSlideTime += ms;
    const float u = m_fSlideTime / 250.0f;
    for (int i = 0; i < kButtons; ++i) {
        CMiniGameSprite& sprite = m_aButton[i].m_Sprite;
        sprite.SetSpriteUVFromRecord(kRecSlideFace + i);
        if ((m_wFlags & kOpening) != 0) {
            // The slide takes 250 ms, from layout x 720 to 520, which is 540 to 390 on screen.
            // Closing runs the same path backwards.
            sprite.SetPos(ScreenX(720.0f - 200.0f * std::min(u, 1.0f)),
                          static_cast<int16_t>(191 + 25 * i));
        } else if ((m_wFlags & kClosing) != 0) {
            sprite.SetPos(ScreenX(520.0f + 200.0f * std::min(u, 1.0f)),
                          static_cast<int16_t>(191 + 25 * i));
        }
    }
    if ((m_wFlags & kOpening) != 0 && u >= 1.0f) {
        m_wFlags = kOpen;
        // Open buttons take the player's choice.
        for (CMiniGameButton& button : m_aButton) {
            button.SetFlags(CMiniGameButton::kActive);
            button.ClearFlags(CMiniGameButton::kDisabled);
        }
        // The change from kNoDecision to 0 happens together with enabling the buttons, when the
        // row starts taking input. The cursor begins on the first button.
        m_nDecided = 0;
        m_nCursor = 0;
        m_aButton[0].m_bState = CMiniGameButton::kStateHighlighted;
        ScriptSound::Current().SoundEffectPlay(kSoundButton, 1, 0, 100, 0, 35, 0);
    } else if ((m_wFlags & kClosing) != 0 && u >= 1.0f) {
        m_wFlags = kHidden;
    }
    for (CMiniGameButton& button : m_aButton) {
        button.Step(ms);
    }
}

void CMiniGameMenu7::Draw()
{
    if ((m_wFlags & (kOpen | kOpening | kClosing)) == 0 || m_pGame == nullptr) {
        return;
    }
    for (int i = 0; i < kButtons; ++i) {
        CMiniGameButton& button = m_aButton[i];
        CMiniGameSprite& sprite = button.m_Sprite;
        const bool disabled = (button.m_wFlags & CMiniGameButton::kDisabled) != 0;
        sprite.SetSpriteColourFromRecord(disabled ? kRecDisabled : kRecPlain);
        sprite.SetSpriteScaleFromRecord(kRecScale);
        const bool sliding =
            ((m_wFlags & kOpen) != 0 && (button.m_wFlags & CMiniGameButton::kActive) == 0) ||
            (m_wFlags & (kClosing | kOpening)) != 0;
        // A settled button takes its position from its record. While sliding it keeps the one
        // Update set, which the record would overwrite.
        if (!sliding) {
            sprite.SetSpritePosFromRecord(kRecButtonPos + i);
        }
        const bool lit =
            button.m_bState == CMiniGameButton::kStateHighlighted && button.IsEnabled();
        sprite.SetSpriteUVFromRecord(lit ? kRecLitFace + i : kRecFace + i);
        sprite.Draw(m_pGame->m_anTex[kTexPanels]);
    }
}

bool CMiniGameMenu7::MoveCursor(uint32_t word)
{
    // Decide and cancel are left to the caller, and in that case the wheel bits also stay in the
    // pad word.
    if ((word & (kMenuDecide | kMenuCancel)) != 0) {
        return false;
    }
    static constexpr int kCodes[16] = {0, 1, 2, 0, 2, 1, 2, 2, 1, 1, 2, 1, 0, 1, 2, 0};
    const int direction = static_cast<int>((word >> 19) & 3) | kCodes[word & 15];
    if (g_pGlobal != nullptr) {
        // The wheel bits are removed from the shared pad word once read, so one notch does not
        // move a menu again on a later read. This happens even when no direction results.
        g_pGlobal->m_Pad.m_dwMenuWord &= ~static_cast<uint32_t>(kMenuWheelForward | kMenuWheelBack);
    }
    if (direction == 0) {
        return false;
    }
    // Setup leaves the cursor at -1, which counts as 0 here, so a first step forward lands on
    // button 1.
    int cursor = std::clamp<int>(m_nCursor, 0, kButtons - 1);
    // Steps with wrap-around past disabled buttons: direction 1 goes back, any other forward. At
    // most two steps are tried, so with no enabled button the cursor ends where it began, and the
    // answer is still true.
    for (int n = 0; n < kButtons; ++n) {
        cursor = direction == 1 ? (cursor + kButtons - 1) % kButtons : (cursor + 1) % kButtons;
        if (m_aButton[cursor].IsEnabled()) {
            break;
        }
    }
    m_nCursor = static_cast<int16_t>(std::clamp(cursor, 0, kButtons - 1));
    return true;
}
