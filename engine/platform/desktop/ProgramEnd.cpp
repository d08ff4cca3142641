/*
 * Passes the exit code through and does nothing else.
 */
#include "engine/platform/ProgramEnd.h"

namespace eng {

int ProgramEnd::Finish(int code) { return code; }

}  // namespace eng
