#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The console report, keeping each benchmark's real time per iteration in
// seconds for the ratios a program prints after its run: from the plain run,
// or from the mean of the repetitions, which aggregate-only reports keep.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            bool plain = run.run_type == Run::RT_Iteration;
            bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if ((plain || mean) && !run.error_occurred) {
                m_seconds[run.run_name.str()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the benchmark named `name` (with its
    // arguments, as "BM_Name/1/2"); 0 when it did not run.
    double Time(const std::string& name) const
    {
        auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0.0 : it->second;
    }

    // Prints `label` and the time of `numerator` over the time of
    // `denominator`; nothing when either did not run.
    void PrintRatio(const char* label, const char* numerator, const char* denominator) const
    {
        PrintQuotient(label, Time(numerator), Time(denominator));
    }

    // Prints `label` and the time of `numerator` less the time of
    // `subtrahend`, over the time of `denominator`; nothing when one did
    // not run or the difference is not above 0.
    void PrintDifferenceRatio(const char* label, const char* numerator, const char* subtrahend,
                              const char* denominator) const
    {
        const double less = Time(subtrahend);
        if (less > 0.0) {
            PrintQuotient(label, Time(numerator) - less, Time(denominator));
        }
    }

    // Prints `label`, the microseconds of benchmark `name` and their share
    // of a `step` of `stepUs` microseconds; nothing when it did not run.
    void PrintShare(const char* label, const char* name, double stepUs, const char* step) const
    {
        const double us = Time(name) * 1e6;
        if (us > 0.0) {
            std::printf("%-44s %10.1f us, %5.2f %% of the %s\n", label, us, 100.0 * us / stepUs,
                        step);
        }
    }

private:
    static void PrintQuotient(const char* label, double above, double below)
    {
        if (above > 0.0 && below > 0.0) {
            std::printf("%-48s %8.2f\n", label, above / below);
        }
    }

    std::map<std::string, double> m_seconds;
};

// Runs the benchmarks the command line selects through `reporter`; false
// (after saying so) for an argument the library does not know.
inline bool RunBenchmarks(int argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
