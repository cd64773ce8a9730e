/*
 * Deals, ranks and biases the cards of a poker round. A deck entry carries a code and an in-deck
 * flag, while a dealt place stores the code and the entry index, so the two have to change
 * together. Cards leave the deck through DrawEntry; TakeCard may first move a wished rank to the
 * next position, and DealShared lets PlayerBias swap cards already dealt. EvaluateCodes ranks five
 * codes, taken either from plain arrays by BestOfSix or from the places marked used by
 * EvaluateHand. ChooseDealerHold fills the wish list that BiasedDraw reads, so it has to run
 * before the dealer's replacement cards are taken.
 */
#include <algorithm>
#include <iterator>
#include <utility>

#include "game/main/minigame/cpokergame.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr int kHandCards = 5;
constexpr int kRankTen = 10;
constexpr int kRankKing = 13;
// ZeroRank counts from 0, so a jack is 10 here although Rank gives it 11; kRankTen has the same
// number but belongs to the scale of Rank.
constexpr int kZeroRankJack = 10;

// Rank of five codes in place order.
int EvaluateCodes(const int* in)
{
    int c[kHandCards];
    std::copy(in, in + kHandCards, c);
    // By rank, equal ranks by code.
    const auto before = [](int a, int b) {
        const int ra = CPokerGame::Rank(a);
        const int rb = CPokerGame::Rank(b);
        return ra < rb || (ra == rb && a < b);
    };
    for (int q = 0; q < kHandCards - 1; ++q) {
        int low = q;
        for (int i = q + 1; i < kHandCards; ++i) {
            if (before(c[i], c[low])) {
                low = i;
            }
        }
        std::swap(c[q], c[low]);
    }
    // Ace, 10, jack, queen, king: the ace goes last.
    if (CPokerGame::Rank(c[0]) == 1 && CPokerGame::Rank(c[1]) == kRankTen &&
        CPokerGame::Rank(c[2]) == 11 && CPokerGame::Rank(c[3]) == 12 &&
        CPokerGame::Rank(c[4]) == kRankKing) {
        std::rotate(c, c + 1, c + kHandCards);
    }

    // A pair is stored as 1, three of a rank as 3 and four as 7; five cards hold at most two such
    // groups. The sort has put equal ranks side by side, so comparing with lastRank is enough to
    // count a group once: 4 4 9 9 9 gives {1, 3}, a full house.
    int groups[2] = {0, 0};
    int lastRank = 0;
    for (int i = 0; i < kHandCards; ++i) {
        const int rank = CPokerGame::Rank(c[i]);
        if (rank == lastRank) {
            continue;
        }
        int others = 0;
        for (int j = 0; j < kHandCards; ++j) {
            others += j != i && CPokerGame::Rank(c[j]) == rank ? 1 : 0;
        }
        if (others > 0) {
            const int value = others == 1 ? 1 : others == 2 ? 3 : 7;
            groups[groups[0] == 0 ? 0 : 1] = value;
            lastRank = rank;
        }
    }

    bool flush = true;
    for (int i = 1; i < kHandCards; ++i) {
        flush = flush && CPokerGame::Suit(c[i]) == CPokerGame::Suit(c[0]);
    }
    bool straight = false;
    const int first = CPokerGame::Rank(c[0]);
    // r climbs by one for a card of rank r + 1, which is what ZeroRank(c) == r tests. 5 6 7 8 9
    // takes r from 5 to 9, first + 4, while 5 6 6 7 8 stops at 8, so a repeated rank spoils the
    // straight. An unrotated ace counts as 1, which makes ace to 5 a straight.
    int r = first;
    if (first <= 9) {
        for (int i = 1; i < kHandCards; ++i) {
            r += CPokerGame::ZeroRank(c[i]) == r ? 1 : 0;
        }
        straight = r == first + 4;
    } else if (first == kRankTen) {
        // A lowest card of 10 needs the ace that the rotation moved to the end, since its rank is
        // 1 and not 14. 10 J Q K K also takes r to 13 and is turned down by the test of c[4].
        for (int i = 1; i < kHandCards - 1; ++i) {
            r += CPokerGame::ZeroRank(c[i]) == r ? 1 : 0;
        }
        straight = r == kRankKing && CPokerGame::Rank(c[4]) == 1;
    }

    const auto has = [&](int value) { return groups[0] == value || groups[1] == value; };
    // The tests run from strong to weak because a hand can satisfy several: a straight flush would
    // also pass as a flush or a straight, and a full house as three of a kind.
    if (flush && straight) {
        return first == kRankTen ? CPokerGame::kRoyalFlush : CPokerGame::kStraightFlush;
    }
    if (has(7)) {
        return CPokerGame::kFourOfAKind;
    }
    if (has(1) && has(3)) {
        return CPokerGame::kFullHouse;
    }
    if (flush) {
        return CPokerGame::kFlush;
    }
    if (straight) {
        return CPokerGame::kStraight;
    }
    if (has(3)) {
        return CPokerGame::kThreeOfAKind;
    }
    if (groups[0] == 1 && groups[1] == 1) {
        return CPokerGame::kTwoPairs;
    }
    return has(1) ? CPokerGame::kOnePair : CPokerGame::kHighCard;
}

