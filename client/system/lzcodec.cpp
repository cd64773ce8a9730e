#include "system/lzcodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "system/cpu.h"

namespace {

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kMaxRun = 4095;  // longest run the encoder writes
constexpr uint32_t kMinRun = 14;    // shorter runs are left to literals and copies
constexpr uint32_t kSearchRun = 64; // runs this long skip the match search
constexpr uint32_t kMaxCopy = 269;  // longest copy a length code can say
constexpr uint32_t kFarEnd = 0;     // 13-bit field values with a meaning of their own
constexpr uint32_t kFarRun = 1;

// Far from both ends items are decoded without checks on the reads. The
// fast steps first split flag words from their data bytes (see SplitWords):
// a split reads a word, the 32 bytes after it and, in its scan, data bytes
// up to 19 bytes past it, all within 64 bytes of a word that stands at
// least kFarStream bytes before the stream end. A step writes 16 bytes of
// literals whatever their count, then a copy of at most 269 bytes whose
// steps reach 15 bytes beyond, or a run it checks itself.
constexpr uint32_t kFarStream = 128;
constexpr uint32_t kFarOutput = 16 + kMaxCopy + 16;
// Flag words split at a time, and before the first step of a call.
constexpr uint32_t kSplitWords = 256;
constexpr uint32_t kFirstSplitWords = 16;

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Write32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// The little-endian 16-bit word at `p`.
uint32_t Word(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

// Whether a stream of `streamLength` bytes that unpacks to `size` packed to
// below 5/8 of its size: such data is mostly copies one after the other, so
// a branch on whether a step begins with literals seldom fails; elsewhere
// copying 16 bytes of literals on every step is cheaper than the branch.
bool PacksWell(uint32_t streamLength, uint32_t size)
{
    return streamLength < size / 8 * 5;
}

// Reads flag bits and data bytes of one block body. A read past the end of
// the stream yields zeros and marks the reader bad; the caller checks the
// mark before it writes anything an item asked for.
class BitReader {
public:
    BitReader(const uint8_t* at, const uint8_t* end) : m_at(at), m_end(end)
    {
        // The block's first flag word carries only 8 flags, in its high byte.
        if (m_end - m_at < 2) {
            m_bad = true;
            return;
        }
        m_flags = m_at[1];
        m_left = 8;
        m_at += 2;
    }

    uint32_t Bit()
    {
        if (m_left == 0) {
            if (m_end - m_at < 2) {
                m_bad = true;
                return 0;
            }
            m_flags = static_cast<uint32_t>(m_at[0]) | static_cast<uint32_t>(m_at[1]) << 8;
            m_left = 16;
            m_at += 2;
        }
        uint32_t bit = m_flags & 1;
        m_flags >>= 1;
        --m_left;
        return bit;
    }

    // n flag bits, most significant first.
    uint32_t Bits(int n)
    {
        uint32_t value = 0;
        while (n-- > 0) {
            value = value << 1 | Bit();
        }
        return value;
    }

    uint32_t Byte()
    {
        if (m_at >= m_end) {
            m_bad = true;
            return 0;
        }
        return *m_at++;
    }

    bool Bad() const { return m_bad; }
    const uint8_t* At() const { return m_at; }

    // Decodes literals, copies and runs while the stream and the output
    // have room for any item (see kFarStream, kFarOutput), with the same
    // answers as the checked reads. Leaves the items near the end marker
    // to the checked reads. Stops there, near either end or at a fault,
    // which it answers, and leaves the reader at the next item. In well
    // packed data (see PacksWell) a step looks at the next flag before it
    // copies literals; elsewhere it copies them, none or some, without
    // that branch.
    template <bool kWellPacked>
    const char* DecodeFar(uint8_t* output, uint32_t& produced, uint32_t limit);

private:
    const uint8_t* m_at;
    const uint8_t* m_end;
    uint32_t m_flags = 0;
    int m_left = 0;
    bool m_bad = false;
};

// Copies `length` bytes that start `distance` bytes back, the bytes it
// writes included, in steps of 8 or 16 bytes; writes up to 15 bytes beyond.
[[gnu::always_inline]] inline void CopyMatch(uint8_t* to, uint32_t distance, uint32_t length)
{
    const uint8_t* from = to - distance;
    if (distance >= 8) {
        // Two 8-byte steps, the second reading what the first wrote when
        // the distance is below 16, cover nearly every copy.
        for (uint32_t i = 0; i < 16; i += 8) {
            uint64_t bytes;
            std::memcpy(&bytes, from + i, 8);
            std::memcpy(to + i, &bytes, 8);
        }
        if (length <= 16) {
            return;
        }
        if (distance >= 16) {
            for (uint32_t i = 16; i < length; i += 16) {
                std::memcpy(to + i, from + i, 16);
            }
            return;
        }
        for (uint32_t i = 16; i < length; i += 8) {
            std::memcpy(to + i, from + i, 8);
        }
        return;
    }
    // A near copy repeats a pattern of `distance` bytes. Its first 8 bytes
    // are copied one by one, each from a byte already there or just
    // written; from then on each 8-byte step copies from a whole number of
    // patterns back (`kPeriod`), all of it already written.
    static constexpr uint8_t kPeriod[8] = {0, 8, 8, 6, 8, 5, 6, 7};
    for (uint32_t i = 0; i < 8; ++i) {
        to[i] = from[i];
    }
    const uint32_t period = kPeriod[distance];
    for (uint32_t i = period; i < length; i += period) {
        uint64_t pattern;
        std::memcpy(&pattern, to + i - period, 8);
        std::memcpy(to + i, &pattern, 8);
    }
}

// `n` bits of `value` in the opposite order: a field the stream gives most
// significant bit first, taken from flags read least significant bit first.
constexpr uint32_t Reverse(uint32_t value, int n)
{
    uint32_t reversed = 0;
    for (int i = 0; i < n; ++i) {
        reversed = reversed << 1 | (value >> i & 1);
    }
    return reversed;
}

// The high five bits of a 13-bit distance, by its five flag bits as read.
constexpr auto kFarHighBits = [] {
    std::array<uint8_t, 32> table{};
    for (uint32_t flags = 0; flags < 32; ++flags) {
        table[flags] = static_cast<uint8_t>(Reverse(flags, 5));
    }
    return table;
}();

// A copy's length code by the next 8 flag bits: the flag bits it takes (low
// 4 bits), the length (from bit 4) and, in bit 15, whether a data byte adds
// to the length.
constexpr auto kLengthCodes = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t flags = 0; flags < 256; ++flags) {
        const uint32_t zeros = static_cast<uint32_t>(std::countr_zero(flags | 0x100u));
        if (zeros <= 3) {
            table[flags] = static_cast<uint16_t>((zeros + 1) | (2 + zeros) << 4);
        } else if (zeros == 4) {
            table[flags] = static_cast<uint16_t>(8 | (6 + Reverse(flags >> 5, 3)) << 4);
        } else {
            table[flags] = static_cast<uint16_t>(5 | 14 << 4 | 1u << 15);
        }
    }
    return table;
}();

