/*
 * Times one draw from CrtRand beside one from the C library's rand, each generator seeded with 1
 * before its loop.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/system/crt_rand.h"

static void BM_CrtRand(benchmark::State& state)
{
    CrtSrand(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CrtRand());
    }
}
BENCHMARK(BM_CrtRand);

static void BM_HostLibcRand(benchmark::State& state)
{
    std::srand(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::rand());
    }
}
BENCHMARK(BM_HostLibcRand);
