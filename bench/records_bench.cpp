// The host's record reader and writer on a data file of 100,000 records, beside nlohmann-json
// parsing and dumping the same bytes. Prints each figure and the ratio to its baseline.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "commands/records/payroll.hpp"
#include "commands/records/record_json.hpp"
#include "commands/records/sales.hpp"

namespace {

using namespace corralix::records;

constexpr int kRecords = 100000;

// The lambda fills the records once, on the first call, and uses nothing but the index, so
// repeated runs measure the same data.
const SalesDB& sales_db() {
  static const SalesDB db = [] {
    SalesDB d;
    d.ventas.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      Sale s;
      // Fields skipped here and below keep their defaults. Record 35 gets no id (35 % 7 is 0), a
      // tasa_bcv of 36.5 + 35 / 7.0 = 41.5, and no tasa_p2p (35 % 5 is 0).
      if (i % 7 != 0) s.id = "venta-" + std::to_string(i);
      // The month runs from 1 to 9, so the fixed leading zero gives two digits.
      s.fecha_inicio = "01/0" + std::to_string(1 + i % 9) + "/2024";
      s.fecha_cierre = "15/0" + std::to_string(1 + i % 9) + "/2024";
      s.litros = 100 + i % 5000;
      s.tipo = i % 3 ? "Vaca" : "Bufala";
      s.precio_cop = 1800.0 + (i % 400) * 0.25;
      s.precio_usd = 0.45 + (i % 100) / 1000.0;
      if (i % 2) s.tasa_bcv = 36.5 + (i % 50) / 7.0;
      if (i % 5) s.tasa_p2p = 40.125;
      s.tasa_cop = 4000.0 + i % 13;
      d.ventas.push_back(std::move(s));
    }
    return d;
  }();
  return db;
}

const std::string& file_text() {
  static const std::string text = to_pretty(sales_db());
  return text;
}

void BM_HostReadSalesFile(benchmark::State& state) {
  // Fetched before the loop, so building the records and their text on first use stays out of the
  // timing.
  const std::string& text = file_text();
  for (auto _ : state) {
    auto db = parse_text<SalesDB>(text);
    if (!db) state.SkipWithError(db.error().c_str());
    benchmark::DoNotOptimize(db);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_NlohmannParseSalesFile(benchmark::State& state) {
  const std::string& text = file_text();
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_HostWriteSalesFile(benchmark::State& state) {
  const SalesDB& db = sales_db();
  for (auto _ : state) {
    std::string text = to_pretty(db);
    benchmark::DoNotOptimize(text);
  }
}

void BM_NlohmannDumpSalesFile(benchmark::State& state) {
  // Parsed outside the loop so that the dump alone is timed, on the same data the host writer
  // gets.
  const nlohmann::json j = nlohmann::json::parse(file_text());
  for (auto _ : state) {
    std::string text = j.dump(2);
    benchmark::DoNotOptimize(text);
  }
}

// The unit matters beyond display: RatioReporter stores times in it and prints them as ms.
BENCHMARK(BM_HostReadSalesFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseSalesFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostWriteSalesFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpSalesFile)->Unit(benchmark::kMillisecond);

/// Keeps each benchmark's time per iteration (the median when it is repeated) so the ratios can
/// be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, a later entry overwrites an earlier one: single runs of 10, 12 and 14 ms
    // leave 14 until the median, 12, replaces it. Other aggregates, such as the mean, are skipped.
    for (const auto& run : runs)
      if (run.aggregate_name.empty() || run.aggregate_name == "median")
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("reader", "BM_HostReadSalesFile", "BM_NlohmannParseSalesFile");
    ratio("writer", "BM_HostWriteSalesFile", "BM_NlohmannDumpSalesFile");
  }

 private:
  void ratio(const char* what, const char* ours, const char* baseline) {
    // A benchmark filter can leave out either side, and then no line is printed; the check also
    // keeps times_[] from inserting a zero baseline. Times of 120 and 100 ms give a ratio of 1.20,
    // meaning the host is slower.
    if (!times_.count(ours) || !times_.count(baseline)) return;
    // The baseline is nlohmann-json on the same file.
    std::printf("records %s, %d records (%.1f MB): %.2f ms ratio %.2f (aim <= 1)\n", what, kRecords,
                file_text().size() / 1e6, times_[ours], times_[ours] / times_[baseline]);
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // Passing the reporter here replaces the default console one, so results reach times_ before
  // Finalize reads them.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
