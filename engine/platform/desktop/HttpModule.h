#pragma once
// The desktop's HTTP client lives in a module of its own (libburrow_http.so),
// opened the first time a transport is made: a run that sends no analytics
// over HTTP never loads libcurl. When no candidate file loads, the transports
// made say why and the analytics stay off; the game plays on.

#include <string>
#include <vector>

#include "engine/sdk/HttpTransport.h"

namespace eng {

class HttpModule {
 public:
  /// A factory that opens the first of `candidates` (module paths) that loads.
  static HttpTransportFactory Factory(std::vector<std::string> candidates);
  /// Where the module sits beside a program at `executable`: its folder, then
  /// the install's library folder.
  static std::vector<std::string> CandidatesFor(const std::string& executable);
};

}  // namespace eng
