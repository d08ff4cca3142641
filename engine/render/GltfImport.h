#pragma once
// Turns a binary glTF file into a Model: checks every accessor against its
// buffer, so that a broken file is an error and never a read past the end.

#include <string>

namespace eng {

class Model;

class GltfImport {
 public:
  /// Fills `model` from the .glb at `path`; false and one line naming the file otherwise.
  static bool Read(const std::string& path, Model& model, std::string& error);
};

}  // namespace eng
