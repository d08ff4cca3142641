#include "engine/sdk/AnalyticsHub.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"
#include "engine/core/Time.h"
#include "engine/sdk/BuildInfo.h"
#include "engine/sdk/DeleteRequest.h"
#include "engine/sdk/FileSink.h"
#include "engine/sdk/HttpSink.h"
#include "engine/sdk/MemorySink.h"
#include "engine/sdk/PumpedHttpSink.h"
#include "engine/sdk/RedactAddress.h"
#include "engine/sdk/SdkWorker.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
// The queue file and SQLite's files beside it.
void RemoveQueue(const std::string& queue, LogSink* log) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ec;
    fs::remove(queue + suffix, ec);
    if (ec && log) log->Write(LogLevel::Warning, "analytics: cannot remove " + queue + suffix + ": " + ec.message());
  }
}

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
AnalyticsHub::~AnalyticsHub() { WaitForCloser(); }

const char* const AnalyticsHub::kEventsFile = "events.jsonl";
const char* const AnalyticsHub::kQueueFile = "analytics-queue.sqlite3";

bool AnalyticsHub::Configure(const std::string& sink, const std::string& dataDir, std::string& error,
                             std::string& warning) {
  warning.clear();
  bool http = sink.rfind("http:", 0) == 0 && sink.size() > 5;
  if (sink != "off" && sink != "memory" && sink != "file" && !http) {
    error = RedactAddress("unknown --analytics value '" + sink + "' (expected file, http:URL, off or memory)");
    return false;
  }
  if (http) {
    std::string url = sink.substr(5);
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
      error = RedactAddress("analytics: the collector address '" + url + "' must start with http:// or https://");
      return false;
    }
  }
  CloseSink(false);
  mSinkValue = sink;
  mDataDir = dataDir;
  ApplyConsent(warning);
  return true;
}

std::string AnalyticsHub::InDataDir(const char* file) const {
  std::error_code ec;
  PrivateFile::MakeFolders(mDataDir, ec);
  return (fs::path(mDataDir) / file).string();
}

void AnalyticsHub::OpenSink(std::string& warning) {
  const std::string& sink = mSinkValue;
  bool http = sink.rfind("http:", 0) == 0;
  HttpSinkOptions options;
  if (http) options.url = sink.substr(5);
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
    if (f->Open(InDataDir(kEventsFile), why)) made = std::move(f);
  } else if (http) {
    options.queuePath = InDataDir(kQueueFile);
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
}

void AnalyticsHub::CloseSink(bool dropQueue) {
  // Only a hub that keeps its answer on disk owns the files of that folder.
  bool drop = dropQueue && !mDataDir.empty() && mConsent.OnDisk();
  std::string queue = drop ? (fs::path(mDataDir) / kQueueFile).string() : std::string();
  std::shared_ptr<AnalyticsSink> closing(std::move(mSink));
  HttpSink* http = mHttp;
  mHttp = nullptr;
  mMemory = nullptr;
  mSinkName = "off";
  if (http && drop) {
    http->Stop();  // from this moment nothing more is posted
    if (!mCloser) mCloser = std::make_unique<SdkWorker>();
    mCloser->Post([closing = std::move(closing), queue, log = Log::Current()]() mutable {
      closing.reset();  // waits for an upload that hangs to notice the abort
      RemoveQueue(queue, log);
    });
    return;
  }
  closing.reset();  // the http sink stores what it still holds, then its threads end
  if (!drop) return;
  // After any sink still closing: the queue goes once no sink has it open.
  if (mCloser)
    mCloser->Post([queue, log = Log::Current()] { RemoveQueue(queue, log); });
  else
    RemoveQueue(queue, Log::Current());
}

void AnalyticsHub::WaitForCloser() {
  if (mCloser) mCloser->RunAndWait([] {});
}

void AnalyticsHub::ApplyConsent(std::string& warning) {
  if (Consent() != ConsentAnswer::Yes) {
    // Nothing waits for sending without a yes, not even from an earlier run.
    mInstallId.clear();
    CloseSink(true);
    return;
  }
  std::string idWarning;
  mInstallId = mConsent.InstallId(idWarning);
  if (!idWarning.empty()) warning += (warning.empty() ? "" : "; ") + idWarning;
  if (!mSink && mSinkValue != "off") {
    WaitForCloser();  // a sink still closing may hold the queue file
    std::string sinkWarning;
    OpenSink(sinkWarning);
    if (!sinkWarning.empty()) warning += (warning.empty() ? "" : "; ") + sinkWarning;
  }
}

void AnalyticsHub::UseConsentFolder(const std::string& folder, std::string& warning) { mConsent.Load(folder, warning); }

void AnalyticsHub::OverrideConsent(ConsentAnswer answer) {
  mRunConsent = answer;
  std::string warning;
  ApplyConsent(warning);
  if (!warning.empty()) Log::Warning(warning);
}

ConsentAnswer AnalyticsHub::Consent() const { return mRunConsent ? *mRunConsent : mConsent.Answer(); }

void AnalyticsHub::Answer(ConsentAnswer answer) {
  mRunConsent.reset();
  std::string error, warning;
  if (!mConsent.Store(answer, error)) Log::Warning("analytics: " + error + "; the answer holds for this run only");
  ApplyConsent(warning);
  if (!warning.empty()) Log::Warning(warning);
}

void AnalyticsHub::DeleteData() {
  Answer(ConsentAnswer::No);
  if (!mDataDir.empty() && mConsent.OnDisk()) {
    std::string events = (fs::path(mDataDir) / kEventsFile).string();
    std::error_code ec;
    if (fs::exists(events, ec) && !FileSink::Empty(events, ec))
      Log::Warning("analytics: cannot empty " + events + ": " + ec.message());
  }
  std::string error;
  if (!mConsent.RetireInstallId(error)) Log::Warning("analytics: " + error);
  const auto& ids = mConsent.PendingDeletes();
  bool http = mSinkValue.rfind("http:", 0) == 0;
  if (ids.empty() || !http) {
    // Nothing of this player on a collector, or no collector to ask in this run.
    mDeletion = {DataDeletion::State::LocalOnly, {}};
    return;
  }
  if (!mDelete) mDelete = std::make_unique<DeleteRequest>(mTransport, mSinkValue.substr(5));
  if (mDelete->Start(ids)) mDeletion = {DataDeletion::State::Working, {}};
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
  if (!mInstallId.empty()) j["install_id"] = mInstallId;  // a line field, never a parameter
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
  if (!mDelete) return;
  if (auto outcome = mDelete->Take()) {
    std::string error;
    // An id the collector keeps for later is handed over: never asked for again.
    std::vector<std::string> handedOver = outcome->deleted;
    handedOver.insert(handedOver.end(), outcome->pending.begin(), outcome->pending.end());
    if (!handedOver.empty() && !mConsent.Confirmed(handedOver, error)) Log::Warning("analytics: " + error);
    if (!outcome->failure.empty()) {
      mDeletion = {DataDeletion::State::Failed, outcome->failure};
      Log::Warning("analytics: the collector did not delete the player's data: " + outcome->failure);
    } else if (!outcome->pending.empty()) {
      mDeletion = {DataDeletion::State::Pending, {}};
    } else {
      mDeletion = {DataDeletion::State::Deleted, {}};
    }
  }
}

bool AnalyticsHub::Settled() const {
  return (!mSink || mSink->Settled()) && mDeletion.state != DataDeletion::State::Working;
}

void AnalyticsHub::Flush(double timeoutSeconds) {
  if (mSink) mSink->Flush(timeoutSeconds);
}

}  // namespace eng
