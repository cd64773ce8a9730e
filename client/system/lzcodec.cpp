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

// Far from both ends an item is decoded without checks on the reads: one
// item reads at most two flag words and three data bytes, or a flag word and
// sixteen literals; a copy writes at most 269 bytes and its steps reach at
// most 15 bytes beyond.
constexpr uint32_t kFarStream = 24;
constexpr uint32_t kFarOutput = kMaxCopy + 16;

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

    // Decodes items while the stream and the output have room for any item
    // (see kFarStream, kFarOutput), with the same answers as the checked
    // reads. Stops near either end, at the end marker (`ended`) or at a
    // fault, which it answers.
    const char* DecodeFar(uint8_t* output, uint32_t& produced, uint32_t limit, bool& ended);

private:
    const uint8_t* m_at;
    const uint8_t* m_end;
    uint32_t m_flags = 0;
    int m_left = 0;
    bool m_bad = false;
};

// Copies `length` bytes that start `distance` bytes back, the bytes it
// writes included, in steps of 8 or 16 bytes; writes up to 15 bytes beyond.
void CopyMatch(uint8_t* to, uint32_t distance, uint32_t length)
{
    const uint8_t* from = to - distance;
    if (distance >= 16) {
        std::memcpy(to, from, 16);
        if (length <= 16) {
            return;
        }
        for (uint32_t i = 16; i < length; i += 16) {
            std::memcpy(to + i, from + i, 16);
        }
        return;
    }
    if (distance >= 8) {
        for (uint32_t i = 0; i < length; i += 8) {
            std::memcpy(to + i, from + i, 8);
        }
        return;
    }
    // A near copy repeats a pattern of `distance` bytes. Its first 8 bytes
    // are written one by one; from then on each 8-byte step copies from a
    // whole number of patterns back (`kPeriod`), all of it already written.
    static constexpr uint8_t kPeriod[8] = {0, 8, 8, 6, 8, 5, 6, 7};
    for (uint32_t i = 0; i < 8; ++i) {
        to[i] = from[i % distance];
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
// 4 bits) and the length (from bit 8), 0 when a data byte gives it.
constexpr auto kLengthCodes = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t flags = 0; flags < 256; ++flags) {
        const uint32_t zeros = static_cast<uint32_t>(std::countr_zero(flags | 0x100u));
        if (zeros <= 3) {
            table[flags] = static_cast<uint16_t>((zeros + 1) | (2 + zeros) << 8);
        } else if (zeros == 4) {
            table[flags] = static_cast<uint16_t>(8 | (6 + Reverse(flags >> 5, 3)) << 8);
        } else {
            table[flags] = 5;
        }
    }
    return table;
}();

const char* BitReader::DecodeFar(uint8_t* output, uint32_t& produced, uint32_t limit, bool& ended)
{
    const uint8_t* at = m_at;
    uint32_t flags = m_flags;
    int left = m_left;
    uint32_t out = produced;
    const char* fault = nullptr;
    // The flag bits left in the current word and, above them, the word that
    // stands at the current data position: the next flag word when the
    // current one runs out before another data byte is read.
    auto peek = [&] {
        return flags | (static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8) << left;
    };
    // Takes `count` flag bits of `peeked`; crossing into the next word
    // consumes it. A branch, not arithmetic: predicted, it keeps the data
    // position off the table lookups' critical path.
    auto take = [&](uint32_t peeked, int count) {
        if (count <= left) {
            flags >>= count;
            left -= count;
        } else {
            at += 2;
            left += 16 - count;
            flags = peeked >> count & ((1u << left) - 1);
        }
    };

    while (m_end - at >= kFarStream && limit - out >= kFarOutput) {
        if (left == 0) {
            flags = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8;
            left = 16;
            at += 2;
        }
        // Every 0 flag left in the word is a literal: one step copies them.
        const int literals = flags == 0 ? left : std::countr_zero(flags);
        if (literals != 0) {
            std::memcpy(output + out, at, 16);
            out += static_cast<uint32_t>(literals);
            at += literals;
            flags >>= literals;
            left -= literals;
            continue;
        }
        // The opening flags: 1, then 0 for an 8-bit distance, or 1 and the
        // distance's high five bits. Their count comes from the second flag
        // alone, so no table lookup stands before the next flag bits.
        const uint32_t leadFlags = peek();
        const bool far = (leadFlags & 2) != 0;
        const uint32_t high = far ? kFarHighBits[leadFlags >> 2 & 31] : 0;
        take(leadFlags, far ? 7 : 2);
        const uint32_t distance = high << 8 | *at++;
        if (far && distance <= kFarRun) {
            if (distance == kFarEnd) {
                ended = true;
                break;
            }
            const uint32_t runFlags = peek();
            take(runFlags, 5);
            const uint32_t code = Reverse(runFlags >> 1 & 15, 4);
            uint32_t length = kMinRun;
            if ((runFlags & 1) == 0) {
                length += code;
            } else {
                length += code << 8;
                length += *at++;
            }
            const uint32_t fill = *at++;
            if (length > limit - out) {
                fault = "run past the unpacked size";
                break;
            }
            std::memset(output + out, static_cast<int>(fill), length);
            out += length;
            continue;
        }
        const uint32_t lengthFlags = peek();
        const uint32_t code = kLengthCodes[lengthFlags & 255];
        take(lengthFlags, static_cast<int>(code & 15));
        uint32_t length = code >> 8;
        if (length == 0) {
            length = 14 + *at++;
        }
        if (distance == 0 || distance > out) {
            fault = "copy reaches before the start of the output";
            break;
        }
        if (length > limit - out) {
            fault = "copy past the unpacked size";
            break;
        }
        CopyMatch(output + out, distance, length);
        out += length;
    }
    m_at = at;
    m_flags = flags;
    m_left = left;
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
const char* DecodeBlock(BitReader& in, uint8_t* output, uint32_t size, uint32_t& produced)
{
    // No item may take the output past the declared size or the block past
    // its largest output.
    const uint32_t limit = produced + std::min(size - produced, kLZBlockOutput);
    for (;;) {
        bool ended = false;
        if (const char* fault = in.DecodeFar(output, produced, limit, ended)) {
            return fault;
        }
        if (ended) {
            return nullptr;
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
        if (const char* fault = DecodeBlock(body, out, size, produced)) {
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
