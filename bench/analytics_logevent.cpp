// LogEvent cost on the main thread with the http sink and the collector down,
// and upload throughput to a local collector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/sdk/AnalyticsHub.h"
#include "engine/sdk/CurlTransport.h"
#include "engine/sdk/HttpSink.h"
#include "tests/sdk/LocalCollector.h"

namespace {

std::filesystem::path FreshDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_LogEventHttpCollectorDown(benchmark::State& state) {
  int port;
  {
    LocalCollector probe;
    port = probe.Port();
  }  // nothing listens there now
  auto dir = FreshDir("burrow-bench-down-");
  eng::AnalyticsHub hub;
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
  micros.reserve(1 << 20);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    hub.LogEvent("video_ads_available", params);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEventHttpCollectorDown)->Iterations(200000);

void BM_UploadThroughput(benchmark::State& state) {
  LocalCollector collector;
  auto dir = FreshDir("burrow-bench-up-");
  std::string line = R"({"event_id":"0123456789abcdef-1","name":"video_ads_watch","params":[["ad_type","banner"],)"
                     R"(["placement","no_placement"],["result","watched"],["connection","True"]],"game_time":1.5,)"
                     R"("timestamp_micros":1700000000000000,"session_id":"0123456789abcdef"})";
  const int perRound = int(state.range(0));
  for (auto _ : state) {
    std::filesystem::remove(dir / "q.sqlite3");
    eng::HttpSink sink;
    eng::HttpSinkOptions o;
    o.url = collector.Url();
    o.queuePath = (dir / "q.sqlite3").string();
    o.transport = &eng::MakeCurlTransport;
    std::string err;
    sink.Start(o, err);
    for (int i = 0; i < perRound; ++i) sink.Send(line);
    while (sink.GetStats().delivered < std::uint64_t(perRound))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  state.SetItemsProcessed(state.iterations() * perRound);
  state.SetBytesProcessed(state.iterations() * perRound * std::int64_t(line.size() + 1));
}
BENCHMARK(BM_UploadThroughput)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