// The codes of a side's three own places followed by the shared row's.
void OwnAndShared(const CBlackjackCard* own, const CBlackjackCard* shared, int* codes)
{
    for (int i = 0; i < CPokerGame::kOwnCards; ++i) {
        codes[i] = own[i].m_nCode;
        codes[CPokerGame::kOwnCards + i] = shared[i].m_nCode;
    }
}

} // namespace

void CPokerGame::Shuffle()
{
    for (int i = 0; i < kDeckSize; ++i) {
        const int j = CYr6Calc::RandN(kDeckSize);
        // The in-deck flag moves with its code, so a card that is out stays marked as out at its
        // new position.
        std::swap(m_aDeck[i], m_aDeck[j]);
    }
}

void CPokerGame::ResetCards()
{
    for (int i = 0; i < kDeckSize; ++i) {
        m_aDeck[i] = {static_cast<int16_t>(i + 1), 1};
        m_anReturned[i] = -1;
    }
    m_nReturnedLast = -1;
    Shuffle();
    m_nDeckPos = 0;
    for (int side = kPlayer; side <= kShared; ++side) {
        CBlackjackCard* row = Row(side);
        const int count = side == kShared ? kSharedCards : kSidePlaces;
        for (int i = 0; i < count; ++i) {
            row[i] = CBlackjackCard{};
            row[i].m_nWho = static_cast<int16_t>(side);
            row[i].m_nPlace = static_cast<int16_t>(i);
            // -1 means that no card has been dealt here; SwapCardWithEntry refuses such a place
            // instead of indexing the deck with it.
            row[i].m_nDeckEntry = -1;
        }
    }
    PlaceCards();
    m_nWishFlag = 0;
    m_nWishCount = 0;
    std::fill(std::begin(m_anWish), std::end(m_anWish), int16_t{-1});
}

CBlackjackCard* CPokerGame::Row(int side)
{
    return side == kPlayer ? m_aPlayer : side == kDealer ? m_aDealer : m_aShared;
}

int16_t CPokerGame::DrawEntry()
{
    // Tested before the draw, so entry 51 is still dealt and the call after it reshuffles. The
    // index is returned rather than the code because callers store both.
    if (m_nDeckPos >= kDeckSize) {
        m_nDeckPos = 0;
        Shuffle();
    }
    const int16_t entry = m_nDeckPos++;
    m_aDeck[entry].m_nInDeck = 0;
    return entry;
}

int CPokerGame::TakeCard(int side)
{
    if (side == kDealer) {
        // Has to come before DrawEntry: it may exchange the code at the next deck position, which
        // the draw below then picks up.
        BiasedDraw();
    }
    CBlackjackCard* row = Row(side);
    int place = kOwnCards - 1;
    for (int i = 0; i < kOwnCards; ++i) {
        // For an own card m_bUsed means kept and m_bShown means already filled. With place 1 kept
        // and nothing shown, two calls fill places 0 and 2.
        if (row[i].m_bUsed == 0 && row[i].m_bShown == 0) {
            place = i;
            break;
        }
    }
    const int16_t entry = DrawEntry();
    row[place].m_nCode = m_aDeck[entry].m_nCode;
    row[place].m_nDeckEntry = entry;
    row[place].m_bShown = 1;
    return place;
}

void CPokerGame::DealShared()
{
    for (CBlackjackCard& card : m_aShared) {
        const int16_t entry = DrawEntry();
        card.m_nCode = m_aDeck[entry].m_nCode;
        card.m_nDeckEntry = entry;
        card.m_bShown = 1;
    }
    PlayerBias();
}

