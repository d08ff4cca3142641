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
  /// Clears to the camera's background and draws every shown mesh renderer.
  /// Without a main camera the screen is cleared to black.
  void DrawScene(World& world, const glm::ivec2& size);
  void DrawUi(const UiDrawList& list, const glm::ivec2& size);
  /// The back buffer as RGBA rows, top row first.
  std::vector<unsigned char> ReadPixels(const glm::ivec2& size) const;
  int DrawCalls() const { return mDrawCalls; }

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
  const GpuMesh* MeshFor(const std::string& name);
  unsigned TextureFor(const Picture* picture);

  bool mGles = false;
  Shader mMeshShader, mUiShader;
  std::map<std::string, GpuMesh> mMeshes;
  std::vector<std::pair<Ref<Picture>, unsigned>> mTextures;
  unsigned mWhite = 0;
  unsigned mUiVao = 0, mUiVbo = 0, mUiEbo = 0;
  // Kept to reuse their storage frame to frame.
  std::vector<Draw> mDraws;
  std::vector<Instance> mInstances;
  unsigned mInstanceVbo = 0;
  int mDrawCalls = 0;
};

}  // namespace eng
