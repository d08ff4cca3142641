/*
 * Carries event lines from memory to the on-disk queue and from there to the collector, and lets
 * each answer decide what becomes of the batch. Append fills mIncoming, Persist moves it into
 * mQueue, NextRequest reads rows for the front piece and notes them in mInFlight, and OnResponse
 * takes them out again to delete, halve or retry. Sending does not remove rows from disk, so a
 * process that ends before the answer can send them again. mUploadMutex is taken before the other
 * mutexes, never while one of them is held, and mMutex is not held during disk work, so Append
 * does not wait for it.
 */
#include "engine/sdk/EventUploader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/sdk/RedactAddress.h"

namespace eng {

namespace {

// Kept and Retry are handled alike, with the rows kept and a back-off, and differ only in the
// warning written; ServerError also counts towards a split.
enum class Answer { Accepted, Refused, ServerError, Kept, Retry, Aborted };

Answer Classify(const HttpResponse& r) {
  if (r.status == 0) return r.error == "aborted" ? Answer::Aborted : Answer::Retry;
  if (r.status >= 200 && r.status < 300) return Answer::Accepted;
  if (r.status == 400 || r.status == 413 || r.status == 422) return Answer::Refused;
  if (r.status >= 500) return Answer::ServerError;
  if (r.status == 408 || r.status == 429 || r.status < 400) return Answer::Retry;
  return Answer::Kept;  // 401, 403, 404 and the like: a wrong address or key must not wipe the queue
}

// The line's event id, also from a line that is no longer valid JSON.
std::string EventId(const std::string& line) {
  // A plain text search, matching only the form without a space after the colon. A line cut short
  // inside the id, ending in "event_id":"ab, gives ab.
  static const std::string key = "\"event_id\":\"";
  auto at = line.find(key);
  if (at == std::string::npos) return "(no event id)";
  at += key.size();
  auto end = line.find('"', at);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

}  // namespace

// mQueue, mRng and mRefusedWarning read mOptions, not the moved-from parameter, so mOptions must
// stay declared before them.
EventUploader::EventUploader(HttpSinkOptions options)
    : mOptions(std::move(options)),
      mQueue(mOptions.capacity),
      mRng(mOptions.seed ? mOptions.seed : std::random_device{}()),
      mRefusedWarning(mOptions.refusalLinesPerMinute) {}

bool EventUploader::Open(std::string& error, std::string& notice) {
  if (mOptions.url.rfind("http://", 0) != 0 && mOptions.url.rfind("https://", 0) != 0) {
    error =
        RedactAddress("analytics: the collector address '" + mOptions.url + "' must start with http:// or https://");
    return false;
  }
  std::lock_guard db(mDbMutex);
  if (!mQueue.OpenOrSetAside(mOptions.queuePath, error, notice)) return false;
  std::size_t size = mQueue.Size();  // left by an earlier run: sent first
  std::lock_guard lock(mMutex);
  mStats.queued = size;
  return true;
}

// Callers hold mWarnMutex. The whole text goes through RedactAddress here, which is why they put
// mOptions.url in it unchanged.
void EventUploader::Note(int level, const std::string& text) {
  if (mOptions.log) mOptions.log->Write(static_cast<LogLevel>(level), RedactAddress(text));
}

void EventUploader::Append(std::string line) {
  {
    std::lock_guard lock(mMutex);
    mIncoming.push_back(std::move(line));
    mStats.buffered = mIncoming.size() + mPersisting;
  }
  mAppended.notify_one();
}

bool EventUploader::WaitForLines(Clock::duration timeout) {
  std::unique_lock lock(mMutex);
  // mWakeAll is not cleared again, so after Wake this returns at once, with false when no line is
  // waiting.
  mAppended.wait_for(lock, timeout, [this] { return !mIncoming.empty() || mWakeAll; });
  return !mIncoming.empty();
}

void EventUploader::Wake() {
  {
    std::lock_guard lock(mMutex);
    mWakeAll = true;
  }
  mAppended.notify_all();
}

// Swaps the lines out under mMutex and writes them without it, so Append goes on during the disk
// work. mPersisting stands for them meanwhile.
bool EventUploader::Persist(Clock::time_point now) {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mMutex);
    lines.swap(mIncoming);
    mPersisting = lines.size();
  }
  if (lines.empty()) return true;
  std::size_t dropped = 0, size = 0;
  bool ok;
  std::string why;
  {
    std::lock_guard db(mDbMutex);
    ok = mQueue.Push(lines, dropped);
    size = mQueue.Size();
    // Read under the same lock as the Push, before the uploading side can replace the connection's
    // message.
    if (!ok) why = mQueue.LastError();
  }
  std::uint64_t overflowed;
  {
    std::lock_guard lock(mMutex);
    if (!ok) {
      // Keep them in memory, in order, and try the disk again later.
      lines.insert(lines.end(), std::make_move_iterator(mIncoming.begin()), std::make_move_iterator(mIncoming.end()));
      mIncoming.swap(lines);
    } else {
      mStats.persisted += lines.size();
      mStats.queued = size;
      mStats.overflowed += dropped;
    }
    // Cleared under the same lock that records where the lines went, so Idle sees them as
    // persisting, buffered or queued, without a gap.
    mPersisting = 0;
    mStats.buffered = mIncoming.size();
    overflowed = mStats.overflowed;
  }
  std::lock_guard warn(mWarnMutex);
  if (!ok) {
    if (mDiskWarning.Allow(now))
      Note(int(LogLevel::Warning), "analytics: cannot store events in " + mOptions.queuePath + ": " + why +
                                       "; they are kept in memory and stored when the disk allows");
    return false;
  }
  if (dropped && mFullWarning.Allow(now, dropped))
    Note(int(LogLevel::Warning), "analytics: queue full (" + std::to_string(mOptions.capacity) + "), dropped the " +
                                     std::to_string(dropped) + " oldest events (" + std::to_string(overflowed) +
                                     " dropped so far)");
  return true;
}