void CPokerGame::ReturnCards()
{
    // m_nReturnedLast is the index of the last item and not a count, hence the <= and the -1 for
    // an empty list.
    for (int i = 0; i <= m_nReturnedLast && i < kDeckSize; ++i) {
        const int entry = m_anReturned[i];
        if (entry >= 0 && entry < kDeckSize) {
            m_aDeck[entry].m_nInDeck = 1;
        }
        m_anReturned[i] = -1;
    }
    m_nReturnedLast = -1;
}

// Codes 0 to 2 are the own cards and 3 to 5 the shared ones; ranks[k] is the hand without card k.
// The strict comparison keeps the lowest index among equals, so leaving out an own card is
// preferred to leaving out a shared one, and HoldCode builds on that.
int CPokerGame::BestOfSix(const int* codes, int* ranks, int* best, bool lowest)
{
    *best = 0;
    for (int k = 0; k < kSidePlaces; ++k) {
        int hand[kHandCards];
        for (int i = 0, n = 0; i < kSidePlaces; ++i) {
            if (i != k) {
                hand[n++] = codes[i];
            }
        }
        ranks[k] = EvaluateCodes(hand);
        if (lowest ? ranks[k] < ranks[*best] : ranks[k] > ranks[*best]) {
            *best = k;
        }
    }
    return ranks[*best];
}

// An own card whose leave-one-out rank also equals b is not needed for the hand; m collects these
// cards as bits 1, 2 and 4. With own 5 5 K and shared 2 9 J in mixed suits, the pair survives
// without the king but not without a 5, so c is 2 and the answer is 3: change card 2.
int CPokerGame::HoldCode(const int* r, int c)
{
    const int b = r[c];
    const int m = (r[0] == b ? 1 : 0) + (r[1] == b ? 2 : 0) + (r[2] == b ? 4 : 0);
    switch (b) {
    case kHighCard:
        return 7;
    case kOnePair:
    case kThreeOfAKind:
        switch (c) {
        case 0:
            return r[1] == b && r[2] == b ? 7 : r[1] == b ? 4 : r[2] == b ? 6 : 1;
        case 1:
            // With own 5 K 8 and shared 5 2 J in mixed suits, the pair survives without card 1 and
            // without card 2. So c is 1, r[2] equals b, and code 5 keeps just card (5 + 1) % 3 =
            // 0, the 5.
            return r[0] == b && r[2] == b ? 7 : r[0] == b ? 4 : r[2] == b ? 5 : 2;
        case 2:
            return r[0] == b && r[1] == b ? 7 : r[0] == b ? 6 : r[1] == b ? 5 : 3;
        default: {
            // Index 3 means that cards 0 and 1 can both go and gives 4, which keeps card (4 + 1) %
            // 3 = 2. When BestOfSix reports a shared card as left out, no own card reached the
            // same rank, so m is 0 and the three own cards are kept.
            constexpr int kByMask[8] = {0, 1, 2, 4, 3, 6, 5, -1};
            return m == 7 ? (b == kOnePair ? 7 : 0) : kByMask[m];
        }
        }
    case kTwoPairs:
        switch (c) {
        case 0:
            return r[1] == b ? 4 : r[2] == b ? 6 : 1;
        case 1:
            return r[0] == b ? 4 : r[2] == b ? 5 : 2;
        case 2:
            return r[0] == b ? 6 : r[1] == b ? 5 : 3;
        default:
            return m <= 2 ? m : m == 4 ? 3 : 0;
        }
    case kStraight:
    case kFlush:
    case kFullHouse:
        // These hands need five cards, so just the left-out one is free to change; if that is a
        // shared card, the own three all take part.
        return c < kOwnCards ? c + 1 : 0;
    default:
        return 0;
    }
}

