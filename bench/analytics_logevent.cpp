// LogEvent cost on the main thread with the http sink (collector down, or an
// upload hanging), how soon a frame's events are on disk while an upload
// hangs, and upload throughput to a local collector and, when
// BURROW_BENCH_CLICKHOUSE names a ClickHouse insert address (the part after
// "http:" in tools/analytics-db sink), to that database.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/sdk/AnalyticsHub.h"
#include "engine/platform/desktop/curl/CurlTransport.h"
#include "engine/sdk/HttpSink.h"
#include "tests/sdk/LocalCollector.h"

namespace {

// Times LogEvent through an AnalyticsHub with the http sink, and whole uploads through an
// HttpSink. The hub benchmarks set consent and the curl transport before Configure, then collect
// one sample per iteration; two of them first go through HangingHub, so that an upload is already
// waiting when timing starts. The upload benchmarks share Upload, which builds a new queue and
// sink each round and polls the delivered count. FreshDir gives each benchmark an empty directory
// in the temp folder, with the process id in its name so that parallel runs do not share one.
std::filesystem::path FreshDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_LogEventHttpCollectorDown(benchmark::State& state) {
  int port;
  {
    // The probe lives only for this block: it is there to obtain a port number and is destroyed
    // before the hub is configured with that port.
    LocalCollector probe;
    port = probe.Port();
  }  // nothing listens there now
  auto dir = FreshDir("burrow-bench-down-");
  eng::AnalyticsHub hub;
  hub.OverrideConsent(eng::ConsentAnswer::Yes);
  hub.SetHttpTransportFactory(&eng::MakeCurlTransport);
  std::string err, warning;
  if (!hub.Configure("http:http://127.0.0.1:" + std::to_string(port) + "/e", dir.string(), err, warning) ||
      !hub.Http()) {
    state.SkipWithError(err.c_str());
    return;
  }
  eng::AnalyticsParameters params = {
      {"ad_type", "interstitial"}, {"placement", "no_placement"}, {"result", "succes"}, {"connection", "True"}};
  // Each call timed on its own: the figure that matters is the median and the tail.
  std::vector<double> micros;
  // Room for 1,048,576 samples, more than the 200,000 iterations, so the vector does not
  // reallocate while the loop runs.
  micros.reserve(1 << 20);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    hub.LogEvent("video_ads_available", params);
    // The clock is read before push_back runs, so storing the sample is not part of the sample.
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  // With 200,000 sorted samples the median is at index 100,000 and this one at 198,000.
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEventHttpCollectorDown)->Iterations(200000);

eng::AnalyticsParameters AdParams() {
  return {{"ad_type", "interstitial"}, {"placement", "no_placement"}, {"result", "succes"}, {"connection", "True"}};
}

// A hub whose first upload is on its way to a collector that never answers.
bool HangingHub(eng::AnalyticsHub& hub, LocalCollector& collector, const char* name, benchmark::State& state) {
  // Hang comes before Configure and the first event, so that the very first upload meets a
  // collector that is already hanging. Callers set the consent themselves before they call this.
  collector.Hang();
  auto dir = FreshDir(name);
  hub.SetHttpTransportFactory(&eng::MakeCurlTransport);
  std::string err, warning;
  if (!hub.Configure("http:" + collector.Url(), dir.string(), err, warning) || !hub.Http()) {
    // The caller must return at once on false: the benchmark is already marked as skipped.
    state.SkipWithError((err + warning).c_str());
    return false;
  }
  // This event gives the hub something to upload. The loop below then polls every millisecond
  // until the collector has seen a request, so callers start timing with the upload in flight.
  hub.LogEvent("start_analytics", {{"NO_PARAMETER", "NO_VALUE"}});
  while (collector.Seen().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Sorts the caller's vector in place, and callers may rely on that order afterwards. The index is
// size * pct / 100: 2,000 samples at 99 give index 1,980. The clamp matters at pct 100, where the
// index would equal the size. An empty vector gives 0.
double Percentile(std::vector<double>& v, int pct) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * std::size_t(pct) / 100)];
}

void BM_LogEventWhileAnUploadHangs(benchmark::State& state) {
  // Declared before the hub, so it is destroyed after it: the hub shuts down while the collector
  // still exists.
  LocalCollector collector;
  eng::AnalyticsHub hub;
  hub.OverrideConsent(eng::ConsentAnswer::Yes);
  if (!HangingHub(hub, collector, "burrow-bench-hang-", state)) return;
  auto params = AdParams();
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    hub.LogEvent("video_ads_available", params);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["median_us"] = Percentile(micros, 50);
  state.counters["p99_us"] = Percentile(micros, 99);
  state.SetItemsProcessed(state.iterations());
  // Ends the hang before the hub's destructor runs at the end of the function.
  collector.Release();
}
BENCHMARK(BM_LogEventWhileAnUploadHangs)->Iterations(200000);

