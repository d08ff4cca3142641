#pragma once
// GPU time of the scene and UI passes from GL timer queries. Each frame's
// queries are read a few frames later, when the GPU has finished them, so
// asking never stalls the frame. Where the driver has no timer queries
// (GLES without EXT_disjoint_timer_query, a browser without its WebGL2 form)
// there are simply no figures.

namespace eng {

struct GpuPassTimes {
  double sceneMs = 0;  // the 3D scene, its upscale included
  double uiMs = 0;
  bool valid = false;  // false until a frame's queries came back, and where timing is unavailable
};

class GpuTimer {
 public:
  enum Pass { kScene, kUi, kPasses };

  GpuTimer() = default;
  ~GpuTimer();
  GpuTimer(const GpuTimer&) = delete;
  GpuTimer& operator=(const GpuTimer&) = delete;

  /// Needs the current context; false (and timing off) where it has no timer queries.
  bool Init(bool gles);
  void Begin(Pass pass);
  void End();
  /// Closes the frame: collects whichever earlier frame has its answers in.
  void EndFrame();
  const GpuPassTimes& Times() const { return mTimes; }
  bool Available() const { return mAvailable; }

 private:
  static constexpr int kFrames = 3;  // in flight: one being drawn, two the GPU may still be on
  struct Slot {
    unsigned query[kPasses] = {};
    bool used[kPasses] = {};
    bool pending = false;
  };
  bool mAvailable = false;
  bool mGles = false;
  bool mOpen = false;
  int mCurrent = 0;
  Slot mSlots[kFrames];
  GpuPassTimes mTimes;
};

}  // namespace eng
