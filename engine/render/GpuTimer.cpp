#include "engine/render/GpuTimer.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#ifndef GL_TIME_ELAPSED
#define GL_TIME_ELAPSED 0x88BF
#endif
#ifndef GL_GPU_DISJOINT_EXT
#define GL_GPU_DISJOINT_EXT 0x8FBB
#endif

namespace eng {

namespace {

// 64 bits: a negative time read as 32 bits looks like four seconds.
std::int64_t Nanoseconds(GLuint query) {
  GLint64 ns = 0;
  glGetQueryObjecti64v(query, GL_QUERY_RESULT, &ns);
  return ns;
}

// Core in GL 3.3; GLES and WebGL2 have it from an extension (named
// GL_EXT_disjoint_timer_query, or EXT_disjoint_timer_query_webgl2 in a browser).
bool HasTimerQueries(bool gles) {
#ifdef __EMSCRIPTEN__
  // The page turns on only the WebGL extensions asked for (all of them at
  // once held up the phone's start): this one is asked for here.
  (void)gles;
  return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "EXT_disjoint_timer_query_webgl2");
#else
  if (!gles) return true;
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (name && std::strstr(name, "disjoint_timer_query")) return true;
  }
  return false;
#endif
}

}  // namespace

GpuTimer::~GpuTimer() {
  if (!mAvailable) return;
  for (Slot& s : mSlots) glDeleteQueries(kPasses, s.query);
}

bool GpuTimer::Init(bool gles) {
  mGles = gles;
  mAvailable = HasTimerQueries(gles);
  if (!mAvailable) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  for (Slot& s : mSlots) glGenQueries(kPasses, s.query);
  if (glGetError() != GL_NO_ERROR) {
    mAvailable = false;
    return false;
  }
  return true;
}

void GpuTimer::Begin(Pass pass) {
  if (!mAvailable || mOpen) return;
  Slot& s = mSlots[mCurrent];
  glBeginQuery(GL_TIME_ELAPSED, s.query[pass]);
  s.used[pass] = true;
  mOpen = true;
}

void GpuTimer::End() {
  if (!mAvailable || !mOpen) return;
  glEndQuery(GL_TIME_ELAPSED);
  mOpen = false;
}

void GpuTimer::EndFrame() {
  if (!mAvailable) return;
  End();
  mSlots[mCurrent].pending = true;
  // Clears the disjoint flag too: a frame that saw the GPU change clocks or
  // get interrupted has meaningless figures.
  bool disjoint = false;
  if (mGles) {
    GLint d = 0;
    glGetIntegerv(GL_GPU_DISJOINT_EXT, &d);
    disjoint = d != 0;
  }
  mCurrent = (mCurrent + 1) % kFrames;
  // The oldest slot is the one to be reused next frame: read it if it is done.
  Slot& old = mSlots[mCurrent];
  if (old.pending) {
    bool ready = true;
    for (int p = 0; p < kPasses; ++p)
      if (old.used[p]) {
        GLuint available = 0;
        glGetQueryObjectuiv(old.query[p], GL_QUERY_RESULT_AVAILABLE, &available);
        ready = ready && available;
      }
    if (ready && !disjoint) {
      double ms[kPasses] = {};
      bool sane = true;
      for (int p = 0; p < kPasses; ++p)
        if (old.used[p]) {
          ms[p] = double(Nanoseconds(old.query[p])) / 1e6;
          // A driver whose clock ran backwards over a pass (llvmpipe's threads) gives no figure for that frame.
          sane = sane && ms[p] >= 0 && ms[p] < 10000;
        }
      if (sane) mTimes = {ms[kScene], ms[kUi], true};
    }
  }
  old.pending = false;
  for (bool& u : old.used) u = false;
}

}  // namespace eng