// Where the flag words stand. Each flag bit of an item may be followed by
// data bytes; a flag word comes after the bytes of the bits before it. The
// scan follows the item grammar bit by bit to learn how many data bytes a
// flag word's bits bring, and so where the next word stands, without
// decoding the items. After five high bits of 0 the data byte decides
// between the end marker, a run and a copy (kScanLow); the scan reads it.
// After the end marker it stops (kScanEnd).
// clang-format off
enum ScanState : uint8_t {
    kScanItem,                                                 // an item's first flag
    kScanKind,                                                 // 8- or 13-bit distance
    kScanZero1, kScanZero2, kScanZero3, kScanZero4, kScanZero5, // high bits, all 0 so far
    kScanHigh2, kScanHigh3, kScanHigh4, kScanHigh5,             // high bits, a 1 seen
    kScanLength0, kScanLength1, kScanLength2, kScanLength3, kScanLength4, // length code 0s
    kScanValue1, kScanValue2, kScanValue3,                      // a length code's 3 bits
    kScanRun,                                                  // a run's 4- or 12-bit form
    kScanShort1, kScanShort2, kScanShort3, kScanShort4,         // a short run's length bits
    kScanLong1, kScanLong2, kScanLong3, kScanLong4,             // a long run's high bits
    kScanLow,
    kScanEnd,
    kScanStates
};
// clang-format on

struct ScanStep {
    uint8_t state; // the state for the next flag bit
    uint8_t bytes; // data bytes read before it
};

