#include <gtest/gtest.h>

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
            if (!out.empty()) {
                uint32_t distance = 1 + rng() % std::min<uint32_t>(9000, out.size());
                for (uint32_t n = 2 + rng() % 300; n > 0 && left > 0; --n, --left) {
                    out.push_back(out[out.size() - distance]);
                }
            }
            break;
        default: {
            uint8_t fill = static_cast<uint8_t>(rng());
            uint32_t n = rng() % 2 ? 1 + rng() % 30 : 1 + rng() % 5000;
            out.insert(out.end(), std::min(n, left), fill);
            break;
        }
        }
    }
    return out;
}

uint32_t Unpack(const Bytes& stream, Bytes& out)
{
    return LZUnpack(stream.data(), out.data(), static_cast<uint32_t>(stream.size()),
                    static_cast<uint32_t>(out.size()));
}

// Builds streams item by item, for fixtures the encoder never writes.
class StreamBuilder {
public:
    explicit StreamBuilder(uint32_t size) { Word32(size), Word32(1); }

    void BeginBlock()
    {
        m_block = m_out.size();
        m_out.insert(m_out.end(), {0, 0, 0, 0});
        m_word = m_block + 2;
        m_used = 8;
    }
    void Bits(uint32_t value, int n)
    {
        while (n-- > 0) {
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
    void Literal(uint8_t value) { Bits(0, 1), Byte(value); }
    void NearCopy(uint8_t distance) { Bits(2, 2), Byte(distance), Bits(1, 1); }
    void LongRun(uint32_t length, uint8_t fill)
    {
        Bits(3, 2), Bits(0, 5), Byte(1), Bits(1, 1);
        Bits((length - 14) >> 8, 4), Byte(static_cast<uint8_t>(length - 14)), Byte(fill);
    }
    void EndBlock(uint8_t continuation)
    {
        Bits(3, 2), Bits(0, 5), Byte(0);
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
    size_t m_word = 0;
    int m_used = 0;
};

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
        EXPECT_EQ(Unpack(c.stream, out), c.input.size());
        EXPECT_EQ(out, c.input);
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
        EXPECT_EQ(stream[8 + first], blocks == 2 ? 1 : 0);
        EXPECT_EQ(stream.back(), 0);
        Bytes out(size);
        EXPECT_EQ(Unpack(stream, out), size);
        EXPECT_EQ(out, input);
    }
}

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
            stream.resize(written);
            Bytes out(size);
            ASSERT_EQ(Unpack(stream, out), size);
            ASSERT_TRUE(out == input);
        }
    }
}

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
    Bytes small(LZPackBound(17) - 1, 0xEE);
    EXPECT_EQ(LZPack(*work, input.data(), 17, small.data(), static_cast<uint32_t>(small.size())),
              0u);
    EXPECT_EQ(small, Bytes(small.size(), 0xEE));
    EXPECT_EQ(LZPack(*work, input.data(), kLZMaxUnpacked + 1, small.data(), 0xFFFFFFFF), 0u);
}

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
    for (size_t length = 0; length + 1 < stream.size(); ++length) {
        Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_EQ(Unpack(cut, out), 0u) << length;
    }
    // The last continuation byte is never needed: all bytes are out before it.
    stream.pop_back();
    EXPECT_EQ(Unpack(stream, out), input.size());
}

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
        b.BeginBlock(), b.Literal(9);
        cases.push_back({"blocks after the size are never read", b.Stream(), 4});
    }
    {
        StreamBuilder b(2);
        b.BeginBlock(), b.Literal(1), b.Literal(2), b.EndBlock(0);
        Bytes s = b.Stream();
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