// A single line is suspect while nothing has been accepted since its first 5xx. With
// splitAfterServerErrors 3, acceptedBefore 7 and mAccepted 7 it is one after three 5xx; an
// accepted probe makes mAccepted 8, and the line itself is sent again.
bool EventUploader::Suspect(const Piece& piece, std::size_t lines) const {
  return lines == 1 && piece.serverErrors >= mOptions.splitAfterServerErrors && mAccepted <= piece.acceptedBefore;
}

std::optional<HttpRequest> EventUploader::NextRequest(Clock::time_point now) {
  std::lock_guard upload(mUploadMutex);
  // One request at a time: each one given out needs its OnResponse, or this returns nothing from
  // then on.
  if (mInFlight || now < mNextAttempt) return std::nullopt;
  {
    std::lock_guard lock(mMutex);
    if (mStats.queued == 0) return std::nullopt;  // each frame on the web: no query for nothing
  }
  std::vector<EventQueue::Row> rows;
  bool probe = false;
  {
    std::lock_guard db(mDbMutex);
    for (;;) {
      if (mPieces.empty()) mPieces.push_back(Piece{});
      Piece& piece = mPieces.front();
      rows = mQueue.PeekRange(piece.first, piece.last, mOptions.batchSize);
      if (rows.empty()) {
        mPieces.pop_front();  // delivered, dropped or overflowed meanwhile
        if (mPieces.empty()) return std::nullopt;
        continue;
      }
      if (Suspect(piece, rows.size())) {
        // One line the collector keeps failing on, and no sign yet that it
        // takes anything at all: send a later line to find out.
        auto after = mQueue.PeekRange(std::max(rows[0].first, mProbeAfter) + 1, EventQueue::kLastId, 1);
        // For suspect 40 the first probe is the next queued id, say 41; if that gets a 5xx,
        // mProbeAfter is 41 and the next probe is looked for from 42. With no later line, the
        // suspect is sent again.
        if (!after.empty()) {
          rows = std::move(after);
          probe = true;
        }
      }
      break;
    }
  }
  Sent sent;
  sent.probe = probe;
  HttpRequest request;
  request.url = mOptions.url;
  request.contentType = mOptions.contentType;
  request.timeoutSeconds = mOptions.requestTimeoutSeconds;
  for (auto& [id, line] : rows) {
    request.body += line;
    request.body += '\n';
    sent.ids.push_back(id);
    sent.lines.push_back(std::move(line));
  }
  mInFlight = std::move(sent);
  return request;
}

// Folds each run of white space into one space and cuts the message at 300 bytes, to keep it on
// one log line: status 400 with the body "bad\r\n key\n" gives "HTTP 400: bad key".
std::string EventUploader::Describe(const HttpResponse& r) const {
  if (r.status == 0) return r.error.empty() ? "no answer" : r.error;
  std::string message;
  for (char c : r.body) {
    bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (space && (message.empty() || message.back() == ' ')) continue;
    message += space ? ' ' : c;
    if (message.size() >= 300) {
      message += "...";
      break;
    }
  }
  while (!message.empty() && message.back() == ' ') message.pop_back();
  std::string text = "HTTP " + std::to_string(r.status);
  if (!message.empty()) text += ": " + message;
  return text;
}

