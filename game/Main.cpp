// Placeholder entry point until the command line lands.
#include <cstdio>

#include "engine/app/Runtime.h"
#include "game/GameComponents.h"

int main(int argc, char** argv) {
  game::RegisterGameComponents();
  eng::RuntimeOptions options;
  options.contentDir = eng::Runtime::FindContent("", argc > 0 ? argv[0] : "");
  eng::Runtime runtime(options);
  std::string error;
  if (int code = runtime.Start(error)) {
    std::fprintf(stderr, "burrow: %s\n", error.c_str());
    return code;
  }
  return 0;
}
