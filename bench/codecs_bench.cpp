// The LZ codec against zlib on the same data, and the PNG encoder against
// libpng at the same deflate settings. Prints the speed ratios at the end;
// the decoder should beat inflate. BM_UnpackAgainstInflate times both
// decoders on four kinds of 8 MB data in the same run and keeps their ratio
// as a counter.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "libpng_peer.h"
#include "ratio_reporter.h"
#include "support/picture_source.h"
#include "system/cpngwriter.h"
#include "system/cpu.h"
#include "system/lzcodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// At 1,048,576 bytes the whole set fits in one LZ stream, whose format stops at 4,120,832, so it
// needs no splitting like the 8 MB sets below.
constexpr uint32_t kDataSize = 1 << 20;

// Data shaped like the game's packed files: text, repeats near and far,
// runs of fill bytes and some noise.
const Bytes& GameLikeData()
{
    // Built on first use and kept, with a fixed seed, so every benchmark that asks for it in a run
    // measures the same bytes.
    static const Bytes data = [] {
        std::mt19937 rng(1);
        Bytes out;
        out.reserve(kDataSize);
        while (out.size() < kDataSize) {
            // Two of the five draws land on the copying case, so about 40% of the picks are
            // repeats.
            switch (rng() % 5) {
            case 0:
                for (int n = 1 + rng() % 24; n > 0; --n) {
                    // Gives codes 0x20 to 0x5F: printable, without lower-case letters.
                    out.push_back(static_cast<uint8_t>(' ' + rng() % 64));
                }
                break;
            case 1:
            case 2:
                // With 16 bytes or fewer nothing is added and the loop draws again; this also
                // keeps the modulo below from dividing by zero on an empty buffer.
                if (out.size() > 16) {
                    // The distance never exceeds what is already written, so the index below stays
                    // in range.
                    size_t distance = 1 + rng() % std::min<size_t>(8000, out.size());
                    for (int n = 3 + rng() % 40; n > 0; --n) {
                        // The size grows with each push, so the source moves along with the end
                        // and may overlap the copy: at distance 2 after "AB", five bytes come out
                        // as "ABABA".
                        out.push_back(out[out.size() - distance]);
                    }
                }
                break;
            case 3:
                out.insert(out.end(), 1 + rng() % 64, static_cast<uint8_t>(rng() % 4 * 0x40));
                break;
            default:
                for (int n = 1 + rng() % 8; n > 0; --n) {
                    out.push_back(static_cast<uint8_t>(rng()));
                }
                break;
            }
        }
        // The last piece can overshoot by up to 63 bytes, when a 64-byte run starts one byte short
        // of the end; the cut makes the size exact.
        out.resize(kDataSize);
        return out;
    }();
    return data;
}

// Packs the data into one stream. The buffer starts at the worst-case bound, which LZPack also
// gets as its capacity, and is then cut to the length LZPack returns, so the vector's size is the
// stream's size.
Bytes Pack(const Bytes& data)
{
    auto work = std::make_unique<LZWork>();
    Bytes stream(LZPackBound(static_cast<uint32_t>(data.size())));
    stream.resize(LZPack(*work, data.data(), static_cast<uint32_t>(data.size()), stream.data(),
                         static_cast<uint32_t>(stream.size())));
    return stream;
}

Bytes Deflate(const Bytes& data, int level)
{
    // An in-out value: compress2 reads it as the room in the buffer and overwrites it with the
    // bytes written. Starting from compressBound means even data that doesn't shrink has enough
    // room.
    uLongf length = compressBound(data.size());
    Bytes out(length);
    compress2(out.data(), &length, data.data(), data.size(), level);
    out.resize(length);
    return out;
}