// Needs at least two ids, all from the front piece. Ids 10, 11, 12, 14, 15 give half 3 and the
// ranges 10-12 and 14-15. Both start with zeroed counters and replace the old piece, older half
// first; rows beyond the batch are reached once no pieces are left.
void EventUploader::Split(const Sent& sent) {
  std::size_t half = (sent.ids.size() + 1) / 2;
  Piece a, b;
  a.first = sent.ids.front();
  a.last = sent.ids[half - 1];
  b.first = sent.ids[half];
  b.last = sent.ids.back();
  mPieces.pop_front();
  mPieces.push_front(b);
  mPieces.push_front(a);
}

// Removes the rows but leaves mPieces to the caller, because a refused probe must leave the
// suspect's piece in front.
void EventUploader::DropRefused(const Sent& sent, const HttpResponse& response, Clock::time_point now) {
  std::size_t size;
  {
    std::lock_guard db(mDbMutex);
    mQueue.Remove(sent.ids);
    size = mQueue.Size();
  }
  std::uint64_t refused;
  {
    std::lock_guard lock(mMutex);
    mStats.refused += sent.ids.size();
    mStats.queued = size;
    refused = mStats.refused;
  }
  std::lock_guard warn(mWarnMutex);
  for (const auto& line : sent.lines)
    if (mRefusedWarning.Allow(now))
      Note(int(LogLevel::Warning), "analytics: the collector at " + mOptions.url + " refused event " + EventId(line) +
                                       " (" + Describe(response) + "); it is dropped (" + std::to_string(refused) +
                                       " dropped so far)");
}

void EventUploader::Retry(Piece& piece, const HttpResponse& response, Clock::time_point now) {
  // The count belongs to the piece, so the halves of a split begin their back-off afresh, but
  // mNextAttempt holds up every piece.
  ++piece.failures;
  double delay = mOptions.backoff.Delay(piece.failures, std::uniform_real_distribution<double>(0, 1)(mRng),
                                        response.retryAfterSeconds);
  mNextAttempt = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
  std::size_t queued;
  {
    std::lock_guard lock(mMutex);
    ++mStats.failures;
    queued = mStats.queued;
  }
  std::lock_guard warn(mWarnMutex);
  if (Classify(response) == Answer::Kept) {
    if (mKeptWarning.Allow(now))
      Note(int(LogLevel::Warning), "analytics: the collector at " + mOptions.url + " answered " + Describe(response) +
                                       "; check the address and its access: " + std::to_string(queued) +
                                       " events are kept, next try in " + Seconds(delay) + " s");
  } else if (mFailedWarning.Allow(now)) {
    Note(int(LogLevel::Warning), "analytics: upload to " + mOptions.url + " failed (" + Describe(response) + "), " +
                                     std::to_string(queued) + " events kept, next try in " + Seconds(delay) + " s");
  }
}

void EventUploader::OnResponse(const HttpResponse& response, Clock::time_point now) {
  std::lock_guard upload(mUploadMutex);
  if (!mInFlight) return;
  Sent sent = std::move(*mInFlight);
  mInFlight.reset();
  Answer answer = Classify(response);
  if (answer == Answer::Aborted || mPieces.empty()) return;  // shutting down: the lines stay queued
  // Refers into the deque: pop_front and Split end its life, so each branch uses it before them.
  Piece& piece = mPieces.front();
  const int splitAfter = mOptions.splitAfterServerErrors;
  switch (answer) {
    case Answer::Accepted: {
      std::size_t size;
      {
        std::lock_guard db(mDbMutex);
        mQueue.Remove(sent.ids);
        size = mQueue.Size();
      }
      {
        std::lock_guard lock(mMutex);
        mStats.delivered += sent.ids.size();
        mStats.queued = size;
      }
      // Probes count too; this is what later tells a failing line from a failing collector.
      ++mAccepted;
      mProbeAfter = EventQueue::kFirstId;
      if (sent.probe) {
        // The collector works: the suspect gets one more try before it goes.
        piece.serverErrors = splitAfter - 1;
        piece.failures = 0;
      } else {
        // A piece made by Split fits in one batch, so one delivery finishes it; a default piece is
        // made anew by NextRequest.
        mPieces.pop_front();
      }
      mNextAttempt = now;
      return;
    }
    case Answer::Refused:
      // A refusal shows that the collector is answering, so there is no back-off. Halving a batch
      // of 500 reaches a single line after at most nine splits (250, 125, 63, 32, 16, 8, 4, 2, 1).
      mNextAttempt = now;
      if (sent.ids.size() > 1) {
        Split(sent);
      } else {
        DropRefused(sent, response, now);
        if (!sent.probe) mPieces.pop_front();
      }
      return;
    case Answer::ServerError:
      if (sent.probe) {
        mProbeAfter = sent.ids.front();
        Retry(piece, response, now);
        return;
      }
      // Remembers mAccepted at the first 5xx; later ones leave it, so a request accepted since
      // then shows up as a higher mAccepted.
      if (piece.serverErrors++ == 0) piece.acceptedBefore = mAccepted;
      if (piece.serverErrors < splitAfter) {
        Retry(piece, response, now);
      } else if (sent.ids.size() > 1) {
        {
          std::lock_guard lock(mMutex);
          ++mStats.failures;
        }
        Split(sent);
        mNextAttempt = now;
      } else if (mAccepted > piece.acceptedBefore) {
        // The collector took another request while failing on this line.
        DropRefused(sent, response, now);
        mPieces.pop_front();
        mNextAttempt = now;
      } else {
        Retry(piece, response, now);  // maybe the collector is down: keep it, probe past it
      }
      return;
    case Answer::Kept:
    case Answer::Retry:
      Retry(piece, response, now);
      return;
    case Answer::Aborted:
      return;
  }
}