constexpr ScanStep ScanBit(uint32_t state, uint32_t bit)
{
    const auto following = static_cast<uint8_t>(state + 1);
    switch (state) {
    case kScanItem:
        return bit == 0 ? ScanStep{kScanItem, 1} : ScanStep{kScanKind, 0};
    case kScanKind:
        return bit == 0 ? ScanStep{kScanLength0, 1} : ScanStep{kScanZero1, 0};
    case kScanZero1:
    case kScanZero2:
    case kScanZero3:
    case kScanZero4:
        return {bit == 0 ? following : static_cast<uint8_t>(state - kScanZero1 + kScanHigh2), 0};
    case kScanZero5:
        return bit == 0 ? ScanStep{kScanLow, 0} : ScanStep{kScanLength0, 1};
    case kScanHigh2:
    case kScanHigh3:
    case kScanHigh4:
    case kScanValue1:
    case kScanValue2:
    case kScanShort1:
    case kScanShort2:
    case kScanShort3:
    case kScanLong1:
    case kScanLong2:
    case kScanLong3:
        return {following, 0};
    case kScanHigh5:
        return {kScanLength0, 1};
    case kScanLength0:
    case kScanLength1:
    case kScanLength2:
    case kScanLength3:
        return bit != 0 ? ScanStep{kScanItem, 0} : ScanStep{following, 0};
    case kScanLength4:
        return bit != 0 ? ScanStep{kScanValue1, 0} : ScanStep{kScanItem, 1};
    case kScanValue3:
        return {kScanItem, 0};
    case kScanRun:
        return bit == 0 ? ScanStep{kScanShort1, 0} : ScanStep{kScanLong1, 0};
    case kScanShort4:
        return {kScanItem, 1};
    case kScanLong4:
        return {kScanItem, 2};
    default:
        return {static_cast<uint8_t>(state), 0};
    }
}

// The scan over 4 flag bits at once: by state and bits, the state after
// them (low byte) and the data bytes they bring (high byte). It stops where
// a data byte decides.
constexpr auto kScanNibbles = [] {
    std::array<uint16_t, kScanStates * 16> table{};
    for (uint32_t state = 0; state < kScanStates; ++state) {
        for (uint32_t bits = 0; bits < 16; ++bits) {
            uint32_t now = state;
            uint32_t bytes = 0;
            for (uint32_t i = 0; i < 4 && now != kScanLow && now != kScanEnd; ++i) {
                const ScanStep step = ScanBit(now, bits >> i & 1);
                now = step.state;
                bytes += step.bytes;
            }
            table[state * 16 + bits] = static_cast<uint16_t>(now | bytes << 8);
        }
    }
    return table;
}();

// The same over 8 flag bits, two nibbles one after the other.
constexpr auto kScanBytes = [] {
    std::array<uint16_t, kScanStates * 256> table{};
    for (uint32_t state = 0; state < kScanStates; ++state) {
        for (uint32_t bits = 0; bits < 256; ++bits) {
            const uint32_t low = kScanNibbles[state * 16 + (bits & 15)];
            const uint32_t high = kScanNibbles[(low & 255) * 16 + (bits >> 4)];
            table[state * 256 + bits] =
                static_cast<uint16_t>((high & 255) | ((low >> 8) + (high >> 8)) << 8);
        }
    }
    return table;
}();

// Scans `count` flag bits of `bits` from `state` one by one, reading the
// data bytes that decide; the bits' data bytes begin at `data`. Answers the
// state after them (low byte) and their data bytes (from bit 8).
uint32_t ScanBits(uint32_t state, uint32_t bits, uint32_t count, const uint8_t* data)
{
    uint32_t bytes = 0;
    for (uint32_t i = 0; i < count && state != kScanEnd; ++i) {
        const ScanStep step = ScanBit(state, bits >> i & 1);
        state = step.state;
        bytes += step.bytes;
        if (state == kScanLow) {
            const uint32_t low = data[bytes++];
            state = low == kFarEnd ? kScanEnd : low == kFarRun ? kScanRun : kScanLength0;
        }
    }
    return state | bytes << 8;
}

// Scans a whole flag word whose data bytes begin at `data`, 8 bits a step
// while no data byte decides.
uint32_t ScanWord(uint32_t state, uint32_t word, const uint8_t* data)
{
    const uint32_t low = kScanBytes[state * 256 + (word & 255)];
    const uint32_t high = kScanBytes[(low & 255) * 256 + (word >> 8)];
    if ((high & 255) != kScanLow) {
        return (high & 255) | ((low >> 8) + (high >> 8)) << 8;
    }
    return ScanBits(state, word, 16, data);
}

