/*
 * Buffers event lines in Send, writes them to disk on one thread and posts them on another, with
 * EventUploader deciding what to send and when. Each writer step raises mPersists and wakes the
 * upload thread. mMutex guards mStop and mPersists, and is not held during disk writes or posts.
 * Start has to succeed before Send is used.
 */
#include "engine/sdk/HttpSink.h"

namespace eng {

using Clock = EventUploader::Clock;

HttpSink::~HttpSink() {
  Stop();
  // Both threads have to end before the final Persist, which then runs alone.
  if (mWriter.joinable()) mWriter.join();
  if (mUpload.joinable()) mUpload.join();
  if (mUploader) {
    mUploader->Persist(Clock::now());  // what came in at the very end
    mUploader->FlushWarnings();
  }
}

bool HttpSink::Start(HttpSinkOptions options, std::string& error) {
  if (!options.transport) {
    error = "analytics: this build has no HTTP client";
    return false;
  }
  // Taken before `options` is moved into the uploader below.
  mTransport = options.transport();
  // UploadLoop expects the answer before Post returns; its thread has no event loop to receive a
  // later one.
  if (!mTransport || !mTransport->Blocking()) {
    error = "analytics: the HTTP client of this build cannot run on an upload thread";
    return false;
  }
  mUploader = std::make_unique<EventUploader>(std::move(options));
  // The threads start only once the queue is open.
  if (!mUploader->Open(error, mNotice)) return false;
  mWriter = std::thread([this] { WriterLoop(); });
  mUpload = std::thread([this] { UploadLoop(); });
  return true;
}

void HttpSink::Send(const std::string& line) { mUploader->Append(line); }

void HttpSink::Stop() {
  {
    // The upload thread looks at mStop under this lock before each post.
    std::lock_guard lock(mMutex);
    // Set under the lock so that a thread about to wait on mWake cannot miss the change.
    mStop = true;
  }
  if (mTransport) mTransport->Abort();
  if (mUploader) mUploader->Wake();
  mWake.notify_all();
}

void HttpSink::WriterLoop() {
  bool diskFailed = false;
  for (;;) {
    {
      std::unique_lock lock(mMutex);
      // A disk that refused lines is tried again each second, not in a spin.
      if (diskFailed) mWake.wait_for(lock, std::chrono::seconds(1), [this] { return mStop; });
      // Lines still buffered at this point are written by the destructor.
      if (mStop) return;
    }
    if (!diskFailed) mUploader->WaitForLines(std::chrono::seconds(1));
    auto now = Clock::now();
    diskFailed = !mUploader->Persist(now);
    mUploader->Tick(now);
    {
      std::lock_guard lock(mMutex);
      ++mPersists;
    }
    mWake.notify_all();
    mIdle.notify_all();
  }
}

void HttpSink::UploadLoop() {
  std::unique_lock lock(mMutex);
  for (;;) {
    if (mStop) return;
    // Noted before asking for a request. If the count goes from 4 to 5 while NextRequest finds
    // nothing, the wait below ends at once instead of missing the new lines.
    std::uint64_t seen = mPersists;
    lock.unlock();
    if (auto request = mUploader->NextRequest(Clock::now())) {
      mTransport->Post(std::move(*request),
                       [this](HttpResponse response) { mUploader->OnResponse(response, Clock::now()); });
      lock.lock();
      mIdle.notify_all();
      // More may be ready, so it asks again without waiting.
      continue;
    }
    auto next = mUploader->NextAttemptAt();
    lock.lock();
    mIdle.notify_all();
    auto woken = [&] { return mStop || mPersists != seen; };
    // The maximum means no attempt is scheduled: only a writer step or a stop ends the wait.
    if (next == Clock::time_point::max())
      mWake.wait(lock, woken);
    else
      mWake.wait_until(lock, next, woken);
  }
}

void HttpSink::Flush(double timeoutSeconds) {
  if (!mUploader || !mWriter.joinable()) return;
  auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  std::unique_lock lock(mMutex);
  // With a timeout of 0.05 s it looks again after about 20 and 40 ms and gives up at 50.
  while (!mUploader->Idle(Clock::now())) {
    // The state lives behind the uploader's own locks: look again now and then.
    if (mIdle.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(20))) ==
            std::cv_status::timeout &&
        Clock::now() >= deadline)
      return;
  }
}

HttpSink::Stats HttpSink::GetStats() const { return mUploader ? mUploader->GetStats() : Stats{}; }

}  // namespace eng
