/*
 * Turns two source strings into a linked program: a shared head goes before each stage, both are
 * compiled, then linked. Each failure frees the objects made for that attempt and hands back the
 * driver's log.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <vector>

namespace eng {

namespace {

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // GL reports a length of 0 when there is no log; one zeroed byte still reads as an empty
    // string.
    std::vector<char> log(std::size_t(len > 1 ? len : 1));
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Shader::~Shader() {
  if (mProgram) glDeleteProgram(mProgram);
}

bool Shader::Build(bool gles, const char* vertex, const char* fragment, std::string& error, const char* defines) {
  // GLSL wants the version line first, so the defines can only follow it.
  std::string head = std::string(gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + defines;
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  mProgram = glCreateProgram();
  glAttachShader(mProgram, vs);
  glAttachShader(mProgram, fs);
  glLinkProgram(mProgram);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(mProgram, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(mProgram);
    // Back to 0, or the destructor would delete the same name a second time.
    mProgram = 0;
    return false;
  }
  return true;
}

void Shader::Use() const { glUseProgram(mProgram); }
int Shader::Uniform(const char* name) const { return glGetUniformLocation(mProgram, name); }

}  // namespace eng
