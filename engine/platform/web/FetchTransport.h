#pragma once
// The browser's HTTP client for analytics: emscripten_fetch, one POST at a
// time, answered in a later frame on the main thread. The body goes as
// text/plain, a "simple" request, so the browser sends no CORS preflight
// and any collector that answers with Access-Control-Allow-Origin will do.

#include <memory>

#include "engine/sdk/HttpTransport.h"

struct emscripten_fetch_t;

namespace eng {

class FetchTransport : public HttpTransport {
 public:
  FetchTransport();
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  bool Blocking() const override { return false; }
  void Post(HttpRequest request, Done done) override;
  void Abort() override;

  /// What one request in flight keeps alive until its answer.
  struct Pending;

 private:
  std::shared_ptr<Pending> mPending;  // the one in flight, if any
};

}  // namespace eng