// Packing happens once, ahead of the loop, so only decoding is timed. The speed counts unpacked
// bytes, as in BM_ZlibInflate, which makes the two comparable even though their streams differ in
// length.
void BM_LZUnpack(benchmark::State& state)
{
    const Bytes& data = GameLikeData();
    const Bytes stream = Pack(data);
    Bytes out(data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(LZUnpack(stream.data(), out.data(),
                                          static_cast<uint32_t>(stream.size()),
                                          static_cast<uint32_t>(out.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    // Packed size as a share of the original: a 524,288-byte stream for the 1,048,576 bytes gives
    // 50, and smaller is better.
    state.counters["ratio%"] = 100.0 * static_cast<double>(stream.size()) / data.size();
}
BENCHMARK(BM_LZUnpack);

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& data = GameLikeData();
    // Level 6 is zlib's usual default, and the packing benchmark below uses it too.
    const Bytes stream = Deflate(data, 6);
    Bytes out(data.size());
    for (auto _ : state) {
        // Must be set again on every pass, because uncompress takes it as the output capacity and
        // replaces it with the length produced.
        uLongf length = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &length, stream.data(), stream.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio%"] = 100.0 * static_cast<double>(stream.size()) / data.size();
}
BENCHMARK(BM_ZlibInflate);

void BM_LZPack(benchmark::State& state)
{
    const Bytes& data = GameLikeData();
    // The work area and output buffer are made once outside the loop, so the passes time LZPack
    // itself and not their allocation.
    auto work = std::make_unique<LZWork>();
    Bytes stream(LZPackBound(kDataSize));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LZPack(*work, data.data(), kDataSize, stream.data(),
                                        static_cast<uint32_t>(stream.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_LZPack);

void BM_ZlibDeflate(benchmark::State& state)
{
    const Bytes& data = GameLikeData();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Deflate(data, 6));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ZlibDeflate);

void BM_PngWriter(benchmark::State& state)
{
    const uint32_t width = static_cast<uint32_t>(state.range(0));
    const uint32_t height = static_cast<uint32_t>(state.range(1));
    const Bytes rgb = GradientPicture(width, height, 2);
    // A fixed 4 MB output buffer, reused by every pass and passed to the writer as its limit.
    Bytes out(4u << 20);
    CPngWriter writer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer.WritePng(rgb.data(), width, height, out.data(),
                                                 static_cast<uint32_t>(out.size())));
    }
    // Counts picture bytes read, not PNG bytes written, so a better-compressed file doesn't look
    // like a slower encoder.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rgb.size()));
}
// These sizes become part of the benchmark names, such as "BM_PngWriter/288/160". BM_Libpng needs
// the same pairs, and main looks the results up by those names, so change all three together.
BENCHMARK(BM_PngWriter)->Args({288, 160})->Args({480, 272});

void BM_Libpng(benchmark::State& state)
{
    const uint32_t width = static_cast<uint32_t>(state.range(0));
    const uint32_t height = static_cast<uint32_t>(state.range(1));
    const Bytes rgb = GradientPicture(width, height, 2);
    Bytes out;
    for (auto _ : state) {
        EncodeWithLibpng(rgb.data(), width, height, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rgb.size()));
}
BENCHMARK(BM_Libpng)->Args({288, 160})->Args({480, 272});

// ---- the decoder against inflate on 8 MB of each kind of data ------------

constexpr uint32_t kSetSize = 8u << 20;
// Each stream unpacks 2 MB: the format declares at most 4,120,832 bytes.
constexpr uint32_t kChunkSize = 2u << 20;

// Sentences of words from a fixed vocabulary, common words far more often
// than rare ones.
Bytes EnglishText()
{
    static const char* const kSyllables[] = {"the", "an", "ing", "er", "on", "re", "at", "en",
                                             "it",  "or", "al",  "ve", "th", "st", "ou", "ed",
                                             "es",  "is", "ar",  "le", "nd", "to", "ha", "co",
                                             "me",  "de", "li",  "pe", "ta", "so", "wi", "mo"};
    std::mt19937 rng(3);
    std::vector<std::string> words(3000);
    for (std::string& word : words) {
        // One to four syllables a word; the same word can turn up at several places in the
        // vocabulary.
        for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
            word += kSyllables[rng() % std::size(kSyllables)];
        }
    }
    Bytes out;
    out.reserve(kSetSize + 256);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int sentence = 0; out.size() < kSetSize; ++sentence) {
        int count = 5 + static_cast<int>(rng() % 16);
        for (int i = 0; i < count; ++i) {
            double u = unit(rng);
            // Cubing a number below 1 pulls it towards 0: u = 0.5 gives 0.125 * 3000 = 375, so
            // half of all draws fall in the first 375 words. The index stays below 3000 because u
            // does. The word is a copy, so the capital set below doesn't alter the vocabulary.
            std::string word = words[static_cast<size_t>(u * u * u * words.size())];
            if (i == 0) {
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            }
            out.insert(out.end(), word.begin(), word.end());
            const char* gap = i + 1 == count ? "." : (rng() % 9 == 0 ? ", " : " ");
            out.insert(out.end(), gap, gap + std::strlen(gap));
        }
        // Every sixth sentence, counting from 5, 11 and 17, ends its line.
        out.push_back(sentence % 6 == 5 ? '\n' : ' ');
    }
    out.resize(kSetSize);
    return out;
}

// A table of 16-byte records of small numbers: an ascending id, positions,
// a kind, a flag, hit points and a value.
Bytes SmallIntegerRecords()
{
    std::mt19937 rng(4);
    Bytes out(kSetSize);
    // Records fill the set exactly: 8,388,608 / 16 = 524,288, the last one holding id 524,288.
    for (uint32_t at = 0, id = 1; at + 16 <= kSetSize; at += 16, ++id) {
        uint8_t* r = &out[at];
        // Stores the low bytes of the value, lowest first, whatever the host's byte order. A
        // negative number keeps its two's complement form: -300 in two bytes becomes D4 FE.
        auto put = [&](int offset, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                r[offset + i] = static_cast<uint8_t>(value >> 8 * i);
            }
        };
        put(0, id, 4);
        put(4, static_cast<uint32_t>(static_cast<int32_t>(rng() % 601) - 300), 2);
        put(6, static_cast<uint32_t>(static_cast<int32_t>(rng() % 601) - 300), 2);
        put(8, rng() % 8, 1);
        put(9, rng() % 2, 1);
        put(10, rng() % 1000, 2);
        // Values up to 4,999 need only two bytes, so the upper two of the four are zero in every
        // record.
        put(12, rng() % 5000, 4);
    }
    return out;
}

