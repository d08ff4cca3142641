#pragma once
// How the analytics uploader reaches a collector: one POST at a time. The
// desktop uses libcurl from a background thread (CurlTransport); the browser
// build posts asynchronously from the frame and answers in a later frame.

#include <functional>
#include <memory>
#include <string>

namespace eng {

struct HttpRequest {
  std::string url;
  std::string body;
  std::string contentType;
  double timeoutSeconds = 10.0;  // the whole request, connecting included
};

struct HttpResponse {
  int status = 0;                // the HTTP status; 0 when no answer came (see `error`)
  std::string error;             // why no answer came: refused, timed out, aborted
  double retryAfterSeconds = 0;  // the server's Retry-After in seconds; 0 when absent
  std::string body;              // the answer's text (its first few kilobytes)
};

class HttpTransport {
 public:
  using Done = std::function<void(HttpResponse)>;
  virtual ~HttpTransport() = default;
  /// True when Post waits for the answer (run it from a thread of its own);
  /// false when it returns at once and answers later on the calling thread.
  virtual bool Blocking() const = 0;
  /// Sends one POST; `done` runs exactly once. A blocking transport runs it
  /// before Post returns; an asynchronous one from the thread's event loop.
  virtual void Post(HttpRequest request, Done done) = 0;
  /// Ends what is in flight soon (shutdown); its `done` gets status 0 and
  /// the error "aborted". Any thread. Destroying the transport ends what is
  /// in flight without running its `done`.
  virtual void Abort() {}
  /// Why this transport can never send (its client module is missing);
  /// empty when it can. The sink then stays off.
  virtual std::string Unavailable() const { return {}; }
};

using HttpTransportFactory = std::function<std::unique_ptr<HttpTransport>()>;

}  // namespace eng
