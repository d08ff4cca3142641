#pragma once
// The OpenGL side of drawing: the scene from the main camera (flat-shaded
// primitives, one directional light, ambient, linear fog), then the UI draw
// list on top. Needs a current GL 3.3 core or GLES 3 context.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/GpuTimer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Picture.h"

namespace eng {

class World;
struct UiDrawList;

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  bool Init(bool gles, std::string& error);
  /// Clears to the camera's background and draws every shown mesh renderer,
  /// at the render scale and scaled up to `size`. Without a main camera the
  /// screen is cleared to black.
  void DrawScene(World& world, const glm::ivec2& size);
  /// The UI over it, at every pixel of `size`.
  void DrawUi(const UiDrawList& list, const glm::ivec2& size);
  /// After the UI: shows the overdraw view when it is on, closes the GPU timing of the frame.
  void EndFrame(const glm::ivec2& size);
  /// 0.5..1 of the screen's width and height for the 3D scene (clamped).
  void SetRenderScale(float scale);
  float renderScale() const { return mScale; }
  /// Fragments per pixel as colours instead of the picture (a debug view).
  /// Its programs are compiled the first time; a failure is logged and leaves it off.
  void SetOverdrawView(bool on);
  bool OverdrawView() const { return mOverdraw; }
  /// GPU time of the last frame whose queries have come back.
  const GpuPassTimes& GpuTimes() const { return mTimer.Times(); }
  /// The back buffer as RGBA rows, top row first.
  std::vector<unsigned char> ReadPixels(const glm::ivec2& size) const;
  /// Draw calls since this frame's DrawScene: the scene's, then the UI's too.
  int DrawCalls() const { return mDrawCalls; }
  /// Triangles the scene drew this frame.
  long long Triangles() const { return mTriangles; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  struct Instance {  // what the mesh shader reads once per object
    glm::mat4 model;
    glm::mat3 normal;
    glm::vec4 color;
  };
  struct Draw {
    const GpuMesh* mesh;
    unsigned texture;
    glm::mat4 model;
    glm::vec4 color;
    float depth;        // view distance of the object's origin
    std::size_t group;  // draws of one mesh and texture share a group
  };
  static void PointInstances(std::size_t first);
  void DrawMeshes(World& world, const glm::ivec2& size);
  // Binds the off-screen target of that size, made or remade as needed.
  void BindTarget(const glm::ivec2& size);
  // Draws the off-screen target over the whole screen: scaled up as it is
  // (no shader) or through `shader` (the overdraw colours).
  void Present(const glm::ivec2& size, const Shader* shader);
  const GpuMesh* MeshFor(const std::string& name);
  unsigned TextureFor(const Picture* picture);

  bool mGles = false;
  Shader mMeshShader, mTexturedMeshShader, mCountMeshShader;
  Shader mUiShader, mTexturedUiShader, mCountUiShader;
  Shader mRampShader;
  float mScale = 1.f;
  bool mOverdraw = false;
  bool mOffscreen = false;  // this frame's scene went into the target
  unsigned mTargetFbo = 0, mTargetColor = 0, mTargetDepth = 0, mBlitVao = 0;
  glm::ivec2 mTargetSize{0};
  GpuTimer mTimer;
  std::map<std::string, GpuMesh> mMeshes;
  std::vector<std::pair<Ref<Picture>, unsigned>> mTextures;
  unsigned mWhite = 0;
  unsigned mUiVao = 0, mUiVbo = 0, mUiEbo = 0, mUiMagSampler = 0;
  std::uint64_t mUiRevision = 0;  // of the UI list now in mUiVbo and mUiEbo
  // Kept to reuse their storage frame to frame.
  std::vector<Draw> mDraws;
  std::vector<Instance> mInstances;
  unsigned mInstanceVbo = 0;
  int mDrawCalls = 0;
  long long mTriangles = 0;
};

}  // namespace eng
