#include "engine/platform/ProgramEnd.h"

#include <emscripten.h>

namespace eng {

int ProgramEnd::Finish(int code) {
  // The page (web/page.js) syncs the data folder, then prints the exit line.
  EM_ASM({ burrowFinish($0); }, code);
  return code;
}

}  // namespace eng
