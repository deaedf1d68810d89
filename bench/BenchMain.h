// The benchmark programs' main: Google Benchmark's own, except that a benchmark that gave up
// with an error fails the program instead of leaving it at exit status 0.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mf::bench {

/// The console reporter that also remembers which runs ended in an error.
class ErrorCountingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred) errors_.push_back(r.benchmark_name() + ": " + r.error_message);
    ConsoleReporter::ReportRuns(runs);
  }
  [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<std::string> errors_;
};

inline int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorCountingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& e : reporter.errors()) std::fprintf(stderr, "benchmark error: %s\n", e.c_str());
  return reporter.errors().empty() ? 0 : 1;
}

}  // namespace mf::bench

#define MF_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return mf::bench::Main(argc, argv); }
