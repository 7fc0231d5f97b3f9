#pragma once
// The console reporter of every benchmark program: it prints Google Benchmark's usual table and keeps
// each benchmark's time, so that the program can print its figures as ratios against a baseline
// measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }

    /// The time per iteration of each benchmark that ran without error, in that benchmark's own time
    /// unit, by name.
    const std::map<std::string, double>& times() const { return m_times; }

    /// The time of `what` as a multiple of the time of `baseline`; nothing when either did not run or
    /// the baseline took no time. Both must report in the same time unit.
    std::optional<double> ratio(const std::string& what, const std::string& baseline) const
    {
        const auto w = m_times.find(what);
        const auto b = m_times.find(baseline);
        if (w == m_times.end() || b == m_times.end() || b->second <= 0)
            return std::nullopt;
        return w->second / b->second;
    }

    /// Prints "<what> <ratio> x <baseline>", the name padded to `width`, when the ratio exists.
    void printRatio(const std::string& what, const std::string& baseline, int width = 20) const
    {
        if (const auto r = ratio(what, baseline))
            std::printf("%-*s %.2f x %s\n", width, what.c_str(), *r, baseline.c_str());
    }

private:
    std::map<std::string, double> m_times;
};
