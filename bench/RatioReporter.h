#pragma once
// The console reporter of the benchmarks, keeping for each benchmark that
// ran without error its best real time per iteration over its repetitions
// (the least disturbed by other work on the machine), for the
// "ratio <case> <value>" lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Plix::Bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
      const double t = r.GetAdjustedRealTime();
      auto [it, added] = mTimes.emplace(r.run_name.function_name, t);
      if (!added && t < it->second) it->second = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the first benchmark whose name starts with the prefix; 0
  // when none ran.
  double TimeOf(const std::string& prefix) const {
    for (const auto& [name, time] : mTimes)
      if (name.rfind(prefix, 0) == 0) return time;
    return 0;
  }

  std::map<std::string, double> mTimes;
};

// A "ratio <name> <value>" line: our benchmark against the reference's,
// each named by a prefix; with `withTime`, our time first on a line of its
// own ("<name> <ms> ms").
struct Ratio {
  const char* name;
  const char* ours;
  const char* reference;
  bool withTime = false;
};

// The whole of a benchmark program that checks its two sides once and then
// compares them: 1 when the check fails, else the benchmarks run and one
// ratio line for each comparison whose two sides both ran.
inline int RunComparisons(int& argc, char** argv, bool (*check)(), std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (!check()) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The console reporter leaves a colour reset behind: the ratio lines
  // start lines of their own.
  std::printf("\n");
  for (const Ratio& r : ratios) {
    const double ours = reporter.TimeOf(r.ours), reference = reporter.TimeOf(r.reference);
    if (ours <= 0 || reference <= 0) continue;
    if (r.withTime) std::printf("%s %.3f ms\n", r.name, ours);
    std::printf("ratio %s %.3f\n", r.name, ours / reference);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace Plix::Bench
