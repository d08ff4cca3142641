/*
 * Sends each POST through one reused libcurl handle and blocks until it ends, then calls done on
 * the same thread. Each path through Post calls done exactly once, with either a status or an
 * error text. Abort may come from another thread: it sets an atomic flag that Post reads at its
 * start and libcurl's callbacks read during the transfer.
 */
#include "engine/platform/desktop/curl/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace eng {

namespace {

constexpr std::size_t kMaxBody = 16 * 1024;  // enough for a collector's error message

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  std::size_t n = size * count;
  // Keeps the first 16384 bytes: with 16000 held and 1000 arriving, 384 are added. The full count
  // is still returned, since a smaller one would make libcurl fail the transfer.
  body->append(data, std::min(n, kMaxBody - std::min(kMaxBody, body->size())));
  return n;
}

int AbortWhenAsked(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

// Called once connected, just before the request goes out: an abort that
// came after Post began still sends nothing.
int RefuseWhenAborted(void* abort, char*, char*, int, int) {
  return static_cast<std::atomic<bool>*>(abort)->load() ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

}  // namespace

CurlTransport::CurlTransport() {
  static std::once_flag curlInit;
  // Global set-up must come before the first handle and run once for all transports.
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  mCurl = curl_easy_init();
}

CurlTransport::~CurlTransport() {
  if (mCurl) curl_easy_cleanup(static_cast<CURL*>(mCurl));
}

void CurlTransport::Post(HttpRequest request, Done done) {
  HttpResponse response;
  CURL* curl = static_cast<CURL*>(mCurl);
  if (!curl) {
    response.error = "cannot start the HTTP client";
    done(std::move(response));
    return;
  }
  // The flag is not cleared here, so after an abort later posts are refused too.
  if (mAbort) {
    response.error = "aborted";
    done(std::move(response));
    return;
  }
  // Clears the previous request's options but keeps open connections for reuse.
  curl_easy_reset(curl);
  std::string contentType = "Content-Type: " + request.contentType;
  curl_slist* headers = curl_slist_append(nullptr, contentType.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl does not copy the body; request stays alive until the transfer ends.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a threaded program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A 30 second limit allows 5 seconds to connect; a 2 second limit allows 2.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(5.0, request.timeoutSeconds) * 1000));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &KeepBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  // The abort callback runs only while progress reporting is on.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenAsked);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &mAbort);
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &RefuseWhenAborted);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, &mAbort);
  CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  // HTTP errors such as 503 also arrive here, as a status; only a failed transfer sets error.
  if (code == CURLE_OK) {
    long status = 0;
    curl_off_t retryAfter = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter);
    response.status = int(status);
    response.retryAfterSeconds = double(retryAfter);
  } else {
    response.error = code == CURLE_ABORTED_BY_CALLBACK ? "aborted" : curl_easy_strerror(code);
    response.body.clear();
  }
  done(std::move(response));
}

std::unique_ptr<HttpTransport> MakeCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace eng
