#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A whole file as text; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