EventUploader::Clock::time_point EventUploader::NextAttemptAt() const {
  // mMutex is released before mUploadMutex is taken: OnResponse takes mMutex while holding
  // mUploadMutex, so nesting them the other way here could deadlock.
  std::size_t queued;
  {
    std::lock_guard lock(mMutex);
    queued = mStats.queued;
  }
  std::lock_guard upload(mUploadMutex);
  if (mInFlight || queued == 0) return Clock::time_point::max();
  return mNextAttempt;
}

bool EventUploader::InFlight() const {
  std::lock_guard upload(mUploadMutex);
  return mInFlight.has_value();
}

// True during a back-off even with rows queued, so it does not mean that everything was delivered.
bool EventUploader::Idle(Clock::time_point now) const {
  std::size_t queued;
  {
    std::lock_guard lock(mMutex);
    if (!mIncoming.empty() || mPersisting) return false;
    queued = mStats.queued;
  }
  std::lock_guard upload(mUploadMutex);
  return !mInFlight && (queued == 0 || now < mNextAttempt);
}

void EventUploader::Tick(Clock::time_point now) {
  std::uint64_t overflowed, refused;
  std::size_t queued;
  {
    std::lock_guard lock(mMutex);
    overflowed = mStats.overflowed;
    refused = mStats.refused;
    queued = mStats.queued;
  }
  std::lock_guard warn(mWarnMutex);
  if (auto n = mFullWarning.TakeDue(now))
    Note(int(LogLevel::Warning), "analytics: queue full (" + std::to_string(mOptions.capacity) + "), dropped " +
                                     std::to_string(n) + " more of the oldest events in the last minute (" +
                                     std::to_string(overflowed) + " dropped so far)");
  if (auto n = mRefusedWarning.TakeDue(now))
    Note(int(LogLevel::Warning), "analytics: the collector at " + mOptions.url + " refused " + std::to_string(n) +
                                     " more events in the last minute; they are dropped (" + std::to_string(refused) +
                                     " dropped so far)");
  if (auto n = mFailedWarning.TakeDue(now))
    Note(int(LogLevel::Warning), "analytics: upload to " + mOptions.url + " failed " + std::to_string(n) +
                                     " more times in the last minute, " + std::to_string(queued) + " events kept");
  if (auto n = mKeptWarning.TakeDue(now))
    Note(int(LogLevel::Warning), "analytics: the collector at " + mOptions.url + " turned the upload away " +
                                     std::to_string(n) + " more times in the last minute, " + std::to_string(queued) +
                                     " events kept");
  if (auto n = mDiskWarning.TakeDue(now))
    Note(int(LogLevel::Warning), "analytics: storing events in " + mOptions.queuePath + " failed " + std::to_string(n) +
                                     " more times in the last minute");
}

// A time past every due date makes Tick treat all held-back summaries as due.
void EventUploader::FlushWarnings() { Tick(Clock::time_point::max()); }

// A throttle added to Tick must be added here too, or the time returned ignores its summary.
EventUploader::Clock::time_point EventUploader::NextWarningAt() const {
  std::lock_guard warn(mWarnMutex);
  return std::min({mFullWarning.NextDue(), mRefusedWarning.NextDue(), mFailedWarning.NextDue(), mKeptWarning.NextDue(),
                   mDiskWarning.NextDue()});
}

EventUploader::Stats EventUploader::GetStats() const {
  std::lock_guard lock(mMutex);
  return mStats;
}

}  // namespace eng
