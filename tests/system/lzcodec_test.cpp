/*
 * Tests LZPack and LZUnpack against hand-worked streams, plain versions of both directions and
 * deliberately damaged data. ReferencePack yields the stream the encoder must match byte for byte,
 * and ReferenceUnpack the answer the decoder must give. StreamBuilder writes the format for
 * ReferencePack and for hand-made streams; its callers open a block, add items and end the block,
 * in that order. A stream is an 8-byte header with size and block count, then blocks that each
 * start with their length, mix 16-bit flag words with data bytes and are followed by a
 * continuation byte. Random data comes from fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/lz_writer.h"
#include "system/lzcodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(const std::string& piece, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

// The second half can be copied from the first at a distance of exactly piece.size(), which lets a
// test place its matches at a chosen distance.
Bytes Twice(const Bytes& piece)
{
    Bytes out = piece;
    out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on every platform.
Bytes RandomBytes(uint32_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes out(size);
    for (uint8_t& b : out) {
        b = static_cast<uint8_t>(rng());
    }
    return out;
}

// Text-like data: fresh bytes, repeats of earlier stretches near and far
// (both distance forms), and runs short and long.
Bytes CompressibleBytes(uint32_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        uint32_t left = size - static_cast<uint32_t>(out.size());
        switch (rng() % 4) {
        case 0:
            for (uint32_t n = 1 + rng() % 40; n > 0 && left > 0; --n, --left) {
                out.push_back(static_cast<uint8_t>('a' + rng() % 8));
            }
            break;
        case 1:
        case 2:
            // With no output yet there is nothing to repeat, so the outer loop simply draws again.
            if (!out.empty()) {
                // Distances go up to 9000, past the 8191 that a copy can express, so some repeats
                // lie out of the encoder's reach.
                uint32_t distance = 1 + rng() % std::min<uint32_t>(9000, out.size());
                for (uint32_t n = 2 + rng() % 300; n > 0 && left > 0; --n, --left) {
                    // The index is taken from the growing size, so a repeat longer than its
                    // distance reads bytes it has just added, as an overlapping copy does.
                    out.push_back(out[out.size() - distance]);
                }
            }
            break;
        default: {
            uint8_t fill = static_cast<uint8_t>(rng());
            // Half the runs have 1 to 30 bytes, on both sides of the shortest run item (14) and
            // the longest short form (29). The others reach 5000, more than one run item can hold.
            uint32_t n = rng() % 2 ? 1 + rng() % 30 : 1 + rng() % 5000;
            out.insert(out.end(), std::min(n, left), fill);
            break;
        }
        }
    }
    return out;
}

// A table of 8-byte records of small numbers: it packs to about three
// quarters of its size, literals and short copies about evenly mixed.
Bytes SmallRecordBytes(uint32_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes out(size);
    for (uint32_t at = 0; at < size; ++at) {
        const uint32_t field = at % 8;
        // The first byte of a record is its index modulo 256, the next three are below 40 and the
        // last four below 3, so pairs of bytes recur often but long matches are rare.
        out[at] = static_cast<uint8_t>(field == 0 ? at / 8 : field < 4 ? rng() % 40 : rng() % 3);
    }
    return out;
}

// The size of `out` is passed as the room available, so the caller must size it to at least the
// declared size for a decode to succeed.
uint32_t Unpack(const Bytes& stream, Bytes& out)
{
    return LZUnpack(stream.data(), out.data(), static_cast<uint32_t>(stream.size()),
                    static_cast<uint32_t>(out.size()));
}

// Builds streams item by item, for fixtures the encoder never writes.
class StreamBuilder {
public:
    // Writes the header at once. Neither number is compared with the items that follow, which is
    // what lets a test declare a size that its blocks do not produce.
    explicit StreamBuilder(uint32_t size, uint32_t blocks = 1)
    {
        Word32(size);
        Word32(blocks);
    }

    void BeginBlock()
    {
        m_block = m_out.size();
        // Two bytes for the block length, filled in by EndBlock, and two for the first flag word.
        m_out.insert(m_out.end(), {0, 0, 0, 0});
        m_word = m_block + 2;
        // The first flag word holds bits only in its high byte, so a block starts with room for 8
        // bits; later words hold 16.
        m_used = 8;
    }
    // Writes the low `n` bits of value, highest first, into flag words that fill from their lowest
    // bit. Bits(3, 2) and Bits(0, 5) at the start of a block therefore set the byte 0x03.
    void Bits(uint32_t value, int n)
    {
        while (n-- > 0) {
            // A new word is placed only when a bit needs it, after the data bytes already written.
            // The decoder fetches a word at the same moment, so reserving it earlier would shift
            // every later byte.
            if (m_used == 16) {
                m_word = m_out.size();
                m_out.insert(m_out.end(), {0, 0});
                m_used = 0;
            }
            m_out[m_word + m_used / 8] |= static_cast<uint8_t>((value >> n & 1) << m_used % 8);
            ++m_used;
        }
    }
    void Byte(uint8_t value) { m_out.push_back(value); }
    // The comma operator runs left to right, so a flag word opened by the bit lies before the
    // literal's byte.
    void Literal(uint8_t value) { Bits(0, 1), Byte(value); }
    // The shortest copy: two bytes from up to 255 back, with a single 1 bit for the length.
    void NearCopy(uint8_t distance) { Bits(2, 2), Byte(distance), Bits(1, 1); }
    // A copy with any distance and length the format can say; a distance
    // below 256 in the 13-bit form when `farForm`.
    void Copy(uint32_t distance, uint32_t length, bool farForm = false)
    {
        if (distance < 256 && !farForm) {
            Bits(2, 2), Byte(static_cast<uint8_t>(distance));
        } else {
            // The 13-bit distance is split into five flag bits and a low byte: 300 becomes the
            // bits 00001 and the byte 44.
            Bits(3, 2), Bits(distance >> 8, 5), Byte(static_cast<uint8_t>(distance));
        }
        // Lengths 2 to 5 are zeros closed by a 1: 2 is "1" and 5 is "0001". Four zeros and a 1
        // lead to three more bits for 6 to 13, so 12 is "00001 110". Five zeros lead to a byte for
        // 14 to 269.
        if (length <= 5) {
            Bits(1, static_cast<int>(length) - 1);
        } else if (length <= 13) {
            Bits(1, 5), Bits(length - 6, 3);
        } else {
            Bits(0, 5), Byte(static_cast<uint8_t>(length - 14));
        }
    }
    // A run is the 13-bit form with distance 1, then a 0 bit and four bits of length, which limits
    // this form to 14 to 29 bytes.
    void ShortRun(uint32_t length, uint8_t fill)
    {
        Bits(3, 2), Bits(0, 5), Byte(1), Bits(0, 1), Bits(length - 14, 4), Byte(fill);
    }
    // A 1 bit selects twelve bits of length, four as flags and eight as a byte. The longest run is
    // thus 14 + 4095 = 4109 bytes.
    void LongRun(uint32_t length, uint8_t fill)
    {
        Bits(3, 2), Bits(0, 5), Byte(1), Bits(1, 1);
        Bits((length - 14) >> 8, 4), Byte(static_cast<uint8_t>(length - 14)), Byte(fill);
    }
    void EndBlock(uint8_t continuation)
    {
        // Distance 0 in the 13-bit form ends the block.
        Bits(3, 2), Bits(0, 5), Byte(0);
        // Measured before the continuation byte is added, so block start plus length is the
        // position of that byte.
        uint32_t length = static_cast<uint32_t>(m_out.size() - m_block);
        m_out[m_block] = static_cast<uint8_t>(length);
        m_out[m_block + 1] = static_cast<uint8_t>(length >> 8);
        Byte(continuation);
    }
    const Bytes& Stream() const { return m_out; }

private:
    void Word32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            m_out.push_back(static_cast<uint8_t>(v >> 8 * i));
        }
    }
    Bytes m_out;
    size_t m_block = 0;
    // An index into m_out, not a pointer: the vector may move its storage while a flag word is
    // still being filled.
    size_t m_word = 0;
    // Bits taken in the current flag word, 0 to 16; at 16 the next bit opens a new word.
    int m_used = 0;
};

// The encoder's item choices written out plainly: chains run from the
// oldest position to the newest, each key's chain keeps only positions
// within the 13-bit window, and the last candidate of the longest length
// wins.
Bytes ReferencePack(const Bytes& input)
{
    // Positions in a block stay below 32752, so 0xFFFF can stand for "no position".
    constexpr uint16_t kNone = 0xFFFF;
    const uint32_t size = static_cast<uint32_t>(input.size());
    // Rounded up, so 32753 bytes count as two blocks and an empty input as none.
    StreamBuilder out(size, (size + 32751) / 32752);
    for (uint32_t start = 0; start < size; start += 32752) {
        const uint32_t n = std::min<uint32_t>(32752, size - start);
        Bytes in(input.begin() + start, input.begin() + start + n);
        in.push_back(0); // the byte after the block's last position
        auto key = [&](uint32_t p) { return in[p] | in[p + 1] << 8; };
        // Chains are keyed by two adjacent bytes; head is the oldest position of a key, tail the
        // newest, next the following one. They start empty in each block, so no copy reaches into
        // the block before.
        std::vector<uint16_t> head(65536, kNone), tail(65536, kNone), next(32768, kNone);
        out.BeginBlock();
        for (uint32_t k = 0; k < n;) {
            uint32_t run = 1;
            // A run is cut at 4095 bytes, below the 4109 the format could hold, and the rest
            // becomes the next item.
            while (run < std::min(n - k, 4095u) && in[k + run] == in[k]) {
                ++run;
            }
            // Fewer than 14 equal bytes cannot be a run item, so 0 lets any match win and
            // otherwise leaves a literal.
            uint32_t best = run < 14 ? 0 : run;
            int match = -1;
            // A run of 64 or more is taken without a search, and the last three positions of a
            // block are never searched.
            if (best < 64 && k + 4 <= n) {
                for (uint32_t c = head[key(k)]; c != kNone; c = next[c]) {
                    // Sharing a key already proves two equal bytes. Comparison may pass k itself,
                    // which is how a copy overlaps its own output.
                    uint32_t length = 2;
                    while (length < 269 && k + length < n && in[c + length] == in[k + length]) {
                        ++length;
                    }
                    // With >= a later, nearer candidate replaces an equally long one, and a match
                    // as long as the run replaces the run.
                    if (length >= best) {
                        best = length;
                        match = static_cast<int>(c);
                    }
                }
            }
            if (match >= 0) {
                const uint32_t distance = k - static_cast<uint32_t>(match);
                // Distances below 256 take the near form, which keeps a copy at distance 1 from
                // being read as a run.
                if (distance < 256) {
                    out.Bits(2, 2), out.Byte(static_cast<uint8_t>(distance));
                } else {
                    out.Bits(3, 2), out.Bits(distance >> 8, 5);
                    out.Byte(static_cast<uint8_t>(distance));
                }
                if (best <= 5) {
                    out.Bits(1, static_cast<int>(best) - 1);
                } else if (best <= 13) {
                    out.Bits(1, 5), out.Bits(best - 6, 3);
                } else {
                    out.Bits(0, 5), out.Byte(static_cast<uint8_t>(best - 14));
                }
            } else if (best != 0) {
                out.Bits(3, 2), out.Bits(0, 5), out.Byte(1);
                if (best - 14 <= 15) {
                    out.Bits(0, 1), out.Bits(best - 14, 4);
                } else {
                    out.Bits(1, 1), out.Bits((best - 14) >> 8, 4);
                    out.Byte(static_cast<uint8_t>(best - 14));
                }
                out.Byte(in[k]);
            } else {
                out.Literal(in[k]);
                best = 1;
            }
            // Every position the item covers enters the chains, not just its first, so later
            // matches may start in the middle of a copy or run.
            for (uint32_t p = k; p < k + best; ++p) {
                if (p >= 8191) {
                    // The position leaving the window is the oldest of its chain, and therefore
                    // its head. After p is added the oldest left is p - 8190, which is 8191 back
                    // from the next position and still fits 13 bits.
                    const uint32_t old = p - 8191;
                    head[key(old)] = next[old];
                    // Without this an emptied chain would keep a stale tail, and the next position
                    // of that key would be linked behind an evicted one and never found through
                    // head.
                    if (next[old] == kNone) {
                        tail[key(old)] = kNone;
                    }
                }
                if (tail[key(p)] == kNone) {
                    head[key(p)] = static_cast<uint16_t>(p);
                } else {
                    next[tail[key(p)]] = static_cast<uint16_t>(p);
                }
                tail[key(p)] = static_cast<uint16_t>(p);
                next[p] = kNone;
            }
            k += best;
        }
        out.EndBlock(start + n == size ? 0 : 1);
    }
    return out.Stream();
}

// In the first stream the flag byte 0x03 and the byte 0x01 announce a run. Its form bit is the
// last of that word; the next word, 0x34, starts with 0010, so the length is 14 + 2 = 16, and then
// holds the end marker. Thirteen equal bytes are one short of a run and become a literal and a
// copy of 12 at distance 1.
TEST(LZCodec, PacksTheExactStreams)
{
    struct Case {
        const char* name;
        Bytes input;
        Bytes stream;
    };
    const Case cases[] = {
        {"sixteen equal bytes make one run",
         Bytes(16, 0x61),
         {0x10, 0, 0, 0, 1, 0, 0, 0, 0x09, 0x00, 0x00, 0x03, 0x01, 0x34, 0x00, 0x61, 0x00, 0x00}},
        {"a repeated piece makes an overlapping copy",
         Repeat("abc", 5),
         {0x0F, 0,    0,    0,    1,    0,    0,    0,    0x0B, 0x00,
          0x00, 0x08, 0x61, 0x62, 0x63, 0x03, 0x6E, 0x00, 0x00, 0x00}},
        {"thirteen equal bytes are a literal and a copy",
         Bytes(13, 0x61),
         {0x0D, 0, 0, 0, 1, 0, 0, 0, 0x09, 0x00, 0x00, 0x82, 0x61, 0x01, 0x1B, 0x00, 0x00, 0x00}},
        {"fourteen equal bytes are a run",
         Bytes(14, 0x61),
         {0x0E, 0, 0, 0, 1, 0, 0, 0, 0x09, 0x00, 0x00, 0x03, 0x01, 0x30, 0x00, 0x61, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream = LZPackBytes(c.input);
        EXPECT_EQ(stream, c.stream);
        Bytes out(c.input.size());
        // Decodes the written-out stream, not the packed one, so the decoder is tested even when
        // the encoder's output differs.
        EXPECT_EQ(Unpack(c.stream, out), c.input.size());
        EXPECT_EQ(out, c.input);
    }
}

TEST(LZCodec, MakesTheSameChoicesAsThePlainSearch)
{
    // Ties between equally long matches, runs against matches of the same
    // length, both distance forms, window edges and block edges.
    const Bytes inputs[] = {
        CompressibleBytes(70000, 7),
        CompressibleBytes(20000, 8),
        RandomBytes(5000, 9),
        Repeat("abcabdabcabdxabc", 900),
        Repeat(std::string(20, 'z') + "q" + std::string(30, 'z') + "0123456789", 700),
        Twice(RandomBytes(8191, 10)), // every copy at the farthest distance
        Twice(RandomBytes(8192, 11)), // one byte too far: literals only
    };
    for (const Bytes& input : inputs) {
        ASSERT_TRUE(LZPackBytes(input) == ReferencePack(input)) << input.size();
    }
}

TEST(LZCodec, SplitsInputIntoBlocksOf32752Bytes)
{
    for (uint32_t size : {32752u, 32753u}) {
        Bytes input = RandomBytes(size, size);
        Bytes stream = LZPackBytes(input);
        const uint32_t blocks = size == 32752 ? 1 : 2;
        EXPECT_EQ(stream[4], blocks);
        // The first block's continuation byte says whether another follows.
        const uint32_t first = stream[8] | stream[9] << 8;
        // The block starts at offset 8, right after the header, so adding its length lands on the
        // continuation byte.
        EXPECT_EQ(stream[8 + first], blocks == 2 ? 1 : 0);
        EXPECT_EQ(stream.back(), 0);
        Bytes out(size);
        EXPECT_EQ(Unpack(stream, out), size);
        EXPECT_EQ(out, input);
    }
}

// The sizes sit around the change of distance form (255, 256), the window (8191 to 8193) and the
// end of the first block (32751), and go up to the largest size allowed.
TEST(LZCodec, RoundTripsEverySizeWithinTheBound)
{
    auto work = std::make_unique<LZWork>();
    const uint32_t sizes[] = {1,   2,    3,    4,    5,     17,     255,
                              256, 8191, 8192, 8193, 32751, 100000, kLZMaxUnpacked};
    for (uint32_t size : sizes) {
        for (bool random : {true, false}) {
            SCOPED_TRACE(std::to_string(size) + (random ? " random" : " compressible"));
            Bytes input = random ? RandomBytes(size, size) : CompressibleBytes(size, size);
            Bytes stream(LZPackBound(size));
            uint32_t written = LZPack(*work, input.data(), size, stream.data(),
                                      static_cast<uint32_t>(stream.size()));
            ASSERT_GT(written, 8u);
            // The bound is usually more than was written; cutting the stream to its real length
            // gives the decoder an exact end.
            stream.resize(written);
            Bytes out(size);
            ASSERT_EQ(Unpack(stream, out), size);
            ASSERT_TRUE(out == input);
        }
    }
}

// No block follows the header, so both its size and its block count are 0. The marker bytes show
// that decoding writes nothing.
TEST(LZCodec, EmptyInputIsAHeaderThatUnpacksToNothing)
{
    Bytes stream = LZPackBytes(Bytes{});
    EXPECT_EQ(stream, Bytes(8, 0));
    Bytes out(4, 0xEE);
    EXPECT_EQ(Unpack(stream, out), 0u);
    EXPECT_EQ(out, Bytes(4, 0xEE));
}

TEST(LZCodec, OutputBoundCoversACopyThatOpensAFlagWord)
{
    // 13 literals, a copy of two bytes, 2 literals and the end marker take 25
    // flag bits: one word more than 17 literals need, so the stream is a byte
    // longer than the all-literal size (8 + 17 + 6 + 2 = 33).
    Bytes input = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i',
                   'j', 'k', 'l', 'm', 'a', 'b', 'n', 'o'};
    Bytes stream = LZPackBytes(input);
    EXPECT_EQ(stream.size(), 34u);
    EXPECT_LE(stream.size(), LZPackBound(17));

    auto work = std::make_unique<LZWork>();
    // One byte less than the bound is refused outright: the result is 0 and the marker bytes stay
    // as they were.
    Bytes small(LZPackBound(17) - 1, 0xEE);
    EXPECT_EQ(LZPack(*work, input.data(), 17, small.data(), static_cast<uint32_t>(small.size())),
              0u);
    EXPECT_EQ(small, Bytes(small.size(), 0xEE));
    // The input has only 17 bytes, so the oversized length must be refused before the data is
    // read.
    EXPECT_EQ(LZPack(*work, input.data(), kLZMaxUnpacked + 1, small.data(), 0xFFFFFFFF), 0u);
}

// Only the first four bytes of a valid stream are changed. The second case claims a huge output,
// so that the format's own limit has to refuse it and not the caller's room.
TEST(LZCodec, UnpackChecksTheDeclaredSize)
{
    Bytes stream = LZPackBytes(Bytes(100, 7));
    Bytes out(100);
    struct Case {
        uint32_t declared;
        uint32_t outputSize;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 100, 0},
        {kLZMaxUnpacked + 1, 0xFFFFFFFF, 0},
        {100, 99, 0}, // more than the caller's output holds
        {100, 100, 100},
    };
    for (const Case& c : cases) {
        Bytes changed = stream;
        for (int i = 0; i < 4; ++i) {
            changed[i] = static_cast<uint8_t>(c.declared >> 8 * i);
        }
        EXPECT_EQ(LZUnpack(changed.data(), out.data(), static_cast<uint32_t>(changed.size()),
                           c.outputSize),
                  c.expected)
            << c.declared;
    }
    EXPECT_EQ(LZUnpack(nullptr, out.data(), 100, 100), 0u);
    EXPECT_EQ(LZUnpack(stream.data(), nullptr, 100, 100), 0u);
}

TEST(LZCodec, EveryTruncationFails)
{
    Bytes input = CompressibleBytes(70000, 3);
    Bytes stream = LZPackBytes(input);
    Bytes out(input.size());
    // Stops before the stream that lacks just its last byte, because that one still decodes.
    for (size_t length = 0; length + 1 < stream.size(); ++length) {
        Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_EQ(Unpack(cut, out), 0u) << length;
    }
    // The last continuation byte is never needed: all bytes are out before it.
    stream.pop_back();
    EXPECT_EQ(Unpack(stream, out), input.size());
}

// Each stream breaks one rule and is otherwise well formed. In the first, a literal and a two-byte
// copy do add up to the declared 3, but the copy starts 2 back when only 1 byte exists.
TEST(LZCodec, CorruptStreamsFail)
{
    struct Case {
        const char* name;
        Bytes stream;
        uint32_t expected;
    };
    std::vector<Case> cases;
    {
        StreamBuilder b(3);
        b.BeginBlock(), b.Literal(1), b.NearCopy(2), b.EndBlock(0);
        cases.push_back({"copy reaching before the output", b.Stream(), 0});
    }
    {
        StreamBuilder b(3);
        b.BeginBlock(), b.Literal(1), b.NearCopy(0), b.EndBlock(0);
        cases.push_back({"copy of distance 0", b.Stream(), 0});
    }
    {
        StreamBuilder b(4);
        b.BeginBlock(), b.Literal(1), b.Literal(2), b.EndBlock(0);
        cases.push_back({"last block ends short of the size", b.Stream(), 0});
    }
    {
        StreamBuilder b(2);
        b.BeginBlock(), b.Literal(1), b.Literal(2), b.Literal(3), b.EndBlock(0);
        cases.push_back({"more bytes than declared", b.Stream(), 0});
    }
    {
        StreamBuilder b(kLZMaxUnpacked);
        b.BeginBlock();
        // 64 runs of 4109 make 262976 bytes, more than the 262128 that RandomItemStream allows a
        // block.
        for (int i = 0; i < 64; ++i) {
            b.LongRun(4109, 5);
        }
        b.EndBlock(0);
        cases.push_back({"block beyond its largest output", b.Stream(), 0});
    }
    {
        StreamBuilder b(4);
        b.BeginBlock(), b.Literal(1), b.Literal(2), b.EndBlock(1);
        b.BeginBlock(), b.Literal(3), b.Literal(4), b.EndBlock(1);
        // The third block has no end and its length field is still 0, which does not matter
        // because the declared 4 bytes are complete after the second.
        b.BeginBlock(), b.Literal(9);
        cases.push_back({"blocks after the size are never read", b.Stream(), 4});
    }
    {
        StreamBuilder b(2);
        b.BeginBlock(), b.Literal(1), b.Literal(2), b.EndBlock(0);
        Bytes s = b.Stream();
        // Only the low byte of the first block's length changes; 255 is far more than the few
        // bytes that follow.
        s[8] = 0xFF;
        cases.push_back({"block length past the stream end", s, 0});
    }
    for (const Case& c : cases) {
        Bytes out(kLZMaxUnpacked);
        EXPECT_EQ(LZUnpack(c.stream.data(), out.data(), static_cast<uint32_t>(c.stream.size()),
                           static_cast<uint32_t>(out.size())),
                  c.expected)
            << c.name;
    }
}

// The decoder written plainly: one flag bit and one byte at a time, each
// read checked, copies byte by byte. A read past the stream end yields 0 and
// fails the item that made it.
uint32_t ReferenceUnpack(const Bytes& stream, uint8_t* out, uint32_t outputSize)
{
    const size_t end = stream.size();
    if (end < 8) {
        return 0;
    }
    // The top byte is widened before its shift, since shifting it as an int could overflow into
    // the sign bit.
    const uint32_t size = stream[0] | stream[1] << 8 | stream[2] << 16 |
                          static_cast<uint32_t>(stream[3]) << 24;
    if (size == 0 || size > kLZMaxUnpacked || size > outputSize) {
        return 0;
    }
    uint32_t produced = 0;
    size_t at = 8;
    for (;;) {
        // `at` never exceeds `end`, so the unsigned subtraction cannot wrap. The block length is
        // only compared with the bytes left; decoding does not stop at it.
        if (end - at < 2 || static_cast<size_t>(stream[at] | stream[at + 1] << 8) > end - at) {
            return 0;
        }
        size_t pos = at + 2;
        // Once set, this stays set for the block. Reads go on yielding 0 and the item is rejected
        // at its next check, so no single read needs its own exit.
        bool bad = false;
        uint32_t flags = 0;
        int left = 0;
        auto byte = [&]() -> uint32_t {
            if (pos >= end) {
                bad = true;
                return 0;
            }
            return stream[pos++];
        };
        auto bit = [&]() -> uint32_t {
            // A word is fetched when a bit is wanted and none is left, not when the last one is
            // used, in step with StreamBuilder::Bits.
            if (left == 0) {
                if (end - pos < 2) {
                    bad = true;
                    return 0;
                }
                flags = stream[pos] | stream[pos + 1] << 8;
                left = 16;
                pos += 2;
            }
            --left;
            uint32_t value = flags & 1;
            flags >>= 1;
            return value;
        };
        auto bits = [&](int n) {
            uint32_t value = 0;
            while (n-- > 0) {
                value = value << 1 | bit();
            }
            return value;
        };
        if (end - pos < 2) {
            return 0;
        }
        // The low byte of the first word is skipped and only 8 bits are available.
        flags = stream[pos + 1];
        left = 8;
        pos += 2;
        // The block may produce up to the declared size or its own largest output, whichever comes
        // first. `produced` never passes this, so limit - produced cannot wrap.
        const uint32_t limit = produced + std::min(size - produced, kLZBlockOutput);
        for (;;) {
            if (bit() == 0) {
                uint32_t value = byte();
                if (bad || produced >= limit) {
                    return 0;
                }
                out[produced++] = static_cast<uint8_t>(value);
                continue;
            }
            uint32_t distance;
            if (bit() == 0) {
                distance = byte();
            } else {
                distance = bits(5) << 8;
                distance |= byte();
                if (distance == 0) {
                    // Failed reads yield 0 as well, so a cut stream could otherwise look like the
                    // end marker.
                    if (bad) {
                        return 0;
                    }
                    break;
                }
                if (distance == 1) {
                    uint32_t length = 14;
                    if (bit() == 0) {
                        length += bits(4);
                    } else {
                        length += bits(4) << 8;
                        length += byte();
                    }
                    const uint32_t fill = byte();
                    if (bad || length > limit - produced) {
                        return 0;
                    }
                    while (length-- > 0) {
                        out[produced++] = static_cast<uint8_t>(fill);
                    }
                    continue;
                }
            }
            uint32_t length = 0;
            // Counts zeros up to the first 1 bit: at once is length 2, after three zeros 5. Four
            // zeros leave length at 0 and the next bit chooses between the two longer forms.
            for (uint32_t code = 2; code <= 5 && length == 0; ++code) {
                if (bit() != 0) {
                    length = code;
                }
            }
            if (length == 0) {
                length = bit() != 0 ? 6 + bits(3) : 14 + byte();
            }
            // Distance is compared with all output so far, not just this block's, so a copy may
            // reach back into an earlier block.
            if (bad || distance == 0 || distance > produced || length > limit - produced) {
                return 0;
            }
            // Going byte by byte repeats a short piece: distance 3 and length 12 after "abc" give
            // "abc" four more times.
            for (; length > 0; --length, ++produced) {
                out[produced] = out[produced - distance];
            }
        }
        // Tested only at an end marker and before the continuation byte is looked at, so a stream
        // without that last byte still succeeds.
        if (produced == size) {
            return size;
        }
        at = pos;
        // Output is still missing here, so a missing or zero continuation byte is a failure.
        if (at >= end || stream[at] == 0) {
            return 0;
        }
        ++at;
    }
}

// Streams of every kind of item at random: literals in runs of any length
// (whole flag words of them too), copies of every distance form and length
// code, near ones that overlap their own output, short and long runs. With
// `farNear`, some copies below 256 bytes back take the 13-bit form, whose
// high bits of 0 otherwise mark only runs and block ends.
Bytes RandomItemStream(std::mt19937& rng, uint32_t size, bool farNear = false)
{
    StreamBuilder b(size);
    uint32_t produced = 0;
    b.BeginBlock();
    uint32_t blockOut = 0;
    while (produced < size) {
        const uint32_t room = std::min(size - produced, 262128u - blockOut);
        uint32_t wrote;
        const uint32_t kind = rng() % 10;
        // A copy needs earlier output and room for two bytes; literals always fit, so they cover
        // the start and the last byte.
        if (kind < 4 || produced == 0 || room < 2) {
            wrote = std::min<uint32_t>(1 + rng() % 20, room);
            for (uint32_t n = 0; n < wrote; ++n) {
                b.Literal(static_cast<uint8_t>(rng()));
            }
        } else if (kind < 8) {
            const uint32_t most = std::min(produced, 8191u);
            // Half the distances are at most 20, so that many copies overlap their own output; the
            // others go up to the 8191 of 13 bits.
            const uint32_t distance =
                rng() % 2 ? 1 + rng() % std::min(most, 20u) : 1 + rng() % most;
            uint32_t length = rng() % 3 ? 2 + rng() % 12 : 2 + rng() % 268;
            length = std::min(length, room);
            if (length < 2) {
                continue;
            }
            b.Copy(distance, length, farNear && rng() % 4 == 0);
            wrote = length;
        } else {
            uint32_t length = rng() % 2 ? 14 + rng() % 16 : 14 + rng() % 4096;
            // A run cannot be shortened below 14, so one that does not fit is dropped and another
            // item drawn.
            if (length > room) {
                continue;
            }
            // Lengths up to 29 are written in either form, since the long form can express them
            // too and the decoder must accept both.
            if (length <= 29 && rng() % 2) {
                b.ShortRun(length, static_cast<uint8_t>(rng()));
            } else {
                b.LongRun(length, static_cast<uint8_t>(rng()));
            }
            wrote = length;
        }
        produced += wrote;
        blockOut += wrote;
        // One more item after 200000 adds at most 4109 bytes, which keeps the block under its
        // limit. No block is opened once the size is reached, as it would be empty.
        if (blockOut > 200000 && produced < size) {
            b.EndBlock(1);
            b.BeginBlock();
            blockOut = 0;
        }
    }
    b.EndBlock(0);
    return b.Stream();
}

TEST(LZCodec, FastPathsAnswerAsThePlainDecoder)
{
    // Streams made item by item, packed data of several shapes, and both
    // with bytes changed or cut off: same answer and, on success, same bytes,
    // and nothing written past the declared size.
    std::mt19937 rng(17);
    std::vector<Bytes> streams;
    for (uint32_t size : {300u, 5000u, 70000u, 300000u}) {
        streams.push_back(RandomItemStream(rng, size));
    }
    streams.push_back(RandomItemStream(rng, 70000, true));
    streams.push_back(LZPackBytes(CompressibleBytes(90000, 21)));
    streams.push_back(LZPackBytes(RandomBytes(40000, 22)));
    streams.push_back(LZPackBytes(SmallRecordBytes(90000, 23)));
    streams.push_back(LZPackBytes(Repeat("abcdefg", 9000)));
    const size_t good = streams.size();
    // Bounded by `good` because the loop appends to the vector it reads. Nine whole streams get 40
    // variants each: every fourth is cut short and the others have one byte changed.
    for (size_t i = 0; i < good; ++i) {
        for (int change = 0; change < 40; ++change) {
            Bytes changed = streams[i];
            if (change % 4 == 3) {
                changed.resize(8 + rng() % (changed.size() - 8));
            } else {
                // XOR with 1 to 255 always alters the byte. Starting at 8 spares the header, so
                // the declared size stays usable for the buffers below.
                changed[8 + rng() % (changed.size() - 8)] ^= static_cast<uint8_t>(1 + rng() % 255);
            }
            streams.push_back(changed);
        }
    }
    constexpr size_t kGuard = 64;
    for (size_t i = 0; i < streams.size(); ++i) {
        const Bytes& stream = streams[i];
        // Three bytes are enough: the largest size here is 300000 and the fourth byte is 0.
        const uint32_t size = stream[0] | stream[1] << 8 | stream[2] << 16;
        Bytes fast(size + kGuard, 0xA5);
        Bytes plain(size + kGuard, 0xA5);
        const uint32_t expected = ReferenceUnpack(stream, plain.data(), size);
        const uint32_t got = LZUnpack(stream.data(), fast.data(),
                                      static_cast<uint32_t>(stream.size()), size);
        ASSERT_TRUE(i >= good || expected == size) << "stream " << i << " is good";
        ASSERT_EQ(got, expected) << "stream " << i << (i < good ? " (whole)" : " (changed)");
        // After a failure the two decoders may have stopped at different points, so only
        // successful output is compared. The guard bytes are checked either way.
        if (expected != 0) {
            ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + size, plain.begin())) << i;
        }
        ASSERT_EQ(Bytes(fast.end() - kGuard, fast.end()), Bytes(kGuard, 0xA5)) << i;
    }
}

// One to three changes are made per stream. Some only alter a literal and still decode to the full
// size, so either result is accepted, but no partial size. The output buffer has exactly the
// declared size, which leaves no slack for a write past its end.
TEST(LZCodec, FlippedBytesNeverReachOutsideTheBuffers)
{
    Bytes input = CompressibleBytes(40000, 5);
    const Bytes stream = LZPackBytes(input);
    std::mt19937 rng(11);
    Bytes out(input.size());
    for (int i = 0; i < 2000; ++i) {
        Bytes changed = stream;
        for (int flips = 1 + i % 3; flips > 0; --flips) {
            changed[8 + rng() % (changed.size() - 8)] ^= static_cast<uint8_t>(1 + rng() % 255);
        }
        uint32_t result = Unpack(changed, out);
        ASSERT_TRUE(result == 0 || result == input.size());
    }
}

} // namespace