// The flag bits of an item that opens with 1, by its first 12 flags: a
// copy's opening flags and length code. 0 where the data decides or the
// item is a literal: a 13-bit distance whose high bits are 0 (a run, the
// end marker or a near copy in the long form), or a flag of 0.
constexpr auto kCopyFlags = [] {
    std::array<uint8_t, 4096> table{};
    for (uint32_t bits = 0; bits < 4096; ++bits) {
        const uint32_t far = bits >> 1 & 1;
        if ((bits & 1) == 0 || (far != 0 && (bits >> 2 & 31) == 0)) {
            continue;
        }
        const uint32_t leadCount = 2 + 5 * far;
        table[bits] =
            static_cast<uint8_t>(leadCount + (kLengthCodes[bits >> leadCount & 255] & 15));
    }
    return table;
}();

// Flag words of one stretch of a block and their data bytes, apart: the
// flag bits as one little-endian bit string, the data bytes back to back.
// `pieceOffset` is where each word's data piece begins among the data bytes.
struct SplitWords {
    uint8_t flags[2 * kSplitWords + 8];
    uint8_t data[17 * kSplitWords + 64];
    uint32_t pieceOffset[kSplitWords];
    uint32_t count;
    uint32_t dataLength;
};

template <bool kWellPacked>
const char* BitReader::DecodeFar(uint8_t* output, uint32_t& produced, uint32_t limit)
{
    uint32_t out = produced;
    if (m_end - m_at < kFarStream || limit - out < kFarOutput) {
        return nullptr;
    }
    const uint8_t* const stop = m_end - kFarStream;
    const uint32_t outStop = limit - kFarOutput;
    SplitWords chunks[2];
    SplitWords* cur = &chunks[0];
    SplitWords* next = &chunks[1];
    // The splitter: where the next word stands, the item grammar there, and
    // the words and data bytes split into `to` so far.
    const uint8_t* at = m_at;
    uint32_t scan = kScanItem;
    uint32_t count = 0;
    uint32_t dataLength = 0;
    auto splitOne = [&](SplitWords& to) {
        const uint32_t word = Word(at);
        const uint32_t scanned = ScanWord(scan, word, at + 2);
        std::memcpy(to.flags + 2 * count, at, 2);
        std::memcpy(to.data + dataLength, at + 2, 32);
        to.pieceOffset[count] = dataLength;
        dataLength += scanned >> 8;
        at += 2 + (scanned >> 8);
        scan = scanned & 255;
        ++count;
    };
    // Whether the stream holds a further word to split: the block's end
    // marker is not split yet and the word stands far from the stream end.
    auto more = [&] { return scan != kScanEnd && at <= stop; };
    auto open = [&] { return count < kSplitWords && more(); };
    // Starts `to` with the last two words of `from` and their data, where
    // the steps that do not fit in `from` begin.
    auto carryOver = [&](const SplitWords& from, SplitWords& to) {
        const uint32_t first = from.count - 2;
        const uint32_t offset = from.pieceOffset[first];
        std::memcpy(to.flags, from.flags + 2 * first, 4);
        std::memcpy(to.data, from.data + offset, 64);
        to.pieceOffset[0] = 0;
        to.pieceOffset[1] = from.pieceOffset[first + 1] - offset;
        count = 2;
        dataLength = from.dataLength - offset;
    };
    // Words and their pieces follow each other in the stream: data byte
    // `read` of a stretch, in the piece of its word `word`, stands at
    // origin + read + 2 * (word + 1). The bits left in the current word
    // come first, in place, so that bit positions stay those of whole words.
    const uint8_t* origin = m_left == 0 ? m_at : m_at - 2;
    uint32_t bit = 0;
    if (m_left != 0) {
        bit = 16 - static_cast<uint32_t>(m_left);
        const uint32_t word = m_flags << bit;
        cur->flags[0] = static_cast<uint8_t>(word);
        cur->flags[1] = static_cast<uint8_t>(word >> 8);
        const uint32_t scanned = ScanBits(kScanItem, m_flags, static_cast<uint32_t>(m_left), m_at);
        std::memcpy(cur->data, m_at, 32);
        cur->pieceOffset[0] = 0;
        dataLength = scanned >> 8;
        count = 1;
        at += scanned >> 8;
        scan = scanned & 255;
    }
    // A short first stretch, split before any step; later stretches are
    // split while the steps of the one before run.
    while (count < kFirstSplitWords && open()) {
        splitOne(*cur);
    }
    cur->count = count;
    cur->dataLength = dataLength;
    const uint32_t firstBit = bit;
    bool switched = false;
    bool splitting = more();
    bool last = !splitting;
    if (splitting) {
        carryOver(*cur, *next);
    }
    uint32_t read = 0;
    const char* fault = nullptr;
    for (;;) {
        std::memset(cur->flags + 2 * cur->count, 0, 8);
        // Each step takes the literals before the next 1 flag (up to 16)
        // and the item that flag opens: at most 31 flag bits, all inside
        // the words split.
        const uint32_t bitStop = 16 * cur->count;
        const uint8_t* const flags = cur->flags;
        const uint8_t* const bytes = cur->data;
        uint64_t window = 0;
        uint32_t avail = 0;
        bool ended = false;
        while (bit + 32 <= bitStop && out <= outStop) {
            if (splitting) {
                splitOne(*next);
                splitting = open();
            }
            if (avail < 31) {
                std::memcpy(&window, flags + (bit >> 3), 8);
                window >>= bit & 7;
                avail = 64 - (bit & 7);
            }
            uint32_t literals = 0;
            if (!kWellPacked || (window & 1) == 0) {
                literals = static_cast<uint32_t>(
                    std::countr_zero(static_cast<uint32_t>(window) | 1u << 16));
                std::memcpy(output + out, bytes + read, 16);
                out += literals;
                read += literals;
            }
            const uint8_t* const data = bytes + read;
            const uint32_t bits = static_cast<uint32_t>(window >> literals);
            uint32_t taken = kCopyFlags[bits & 4095];
            if (taken == 0) [[unlikely]] {
                // A seventeenth literal or a long-form item whose data
                // decides: the literals go first, the item opens the next
                // step.
                if (literals != 0) {
                    bit += literals;
                    window >>= literals;
                    avail -= literals;
                    continue;
                }
                const uint32_t low = data[0];
                if (low == kFarEnd) {
                    ended = true;
                    break;
                }
                if (low == kFarRun) {
                    // Its form, four length bits, the low length byte of
                    // the 12-bit form, the fill value.
                    const uint32_t form = bits >> 7 & 1;
                    const uint32_t value = Reverse(bits >> 8 & 15, 4);
                    const uint32_t runLength = kMinRun + (form != 0 ? value << 8 | data[1] : value);
                    if (runLength > limit - out) {
                        fault = "run past the unpacked size";
                        break;
                    }
                    std::memset(output + out, data[1 + form], runLength);
                    out += runLength;
                    read += 2 + form;
                    bit += 12;
                    window >>= 12;
                    avail -= 12;
                    continue;
                }
                taken = 7 + (kLengthCodes[bits >> 7 & 255] & 15);
            }
            // A copy: 1, then 0 and an 8-bit distance, or 1 and the
            // distance's high five bits before its low byte; then the
            // length code, whose last flag may call for a data byte.
            const uint32_t far = bits >> 1 & 1;
            const uint32_t leadCount = 2 + 5 * far;
            const uint32_t distance = (kFarHighBits[bits >> 2 & 31] & (0u - far)) << 8 | data[0];
            const uint32_t code = kLengthCodes[bits >> leadCount & 255];
            const uint32_t byteFollows = code >> 15;
            const uint32_t length = (code >> 4 & 0x7FF) + (data[1] & (0u - byteFollows));
            if (distance - 1 >= out) {
                fault = "copy reaches before the start of the output";
                break;
            }
            CopyMatch(output + out, distance, length);
            out += length;
            read += 1 + byteFollows;
            bit += literals + taken;
            window >>= literals + taken;
            avail -= literals + taken;
        }
        if (ended || fault != nullptr || bit + 32 <= bitStop || last) {
            break;
        }
        // The steps left need the next stretch: finish splitting it, then
        // go on in it from the two words both share.
        while (splitting) {
            splitOne(*next);
            splitting = open();
        }
        next->count = count;
        next->dataLength = dataLength;
        const uint32_t shared = cur->count - 2;
        bit -= 16 * shared;
        read -= cur->pieceOffset[shared];
        origin += cur->pieceOffset[shared] + 2 * shared;
        std::swap(cur, next);
        switched = true;
        splitting = more();
        last = !splitting;
        if (splitting) {
            carryOver(*cur, *next);
        }
    }
    // Back to the stream: the word that holds the next flag bit, the bits
    // left in it and the next data byte, which lies in its piece.
    if (switched || bit != firstBit) {
        uint32_t word = bit >> 4;
        uint32_t left = 16 - (bit & 15);
        if (left == 16) {
            --word;
            left = 0;
        }
        m_flags = (static_cast<uint32_t>(cur->flags[2 * word]) |
                   static_cast<uint32_t>(cur->flags[2 * word + 1]) << 8) >>
                  (16 - left);
        m_left = static_cast<int>(left);
        m_at = origin + read + 2 * (word + 1);
    }
    produced = out;
    return fault;
}

