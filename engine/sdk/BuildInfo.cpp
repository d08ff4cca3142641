#include "engine/sdk/BuildInfo.h"

// Written at each build by cmake/BuildId.cmake: defines BURROW_BUILD_ID.
#include "BuildId.inc"

#ifndef BURROW_APP_VERSION
#define BURROW_APP_VERSION "0"
#endif
#ifndef BURROW_PLATFORM
#define BURROW_PLATFORM "desktop"
#endif

namespace eng {

const char* BuildInfo::AppVersion() { return BURROW_APP_VERSION; }
const char* BuildInfo::Platform() { return BURROW_PLATFORM; }
const char* BuildInfo::BuildId() { return BURROW_BUILD_ID; }

}  // namespace eng
