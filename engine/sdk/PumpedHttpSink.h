#pragma once
// The http sink for a build without threads (the browser): the uploader's
// policy (EventUploader) run once a frame by Pump, over an asynchronous
// transport that answers in a later frame. Each frame's events are on disk
// when Pump returns.

#include <memory>
#include <string>

#include "engine/sdk/AnalyticsSink.h"
#include "engine/sdk/EventUploader.h"

namespace eng {

class PumpedHttpSink : public AnalyticsSink {
 public:
  using Stats = EventUploader::Stats;

  ~PumpedHttpSink() override;
  /// Opens the queue; false with `error`. A broken queue file set aside on
  /// the way is told in Notice().
  bool Start(HttpSinkOptions options, std::string& error);
  void Send(const std::string& line) override;
  /// Stores the lines sent since the last pump, posts the next batch when one
  /// is due and none is on its way, writes warnings that are due. Main thread.
  void Pump() override;
  /// Stores what is buffered; answers still on their way arrive in later frames.
  void Flush(double timeoutSeconds) override;
  /// No answer awaited and nothing to post before a back-off ends.
  bool Settled() const override;
  Stats GetStats() const;
  const std::string& Notice() const { return mNotice; }

 private:
  std::unique_ptr<EventUploader> mUploader;
  std::unique_ptr<HttpTransport> mTransport;  // after the uploader: goes first, with its callbacks
  std::string mNotice;
};

}  // namespace eng