uint32_t ReadCopyLength(BitReader& in)
{
    for (uint32_t length = 2; length <= 5; ++length) {
        if (in.Bit() != 0) {
            return length;
        }
    }
    if (in.Bit() != 0) {
        return 6 + in.Bits(3);
    }
    return 14 + in.Byte();
}

// Decodes one block body up to its end marker. `produced` is the output
// written so far and grows with the block. Answers null, or why the block
// is refused.
template <bool kWellPacked>
const char* DecodeBlock(BitReader& in, uint8_t* output, uint32_t size, uint32_t& produced)
{
    // No item may take the output past the declared size or the block past
    // its largest output.
    const uint32_t limit = produced + std::min(size - produced, kLZBlockOutput);
    for (;;) {
        if (const char* fault = in.DecodeFar<kWellPacked>(output, produced, limit)) {
            return fault;
        }
        if (in.Bit() == 0) {
            uint32_t value = in.Byte();
            if (in.Bad()) {
                return "stream ends inside a block";
            }
            if (produced >= limit) {
                return "literal past the unpacked size";
            }
            output[produced++] = static_cast<uint8_t>(value);
            continue;
        }
        uint32_t distance;
        if (in.Bit() == 0) {
            distance = in.Byte();
        } else {
            distance = in.Bits(5) << 8;
            distance |= in.Byte();
            if (distance == kFarEnd) {
                return in.Bad() ? "stream ends inside a block" : nullptr;
            }
            if (distance == kFarRun) {
                uint32_t length = kMinRun;
                if (in.Bit() == 0) {
                    length += in.Bits(4);
                } else {
                    length += in.Bits(4) << 8;
                    length += in.Byte();
                }
                uint32_t fill = in.Byte();
                if (in.Bad()) {
                    return "stream ends inside a block";
                }
                if (length > limit - produced) {
                    return "run past the unpacked size";
                }
                std::memset(output + produced, static_cast<int>(fill), length);
                produced += length;
                continue;
            }
        }
        uint32_t length = ReadCopyLength(in);
        if (in.Bad()) {
            return "stream ends inside a block";
        }
        if (distance == 0 || distance > produced) {
            return "copy reaches before the start of the output";
        }
        if (length > limit - produced) {
            return "copy past the unpacked size";
        }
        uint8_t* to = output + produced;
        const uint8_t* from = to - distance;
        if (distance >= length) {
            std::memcpy(to, from, length);
        } else {
            // Overlapping: each byte may be one this copy just wrote.
            for (uint32_t i = 0; i < length; ++i) {
                to[i] = from[i];
            }
        }
        produced += length;
    }
}

