/*
 * Fills a table of SDL2_mixer function pointers, through dlopen and dlsym on the desktop and by
 * plain address under Emscripten. Get builds the table once, and later calls return the same table
 * or the same error. It is handed out only when every function was found, so callers need not test
 * single pointers.
 */
#include "engine/audio/MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace eng {

namespace {

#ifdef __EMSCRIPTEN__
// Linked in: the functions themselves.
#define BURROW_MIX(field) (lib.field = &Mix_##field)
#else
// Only looked up by name, so nothing here links the library.
template <typename F>
bool FindMix(void* handle, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  return slot != nullptr;
}
// For OpenAudio this looks up "Mix_OpenAudio" and stores it in lib.OpenAudio.
#define BURROW_MIX(field) FindMix(handle, "Mix_" #field, lib.field)
#endif

struct OpenedMixer {
  MixerLibrary lib;
  std::string error;  // why it did not open; empty when it did
};

OpenedMixer OpenMixer() {
  OpenedMixer out;
  MixerLibrary& lib = out.lib;
#ifdef __EMSCRIPTEN__
  void* handle = nullptr;
#else
  // RTLD_NOW makes unresolved functions fail here rather than at a later call. The handle is not
  // closed, because the pointers in the table are valid only while the library stays loaded.
  void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    out.error = std::string("SDL2_mixer: ") + (why ? why : "cannot open");
    return out;
  }
#endif
  (void)handle;
  // The chain stops at the first missing function and leaves the later pointers null; the error
  // set below then keeps Get from returning the table.
  bool all = BURROW_MIX(OpenAudio) && BURROW_MIX(CloseAudio) && BURROW_MIX(Init) && BURROW_MIX(Quit) &&
             BURROW_MIX(AllocateChannels) && BURROW_MIX(QuerySpec) && BURROW_MIX(LoadWAV_RW) &&
             BURROW_MIX(QuickLoad_RAW) && BURROW_MIX(FreeChunk) && BURROW_MIX(LoadMUS) && BURROW_MIX(FreeMusic) &&
             BURROW_MIX(PlayMusic) && BURROW_MIX(PlayingMusic) && BURROW_MIX(HaltMusic) && BURROW_MIX(VolumeMusic) &&
             BURROW_MIX(PauseMusic) && BURROW_MIX(ResumeMusic) && BURROW_MIX(PlayChannelTimed) &&
             BURROW_MIX(HaltChannel) && BURROW_MIX(Playing) && BURROW_MIX(Volume) && BURROW_MIX(MasterVolume) &&
             BURROW_MIX(Pause) && BURROW_MIX(Resume);
  if (!all) out.error = "SDL2_mixer: a function is missing from the library";
  return out;
}

#undef BURROW_MIX

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
  static const OpenedMixer opened = OpenMixer();  // once, even if several threads ask
  if (!opened.error.empty()) {
    error = opened.error;
    return nullptr;
  }
  return &opened.lib;
}

}  // namespace eng