// One frame's events (ten) logged, then the time until all are on disk.
void BM_FrameOfEventsOnDiskWhileAnUploadHangs(benchmark::State& state) {
  LocalCollector collector;
  eng::AnalyticsHub hub;
  hub.OverrideConsent(eng::ConsentAnswer::Yes);
  if (!HangingHub(hub, collector, "burrow-bench-frame-", state)) return;
  auto params = AdParams();
  // Starts at 1 because HangingHub has already logged one event through this hub.
  std::uint64_t logged = 1;
  std::vector<double> millis;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) hub.LogEvent("video_ads_available", params);
    // The target is a running total, since the persisted count covers the hub's whole life: 11
    // after the first frame, 21 after the second. The wait below ends when the count reaches it.
    logged += 10;
    while (hub.Http()->GetStats().persisted < logged) std::this_thread::yield();
    millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["on_disk_median_ms"] = Percentile(millis, 50);
  state.counters["on_disk_p99_ms"] = Percentile(millis, 99);
  // The last element is the largest only because Percentile has just sorted millis; this line must
  // stay after those calls.
  state.counters["on_disk_max_ms"] = millis.empty() ? 0 : millis.back();
  // One frame at 60 per second, about 16.7 ms, reported beside the measured times for comparison.
  state.counters["frame_ms"] = 1000.0 / 60;
  collector.Release();
}
// Wall time is what counts here, as the loop waits for work that goes on outside LogEvent.
BENCHMARK(BM_FrameOfEventsOnDiskWhileAnUploadHangs)->Iterations(2000)->UseRealTime();

// Builds one event as a JSON object without a line ending. Only the number at the end of event_id
// changes, so lines have nearly equal length and each i gives a distinct id.
std::string EventLine(long i) {
  return R"({"event_id":"0123456789abcdef-)" + std::to_string(i) +
         R"(","name":"video_ads_watch","params":[["ad_type","banner"],)"
         R"(["placement","no_placement"],["result","watched"],["connection","True"]],"game_time":1.5,)"
         R"("timestamp_micros":1700000000000000,"session_id":"0123456789abcdef"})";
}

// Sends `perRound` events through a fresh queue and waits until the server has them all.
void Upload(benchmark::State& state, const std::string& url, const std::string& name) {
  auto dir = FreshDir(name.c_str());
  const int perRound = int(state.range(0));
  // Not reset between rounds, so ids do not repeat within one call: with 5,000 per round the
  // second round starts at 5000.
  long sent = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // The previous round's sink went out of scope at the end of the loop body, so its file can go.
    // Events left in it would otherwise be carried into this round's queue.
    std::filesystem::remove(dir / "q.sqlite3");
    eng::HttpSink sink;
    eng::HttpSinkOptions o;
    o.url = url;
    o.queuePath = (dir / "q.sqlite3").string();
    o.transport = &eng::MakeCurlTransport;
    std::string err;
    if (!sink.Start(o, err)) return state.SkipWithError(err.c_str());
    for (int i = 0; i < perRound; ++i) {
      std::string line = EventLine(sent++);
      bytes += std::int64_t(line.size() + 1);
      sink.Send(line);
    }
    // The sink is new in each round, so its delivered count is compared with perRound and not with
    // the running total in sent. The round's time thus covers opening the queue, sending and
    // delivery.
    while (sink.GetStats().delivered < std::uint64_t(perRound))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  state.SetItemsProcessed(state.iterations() * perRound);
  state.SetBytesProcessed(bytes);
}

void BM_UploadThroughput(benchmark::State& state) {
  LocalCollector collector;
  Upload(state, collector.Url(), "burrow-bench-up-");
}
// Wall time again: this thread mostly sleeps while the events are delivered, and its CPU time
// would hide that.
BENCHMARK(BM_UploadThroughput)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadThroughputToClickHouse(benchmark::State& state) {
  const char* url = std::getenv("BURROW_BENCH_CLICKHOUSE");
  // An unset and an empty variable are treated alike, and the benchmark ends before it creates a
  // directory or a sink.
  if (!url || !*url) return state.SkipWithError("BURROW_BENCH_CLICKHOUSE is not set (tools/analytics-db sink)");
  Upload(state, url, "burrow-bench-ch-");
}
BENCHMARK(BM_UploadThroughputToClickHouse)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
