#pragma once
// The analytics uploader's way to the network on this platform: libcurl on
// an upload thread (desktop), the browser's fetch from the frame (web).

#include "engine/sdk/HttpTransport.h"

namespace eng {

class HttpClient {
 public:
  /// Makes this platform's transport, one per uploader.
  static HttpTransportFactory Factory();
};

}  // namespace eng
