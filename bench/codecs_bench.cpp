// The LZ codec against zlib on the same data, and the PNG encoder against
// libpng at the same deflate settings. Prints the speed ratios at the end;
// the decoder should beat inflate.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "support/picture_source.h"
#include "system/cpngwriter.h"
#include "system/cpu.h"
#include "system/lzcodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kDataSize = 1 << 20;

// Data shaped like the game's packed files: text, repeats near and far,
// runs of fill bytes and some noise.
const Bytes& GameLikeData()
{
    static const Bytes data = [] {
        std::mt19937 rng(1);
        Bytes out;
        out.reserve(kDataSize);
        while (out.size() < kDataSize) {
            switch (rng() % 5) {
            case 0:
                for (int n = 1 + rng() % 24; n > 0; --n) {
                    out.push_back(static_cast<uint8_t>(' ' + rng() % 64));
                }
                break;
            case 1:
            case 2:
                if (out.size() > 16) {
                    size_t distance = 1 + rng() % std::min<size_t>(8000, out.size());
                    for (int n = 3 + rng() % 40; n > 0; --n) {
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
        out.resize(kDataSize);
        return out;
    }();
    return data;
}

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
    uLongf length = compressBound(data.size());
    Bytes out(length);
    compress2(out.data(), &length, data.data(), data.size(), level);
    out.resize(length);
    return out;
}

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
    state.counters["ratio%"] = 100.0 * static_cast<double>(stream.size()) / data.size();
}
BENCHMARK(BM_LZUnpack);

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& data = GameLikeData();
    const Bytes stream = Deflate(data, 6);
    Bytes out(data.size());
    for (auto _ : state) {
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
    Bytes out(4u << 20);
    CPngWriter writer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer.WritePng(rgb.data(), width, height, out.data(),
                                                 static_cast<uint32_t>(out.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rgb.size()));
}
BENCHMARK(BM_PngWriter)->Args({288, 160})->Args({480, 272});

void AppendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp)
{
}

void BM_Libpng(benchmark::State& state)
{
    const uint32_t width = static_cast<uint32_t>(state.range(0));
    const uint32_t height = static_cast<uint32_t>(state.range(1));
    const Bytes rgb = GradientPicture(width, height, 2);
    std::vector<png_const_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        rows[y] = rgb.data() + 3ull * width * y;
    }
    Bytes out;
    for (auto _ : state) {
        out.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendToBytes, FlushNothing);
        png_set_compression_level(png, 6);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rgb.size()));
}
BENCHMARK(BM_Libpng)->Args({288, 160})->Args({480, 272});

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CPU::Init(64 << 20);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSpeed against zlib (above 1 is faster):\n");
    reporter.PrintRatio("LZUnpack vs inflate", "BM_LZUnpack", "BM_ZlibInflate");
    reporter.PrintRatio("LZPack vs deflate level 6", "BM_LZPack", "BM_ZlibDeflate");
    reporter.PrintRatio("CPngWriter vs libpng, 288 x 160", "BM_PngWriter/288/160",
                        "BM_Libpng/288/160");
    reporter.PrintRatio("CPngWriter vs libpng, 480 x 272", "BM_PngWriter/480/272",
                        "BM_Libpng/480/272");
    CPU::End();
    benchmark::Shutdown();
    return 0;
}
