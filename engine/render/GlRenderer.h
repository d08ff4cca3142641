#pragma once
// The OpenGL side of drawing: the scene from the main camera (flat-shaded
// primitives and models, one directional light, hemisphere ambient, linear
// fog), then the UI draw list on top. Static models are folded into a few
// batches the first frame they are seen. Needs a current GL 3.3 core or
// GLES 3 context.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/GpuTimer.h"
#include "engine/render/Model.h"
#include "engine/render/Shader.h"
#include "engine/render/ZoneGraph.h"
#include "engine/ui/Picture.h"

namespace eng {

class World;
class ModelRenderer;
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
  /// Draw calls of the last frame: the 3D scene's (with its scaling up), and the UI's.
  int SceneDrawCalls() const { return mSceneDraws; }
  int UiDrawCalls() const { return mUiDraws; }
  /// Bytes the models and their folds hold on the GPU.
  std::size_t ModelBytes() const { return mModelBytes; }
  /// Triangles the scene drew in the last frame.
  long long Triangles() const { return mTriangles; }

 private:
  struct GpuVertex {  // what the GPU keeps of a model vertex: 28 bytes against 36
    glm::vec3 position;
    std::int8_t normal[4];
    glm::vec2 uv;
    std::uint8_t color[4];
  };
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;  // ebo 0: not indexed
    unsigned indexType = 0;              // GL_UNSIGNED_SHORT where the vertices allow, else GL_UNSIGNED_INT
    int count = 0;
    glm::vec3 emissive{0.f};
    std::size_t bytes = 0;  // of a model's or a fold's buffers
  };
  struct GpuModel {
    Ref<Model> model;
    const Model* key = nullptr;
    std::vector<GpuMesh> parts;  // as Model::parts
  };
  struct Fold {  // the static models of a scene, in world space
    unsigned id = 0;
    std::vector<GpuMesh> batches;
    std::vector<unsigned> textures;
    std::vector<std::pair<glm::vec3, glm::vec3>> bounds;
    std::vector<bool> flat;              // batches of floors and ceilings, drawn last
    std::vector<ZoneGraph::Mask> zones;  // where each batch's faces are
    std::uint64_t seen = 0;              // the frame that last met one of its renderers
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
    float depth;                              // view distance of the object's origin
    std::size_t group;                        // draws of one mesh and texture share a group
    bool flat;                                // a fold's floors and ceilings
    ZoneGraph::Mask zones = ZoneGraph::kAll;  // where it stands
  };
  static void PointInstances(std::size_t first);
  static void ReturnFreedMemory();
  void DrawMeshes(World& world, const glm::ivec2& size);
  // Binds the off-screen target of that size, made or remade as needed.
  void BindTarget(const glm::ivec2& size);
  // Draws the off-screen target over the whole screen: scaled up as it is
  // (no shader) or through `shader` (the overdraw colours).
  void Present(const glm::ivec2& size, const Shader* shader);
  const GpuMesh* MeshFor(const std::string& name);
  const GpuModel& ModelFor(const Model& model);
  void FoldModels(const std::vector<ModelRenderer*>& renderers);
  // A model mesh's buffers, of that many vertices and indices, filled by Append.
  GpuMesh Allocate(std::size_t vertices, std::size_t indices);
  void Append(GpuMesh& mesh, std::span<const ModelVertex> vertices, std::span<const std::uint32_t> indices,
              std::size_t& vertexAt, std::size_t& indexAt);
  void Free(GpuMesh& mesh);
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
  std::vector<std::unique_ptr<GpuModel>> mModels;  // kept in place: a frame's draws point into them
  std::vector<Fold> mFolds;
  std::uint64_t mFrame = 0;
  std::size_t mModelBytes = 0;
  std::vector<std::pair<Ref<Picture>, unsigned>> mTextures;
  unsigned mWhite = 0;
  unsigned mUiVao = 0, mUiVbo = 0, mUiEbo = 0, mUiMagSampler = 0, mSceneSampler = 0;
  std::uint64_t mUiRevision = 0;  // of the UI list now in mUiVbo and mUiEbo
  // Kept to reuse their storage frame to frame.
  std::vector<Draw> mDraws;
  std::vector<Instance> mInstances;
  std::vector<ModelRenderer*> mToFold;
  ZoneGraph mZones;  // this frame's
  bool mWarnedZones = false;
  std::vector<Ref<Model>> mUploaded;  // this frame's, whose decoded copy goes after the fold
  std::vector<GpuVertex> mPacked;
  std::vector<std::uint16_t> mPackedIndices;
  unsigned mInstanceVbo = 0;
  int mSceneDraws = 0, mUiDraws = 0;
  long long mTriangles = 0;
};

}  // namespace eng
