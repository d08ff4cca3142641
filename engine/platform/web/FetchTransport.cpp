#include "engine/platform/web/FetchTransport.h"

#include <emscripten/fetch.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/platform/HttpClient.h"

namespace eng {

struct FetchTransport::Pending {
  HttpRequest request;  // the fetch reads the body and headers from here
  Done done;
  bool closing = false;  // ended from here (Abort, or the transport went away): answers "aborted"
  emscripten_fetch_t* fetch = nullptr;
};

namespace {

double RetryAfter(emscripten_fetch_t* fetch) {
  size_t size = emscripten_fetch_get_response_headers_length(fetch);
  if (size == 0) return 0;
  std::string text(size + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    static const char kName[] = "retry-after:";
    if (line.size() > sizeof kName - 1 && strncasecmp(line.c_str(), kName, sizeof kName - 1) == 0)
      return std::atof(line.c_str() + sizeof kName - 1);  // seconds; a date form reads as 0
  }
  return 0;
}

void Answer(emscripten_fetch_t* fetch) {
  // The user data keeps the request alive; it is released here.
  auto* holder = static_cast<std::shared_ptr<FetchTransport::Pending>*>(fetch->userData);
  std::shared_ptr<FetchTransport::Pending> pending = std::move(*holder);
  delete holder;
  fetch->userData = nullptr;
  pending->fetch = nullptr;
  HttpResponse response;
  if (pending->closing) {
    response.error = "aborted";
  } else if (fetch->status >= 100 && fetch->status <= 599) {
    response.status = fetch->status;
    response.retryAfterSeconds = RetryAfter(fetch);
    if (fetch->data && fetch->numBytes > 0)
      response.body.assign(fetch->data, std::size_t(std::min<unsigned long long>(fetch->numBytes, 4096)));
  } else {
    response.error = "no answer (refused, unreachable or timed out)";
  }
  // Only the answer closes a fetch: closing one in flight frees it while the
  // browser's request still writes into it when it ends.
  emscripten_fetch_close(fetch);
  if (HttpTransport::Done done = std::move(pending->done)) done(std::move(response));
}

void OnAnswer(emscripten_fetch_t* fetch) { Answer(fetch); }

}  // namespace

FetchTransport::FetchTransport() = default;

FetchTransport::~FetchTransport() {
  if (!mPending || !mPending->fetch) return;
  mPending->done = nullptr;  // destroyed: what is in flight answers no one, and is freed when it ends
  mPending->closing = true;
}

void FetchTransport::Post(HttpRequest request, Done done) {
  auto pending = std::make_shared<Pending>();
  pending->request = std::move(request);
  pending->done = std::move(done);
  mPending = pending;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  // REPLACE: a post is never answered from fetch's own IndexedDB cache (and a
  // close while that lookup runs would leave it reading freed headers).
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.onsuccess = &OnAnswer;
  attr.onerror = &OnAnswer;
  attr.timeoutMSecs = unsigned(pending->request.timeoutSeconds * 1000.0);
  attr.requestData = pending->request.body.data();
  attr.requestDataSize = pending->request.body.size();
  // text/plain keeps the request "simple": no preflight before each batch.
  static const char* const kHeaders[] = {"Content-Type", "text/plain;charset=UTF-8", nullptr};
  attr.requestHeaders = kHeaders;
  attr.userData = new std::shared_ptr<Pending>(pending);
  pending->fetch = emscripten_fetch(&attr, pending->request.url.c_str());
}

void FetchTransport::Abort() {
  if (!mPending || !mPending->fetch) return;
  mPending->closing = true;
  // Answered "aborted" at once; the request itself is freed when it ends.
  if (Done done = std::move(mPending->done)) {
    HttpResponse response;
    response.error = "aborted";
    done(std::move(response));
  }
}

HttpTransportFactory HttpClient::Factory() {
  return [] { return std::unique_ptr<HttpTransport>(std::make_unique<FetchTransport>()); };
}

}  // namespace eng
