#pragma once
// The desktop's http sink: the uploader's policy (EventUploader) driven by
// two threads. The writer puts every event line into the on-disk queue as
// soon as it arrives, so a killed process loses nothing even while an upload
// hangs; the upload thread posts batches over a blocking transport (libcurl).
// Send never touches the disk or the network: it appends to a buffer.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/sdk/AnalyticsSink.h"
#include "engine/sdk/EventUploader.h"

namespace eng {

class HttpSink : public AnalyticsSink {
 public:
  using Stats = EventUploader::Stats;

  ~HttpSink() override;
  /// Opens the queue and starts both threads; false with `error`. A broken
  /// queue file set aside on the way is told in Notice().
  bool Start(HttpSinkOptions options, std::string& error);
  void Send(const std::string& line) override;
  /// Ends uploading now without waiting for the threads: nothing is posted
  /// from here on, and an upload on its way is aborted. Any thread; the
  /// destructor then waits for the threads to end.
  void Stop();
  /// Waits until everything buffered is on disk and either uploaded or
  /// waiting out a back-off, at most `timeoutSeconds`.
  void Flush(double timeoutSeconds) override;
  Stats GetStats() const;
  const std::string& Notice() const { return mNotice; }

 private:
  void WriterLoop();
  void UploadLoop();

  std::unique_ptr<EventUploader> mUploader;
  std::unique_ptr<HttpTransport> mTransport;
  std::string mNotice;
  std::mutex mMutex;
  std::condition_variable mWake;  // lines persisted, or stop
  std::condition_variable mIdle;  // a step of either thread ended
  std::uint64_t mPersists = 0;    // counts writer steps, so no wake-up is missed
  bool mStop = false;
  std::thread mWriter;
  std::thread mUpload;
};

}  // namespace eng
