/*
 * Collects one list of times per phase and summarises each list at the end. The constructor fixes
 * the order of the series, and Add walks the incoming times in that same order, matching them by
 * position alone.
 */
#include "engine/core/PhaseRecorder.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <ostream>

namespace eng {

PhaseRecorder::PhaseRecorder() {
  for (std::size_t i = 0; i < FramePhases::kCpuCount; ++i) mSeries.push_back({FramePhases::Name(FramePhase(i)), {}});
  for (std::size_t i = 0; i < FramePhases::kGpuCount; ++i) mSeries.push_back({FramePhases::Name(GpuPass(i)), {}});
  mSeries.push_back({"frame", {}});
}

void PhaseRecorder::Add(const FramePhases& phases, double frameMs) {
  std::size_t s = 0;
  auto add = [&](double ms) {
    // A negative time means the phase was not measured; it is left out, but the index still moves
    // on so that later times reach their own series.
    if (ms >= 0) mSeries[s].ms.push_back(ms);
    ++s;
  };
  for (double ms : phases.cpuMs) add(ms);
  for (double ms : phases.gpuMs) add(ms);
  add(frameMs);
}

void PhaseRecorder::Print(std::ostream& out) const {
  std::size_t width = 0;
  for (const Series& s : mSeries) width = std::max(width, s.name.size());
  for (const Series& s : mSeries) {
    char line[160];
    if (s.ms.empty()) {
      std::snprintf(line, sizeof line, "%-*s not measured\n", int(width), s.name.c_str());
    } else {
      // Sorting a copy keeps the recorded times in frame order.
      std::vector<double> v = s.ms;
      std::sort(v.begin(), v.end());
      std::size_t n = v.size();
      // With an even count the two middle values are averaged: 1, 2, 4, 10 gives 3.
      double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
      double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(n);
      std::snprintf(line, sizeof line, "%-*s min %.4f median %.4f max %.4f mean %.4f ms\n", int(width), s.name.c_str(),
                    v.front(), median, v.back(), mean);
    }
    out << line;
  }
}

}  // namespace eng
