#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's time per iteration for the ratios printed last.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // How many times faster `ours` ran than `theirs` (above 1 is faster).
    void PrintRatio(const char* label, const char* ours, const char* theirs) const
    {
        auto a = m_times.find(ours);
        auto b = m_times.find(theirs);
        if (a != m_times.end() && b != m_times.end() && a->second > 0) {
            std::printf("%-44s %6.2fx\n", label, b->second / a->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};
