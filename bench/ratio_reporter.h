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

    // Prints how many times faster `ours` ran than `theirs` (above 1 is
    // faster); nothing when either did not run.
    void PrintRatio(const char* label, const char* ours, const char* theirs) const
    {
        double a = Time(ours);
        double b = Time(theirs);
        if (a > 0.0 && b > 0.0) {
            std::printf("%-44s %6.2fx\n", label, b / a);
        }
    }

private:
    std::map<std::string, double> m_seconds;
};
