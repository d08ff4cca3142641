#pragma once
// The one door from the game to the analytics SDK. Lives on an object of the
// first scene, survives every load; a copy that a later scene brings removes
// its object at once.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

/// An ordered list of (parameter name, value) pairs; a value may be absent.
struct AnalyticsParameter {
  std::string name;
  std::optional<std::string> value;
};
using ParameterMap = std::vector<AnalyticsParameter>;

class Analytics : public eng::Component {
 public:
  static inline eng::Ref<Analytics> instance{};

  bool debug = false;

  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& parameterName);
  void LogEvent(const std::string& eventName, const std::string& parameterName, const std::string& value);
  void LogEvent(const std::string& eventName, const ParameterMap& parameters);
  void StartAnalytics();
  void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result,
                         bool connection);
  void VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result,
                       bool connection);
  void VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result,
                     bool connection);

  void Awake() override;
  void Start() override;

  static void Reflect(eng::TypeBuilder<Analytics>& t);
};

}  // namespace game
