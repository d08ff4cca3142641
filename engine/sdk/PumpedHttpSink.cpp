/*
 * Does the uploader's work without threads of its own: Send buffers lines, and each Pump writes
 * them to disk and posts at most one request. Answers reach the uploader through the callback
 * given to Post. Pump has to be called regularly, after a successful Start.
 */
#include "engine/sdk/PumpedHttpSink.h"

namespace eng {

using Clock = EventUploader::Clock;

PumpedHttpSink::~PumpedHttpSink() {
  mTransport.reset();  // no answer may reach the uploader from now on
  if (mUploader) {
    mUploader->Persist(Clock::now());
    mUploader->FlushWarnings();
  }
}

bool PumpedHttpSink::Start(HttpSinkOptions options, std::string& error) {
  if (!options.transport) {
    error = "analytics: this build has no HTTP client";
    return false;
  }
  mTransport = options.transport();
  if (!mTransport) {
    error = "analytics: the HTTP client could not start";
    return false;
  }
  mUploader = std::make_unique<EventUploader>(std::move(options));
  return mUploader->Open(error, mNotice);
}

void PumpedHttpSink::Send(const std::string& line) { mUploader->Append(line); }

void PumpedHttpSink::Pump() {
  auto now = Clock::now();
  // Comes before NextRequest, so lines that just arrived can go into this request.
  mUploader->Persist(now);
  // The callback holds a plain pointer to the uploader, which is why the destructor ends the
  // transport first.
  if (auto request = mUploader->NextRequest(now))
    mTransport->Post(std::move(*request), [uploader = mUploader.get()](HttpResponse response) {
      uploader->OnResponse(response, Clock::now());
    });
  mUploader->Tick(now);
}

// Ignores the timeout and only writes to disk, without waiting for uploads.
void PumpedHttpSink::Flush(double) { mUploader->Persist(Clock::now()); }

bool PumpedHttpSink::Settled() const { return !mUploader || mUploader->Idle(Clock::now()); }

PumpedHttpSink::Stats PumpedHttpSink::GetStats() const { return mUploader->GetStats(); }

}  // namespace eng