void CPokerGame::ChooseDealerHold()
{
    int codes[kSidePlaces];
    int ranks[kSidePlaces];
    int best = 0;
    OwnAndShared(m_aDealer, m_aShared, codes);
    // A negative bias makes the dealer plan around its weakest five, so it may give up cards that
    // a better hand needs.
    BestOfSix(codes, ranks, &best, m_nBias < 0);
    const int h = HoldCode(ranks, best);
    for (int i = 0; i < kOwnCards; ++i) {
        // Codes 0 to 3 start with the three cards kept and then release at most one; 4 to 7 start
        // with none kept and then take back at most one.
        m_aDealer[i].m_bUsed = h < 4 ? 1 : 0;
    }
    if (h >= 4 && h <= 6) {
        m_aDealer[(h + 1) % 3].m_bUsed = 1;
    } else if (h >= 1 && h <= 3) {
        m_aDealer[h - 1].m_bUsed = 0;
    }

    m_nWishCount = 0;
    std::fill(std::begin(m_anWish), std::end(m_anWish), int16_t{-1});
    // Three kept and three shared cards at most are offered, which fits the six slots of m_anWish.
    // Dropping duplicates gives the listed ranks equal weight in BiasedDraw.
    const auto wish = [this](int code) {
        const int16_t rank = static_cast<int16_t>(ZeroRank(code));
        if (std::find(m_anWish, m_anWish + m_nWishCount, rank) == m_anWish + m_nWishCount) {
            m_anWish[m_nWishCount++] = rank;
        }
    };
    for (int i = 0; i < kOwnCards; ++i) {
        if (m_aDealer[i].m_bUsed != 0) {
            wish(m_aDealer[i].m_nCode);
        }
    }
    for (const CBlackjackCard& card : m_aShared) {
        wish(card.m_nCode);
    }
    if (m_nBias >= 1) {
        m_nWishFlag = 1;
    }
}

void CPokerGame::BiasedDraw()
{
    if (m_nBias <= 0 || m_nWishFlag == 0 || m_nWishCount <= 0) {
        return;
    }
    const int t = m_anWish[CrtRand() % m_nWishCount];
    // The chance in tenths: a bias of 3 succeeds on rolls 0 to 2, and on 0 to 3 when the wished
    // rank is the jack.
    const int u = m_nBias + (t == kZeroRankJack ? 1 : 0);
    int found = -1;
    for (int i = kDeckSize - 1; i >= 0; --i) {
        if (m_aDeck[i].m_nInDeck != 0 && ZeroRank(m_aDeck[i].m_nCode) == t) {
            found = i;
            break;
        }
    }
    const int pos = m_nDeckPos >= kDeckSize ? 0 : m_nDeckPos;
    if (found >= 0 && found != pos && CrtRand() % 10 < u) {
        // Codes alone are exchanged, so both entries keep their flags. Clearing the wish flag
        // stops further lucky draws until it is set again.
        std::swap(m_aDeck[found].m_nCode, m_aDeck[pos].m_nCode);
        m_nWishFlag = 0;
    }
}

void CPokerGame::SwapCardWithEntry(CBlackjackCard& place, int entry)
{
    if (place.m_nDeckEntry < 0 || place.m_nDeckEntry >= kDeckSize) {
        DebugPrint("CPokerGame: a card without a deck entry stays as it is\n");
        return;
    }
    std::swap(m_aDeck[place.m_nDeckEntry].m_nCode, m_aDeck[entry].m_nCode);
    // The place stays tied to its own deck entry and takes over that entry's new code; the code it
    // gave up now lies in the other entry.
    place.m_nCode = m_aDeck[place.m_nDeckEntry].m_nCode;
}

void CPokerGame::PlayerBias()
{
    if (m_nBias >= 0) {
        return;
    }
    int codes[kSidePlaces];
    int ranks[kSidePlaces];
    int best = 0;
    int bestRank = -1;
    int bestWindow = -1;
    // A bias of -3 at deck position 9 tries entries 9 to 11, 10 to 12 and 11 to 13; the end of the
    // deck can cut this short.
    for (int n = 0, w = m_nDeckPos; n < -m_nBias && w + kOwnCards <= kDeckSize; ++n, ++w) {
        if (m_aDeck[w].m_nInDeck == 0 || m_aDeck[w + 1].m_nInDeck == 0 ||
            m_aDeck[w + 2].m_nInDeck == 0) {
            continue;
        }
        for (int i = 0; i < kOwnCards; ++i) {
            codes[i] = m_aDeck[w + i].m_nCode;
            codes[kOwnCards + i] = m_aShared[i].m_nCode;
        }
        const int rank = BestOfSix(codes, ranks, &best, false);
        if (rank > bestRank) {
            bestRank = rank;
            bestWindow = w;
        }
    }
    // Rank 0 is a high card, so the player's three cards are replaced from a pair upwards.
    // bestWindow is set together with bestRank and is valid here.
    if (bestRank > 0) {
        for (int i = 0; i < kOwnCards; ++i) {
            SwapCardWithEntry(m_aPlayer[i], bestWindow + i);
        }
    }

    // Only a dealt dealer hand is spoiled.
    for (int i = 0; i < kOwnCards; ++i) {
        if (m_aDealer[i].m_bShown == 0) {
            return;
        }
    }
    OwnAndShared(m_aDealer, m_aShared, codes);
    // A dealer hand of rank 0 is left alone. The random replacements below are not ranked again,
    // so they may still form a hand.
    if (BestOfSix(codes, ranks, &best, false) <= 0) {
        return;
    }
    for (int i = 0; i < kOwnCards; ++i) {
        int inDeck[kDeckSize];
        int count = 0;
        for (int j = 0; j < kDeckSize; ++j) {
            if (m_aDeck[j].m_nInDeck != 0) {
                inDeck[count++] = j;
            }
        }
        if (count == 0) {
            return;
        }
        SwapCardWithEntry(m_aDealer[i], inDeck[CYr6Calc::RandN(static_cast<uint16_t>(count))]);
    }
}

