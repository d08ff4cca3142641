/*
 * Draws a world and then its UI through OpenGL; a frame runs DrawScene, DrawUi, EndFrame, in that
 * order, after Init and with the context current. DrawScene walks the objects into one list of
 * draws, culls it by zone and view, sorts it and issues instanced calls from one shared instance
 * buffer. Geometry and pictures go to the GPU when first met, after which their decoded copies are
 * dropped and only the GL ids stay cached. The scene goes straight to the screen at full size; a
 * scaled scene or the overdraw view goes through an offscreen target that Present copies over.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MipChain.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Portal.h"
#include "engine/render/RenderScale.h"
#include "engine/render/Shaders.h"
#include "engine/render/StaticFold.h"
#include "engine/render/Zone.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

namespace {

// Per-object data read once per instance: the model matrix in 3..6, the
// normal matrix in 7..9, the colour in 10. The vertex colour is 11: models
// carry one, primitives read the constant white.
constexpr unsigned kInstanceFirst = 3, kInstanceEnd = 11, kVertexColor = 11;

// Whether any of the box can be inside the view: no clip plane has all
// eight corners outside it.
bool InView(const glm::mat4& viewProj, const glm::vec3& lo, const glm::vec3& hi) {
  // glm indexes a matrix by column, so transposing makes m[0] to m[3] the rows whose dot products
  // with a point give clip x, y, z and w.
  glm::mat4 m = glm::transpose(viewProj);  // rows
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.f, -1.f}) {
      // A point is inside when -w <= x <= w, so w + x and w - x, and likewise for y and z, are the
      // six planes and are negative outside.
      glm::vec4 plane = m[3] + sign * m[axis];
      // The corner farthest along the plane's normal: if even that one is outside, all eight are.
      // With plane.x = -1 the farthest x is lo.x.
      glm::vec3 far{plane.x > 0 ? hi.x : lo.x, plane.y > 0 ? hi.y : lo.y, plane.z > 0 ? hi.z : lo.z};
      if (glm::dot(glm::vec3(plane), far) + plane.w < 0.f) return false;
    }
  // The test errs towards drawing: a box near a corner of the view can pass while wholly outside,
  // which costs a draw but hides nothing.
  return true;
}

// Whether every quad of a picture command covers at least as many screen
// pixels as it reads texels.
bool Magnified(const UiDrawList& list, const UiDrawCommand& c) {
  // Each quad has six indices, and the first and third are taken as opposite corners. A quad 100
  // pixels wide over half of a 256 texel picture reads 128 texels, so it is not magnified. DrawUi
  // asks only when the texture is not the white one, which rules out a null picture.
  for (std::uint32_t i = c.firstIndex; i + 2 < c.firstIndex + c.indexCount; i += 6) {
    const UiVertex& a = list.vertices[list.indices[i]];
    const UiVertex& b = list.vertices[list.indices[i + 2]];
    if (std::abs(b.position.x - a.position.x) < std::abs(b.uv.x - a.uv.x) * float(c.texture->width) ||
        std::abs(b.position.y - a.position.y) < std::abs(b.uv.y - a.uv.y) * float(c.texture->height))
      return false;
  }
  return true;
}

}  // namespace

// Hands the pages freed by the models' decoding back to the system: the
// scene's loader thread decoded them in an allocator arena of its own, which
// keeps its free pages otherwise.
void GlRenderer::ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// Points the instance attributes of the bound vertex array at the instances from `first` on.
void GlRenderer::PointInstances(std::size_t first) {
  // Shifting the attribute offsets makes a draw start at instance `first`, in place of a base
  // instance, which OpenGL ES 3.0 lacks. Each pointer call captures the buffer bound to
  // GL_ARRAY_BUFFER, so mInstanceVbo must be bound there.
  auto at = [&](std::size_t offset) { return (void*)(first * sizeof(Instance) + offset); };
  for (unsigned c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
  for (unsigned c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, normal) + c * sizeof(glm::vec3)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
}

// Needs the context that made these objects to be current still. Ids never created are zero and
// are skipped, so a renderer whose Init failed can be destroyed too.
GlRenderer::~GlRenderer() {
  for (auto& [name, m] : mMeshes) Free(m);
  for (auto& g : mModels)
    for (auto& m : g->parts) Free(m);
  for (auto& f : mFolds)
    for (auto& m : f.batches) Free(m);
  for (auto& [pic, tex] : mTextures) {
    glDeleteTextures(1, &tex);
    if (Picture* p = pic.Get()) p->mTexture = 0;  // the picture may meet another context later
  }
  if (mWhite) glDeleteTextures(1, &mWhite);
  if (mInstanceVbo) glDeleteBuffers(1, &mInstanceVbo);
  if (mUiVao) glDeleteVertexArrays(1, &mUiVao);
  if (mUiVbo) glDeleteBuffers(1, &mUiVbo);
  if (mUiEbo) glDeleteBuffers(1, &mUiEbo);
  if (mBlitVao) glDeleteVertexArrays(1, &mBlitVao);
  if (mUiMagSampler) glDeleteSamplers(1, &mUiMagSampler);
  if (mSceneSampler) glDeleteSamplers(1, &mSceneSampler);
  if (mTargetFbo) glDeleteFramebuffers(1, &mTargetFbo);
  if (mTargetColor) glDeleteTextures(1, &mTargetColor);
  if (mTargetDepth) glDeleteRenderbuffers(1, &mTargetDepth);
}

bool GlRenderer::Init(bool gles, std::string& error) {
  mGles = gles;
  // Only what a frame draws at start: the overdraw view's programs are
  // compiled when it is first switched on.
  const char* textured = "#define TEXTURED\n";
  // The shaders are built before any other object, so a failure returns with the remaining ids
  // untouched.
  if (!mMeshShader.Build(gles, shaders::kMeshVs, shaders::kMeshFs, error) ||
      !mTexturedMeshShader.Build(gles, shaders::kMeshVs, shaders::kMeshFs, error, textured) ||
      !mUiShader.Build(gles, shaders::kUiVs, shaders::kUiFs, error) ||
      !mTexturedUiShader.Build(gles, shaders::kUiVs, shaders::kUiFs, error, textured))
    return false;
  // Stays without attributes: Present draws three bare vertices through it, and a core profile
  // refuses to draw with no vertex array bound.
  glGenVertexArrays(1, &mBlitVao);
  // Pictures drawn at full size or larger: the mip level is always the first,
  // and a sampler without levels spares the software rasterizer choosing it.
  glGenSamplers(1, &mUiMagSampler);
  glSamplerParameteri(mUiMagSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(mUiMagSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(mUiMagSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(mUiMagSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // The scene's materials read one mip level, not a blend of two: the
  // software rasterizer then fetches half the texels per pixel, and the
  // small repeating material pictures look the same.
  glGenSamplers(1, &mSceneSampler);
  glSamplerParameteri(mSceneSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glSamplerParameteri(mSceneSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(mSceneSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(mSceneSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  mTimer.Init(gles);
  // One white texel stands for having no picture. Both draw loops compare against its id to choose
  // the shader built without TEXTURED.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &mWhite);
  glBindTexture(GL_TEXTURE_2D, mWhite);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // What a vertex array without colours reads: white. Context state, not the array's.
  glVertexAttrib4f(kVertexColor, 1.f, 1.f, 1.f, 1.f);
  glGenBuffers(1, &mInstanceVbo);
  glGenVertexArrays(1, &mUiVao);
  glGenBuffers(1, &mUiVbo);
  glGenBuffers(1, &mUiEbo);
  glBindVertexArray(mUiVao);
  glBindBuffer(GL_ARRAY_BUFFER, mUiVbo);
  // The element buffer binding is recorded in the vertex array itself, while the array buffer is
  // captured by each pointer call that follows.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mUiEbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
  glBindVertexArray(0);
  return true;
}

// Switching on builds the three programs at first need. The ramp shader is built last, so its id
// stands for all of them; when a build fails the error is logged and the view stays as it was.
void GlRenderer::SetOverdrawView(bool on) {
  if (on && !mRampShader.id()) {
    std::string error;
    if (!mCountMeshShader.Build(mGles, shaders::kMeshVs, shaders::kCountFs, error) ||
        !mCountUiShader.Build(mGles, shaders::kUiVs, shaders::kCountFs, error) ||
        !mRampShader.Build(mGles, shaders::kBlitVs, shaders::kRampFs, error)) {
      Log::Error("overdraw view: " + error);
      return;
    }
  }
  mOverdraw = on;
}

// Gives the GPU copy of a primitive by name, building it at the first request, or null when the
// name has no vertices. The frame's draws keep this pointer, so an entry must not move while later
// names are added.
const GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::string& name) {
  if (auto it = mMeshes.find(name); it != mMeshes.end()) return it->second.count ? &it->second : nullptr;
  MeshData data = MeshData::Primitive(name);
  // The entry is made before the emptiness test, so an unknown name leaves a zero count behind and
  // the lookup above answers null from then on.
  GpuMesh& m = mMeshes[name];
  if (data.vertices.empty()) return nullptr;  // unknown names draw nothing (and are not retried)
  m.count = int(data.vertices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
  // Divisor 1 advances these attributes once per instance, not per vertex. Their pointers are set
  // by PointInstances before each draw. Attribute 11 stays disabled here, which is why primitives
  // read the constant white.
  for (unsigned a = kInstanceFirst; a < kInstanceEnd; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return &m;
}

// Takes the mesh's bytes off the running total and resets it, so the ids cannot be deleted twice
// nor the bytes subtracted twice.
void GlRenderer::Free(GpuMesh& m) {
  if (m.ebo) glDeleteBuffers(1, &m.ebo);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  mModelBytes -= m.bytes;
  m = {};
}

// Reserves buffers of the exact final size without filling them; Append then writes the contents,
// in one piece for a model part or several for a fold.
GlRenderer::GpuMesh GlRenderer::Allocate(std::size_t vertices, std::size_t indices) {
  GpuMesh m;
  m.count = int(indices);
  // With 65535 vertices the highest index is 65534 and fits in 16 bits; one vertex more and the
  // indices take 32. For 1000 vertices and 3000 indices that means 6000 bytes of indices instead
  // of 12000.
  bool shorts = vertices <= 0xFFFF;
  m.indexType = shorts ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  m.bytes = vertices * sizeof(GpuVertex) + indices * (shorts ? 2 : 4);
  mModelBytes += m.bytes;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices * sizeof(GpuVertex)), nullptr, GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices * (shorts ? 2 : 4)), nullptr, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, position));
  glEnableVertexAttribArray(1);
  // Three of the four normal bytes are read, and GL_TRUE scales them so that 127 arrives in the
  // shader as 1.0. The fourth is padding.
  glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, uv));
  glEnableVertexAttribArray(kVertexColor);
  glVertexAttribPointer(kVertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        (void*)offsetof(GpuVertex, color));
  for (unsigned a = kInstanceFirst; a < kInstanceEnd; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return m;
}

// Packs vertices into the GPU layout and writes them behind what is already there. vertexAt and
// indexAt count elements, not bytes, and move on by what was written; the total must stay within
// what Allocate reserved. Indices are stored unchanged, so they must count from the start of the
// whole buffer, not from this piece.
void GlRenderer::Append(GpuMesh& m, std::span<const ModelVertex> vertices, std::span<const std::uint32_t> indices,
                        std::size_t& vertexAt, std::size_t& indexAt) {
  // The shader renormalises, so a byte per axis is light enough.
  std::vector<GpuVertex>& packed = mPacked;
  // The scratch vectors are members so that their capacity is reused from one call to the next.
  packed.clear();
  for (const ModelVertex& v : vertices) {
    GpuVertex& g = packed.emplace_back();
    g.position = v.position;
    // Clamping first keeps the product within a signed byte: 0.5 becomes 63.5 and rounds to 64,
    // and -1.2 becomes -127 instead of overflowing.
    for (int c = 0; c < 3; ++c) g.normal[c] = std::int8_t(std::lround(std::clamp(v.normal[c], -1.f, 1.f) * 127.f));
    g.normal[3] = 0;
    g.uv = v.uv;
    std::copy(v.color, v.color + 4, g.color);
  }
  // Binding the vertex array also brings back its element buffer, which the index upload below
  // writes to.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(vertexAt * sizeof(GpuVertex)),
                  GLsizeiptr(packed.size() * sizeof(GpuVertex)), packed.data());
  vertexAt += packed.size();
  if (m.indexType == GL_UNSIGNED_SHORT) {
    std::vector<std::uint16_t>& shorts = mPackedIndices;
    // Narrows each index to 16 bits; nothing is lost because Allocate picks this type only when
    // every index fits.
    shorts.assign(indices.begin(), indices.end());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(indexAt * 2), GLsizeiptr(shorts.size() * 2), shorts.data());
  } else {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(indexAt * 4), GLsizeiptr(indices.size() * 4), indices.data());
  }
  indexAt += indices.size();
  glBindVertexArray(0);
}

// Finds or uploads a model that is drawn on its own. An entry matches only if the address is equal
// and its reference still resolves to that model, so a new model at a reused address is not
// mistaken for the old one. Entries sit behind unique_ptr, so the mesh pointers held by this
// frame's draws survive growth of the list.
const GlRenderer::GpuModel& GlRenderer::ModelFor(const Model& model) {
  for (auto& g : mModels)
    if (g->key == &model && g->model.Get() == &model) return *g;
  // Forget the models that are gone (their address may come back as another).
  mModels.erase(std::remove_if(mModels.begin(), mModels.end(),
                               [&](std::unique_ptr<GpuModel>& g) {
                                 if (g->model.Get() == g->key) return false;
                                 for (auto& m : g->parts) Free(m);
                                 return true;
                               }),
                mModels.end());
  GpuModel& g = *mModels.emplace_back(std::make_unique<GpuModel>());
  auto& writable = const_cast<Model&>(model);  // its decoded copy is the renderer's to drop
  g.model = Ref<Model>(&writable);
  g.key = &model;
  // On failure the entry stays with no parts, so the error is logged once and later frames simply
  // draw nothing for this model.
  if (!writable.EnsureGeometry()) {
    Log::Error("model " + model.path + ": its file cannot be read again; it is not drawn");
    return g;
  }
  // The uploaded parts keep the order of model.parts, as DrawMeshes pairs the two lists by index.
  for (const ModelPart& part : model.parts) {
    GpuMesh& m = g.parts.emplace_back(Allocate(part.vertices.size(), part.indices.size()));
    m.emissive = model.materials[std::size_t(part.material)].emissive;
    std::size_t vertexAt = 0, indexAt = 0;
    Append(m, part.vertices, part.indices, vertexAt, indexAt);
  }
  // Only queued here: a fold later in this frame may want the same geometry, so DrawMeshes drops
  // it once both are done.
  mUploaded.push_back(g.model);
  return g;
}

// Bakes static models, placed in the world and tinted, into one mesh per look, so that many
// renderers share a few draws. Position and colour are read only here; changing them afterwards
// does not alter a fold that is already built.
void GlRenderer::FoldModels(const std::vector<ModelRenderer*>& renderers) {
  static unsigned sNextFold = 0;  // ids unique across renderers, so a new context folds again
  // The fold is handed the zones, so this may run only after the object walk in DrawMeshes has
  // added them all.
  StaticFold fold(&mZones);
  for (ModelRenderer* r : renderers) {
    Model& model = *r->model.Get();
    if (model.EnsureGeometry())
      fold.Add(model, r->transform().LocalToWorld(), r->color);
    else
      Log::Error("model " + model.path + ": its file cannot be read again; it is not drawn");
  }
  Fold& f = mFolds.emplace_back();
  f.id = ++sNextFold;
  f.seen = mFrame;
  const auto& looks = fold.Looks();
  // batches, textures, bounds, flat and zones run in parallel, one entry per look. A look without
  // indices is left out of all five, so positions here can differ from those in looks.
  for (std::size_t i = 0; i < looks.size(); ++i) {
    if (!looks[i].indices) continue;
    GpuMesh& m = f.batches.emplace_back(Allocate(looks[i].vertices, looks[i].indices));
    m.emissive = looks[i].emissive;
    std::size_t vertexAt = 0, indexAt = 0;
    // The cursors live outside the callback, so each piece that Write hands over lands behind the
    // one before.
    fold.Write(i, [&](std::span<const ModelVertex> v, std::span<const std::uint32_t> idx) {
      Append(m, v, idx, vertexAt, indexAt);
    });
    f.textures.push_back(TextureFor(looks[i].texture));
    f.bounds.emplace_back(looks[i].boundsMin, looks[i].boundsMax);
    f.flat.push_back(looks[i].flat);
    f.zones.push_back(looks[i].zones);
  }
  // Renderers whose model could not be read get the fold's id as well, so they are not queued and
  // reported again every frame while this fold lives.
  for (ModelRenderer* r : renderers) {
    r->mFold = f.id;
    mUploaded.push_back(r->model);
  }
}

// Returns the picture's texture, uploading it with its mip levels at first use. A null, zero-width
// or unreadable picture gives the white texture; an unreadable one is not remembered, so each
// later call tries it again.
unsigned GlRenderer::TextureFor(const Picture* cpicture) {
  if (!cpicture || cpicture->width <= 0) return mWhite;
  auto* picture = const_cast<Picture*>(cpicture);  // the texture id is the renderer's cache
  if (picture->mTexture) return picture->mTexture;
  if (!picture->EnsurePixels()) return mWhite;
  // Forget textures of pictures that are gone.
  mTextures.erase(std::remove_if(mTextures.begin(), mTextures.end(),
                                 [](auto& e) {
                                   if (e.first.Get()) return false;
                                   glDeleteTextures(1, &e.second);
                                   return true;
                                 }),
                  mTextures.end());
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // One channel for the font: a quarter of the memory of RGBA on the GPU.
  bool one = picture->channels == 1;
  // Rows are packed without padding, whereas GL by default expects them to start on 4 bytes: a
  // one-channel row 5 pixels wide would be read as 8 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  MipChain mips(picture->rgba.data(), picture->width, picture->height, one ? 1 : 4);
  int level = 0;
  // Level 0 goes up before Next is first asked, so even a 1x1 picture gets its level. The
  // mipmapped filter set below needs the chain complete down to 1x1.
  do
    glTexImage2D(GL_TEXTURE_2D, level++, one ? GL_R8 : GL_RGBA, mips.width(), mips.height(), 0, one ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, mips.data());
  while (mips.Next());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  picture->mTexture = tex;
  picture->DropPixels();  // the GPU holds them now
  // The reference tells later uploads when the picture is gone, and lets the destructor clear the
  // id of one that outlives this context.
  mTextures.emplace_back(Ref<Picture>(picture), tex);
  return tex;
}

void GlRenderer::SetRenderScale(float scale) {
  // std::clamp passes a NaN through unchanged, so a scale that is not finite is first replaced by
  // the largest one.
  mScale = std::clamp(std::isfinite(scale) ? scale : RenderScale::kMax, RenderScale::kMin, RenderScale::kMax);
}

// Leaves the offscreen framebuffer bound in every case, also on the early return, and remakes its
// storage only when the size changes. The attach calls act on the bound framebuffer, so the bind
// has to come first.
void GlRenderer::BindTarget(const glm::ivec2& size) {
  if (!mTargetFbo) glGenFramebuffers(1, &mTargetFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, mTargetFbo);
  if (mTargetSize == size) return;
  mTargetSize = size;
  if (!mTargetColor) glGenTextures(1, &mTargetColor);
  glBindTexture(GL_TEXTURE_2D, mTargetColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering at the border from mixing in texels of the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!mTargetDepth) glGenRenderbuffers(1, &mTargetDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, mTargetDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTargetColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mTargetDepth);
}

// Brings the offscreen colour to the screen: a filtered blit without a shader, or a pass through
// the given shader. The target must still be bound on entry, since the first invalidation applies
// to whatever is bound.
void GlRenderer::Present(const glm::ivec2& size, const Shader* shader) {
  // A tiled phone GPU would otherwise write the target's depth out to memory
  // and read the screen's old pixels back in, for nothing.
  if (mGles) {
    const GLenum depth[] = {GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (mGles) {
    // The default framebuffer takes GL_COLOR and GL_DEPTH here; the attachment names are for
    // framebuffer objects. Its old contents may go because the whole screen is written next.
    const GLenum screen[] = {GL_COLOR, GL_DEPTH};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, screen);
  }
  if (!shader) {
    // The plain scale-up: one filtered copy, no shader or triangle to set up.
    glDisable(GL_SCISSOR_TEST);
    // Only the read binding moves, so the screen bound above remains the blit's destination.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mTargetFbo);
    // Linear filtering is allowed in a blit only because colour alone is copied.
    glBlitFramebuffer(0, 0, mTargetSize.x, mTargetSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++mSceneDraws;
    return;
  }
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  shader->Use();
  glUniform1i(shader->Uniform("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, mTargetColor);
  glBindVertexArray(mBlitVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++mSceneDraws;
}

// Starts the frame: resets the counters that DrawUi adds to and advances mFrame, by which folds
// show that they are still in use.
void GlRenderer::DrawScene(World& world, const glm::ivec2& size) {
  mSceneDraws = mUiDraws = 0;
  mTriangles = 0;
  ++mFrame;
  mTimer.Begin(GpuTimer::kScene);
  // The overdraw view counts every pixel the UI draws too, so it takes the whole screen.
  glm::ivec2 sceneSize = mOverdraw ? size : RenderScale::SceneSize(size, mScale);
  // When the scaled size equals the screen's, the scene is drawn straight to the screen and needs
  // no copy.
  mOffscreen = mOverdraw || sceneSize != size;
  if (mOffscreen)
    BindTarget(sceneSize);
  else
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, sceneSize.x, sceneSize.y);
  Camera* cam = Camera::main();
  // The overdraw view sums up from black, so a background colour would count as drawn pixels.
  // Without a camera the screen is cleared to black.
  glm::vec4 bg = mOverdraw ? glm::vec4(0) : cam ? cam->backgroundColor : glm::vec4(0, 0, 0, 1);
  glClearColor(bg.x, bg.y, bg.z, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawMeshes(world, size);
  // The overdraw target is not shown yet, because DrawUi still adds to it; EndFrame presents it.
  if (mOffscreen && !mOverdraw) Present(size, nullptr);
  mTimer.End();
}

// The steps depend on each other: the walk gathers zones, portals and draws; then draws get their
// zones, static models are folded, decoded geometry is dropped, hidden draws are removed, and the
// rest is sorted, grouped and issued. Without a main camera only the cleared background remains.
void GlRenderer::DrawMeshes(World& world, const glm::ivec2& size) {
  Camera* cam = Camera::main();
  if (!cam) return;

  // The first enabled light on an active object wins, in walking order; others have no effect.
  // With none, the fixed values below light the scene.
  Light* light = nullptr;
  world.ForEachObject([&](GameObject& o) {
    if (!light && o.activeInHierarchy())
      if (auto* l = o.GetComponent<Light>(); l && l->IsEnabled()) light = l;
  });
  glm::vec3 dir = light ? light->transform().forward() : glm::normalize(glm::vec3(0.4f, -1.f, 0.6f));
  glm::vec3 lightColor = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.85f);
  glm::vec3 sky = light ? glm::vec3(light->ambientColor) : glm::vec3(0.35f), ground = sky;
  // Sky and ground colours replace the single ambient colour once either differs from all zeros.
  // Alpha is compared too, so opaque black counts as set.
  if (light && (light->skyColor != glm::vec4(0.f) || light->groundColor != glm::vec4(0.f))) {
    sky = glm::vec3(light->skyColor);
    ground = glm::vec3(light->groundColor);
  }
  glm::vec3 fogColor = light ? glm::vec3(light->fogColor) : glm::vec3(cam->backgroundColor);
  glm::vec2 fog = light ? glm::vec2(light->fogStart, light->fogEnd) : glm::vec2(0.f);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view's z flip mirrors the outward counter-clockwise faces
  // Additive blending sums the fragments in the overdraw view. The depth test stays on, so hidden
  // ones are not counted.
  if (mOverdraw) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glDisable(GL_BLEND);
  }
  glm::mat4 view = cam->ViewMatrix();
  // The full screen size gives the aspect ratio, also when the scene is drawn smaller. The lower
  // bound of 1 avoids dividing by zero for a window without height.
  glm::mat4 proj = cam->ProjectionMatrix(float(size.x) / float(std::max(size.y, 1)));
  // In the overdraw view both pointers name the same program, so the draw loop never switches.
  const Shader* plain = mOverdraw ? &mCountMeshShader : &mMeshShader;
  const Shader* textured = mOverdraw ? &mCountMeshShader : &mTexturedMeshShader;
  for (const Shader* sh : {plain, textured}) {
    sh->Use();
    glUniformMatrix4fv(sh->Uniform("uView"), 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(sh->Uniform("uProj"), 1, GL_FALSE, glm::value_ptr(proj));
    glUniform3fv(sh->Uniform("uLightDir"), 1, glm::value_ptr(glm::normalize(dir)));
    glUniform3fv(sh->Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(sh->Uniform("uSky"), 1, glm::value_ptr(sky));
    glUniform3fv(sh->Uniform("uGround"), 1, glm::value_ptr(ground));
    // Programs keep their uniforms between frames, so this puts back the zero that the draw loop
    // assumes as its starting value.
    glUniform3f(sh->Uniform("uEmissive"), 0.f, 0.f, 0.f);
    glUniform3fv(sh->Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
    glUniform2fv(sh->Uniform("uFog"), 1, glm::value_ptr(fog));
    glUniform1i(sh->Uniform("uTex"), 0);
  }
  glActiveTexture(GL_TEXTURE0);

  mDraws.clear();
  mZones.Clear();
  bool tooManyZones = false;
  world.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* z = o.GetComponent<Zone>(); z && z->IsEnabled()) {
      // A zone is an axis-aligned box around the object's position, ignoring its rotation and
      // scale: size 4 at x = 10 spans 8 to 12. A portal's corners below do follow the full
      // transform.
      glm::vec3 at = o.transform().position(), half = z->size * 0.5f;
      tooManyZones |= !mZones.AddZone(at - half, at + half);
    }
    if (auto* p = o.GetComponent<Portal>(); p && p->IsEnabled()) {
      glm::mat4 m = o.transform().LocalToWorld();
      glm::vec2 h = p->size * 0.5f;
      auto corner = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.f, 1.f)); };
      mZones.AddPortal({corner(-h.x, -h.y), corner(h.x, -h.y), corner(h.x, h.y), corner(-h.x, h.y)});
    }
    for (MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
      if (!r->IsEnabled()) continue;
      const GpuMesh* m = MeshFor(r->mesh);
      if (!m) continue;
      glm::mat4 model = o.transform().LocalToWorld();
      // The camera looks along negative z in view space, so the sign change makes depth grow with
      // distance: view z of -7 gives 7. It is measured at the object's origin.
      mDraws.push_back({m, TextureFor(r->picture.Get()), model, r->color, -(view * model[3]).z, 0, false});
    }
    for (ModelRenderer* r : o.GetComponents<ModelRenderer>()) {
      const Model* model = r->model.Get();
      if (!r->IsEnabled() || !model) continue;
      if (r->isStatic) {
        // A static renderer gets no draw of its own; meeting it only keeps its fold alive. If no
        // fold here has its id, it waits to be folded after the walk.
        auto f = std::find_if(mFolds.begin(), mFolds.end(), [&](const Fold& f) { return f.id == r->mFold; });
        if (f != mFolds.end())
          f->seen = mFrame;
        else
          mToFold.push_back(r);
        continue;
      }
      const GpuModel& g = ModelFor(*model);
      glm::mat4 world = o.transform().LocalToWorld();
      float depth = -(view * world[3]).z;
      for (std::size_t i = 0; i < g.parts.size(); ++i) {
        const ModelPart& part = model->parts[i];
        glm::vec4 color = r->color * model->materials[std::size_t(part.material)].baseColor;
        mDraws.push_back({&g.parts[i], TextureFor(model->TextureOf(part)), world, color, depth, 0, false});
      }
    }
  });
  if (tooManyZones && !mWarnedZones) {
    Log::Warning("the scene has more than " + std::to_string(ZoneGraph::kMaxZones) +
                 " zones: the extra ones are drawn as the outside");
    mWarnedZones = true;
  }
  // Done after the walk, because a zone may come later in it than the objects standing inside.
  for (Draw& d : mDraws) d.zones = mZones.At(glm::vec3(d.model[3]));
  if (!mToFold.empty()) {
    FoldModels(mToFold);
    mToFold.clear();
  }
  // The GPU holds them now: a new context, another scene's fold or a model
  // first shown later reads its file again.
  if (!mUploaded.empty()) {
    // A model can be queued several times, by ModelFor and by each of its renderers in a fold, so
    // DropGeometry must bear repeated calls.
    for (Ref<Model>& m : mUploaded)
      if (Model* model = m.Get()) model->DropGeometry();
    mUploaded.clear();
    ReturnFreedMemory();
  }
  // A fold none of whose renderers was met this frame belongs to a scene that is gone.
  mFolds.erase(std::remove_if(mFolds.begin(), mFolds.end(),
                              [&](Fold& f) {
                                // A fold made this frame was stamped by FoldModels and survives.
                                // Erasing moves the remaining folds, so it must precede the loop
                                // below that stores pointers to their batches.
                                if (f.seen == mFrame) return false;
                                for (auto& m : f.batches) Free(m);
                                return true;
                              }),
               mFolds.end());
  glm::vec3 eye = cam->transform().position();
  glm::mat4 viewProj = proj * view;
  // What stands in a zone out of sight is not drawn.
  ZoneGraph::Mask seen = mZones.Visible(viewProj, eye);
  mDraws.erase(std::remove_if(mDraws.begin(), mDraws.end(), [&](const Draw& d) { return !(d.zones & seen); }),
               mDraws.end());
  for (const Fold& f : mFolds)
    for (std::size_t i = 0; i < f.batches.size(); ++i) {
      // Only folds carry bounds, so only they are tested against the view; single objects are
      // culled by zone alone.
      if (!(f.zones[i] & seen) || !InView(viewProj, f.bounds[i].first, f.bounds[i].second)) continue;
      // The gap between the eye and the box on each axis, zero where the eye lies within its span.
      // For a box from x = 2 to 5 and an eye at x = 0, level with it on the other axes, the
      // distance is 2; inside the box it is 0.
      glm::vec3 outside = glm::max(glm::max(f.bounds[i].first - eye, eye - f.bounds[i].second), glm::vec3(0.f));
      // Identity and white, since the fold has already applied each model's transform and colour.
      mDraws.push_back({&f.batches[i], f.textures[i], glm::mat4(1.f), glm::vec4(1.f), glm::length(outside), 0,
                        f.flat[i], f.zones[i]});
    }
  if (mDraws.empty()) return;
  // Nearest first, so the depth test throws away hidden fragments before they
  // are shaded; floors and ceilings after everything else, since walls and
  // furniture cover much of them. Then objects of one mesh and picture gather
  // into one instanced draw, the group of the nearest object first.
  std::stable_sort(mDraws.begin(), mDraws.end(),
                   [](const Draw& a, const Draw& b) { return a.flat != b.flat ? b.flat : a.depth < b.depth; });
  // Each draw takes the group of the first earlier draw with its mesh and texture, or opens a new
  // one: A B A C B is numbered 0 1 0 2 1 and sorts to A A B B C. The search is quadratic in the
  // number of draws.
  for (std::size_t i = 0, groups = 0; i < mDraws.size(); ++i) {
    std::size_t j = 0;
    while (j < i && (mDraws[j].mesh != mDraws[i].mesh || mDraws[j].texture != mDraws[i].texture)) ++j;
    mDraws[i].group = j < i ? mDraws[j].group : groups++;
  }
  // A stable sort keeps the nearest-first order within each group.
  std::stable_sort(mDraws.begin(), mDraws.end(), [](const Draw& a, const Draw& b) { return a.group < b.group; });

  // Instances follow the order of mDraws, so a group's range there is also its range in the
  // buffer. The inverse transpose keeps normals perpendicular to surfaces under uneven scaling.
  std::vector<Instance>& instances = mInstances;
  instances.clear();
  for (const Draw& d : mDraws)
    instances.push_back({d.model, glm::transpose(glm::inverse(glm::mat3(d.model))), d.color});
  // Must stay bound to GL_ARRAY_BUFFER through the draw loop, as PointInstances relies on it;
  // binding a vertex array does not change this binding.
  glBindBuffer(GL_ARRAY_BUFFER, mInstanceVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);

  // A bound sampler overrides the texture's own filters, so it is taken off after the loop to
  // leave the UI's pictures their settings.
  glBindSampler(0, mSceneSampler);
  const Shader* current = textured;                          // the last one given its uniforms is bound
  glm::vec3 emissive[2] = {glm::vec3(0.f), glm::vec3(0.f)};  // as the plain and the textured shader have it
  for (std::size_t first = 0; first < mDraws.size();) {
    std::size_t end = first + 1;
    while (end < mDraws.size() && mDraws[end].group == mDraws[first].group) ++end;
    const Draw& d = mDraws[first];
    const Shader* sh = d.texture == mWhite ? plain : textured;
    if (sh != current) (current = sh)->Use();
    // The comparison picks slot 0 for the plain shader and 1 for the textured, and the uniform is
    // sent only when that program's value changes.
    if (glm::vec3& e = emissive[sh == textured]; e != d.mesh->emissive) {
      e = d.mesh->emissive;
      glUniform3fv(sh->Uniform("uEmissive"), 1, glm::value_ptr(e));
    }
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glBindVertexArray(d.mesh->vao);
    PointInstances(first);
    if (d.mesh->ebo)
      glDrawElementsInstanced(GL_TRIANGLES, d.mesh->count, d.mesh->indexType, nullptr, GLsizei(end - first));
    else
      glDrawArraysInstanced(GL_TRIANGLES, 0, d.mesh->count, GLsizei(end - first));
    ++mSceneDraws;
    // A mesh of 36 vertices drawn 10 times adds 12 * 10 = 120 triangles; the factors are widened
    // first so the product cannot overflow an int.
    mTriangles += (long long)(d.mesh->count / 3) * (long long)(end - first);
    first = end;
  }
  glBindVertexArray(0);
  glBindSampler(0, 0);
}

// Draws the UI over the scene in the order of its commands, without regrouping, because later ones
// must blend over earlier ones. DrawScene has to come first: it prepares the target used by the
// overdraw view.
void GlRenderer::DrawUi(const UiDrawList& list, const glm::ivec2& size) {
  if (list.commands.empty()) return;
  mTimer.Begin(GpuTimer::kUi);
  glBindFramebuffer(GL_FRAMEBUFFER, mOverdraw ? mTargetFbo : 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so the result stays opaque: alpha 0.5 over 1 gives 0.5 + 0.5 = 1,
  // where the colour factors would give 0.25 + 0.5 = 0.75.
  if (mOverdraw)
    glBlendFunc(GL_ONE, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  const Shader* plain = mOverdraw ? &mCountUiShader : &mUiShader;
  const Shader* textured = mOverdraw ? &mCountUiShader : &mTexturedUiShader;
  for (const Shader* sh : {plain, textured}) {
    sh->Use();
    glUniform2f(sh->Uniform("uScreen"), float(size.x), float(size.y));
    glUniform1i(sh->Uniform("uTex"), 0);
  }
  const Shader* current = textured;
  int uAlpha = textured->Uniform("uAlphaOnly");
  glBindVertexArray(mUiVao);
  glBindBuffer(GL_ARRAY_BUFFER, mUiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mUiEbo);
  // An unchanged UI stays in the buffers from the last upload.
  if (list.revision == 0 || list.revision != mUiRevision) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(),
                 GL_STATIC_DRAW);
    // After a list of revision 0 this holds 0 too, so no later list can be taken for the one in
    // the buffers.
    mUiRevision = list.revision;
  }
  glActiveTexture(GL_TEXTURE0);
  // Mirrors the GL_BLEND state enabled above, so the loop changes it only when a command differs
  // from the one before.
  bool blending = true;
  for (const UiDrawCommand& c : list.commands) {
    if (!c.indexCount) continue;
    // Scissor is bottom-up in GL; clip rects are top-down.
    float x0 = std::max(c.clip.x, 0.f), y0 = std::max(c.clip.y, 0.f);
    float x1 = std::min(c.clip.x + c.clip.w, float(size.x)), y1 = std::min(c.clip.y + c.clip.h, float(size.y));
    // An empty intersection with the screen is skipped; glScissor would raise an error on a
    // negative size.
    if (x1 <= x0 || y1 <= y0) continue;
    // On a screen 1080 high, a clip from y = 100 to 300 becomes a scissor starting at 780 with
    // height 200.
    glScissor(GLint(x0), GLint(float(size.y) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
    // An upload in here leaves its own texture bound, which is why the bind for this draw comes
    // afterwards.
    unsigned tex = TextureFor(c.texture);
    const Shader* sh = tex == mWhite ? plain : textured;
    if (sh != current) (current = sh)->Use();
    // The uniform keeps its last value, so it is set for each textured command. If the program
    // lacks it the location is -1, which GL ignores.
    if (sh == textured) glUniform1i(uAlpha, c.alphaOnly ? 1 : 0);
    // Sampler 0 hands filtering back to the texture's own settings, with mip levels, for pictures
    // that are shrunk and for alpha-only ones.
    glBindSampler(0, tex != mWhite && !c.alphaOnly && Magnified(list, c) ? mUiMagSampler : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Blending reads every pixel back: an opaque quad only writes. The overdraw view counts them all.
    if (bool blend = !c.opaque || mOverdraw; blend != blending) {
      blending = blend;
      if (blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    // The last argument is a byte offset into the element buffer, not a pointer. Indices count
    // from the start of the list's shared vertices.
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   (void*)(std::uintptr_t(c.firstIndex) * sizeof(std::uint32_t)));
    ++mUiDraws;
  }
  glBindSampler(0, 0);
  // glClear obeys the scissor, so leaving it on would confine the next frame's clear to the last
  // clip rectangle.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  mTimer.End();
}

// Call after DrawUi: only now does the overdraw target hold both scene and UI. The screen is left
// bound.
void GlRenderer::EndFrame(const glm::ivec2& size) {
  if (mOverdraw) Present(size, &mRampShader);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  mTimer.EndFrame();
}

// Reads the framebuffer that is bound, which is the screen after EndFrame, and returns RGBA rows
// from the top down.
std::vector<unsigned char> GlRenderer::ReadPixels(const glm::ivec2& size) const {
  std::vector<unsigned char> px(std::size_t(size.x) * std::size_t(size.y) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows come bottom-up.
  std::size_t row = std::size_t(size.x) * 4;
  // Swaps rows from both ends: with height 5, row 0 trades with 4 and 1 with 3, while the middle
  // row stays.
  for (int y = 0; y < size.y / 2; ++y)
    std::swap_ranges(px.begin() + std::ptrdiff_t(std::size_t(y) * row),
                     px.begin() + std::ptrdiff_t(std::size_t(y + 1) * row),
                     px.begin() + std::ptrdiff_t(std::size_t(size.y - 1 - y) * row));
  return px;
}

}  // namespace eng
