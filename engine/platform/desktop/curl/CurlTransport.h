#pragma once
// The desktop's HTTP transport: libcurl, one blocking POST at a time, meant
// for a thread of its own. The only file of the engine that uses libcurl; the
// program reaches it through the module libburrow_http.so (CurlModule.cpp).

#include <atomic>
#include <memory>

#include "engine/sdk/HttpTransport.h"

namespace eng {

class CurlTransport : public HttpTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  bool Blocking() const override { return true; }
  void Post(HttpRequest request, Done done) override;
  void Abort() override { mAbort = true; }

 private:
  void* mCurl = nullptr;
  std::atomic<bool> mAbort{false};
};

/// An HttpTransportFactory for the desktop.
std::unique_ptr<HttpTransport> MakeCurlTransport();

/// The module's file name and the C function in it that makes a CurlTransport.
inline constexpr const char* kCurlModuleFile = "libburrow_http.so";
inline constexpr const char* kCurlModuleEntry = "burrow_http_transport";

}  // namespace eng
