// What the benchmark programs share: running the registered benchmarks with the console's
// table, and keeping each one's time for the ratios they print last.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace jwbench {

// The fastest real time per iteration of every benchmark that ran, by name.
using Times = std::map<std::string, double>;

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double t = r.GetAdjustedRealTime();
      auto [it, fresh] = times.emplace(r.benchmark_name(), t);
      if (!fresh && t < it->second) it->second = t;
    }
  }
  Times times;
};

// Runs the benchmarks the command line selects (after benchmark::Initialize).
inline Times RunBenchmarks() {
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.times;
}

}  // namespace jwbench