// A 24-bit picture 1,024 pixels wide: soft shapes and a little sensor noise.
Bytes TwentyFourBitPicture()
{
    constexpr uint32_t kWidth = 1024;
    std::mt19937 rng(5);
    Bytes out(kSetSize);
    // 8,388,608 is not a multiple of 3, so the last two bytes belong to no pixel and keep the
    // vector's initial zero.
    for (uint32_t at = 0; at + 3 <= kSetSize; at += 3) {
        const uint32_t pixel = at / 3;
        const double x = pixel % kWidth;
        const double y = pixel / kWidth;
        // Swings between -40 and 40. With the slopes and noise added below, every channel stays
        // between 20 and 227, so the casts to a byte never wrap.
        const double wave = 40.0 * std::sin(x / 97.0) * std::cos(y / 61.0);
        out[at] = static_cast<uint8_t>(std::lround(120 + wave + x / 16) + rng() % 4);
        out[at + 1] = static_cast<uint8_t>(std::lround(90 + wave / 2 + y / 24) + rng() % 4);
        out[at + 2] = static_cast<uint8_t>(std::lround(60 - wave + (x + y) / 40) + rng() % 4);
    }
    return out;
}

// Independent random bytes give a matcher almost nothing to find; packed output can come out
// slightly larger than the input, which is why Pack and Deflate size their buffers for the worst
// case.
Bytes Incompressible()
{
    std::mt19937 rng(6);
    Bytes out(kSetSize);
    for (uint8_t& b : out) {
        b = static_cast<uint8_t>(rng());
    }
    return out;
}

// One kind of data with both packed forms. Entry i of either list unpacks to the 2 MB at offset i
// * kChunkSize, so entry 3 starts at 6 MB.
struct CodecSet {
    const char* name;
    Bytes data;
    std::vector<Bytes> lz;   // one stream per 2 MB
    std::vector<Bytes> zlib; // the same pieces deflated at level 6
};

// Builds a set on first request and keeps it, since the library may call a benchmark function
// several times while it settles the iteration count. The index must be 0 to 3.
const CodecSet& Set(int64_t which)
{
    static std::unique_ptr<CodecSet> sets[4];
    if (!sets[which]) {
        auto set = std::make_unique<CodecSet>();
        // The order must match the choice of generator below, or results get the wrong label.
        static const char* const kNames[] = {"english_text", "small_int_records", "picture_24bit",
                                             "incompressible"};
        set->name = kNames[which];
        set->data = which == 0   ? EnglishText()
                    : which == 1 ? SmallIntegerRecords()
                    : which == 2 ? TwentyFourBitPicture()
                                 : Incompressible();
        // Relies on kSetSize being a whole multiple of kChunkSize: four pieces, at 0, 2, 4 and 6
        // MB. Otherwise the last piece would read past the end.
        for (uint32_t at = 0; at < kSetSize; at += kChunkSize) {
            Bytes piece(set->data.begin() + at, set->data.begin() + at + kChunkSize);
            set->lz.push_back(Pack(piece));
            set->zlib.push_back(Deflate(piece, 6));
        }
        sets[which] = std::move(set);
    }
    return *sets[which];
}