// Writes flag bits and data bytes of one block body. A flag word is placed
// at the current end of the data when the previous one is full and the next
// flag bit comes.
class BitWriter {
public:
    explicit BitWriter(uint8_t* at) : m_word(at), m_at(at + 2)
    {
        // The block's first flag word keeps its low byte 0.
        m_word[0] = 0;
        m_word[1] = 0;
        m_used = 8;
    }

    void Bit(uint32_t bit)
    {
        if (m_used == 16) {
            m_word = m_at;
            m_word[0] = 0;
            m_word[1] = 0;
            m_at += 2;
            m_used = 0;
        }
        if (bit != 0) {
            m_word[m_used >> 3] |= static_cast<uint8_t>(1u << (m_used & 7));
        }
        ++m_used;
    }

    // n flag bits of `value`, most significant first.
    void Bits(uint32_t value, int n)
    {
        while (n-- > 0) {
            Bit(value >> n & 1);
        }
    }

    void Byte(uint32_t value) { *m_at++ = static_cast<uint8_t>(value); }

    uint8_t* At() const { return m_at; }

private:
    uint8_t* m_word;
    uint8_t* m_at;
    uint32_t m_used;
};

void WriteCopyLength(BitWriter& out, uint32_t length)
{
    if (length <= 5) {
        out.Bits(1, static_cast<int>(length) - 1);
    } else if (length <= 13) {
        out.Bits(1, 5);
        out.Bits(length - 6, 3);
    } else {
        out.Bits(0, 5);
        out.Byte(length - 14);
    }
}

