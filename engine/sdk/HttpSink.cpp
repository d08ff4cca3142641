#include "engine/sdk/HttpSink.h"

#include <curl/curl.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

int AbortWhenStopping(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

}  // namespace

HttpSink::~HttpSink() {
  {
    std::lock_guard lock(mMutex);
    mStop = true;
  }
  mWake.notify_all();
  if (mThread.joinable()) mThread.join();
  if (mCurl) curl_easy_cleanup(static_cast<CURL*>(mCurl));
}

bool HttpSink::Start(HttpSinkOptions options, std::string& error) {
  mOptions = std::move(options);
  if (mOptions.url.rfind("http://", 0) != 0 && mOptions.url.rfind("https://", 0) != 0) {
    error = "analytics: the collector address '" + mOptions.url + "' must start with http:// or https://";
    return false;
  }
  static std::once_flag curlInit;
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  mCurl = curl_easy_init();
  if (!mCurl) {
    error = "analytics: cannot start the HTTP client";
    return false;
  }
  mQueue = std::make_unique<EventQueue>(mOptions.capacity);
  if (!mQueue->Open(mOptions.queuePath, error)) return false;
  mStats.queued = mQueue->Size();  // left by an earlier run: sent first
  mRng.seed(mOptions.seed ? mOptions.seed : std::random_device{}());
  mThread = std::thread([this] { Loop(); });
  return true;
}

void HttpSink::Send(const std::string& line) {
  {
    std::lock_guard lock(mMutex);
    mIncoming.push_back(line);
  }
  mWake.notify_one();
}

void HttpSink::Flush(double timeoutSeconds) {
  std::unique_lock lock(mMutex);
  if (!mThread.joinable()) return;
  mWake.notify_one();
  mIdle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
    bool waiting = mStats.queued > 0 && std::chrono::steady_clock::now() < mNextAttempt;
    return mIncoming.empty() && !mBusy && (mStats.queued == 0 || waiting);
  });
}

HttpSink::Stats HttpSink::GetStats() const {
  std::lock_guard lock(mMutex);
  return mStats;
}

void HttpSink::Note(const std::string& text) {
  if (mOptions.log) mOptions.log->Write(LogLevel::Warning, text);
}

// Moves buffered lines to disk. Called with the lock held; returns with it held.
bool HttpSink::Persist(std::unique_lock<std::mutex>& lock) {
  std::vector<std::string> lines;
  lines.swap(mIncoming);
  mBusy = true;
  lock.unlock();
  std::size_t dropped = 0;
  bool ok = mQueue->Push(lines, dropped);
  std::size_t size = mQueue->Size();
  lock.lock();
  mBusy = false;
  if (!ok) {
    // Keep them in memory, in order, and try the disk again later.
    lines.insert(lines.end(), std::make_move_iterator(mIncoming.begin()), std::make_move_iterator(mIncoming.end()));
    mIncoming.swap(lines);
    lock.unlock();
    Note("analytics: cannot store events in " + mOptions.queuePath + ": " + mQueue->LastError());
    lock.lock();
    return false;
  }
  mStats.queued = size;
  if (dropped) {
    mStats.overflowed += dropped;
    std::string text = "analytics: queue full (" + std::to_string(mOptions.capacity) + "), dropped the " +
                       std::to_string(dropped) + " oldest events (" + std::to_string(mStats.overflowed) +
                       " dropped so far)";
    lock.unlock();
    Note(text);
    lock.lock();
  }
  return true;
}

void HttpSink::Loop() {
  std::unique_lock lock(mMutex);
  for (;;) {
    if (!mIncoming.empty()) {
      if (!Persist(lock)) mWake.wait_for(lock, std::chrono::seconds(1), [this] { return mStop.load(); });
      continue;
    }
    if (mStop) return;
    if (mStats.queued > 0 && std::chrono::steady_clock::now() >= mNextAttempt) {
      mBusy = true;
      lock.unlock();
      UploadOnce();
      lock.lock();
      mBusy = false;
      continue;
    }
    mIdle.notify_all();
    auto wake = [this] { return mStop || !mIncoming.empty(); };
    if (mStats.queued > 0)
      mWake.wait_until(lock, mNextAttempt, wake);
    else
      mWake.wait(lock, wake);
  }
}

// One POST of the oldest batch. Runs on the upload thread without the lock.
void HttpSink::UploadOnce() {
  auto batch = mQueue->Peek(mOptions.batchSize);
  if (batch.empty()) {
    std::lock_guard lock(mMutex);
    mStats.queued = 0;
    return;
  }
  std::string body;
  for (auto& [id, line] : batch) body += line + "\n";

  CURL* curl = static_cast<CURL*>(mCurl);
  curl_easy_reset(curl);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
  curl_easy_setopt(curl, CURLOPT_URL, mOptions.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(5.0, mOptions.requestTimeoutSeconds) * 1000));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(mOptions.requestTimeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopping);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &mStop);
  CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  long status = 0;
  curl_off_t retryAfter = 0;
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter);
  }
  if (code == CURLE_ABORTED_BY_CALLBACK) return;  // shutting down: the batch stays queued

  std::int64_t lastId = batch.back().first;
  if (code == CURLE_OK && status >= 200 && status < 300) {
    mQueue->RemoveUpTo(lastId);
    std::size_t size = mQueue->Size();
    std::lock_guard lock(mMutex);
    mStats.delivered += batch.size();
    mStats.queued = size;
    mFailuresInRow = 0;
    mNextAttempt = {};
    return;
  }
  bool retry = code != CURLE_OK || status == 429 || status >= 500 || status < 400;
  if (!retry) {
    mQueue->RemoveUpTo(lastId);
    std::size_t size = mQueue->Size();
    {
      std::lock_guard lock(mMutex);
      mStats.refused += batch.size();
      mStats.queued = size;
    }
    Note("analytics: the collector at " + mOptions.url + " refused " + std::to_string(batch.size()) +
         " events with HTTP " + std::to_string(status) + "; they are dropped");
    return;
  }
  std::string why = code != CURLE_OK ? curl_easy_strerror(code) : "HTTP " + std::to_string(status);
  double delay = 0;
  {
    std::lock_guard lock(mMutex);
    ++mStats.failures;
    ++mFailuresInRow;
    delay =
        mOptions.backoff.Delay(mFailuresInRow, std::uniform_real_distribution<double>(0, 1)(mRng), double(retryAfter));
    mNextAttempt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(delay));
  }
  if (mFailuresInRow == 1 || mFailuresInRow % 10 == 0)  // a long outage does not flood the log
    Note("analytics: upload to " + mOptions.url + " failed (" + why + "), " + std::to_string(batch.size()) +
         " events kept, next try in " + std::to_string(delay) + " s");
}

}  // namespace eng
