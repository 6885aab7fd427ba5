#pragma once
// Runs the registered benchmarks and then prints, for each pair, how many times slower our
// layer is than the bare SQLite query reading the same rows, measured in the same run.

#include <benchmark/benchmark.h>

#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// pairs: (ours, bare) benchmark names.
inline int runWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-40s %-40s %s\n", "ours", "bare SQLite", "ratio");
    for (const auto& [ours, bare] : pairs) {
        const auto a = reporter.times.find(ours);
        const auto b = reporter.times.find(bare);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
            continue;
        std::printf("%-40s %-40s %.2fx\n", ours.c_str(), bare.c_str(), a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}

inline QString benchFolder()
{
    const QString env = qEnvironmentVariable("CLINIC_BENCH_DIR");
    return env.isEmpty() ? QStringLiteral("/tmp/clinic-bench") : env;
}

}  // namespace bench
