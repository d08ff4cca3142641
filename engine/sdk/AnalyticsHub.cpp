#include "engine/sdk/AnalyticsHub.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Time.h"
#include "engine/sdk/BuildInfo.h"
#include "engine/sdk/FileSink.h"
#include "engine/sdk/HttpSink.h"
#include "engine/sdk/MemorySink.h"
#include "engine/sdk/PumpedHttpSink.h"
#include "engine/sdk/RedactAddress.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
std::string NewSessionId() {
  std::random_device device;
  std::uint64_t bits = (std::uint64_t(device()) << 32) ^ device();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}
}  // namespace

AnalyticsOrigin AnalyticsOrigin::OfThisBuild() {
  return {BuildInfo::AppVersion(), BuildInfo::Platform(), BuildInfo::BuildId()};
}

AnalyticsHub::AnalyticsHub() : mOrigin(AnalyticsOrigin::OfThisBuild()), mSessionId(NewSessionId()) {}
AnalyticsHub::~AnalyticsHub() = default;

bool AnalyticsHub::Configure(const std::string& sink, const std::string& dataDir, std::string& error,
                             std::string& warning) {
  warning.clear();
  bool http = sink.rfind("http:", 0) == 0 && sink.size() > 5;
  if (sink != "off" && sink != "memory" && sink != "file" && !http) {
    error = RedactAddress("unknown --analytics value '" + sink + "' (expected file, http:URL, off or memory)");
    return false;
  }
  HttpSinkOptions options;
  if (http) {
    options.url = sink.substr(5);
    if (options.url.rfind("http://", 0) != 0 && options.url.rfind("https://", 0) != 0) {
      error =
          RedactAddress("analytics: the collector address '" + options.url + "' must start with http:// or https://");
      return false;
    }
  }
  auto inData = [&](const char* file) {
    std::error_code ec;
    PrivateFile::MakeFolders(dataDir, ec);
    return (fs::path(dataDir) / file).string();
  };
  std::unique_ptr<AnalyticsSink> made;
  HttpSink* desktopHttp = nullptr;
  MemorySink* memory = nullptr;
  std::string why;
  if (sink == "memory") {
    auto m = std::make_unique<MemorySink>();
    memory = m.get();
    made = std::move(m);
  } else if (sink == "file") {
    auto f = std::make_unique<FileSink>();
    if (f->Open(inData("events.jsonl"), why)) made = std::move(f);
  } else if (http) {
    options.queuePath = inData("analytics-queue.sqlite3");
    options.log = Log::Current();
    options.transport = mTransport;
    std::unique_ptr<HttpTransport> probe = mTransport ? mTransport() : nullptr;
    if (!probe) {
      why = "analytics: this build has no HTTP client";
    } else if (std::string missing = probe->Unavailable(); !missing.empty()) {
      why = missing;
    } else if (probe->Blocking()) {
      probe.reset();
      auto h = std::make_unique<HttpSink>();
      if (h->Start(options, why)) {
        warning = h->Notice();
        desktopHttp = h.get();
        made = std::move(h);
      }
    } else {
      probe.reset();
      options.contentType = "text/plain";  // a browser sends it without a CORS preflight
      auto h = std::make_unique<PumpedHttpSink>();
      if (h->Start(options, why)) {
        warning = h->Notice();
        made = std::move(h);
      }
    }
  }
  if (!why.empty()) {
    // Analytics never keeps a player from playing.
    warning = (why.rfind("analytics: ", 0) == 0 ? why : "analytics: " + why) + "; analytics are off for this run";
    made.reset();
    desktopHttp = nullptr;
  } else if (!warning.empty()) {
    warning = "analytics: " + warning;
  }
  mSink = std::move(made);
  mHttp = desktopHttp;
  mMemory = memory;
  mSinkName = !mSink ? "off" : http ? "http" : sink;
  return true;
}

std::string AnalyticsHub::EventLine(const std::string& name, const AnalyticsParameters& parameters, double gameTime) {
  nlohmann::ordered_json j;
  j["event_id"] = mSessionId + "-" + std::to_string(mNextEvent++);
  j["name"] = name;
  // A list of pairs, not an object: the order of the parameters is kept.
  auto params = nlohmann::ordered_json::array();
  for (const auto& [key, value] : parameters) params.push_back({key, value});
  j["params"] = std::move(params);
  j["game_time"] = gameTime;
  j["timestamp_micros"] =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  j["session_id"] = mSessionId;
  j["app_version"] = mOrigin.appVersion;
  j["platform"] = mOrigin.platform;
  j["build_id"] = mOrigin.buildId;
  // Names come from scenes as they are: never let a bad byte stop the line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsHub::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  double gameTime = Time::S().time;
  mEvents.push_back({name, parameters, gameTime});
  if (mSink) mSink->Send(EventLine(name, parameters, gameTime));
}

void AnalyticsHub::Pump() {
  if (mSink) mSink->Pump();
}

bool AnalyticsHub::Settled() const { return !mSink || mSink->Settled(); }

void AnalyticsHub::Flush(double timeoutSeconds) {
  if (mSink) mSink->Flush(timeoutSeconds);
}

}  // namespace eng
