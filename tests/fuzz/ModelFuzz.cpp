// Any bytes as a .glb model file: either a clear error naming the file, or a
// model whose every index lands on one of its vertices. Nothing crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Model.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path file = fs::temp_directory_path() / ("burrow-fuzz-model-" + std::to_string(::getpid()) + ".glb");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::string error;
  auto asset = eng::Model::LoadFile(file.string(), error);
  if (!asset) {
    if (error.find(file.string()) == std::string::npos || error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  auto& model = static_cast<eng::Model&>(*asset);
  for (const eng::ModelPart& part : model.parts) {
    if (part.material < 0 || std::size_t(part.material) >= model.materials.size()) __builtin_trap();
    for (std::uint32_t i : part.indices)
      if (i >= part.vertices.size()) __builtin_trap();
  }
  return 0;
}
