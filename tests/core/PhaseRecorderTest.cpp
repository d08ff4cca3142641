/*
 * Feeds made-up frame timings to a PhaseRecorder and checks the report it prints. A phase left
 * unset in a FramePhases counts as not run, which differs from one set to 0.0. The helpers pick
 * one phase's line out of the report and squeeze its padding, so the tests depend on words and
 * numbers and not on column widths.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/PhaseRecorder.h"

using namespace eng;

namespace {

// The space after the name keeps a phase from matching a longer name that begins the same way, and
// only a match at the very start of the line counts.
std::string LineOf(const std::string& report, const std::string& name) {
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + " ", 0) == 0) return line;
  return "(no line for " + name + ")";
}

// Drops leading spaces and shrinks each later run to one, so "a   b" becomes "a b".
std::string Squeezed(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return out;
}

}  // namespace

TEST(PhaseRecorder, MedianOfOddAndEvenRunsAndPhasesThatNeverRan) {
  struct Case {
    std::vector<double> inputMs;
    std::string line;
  };
  // With an even count the two middle values are averaged: 1, 2, 3, 9 gives (2 + 3) / 2 = 2.5,
  // while the mean is 15 / 4 = 3.75.
  const std::vector<Case> cases = {
      {{3.0, 1.0, 2.0}, "input min 1.0000 median 2.0000 max 3.0000 mean 2.0000 ms"},
      {{9.0, 1.0, 3.0, 2.0},
       "input min 1.0000 median 2.5000 max 9.0000 mean 3.7500 ms"},  // a slow frame moves the mean only
      {{0.5}, "input min 0.5000 median 0.5000 max 0.5000 mean 0.5000 ms"},
  };
  for (const Case& c : cases) {
    PhaseRecorder r;
    for (double ms : c.inputMs) {
      FramePhases p;  // only the input ran: headless, no drawing, no GPU timer
      p.Cpu(FramePhase::Input) = ms;
      p.Cpu(FramePhase::Update) = 0.0;  // ran, and took no time
      r.Add(p, ms * 2);
    }
    std::ostringstream out;
    r.Print(out);
    EXPECT_EQ(Squeezed(LineOf(out.str(), "input")), c.line);
    EXPECT_EQ(Squeezed(LineOf(out.str(), "update")), "update min 0.0000 median 0.0000 max 0.0000 mean 0.0000 ms");
    EXPECT_EQ(Squeezed(LineOf(out.str(), "swap")), "swap not measured");
    EXPECT_EQ(Squeezed(LineOf(out.str(), "gpu-scene")), "gpu-scene not measured");
  }
}

TEST(PhaseRecorder, APhaseMissingFromSomeFramesCountsOnlyTheFramesItRan) {
  PhaseRecorder r;
  FramePhases drawn;
  drawn.Cpu(FramePhase::Swap) = 9.0;
  r.Add(drawn, 10.0);
  r.Add(FramePhases{}, 1.0);  // a frame that drew nothing is not a zero-time swap
  std::ostringstream out;
  r.Print(out);
  // Counting the second frame as zero would give a minimum of 0 and a median of 4.5.
  EXPECT_EQ(Squeezed(LineOf(out.str(), "swap")), "swap min 9.0000 median 9.0000 max 9.0000 mean 9.0000 ms");
}
