#pragma once
// Where the analytics hub sends each event, as one NDJSON line.

#include <string>

namespace eng {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  /// Main thread; must not wait on disk or network for long.
  virtual void Send(const std::string& line) = 0;
  /// Waits at most `timeoutSeconds` for events still on their way.
  virtual void Flush(double /*timeoutSeconds*/) {}
  /// Once a frame, main thread: a sink without threads does its work here.
  virtual void Pump() {}
  /// Nothing on its way that more pumps would deliver (a sink with threads
  /// of its own, or none to send, is always settled).
  virtual bool Settled() const { return true; }
};

}  // namespace eng
