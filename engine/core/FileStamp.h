#pragma once

#include <string>

namespace eng {

// The local time as it goes into file names (screenshots, files moved
// aside): 20261230-081500.
std::string FileStamp();

}  // namespace eng
