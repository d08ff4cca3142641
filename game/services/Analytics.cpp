/*
 * Brings every event to one shape, a name with an ordered parameter list, and passes it to the
 * SDK. The shorter LogEvent forms fill in placeholders and call the next longer one, and the ad
 * reports build a fixed list of four parameters, so all of them end in the ParameterMap overload.
 * Awake keeps a single reporter in instance, which other code uses to reach it.
 */
#include "game/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace game {

// An event without parameters still carries one pair: "start_analytics" is sent with NO_PARAMETER
// set to NO_VALUE.
void Analytics::LogEvent(const std::string& eventName) { LogEvent(eventName, std::string("NO_PARAMETER")); }

void Analytics::LogEvent(const std::string& eventName, const std::string& parameterName) {
  LogEvent(eventName, parameterName, std::string("NO_VALUE"));
}

void Analytics::LogEvent(const std::string& eventName, const std::string& parameterName, const std::string& value) {
  LogEvent(eventName, ParameterMap{{parameterName, value}});
}

void Analytics::LogEvent(const std::string& eventName, const ParameterMap& parameters) {
  if (debug) {
    std::string text = "Analytics - Screen --> " + eventName + "\n";
    for (const auto& p : parameters) text += p.name + " " + p.value.value_or("") + "\n";
    eng::Log::Info(text);
  }
  eng::AnalyticsParameters list;
  list.reserve(parameters.size());
  // A parameter without a value is sent with empty text and not left out, so the list keeps its
  // length and order.
  for (const auto& p : parameters) list.emplace_back(p.name, p.value.value_or(""));
  // Without an SDK the event is dropped, though the debug text above has been logged by then.
  if (auto* sdk = eng::AnalyticsService::Current()) sdk->LogEvent(eventName, list);
}

void Analytics::StartAnalytics() { LogEvent("start_analytics"); }

namespace {
ParameterMap AdReport(const std::string& adType, const std::string& placement, const std::string& result,
                      bool connection) {
  // Parameter values are text, so the connection flag is spelled out as "True" or "False".
  return {{"ad_type", adType},
          {"placement", placement},
          {"result", result},
          {"connection", std::string(connection ? "True" : "False")}};
}
}  // namespace

void Analytics::VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result,
                                  bool connection) {
  LogEvent("video_ads_available", AdReport(adType, placement, result, connection));
}

void Analytics::VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result,
                                bool connection) {
  LogEvent("video_ads_started", AdReport(adType, placement, result, connection));
}

void Analytics::VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result,
                              bool connection) {
  LogEvent("video_ads_watch", AdReport(adType, placement, result, connection));
}

void Analytics::Awake() {
  if (Analytics* live = instance.Get(); live && live != this) {
    // A later scene brought its own reporter: the first one stays the only one.
    eng::World::Current()->Destroy(gameObject());
    return;
  }
  eng::World::Current()->DontDestroyOnLoad(gameObject());
  instance = this;
}

void Analytics::Start() {
  // Going through instance makes the kept reporter send the event, whichever object's Start runs.
  if (instance) instance->StartAnalytics();
}

void Analytics::Reflect(eng::TypeBuilder<Analytics>& t) {
  // Of the LogEvent overloads only the one taking just a name is exposed here, and the cast
  // selects it.
  t.Field("debug", &Analytics::debug)
      .Property("instance",
                [](Analytics&) -> eng::Value {
                  Analytics* live = instance.Get();
                  return live ? eng::Value(live->gameObject().Path()) : eng::Absent{};
                })
      .Method("StartAnalytics", &Analytics::StartAnalytics)
      .Method("LogEvent", static_cast<void (Analytics::*)(const std::string&)>(&Analytics::LogEvent));
}

}  // namespace game
