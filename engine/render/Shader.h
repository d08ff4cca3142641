#pragma once
// A linked GL program from vertex and fragment source, written once for both
// GL 3.3 core and GLES 3 (the version line is put in front).

#include <string>

namespace eng {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  /// Compiles and links; false with the driver's message when it fails.
  /// `defines` ("#define NAME\n" lines) go in front of both stages.
  bool Build(bool gles, const char* vertex, const char* fragment, std::string& error, const char* defines = "");
  void Use() const;
  int Uniform(const char* name) const;
  unsigned id() const { return mProgram; }

 private:
  unsigned mProgram = 0;
};

}  // namespace eng
