// Matrix products, transforming 10,000 points and the table sine against the
// library's sinf, measured in one run; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "system/cmatrix.h"
#include "system/sintable.h"

namespace {

constexpr int kPointCount = 10000;
constexpr int kAngleCount = 4096;

// Combines two rotations, uneven row scales and a translation, so the products are not measured on
// trivial input. The same seed gives the same matrix, which lets both multiply benchmarks work on
// equal operands.
CMatrix SampleMatrix(float seed)
{
    CMatrix m = MakeRotateXMatrix(seed).Multiply(MakeRotateZMatrix(seed * 0.7f));
    m.ScaleRows(1.5f, 0.5f, 2.0f);
    m.SetTranslation(CVector(seed, -seed, 3.0f));
    return m;
}

// Evenly spaced angles from -25 to about 31.1 radians, several turns on both sides of zero, so the
// sine functions also have to deal with input outside a single turn.
std::vector<float> SampleAngles()
{
    std::vector<float> angles(kAngleCount);
    for (int i = 0; i < kAngleCount; ++i) {
        angles[i] = static_cast<float>(i) * 0.0137f - 25.0f;
    }
    return angles;
}

void BM_MatrixMultiply(benchmark::State& state)
{
    CMatrix a = SampleMatrix(0.3f);
    CMatrix b = SampleMatrix(1.1f);
    for (auto _ : state) {
        // Marking the operands as possibly changed keeps the compiler from computing the product
        // once and moving it out of the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        CMatrix r = a.Multiply(b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixMultiplyAffine(benchmark::State& state)
{
    CMatrix a = SampleMatrix(0.3f);
    CMatrix b = SampleMatrix(1.1f);
    CMatrix r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        r.MultiplyAffine(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixMultiplyAffine);

void BM_TransformPoints(benchmark::State& state)
{
    std::vector<CVector> points(kPointCount);
    for (int i = 0; i < kPointCount; ++i) {
        // Point 100, for example, is (100, 3, -50).
        points[i].Set3(static_cast<float>(i), static_cast<float>(i % 97), -0.5f * i);
    }
    std::vector<CVector> out(kPointCount);
    const CMatrix m = SampleMatrix(0.9f);
    for (auto _ : state) {
        for (int i = 0; i < kPointCount; ++i) {
            out[i] = TransformPoint(points[i], m);
        }
        benchmark::DoNotOptimize(out.data());
        // Together with the escaped pointer above, this makes the compiler treat the stored points
        // as read; otherwise the writes could be dropped.
        benchmark::ClobberMemory();
    }
    // One iteration is a whole pass, so the item count is what gives a rate per point.
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_TransformPoints);

void BM_TableSin(benchmark::State& state)
{
    const std::vector<float> angles = SampleAngles();
    for (auto _ : state) {
        // Summing uses every result, so no call can be removed as dead; the addition costs the
        // same in both sine benchmarks.
        float sum = 0.0f;
        for (float a : angles) {
            sum += TableSin(a);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAngleCount);
}
BENCHMARK(BM_TableSin);

void BM_Sinf(benchmark::State& state)
{
    const std::vector<float> angles = SampleAngles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float a : angles) {
            sum += std::sin(a);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAngleCount);
}
BENCHMARK(BM_Sinf);

// Prints nothing unless both values are positive, which also rules out a division by zero.
void PrintRatio(const char* text, double numerator, double denominator)
{
    if (numerator > 0.0 && denominator > 0.0) {
        std::printf("%-44s %8.2f\n", text, numerator / denominator);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Runs ahead of the benchmarks, so that the table setup is finished before TableSin is timed
    // and is not part of its time.
    InitAngleTables();
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }

    std::printf("\n");
    // A value above 1 means the table is faster than the library call.
    PrintRatio("sinf time / TableSin time", reporter.Time("BM_Sinf"), reporter.Time("BM_TableSin"));
    PrintRatio("Multiply time / MultiplyAffine time", reporter.Time("BM_MatrixMultiply"),
               reporter.Time("BM_MatrixMultiplyAffine"));
    // Time is in seconds for a pass of 10,000 points: 50 microseconds become 50,000 ns, printed as
    // 5.00 per point.
    PrintRatio("TransformPoint ns per point", reporter.Time("BM_TransformPoints") * 1e9,
               kPointCount);
    // Compares the whole pass with a single product, so 5,000 would mean that a point costs half a
    // matrix multiply.
    PrintRatio("10,000 points / one matrix multiply", reporter.Time("BM_TransformPoints"),
               reporter.Time("BM_MatrixMultiply"));
    return 0;
}
