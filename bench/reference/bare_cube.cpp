// The bare reference for the frame benchmarks: SDL2 + OpenGL 3.3 core, one
// 256x256-textured cube turning and covering about a third of the window,
// depth test on, vsync off. What the game costs is read against this program
// run on the same cores in the same round.
//
//   bench_bare_cube [--width W] [--height H] [--seconds S] [--first-frame]
//
// Prints "fps N" after S seconds of frames, or with --first-frame exits right
// after the first presented frame (for whole-process start-up timing).
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

namespace {

// Draws one textured cube in an SDL window as fast as the machine allows and reports the frame
// rate. main reads the options, opens the window and context, uploads the program, vertices and
// texture once, then loops until the time is up, the window is closed or the first frame is shown.
// Compile and CubeVertices serve that setup. The exit code is 1 for a shader that does not
// compile, 2 for bad options and 3 when SDL fails.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = uMvp * vec4(aPos, 1.0); })";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv); })";

// Callers need not check the result: a shader that fails to compile ends the process here, with up
// to 511 characters of the log printed.
GLuint Compile(GLenum type, const char* text) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "bench_bare_cube: shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

// Six faces, each two triangles with their own uvs.
std::vector<float> CubeVertices() {
  const float p[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  // Each row lists a face's four corners in order round its edge, as indices into p. Both uv and
  // order rely on that order.
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Splits a face into two triangles that share the diagonal from corner 0 to corner 2.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  std::vector<float> out;
  for (auto& f : faces)
    for (int k : order) {
      // Five floats per vertex, position then uv. Six faces of six vertices give 36 vertices, or
      // 180 floats; the attribute pointers and the draw count in main depend on this layout.
      out.insert(out.end(), {p[f[k]][0], p[f[k]][1], p[f[k]][2], uv[k][0], uv[k][1]});
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  double seconds = 5;
  bool firstFrame = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the option's value and moves i past it, so the loop does not read the value as another
    // option. Text that is not a number gives 0, as atof does.
    auto next = [&] {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bench_bare_cube: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return std::atof(argv[++i]);
    };
    if (a == "--width")
      width = int(next());
    else if (a == "--height")
      height = int(next());
    else if (a == "--seconds")
      seconds = next();
    else if (a == "--first-frame")
      firstFrame = true;
    else {
      std::fprintf(stderr, "bench_bare_cube: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_bare_cube: %s\n", SDL_GetError());
    return 3;
  }
  // SDL applies these attributes when the window and context are created, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare cube", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) {
    std::fprintf(stderr, "bench_bare_cube: %s\n", SDL_GetError());
    return 3;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "bench_bare_cube: %s\n", SDL_GetError());
    return 3;
  }
  // Without this the driver could hold each swap until the screen refreshes, and the result would
  // be the refresh rate.
  SDL_GL_SetSwapInterval(0);

  GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);
  // Uniform locations exist only once the program is linked.
  GLint mvpAt = glGetUniformLocation(program, "uMvp");

  auto verts = CubeVertices();
  GLuint vao, vbo;
  glGenVertexArrays(1, &vao);
  // The vertex array must be bound before the attribute calls below, which record their state in
  // it; a core profile has no default one to draw with.
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  // The stride is 20 bytes, and the uv starts after three floats, at byte 12.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);

  std::vector<unsigned char> pixels(256 * 256 * 4);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      unsigned char* p = &pixels[std::size_t(y * 256 + x) * 4];
      // Squares of 32 pixels, eight to a side: at x = 40, y = 0 the sum is 1 + 0, which is odd, so
      // red is 220.
      bool check = ((x / 32) + (y / 32)) % 2;
      p[0] = check ? 220 : 60, p[1] = (unsigned char)x, p[2] = (unsigned char)y, p[3] = 255;
    }
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The minifying filter set below reads mipmaps; without them the texture would be incomplete and
  // would not sample properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glEnable(GL_DEPTH_TEST);

  using Clock = std::chrono::steady_clock;
  // Taken after all setup, so the frame rate covers only the loop.
  auto start = Clock::now();
  long frames = 0;
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    // Read once per frame, before drawing. It serves both as the turning angle in radians and as
    // the test for the end, so the cube's speed does not depend on the frame rate.
    double t = std::chrono::duration<double>(Clock::now() - start).count();
    int w, h;
    // The drawable size in pixels can differ from the window size on high-density screens, and is
    // read each frame to follow a resize.
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.1f, 0.12f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // At 4.2 units the cube spans about a third of the window's area.
    glm::mat4 proj = glm::perspective(glm::radians(60.0f), float(w) / float(h), 0.1f, 100.0f);
    glm::mat4 view = glm::translate(glm::mat4(1), glm::vec3(0, 0, -4.2f));
    glm::mat4 model = glm::rotate(glm::mat4(1), float(t), glm::normalize(glm::vec3(0.3f, 1, 0.2f)));
    glm::mat4 mvp = proj * view * model;
    glUseProgram(program);
    glUniformMatrix4fv(mvpAt, 1, GL_FALSE, glm::value_ptr(mvp));
    glDrawArrays(GL_TRIANGLES, 0, 36);
    SDL_GL_SwapWindow(window);
    ++frames;
    if (firstFrame) {
      // Waits until the GL commands have completed, so the process's run time includes the drawing
      // of that frame.
      glFinish();
      break;
    }
    if (t >= seconds) running = false;
  }
  // The loop runs slightly past the requested time, so the rate divides by the time really spent:
  // 5,000 frames in 5.01 seconds print 998.0.
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  if (!firstFrame) std::printf("fps %.1f\n", double(frames) / elapsed);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