void WriteCopy(BitWriter& out, uint32_t distance, uint32_t length)
{
    out.Bit(1);
    if (distance < 256) {
        out.Bit(0);
        out.Byte(distance);
    } else {
        out.Bit(1);
        out.Bits(distance >> 8, 5);
        out.Byte(distance & 0xFF);
    }
    WriteCopyLength(out, length);
}

void WriteRun(BitWriter& out, uint32_t length, uint32_t fill)
{
    out.Bits(3, 2);
    out.Bits(kFarRun >> 8, 5);
    out.Byte(kFarRun & 0xFF);
    uint32_t extra = length - kMinRun;
    if (extra <= 15) {
        out.Bit(0);
        out.Bits(extra, 4);
    } else {
        out.Bit(1);
        out.Bits(extra >> 8, 4);
        out.Byte(extra & 0xFF);
    }
    out.Byte(fill);
}

void WriteEnd(BitWriter& out)
{
    out.Bits(3, 2);
    out.Bits(kFarEnd >> 8, 5);
    out.Byte(kFarEnd & 0xFF);
}

uint64_t Read64(const uint8_t* p)
{
    uint64_t value;
    std::memcpy(&value, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

// How many bytes of `from` and `to` agree, from the third on (the first two
// agree by their key), up to `most`: 8 bytes a step while they fit.
uint32_t MatchLength(const uint8_t* from, const uint8_t* to, uint32_t most)
{
    uint32_t length = 2;
    for (; length + 8 <= most; length += 8) {
        if (const uint64_t differ = Read64(from + length) ^ Read64(to + length)) {
            return length + static_cast<uint32_t>(std::countr_zero(differ)) / 8;
        }
    }
    while (length < most && from[length] == to[length]) {
        ++length;
    }
    return length;
}

// Finds the longest earlier match for position k no farther than the
// window; among equally long ones the nearest wins. Only a match longer
// than `shorter` counts. Answers its length (0 when none) and position.
uint32_t FindMatch(const LZWork& work, const uint8_t* in, uint32_t n, uint32_t k, uint32_t shorter,
                   uint32_t& match)
{
    const uint32_t most = std::min(kMaxCopy, n - k);
    uint32_t best = 0;
    uint32_t key = in[k] | in[k + 1] << 8;
    for (uint32_t c = work.newest[key]; c != LZWork::kLZNone && k - c <= kLZWindow;
         c = work.older[c]) {
        if (in[c + shorter] != in[k + shorter]) {
            continue;
        }
        uint32_t length = MatchLength(in + c, in + k, most);
        if (length > shorter) {
            shorter = length;
            best = length;
            match = c;
            if (length == most) {
                break;
            }
        }
    }
    return best;
}

// Packs one block of n bytes at `out`. Answers the bytes written, the
// continuation byte included.
uint32_t PackBlock(LZWork& work, const uint8_t* in, uint32_t n, uint8_t* out, bool last)
{
    std::fill(std::begin(work.newest), std::end(work.newest), LZWork::kLZNone);
    BitWriter bits(out + 2);
    uint32_t k = 0;
    while (k < n) {
        const uint8_t value = in[k];
        const uint32_t longest = std::min(n - k, kMaxRun);
        uint32_t run = 1;
        while (run < longest && in[k + run] == value) {
            ++run;
        }
        if (run < kMinRun) {
            run = 0;
        }
        uint32_t best = run;
        uint32_t match = 0;
        uint32_t matched = 0;
        if (run < kSearchRun && k + 4 <= n) {
            // A match as long as the run is taken in its place.
            matched = FindMatch(work, in, n, k, std::max(run, 2u) - 1, match);
        }
        if (matched != 0) {
            best = matched;
            WriteCopy(bits, k - match, best);
        } else if (best != 0) {
            WriteRun(bits, best, value);
        } else {
            bits.Bit(0);
            bits.Byte(value);
            best = 1;
        }
        // The last position can be no later match, so it joins no chain.
        const uint32_t stop = std::min(k + best, n - 1);
        for (uint32_t p = k; p < stop; ++p) {
            uint32_t key = in[p] | in[p + 1] << 8;
            work.older[p] = work.newest[key];
            work.newest[key] = static_cast<uint16_t>(p);
        }
        k += best;
    }
    WriteEnd(bits);
    const uint32_t length = static_cast<uint32_t>(bits.At() - out);
    out[0] = static_cast<uint8_t>(length);
    out[1] = static_cast<uint8_t>(length >> 8);
    out[length] = last ? 0 : 1;
    return length + 1;
}

} // namespace

uint32_t LZUnpack(const void* stream, void* output, uint32_t streamLength, uint32_t outputSize)
{
    if (stream == nullptr || output == nullptr) {
        CPU::Print("LZUnpack: no stream or no output\n");
        return 0;
    }
    if (streamLength < kHeaderSize) {
        CPU::Print("LZUnpack: stream of %u bytes has no header\n", streamLength);
        return 0;
    }
    const uint8_t* in = static_cast<const uint8_t*>(stream);
    uint8_t* out = static_cast<uint8_t*>(output);
    const uint32_t size = Read32(in);
    if (size == 0 || size > kLZMaxUnpacked) {
        CPU::Print("LZUnpack: unpacked size %u out of range\n", size);
        return 0;
    }
    if (size > outputSize) {
        CPU::Print("LZUnpack: unpacked size %u exceeds the output of %u bytes\n", size, outputSize);
        return 0;
    }
    uint32_t produced = 0;
    uint32_t at = kHeaderSize;
    const bool wellPacked = PacksWell(static_cast<uint32_t>(streamLength), size);
    for (;;) {
        if (streamLength - at < 2) {
            CPU::Print("LZUnpack: stream ends before the block at %u\n", at);
            return 0;
        }
        const uint32_t blockLength = in[at] | in[at + 1] << 8;
        if (blockLength > streamLength - at) {
            CPU::Print("LZUnpack: block at %u of %u bytes runs past the stream end (%u)\n", at,
                       blockLength, streamLength);
            return 0;
        }
        BitReader body(in + at + 2, in + streamLength);
        const char* fault = wellPacked ? DecodeBlock<true>(body, out, size, produced)
                                       : DecodeBlock<false>(body, out, size, produced);
        if (fault != nullptr) {
            CPU::Print("LZUnpack: %s (block at %u, %u of %u bytes out)\n", fault, at, produced,
                       size);
            return 0;
        }
        if (produced == size) {
            return size;
        }
        at = static_cast<uint32_t>(body.At() - in);
        if (at >= streamLength || in[at] == 0) {
            CPU::Print("LZUnpack: stream ends after %u of %u bytes\n", produced, size);
            return 0;
        }
        ++at;
    }
}

uint32_t LZPackBound(uint32_t size)
{
    // All literals need n + 6 + 2 * ceil((n - 1) / 16) bytes a block. A short
    // copy saves data bytes but spends more flag bits, which can open one
    // more flag word: never more than one byte beyond that.
    uint32_t bound = kHeaderSize;
    for (uint32_t left = size; left != 0;) {
        const uint32_t n = std::min(left, kLZBlockInput);
        bound += n + 7 + 2 * ((n - 1 + 15) / 16);
        left -= n;
    }
    return bound;
}

uint32_t LZPack(LZWork& work, const void* input, uint32_t size, void* output, uint32_t outputSize)
{
    if (size > kLZMaxUnpacked) {
        CPU::Print("LZPack: %u bytes exceed the largest stream\n", size);
        return 0;
    }
    if (output == nullptr || (input == nullptr && size != 0)) {
        CPU::Print("LZPack: no input or no output\n");
        return 0;
    }
    if (outputSize < LZPackBound(size)) {
        CPU::Print("LZPack: output of %u bytes is below the %u that %u bytes may need\n",
                   outputSize, LZPackBound(size), size);
        return 0;
    }
    const uint8_t* in = static_cast<const uint8_t*>(input);
    uint8_t* out = static_cast<uint8_t*>(output);
    Write32(out, size);
    Write32(out + 4, (size + kLZBlockInput - 1) / kLZBlockInput);
    uint32_t written = kHeaderSize;
    for (uint32_t start = 0; start < size; start += kLZBlockInput) {
        const uint32_t n = std::min(size - start, kLZBlockInput);
        written += PackBlock(work, in + start, n, out + written, start + n == size);
    }
    return written;
}