void CPokerGame::ChooseDealerFinal()
{
    int best = 0;
    int bestRank = -1;
    for (int k = 0; k < kSidePlaces; ++k) {
        for (int i = 0; i < kSidePlaces; ++i) {
            m_aDealer[i].m_bUsed = i != k ? 1 : 0;
        }
        const int rank = EvaluateHand(m_aDealer);
        if (rank > bestRank) {
            bestRank = rank;
            best = k;
        }
    }
    // EvaluateHand reads the used flags, so the loop above tried candidates by setting them in
    // place. Its last pass left place 5 out whichever hand won, hence this second write.
    for (int i = 0; i < kSidePlaces; ++i) {
        m_aDealer[i].m_bUsed = i != best ? 1 : 0;
    }
}

int CPokerGame::EvaluateHand(const CBlackjackCard* places)
{
    int codes[kHandCards];
    int n = 0;
    for (int i = 0; i < kSidePlaces && n < kHandCards; ++i) {
        if (places[i].m_bUsed != 0) {
            codes[n++] = places[i].m_nCode;
        }
    }
    // Fewer than five used places count as a high card, so a caller gets a valid rank; a sixth
    // used place is ignored by the loop above.
    if (n < kHandCards) {
        DebugPrint("CPokerGame::EvaluateHand: %d used places, no hand\n", n);
        return kHighCard;
    }
    return EvaluateCodes(codes);
}

int CPokerGame::CompareHands(const CBlackjackCard* first, const CBlackjackCard* second)
{
    const int a = EvaluateHand(first);
    const int b = EvaluateHand(second);
    // Kinds alone are compared: a pair of kings against a pair of twos is 2, a draw.
    return a > b ? 0 : a < b ? 1 : 2;
}

void CPokerGame::SortHand(CBlackjackCard* places)
{
    struct Card {
        int16_t code;
        int16_t entry;
        int16_t used;
    };
    // Code, entry and used flag move as one unit, while fields such as m_nWho and m_nPlace stay
    // with the place.
    Card cards[kSidePlaces];
    for (int i = 0; i < kSidePlaces; ++i) {
        cards[i] = {places[i].m_nCode, places[i].m_nDeckEntry, places[i].m_bUsed};
    }
    // Used cards first in place order, then the rest; the used ones in
    // evaluation order.
    std::stable_partition(cards, cards + kSidePlaces, [](const Card& c) { return c.used != 0; });
    // Uses the order of EvaluateCodes on the first five cards, so exactly five places should be
    // marked used; with fewer, an unused card would be sorted in among them.
    for (int q = 0; q < kHandCards - 1; ++q) {
        int low = q;
        for (int i = q + 1; i < kHandCards; ++i) {
            const int ri = Rank(cards[i].code);
            const int rl = Rank(cards[low].code);
            if (ri < rl || (ri == rl && cards[i].code < cards[low].code)) {
                low = i;
            }
        }
        std::swap(cards[q], cards[low]);
    }
    if (Rank(cards[0].code) == 1 && Rank(cards[1].code) == kRankTen && Rank(cards[2].code) == 11 &&
        Rank(cards[3].code) == 12 && Rank(cards[4].code) == kRankKing) {
        std::rotate(cards, cards + 1, cards + kHandCards);
    }
    for (int i = 0; i < kSidePlaces; ++i) {
        places[i].m_nCode = cards[i].code;
        places[i].m_nDeckEntry = cards[i].entry;
        places[i].m_bUsed = cards[i].used;
    }
}
