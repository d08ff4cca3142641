#pragma once
// The web build's GL: WebGL2 is GLES 3 with its functions linked in, so the
// renderer's loader header stands for the GLES 3 one.
#include <GLES3/gl3.h>

// WebGL2 reads a timer query as 32 bits only. A GPU pass that long would be
// over four seconds, so the renderer's one 64-bit read is served from it.
inline void glGetQueryObjecti64v(GLuint query, GLenum pname, GLint64* value) {
  GLuint low = 0;
  glGetQueryObjectuiv(query, pname, &low);
  *value = GLint64(low);
}