// Times both decoders back to back in each iteration, so slow changes in machine speed fall on
// both sums alike. The library's own time covers the two together; the separate figures are in the
// counters.
void BM_UnpackAgainstInflate(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const CodecSet& set = Set(state.range(0));
    Bytes out(kSetSize);
    for (size_t i = 0; i < set.lz.size(); ++i) {
        // An untimed pass first shows that every piece unpacks to full length and, below, to the
        // original bytes, so a broken decoder can't post a speed.
        if (LZUnpack(set.lz[i].data(), out.data() + i * kChunkSize,
                     static_cast<uint32_t>(set.lz[i].size()), kChunkSize) != kChunkSize) {
            state.SkipWithError("the LZ streams do not unpack");
            return;
        }
    }
    if (out != set.data) {
        state.SkipWithError("the LZ streams unpack to other data");
        return;
    }
    double lz = 0.0;
    double inflate = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (size_t i = 0; i < set.lz.size(); ++i) {
            benchmark::DoNotOptimize(LZUnpack(set.lz[i].data(), out.data() + i * kChunkSize,
                                              static_cast<uint32_t>(set.lz[i].size()), kChunkSize));
        }
        auto t1 = Clock::now();
        for (size_t i = 0; i < set.zlib.size(); ++i) {
            uLongf length = kChunkSize;
            benchmark::DoNotOptimize(uncompress(out.data() + i * kChunkSize, &length,
                                                set.zlib[i].data(), set.zlib[i].size()));
        }
        auto t2 = Clock::now();
        lz += std::chrono::duration<double>(t1 - t0).count();
        inflate += std::chrono::duration<double>(t2 - t1).count();
    }
    size_t lzBytes = 0;
    size_t zlibBytes = 0;
    for (size_t i = 0; i < set.lz.size(); ++i) {
        lzBytes += set.lz[i].size();
        zlibBytes += set.zlib[i].size();
    }
    const double runs = static_cast<double>(state.iterations());
    state.SetLabel(set.name);
    // Inflate's time over LZ's for the same output: 20 ms against 8 ms gives 2.5, above 1 when LZ
    // is faster.
    state.counters["lz_over_inflate"] = lz > 0.0 ? inflate / lz : 0.0;
    // Unpacked bytes in units of 1,000,000: ten runs in 0.1 s give 83,886,080 / 0.1 / 1e6, about
    // 839.
    state.counters["lz_MBps"] = lz > 0.0 ? runs * kSetSize / lz / 1e6 : 0.0;
    state.counters["inflate_MBps"] = inflate > 0.0 ? runs * kSetSize / inflate / 1e6 : 0.0;
    state.counters["lz_size%"] = 100.0 * static_cast<double>(lzBytes) / kSetSize;
    state.counters["zlib_size%"] = 100.0 * static_cast<double>(zlibBytes) / kSetSize;
}
// The arguments 0 to 3 are the indices Set takes.
BENCHMARK(BM_UnpackAgainstInflate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Comes before any benchmark runs, and CPU::End follows only after the last result is printed;
    // on failure nothing is measured and the exit code is 1.
    if (CPU::Init(64 << 20) != 1) {
        std::fprintf(stderr, "codecs_bench: the core did not start\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSpeed against zlib (above 1 is faster):\n");
    // The zlib or libpng benchmark goes first as the baseline, then the one compared with it. The
    // names must match the registered ones exactly, arguments included.
    reporter.PrintRatio("LZUnpack vs inflate", "BM_ZlibInflate", "BM_LZUnpack");
    reporter.PrintRatio("LZPack vs deflate level 6", "BM_ZlibDeflate", "BM_LZPack");
    reporter.PrintRatio("CPngWriter vs libpng, 288 x 160", "BM_Libpng/288/160",
                        "BM_PngWriter/288/160");
    reporter.PrintRatio("CPngWriter vs libpng, 480 x 272", "BM_Libpng/480/272",
                        "BM_PngWriter/480/272");
    CPU::End();
    benchmark::Shutdown();
    return 0;
}
