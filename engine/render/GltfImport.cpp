/*
 * Turns a binary glTF file into a Model of triangle parts, one for each material used, with
 * vertices already in model space. The bytes are read whole, their buffer views are checked, and
 * only then does tinygltf parse them and decode the pictures. A Reader next walks the default
 * scene's nodes, multiplying transforms down the tree and appending every primitive to the part of
 * its material. Extensions and materials have to be read before the nodes, because primitives rely
 * on the quantisation flag, the UV matrices and the default material's index. Failures travel up
 * as false with a message, which gains the mesh name and the file path on its way out.
 */
#include "engine/render/GltfImport.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/WholeFile.h"
#include "engine/render/Model.h"

namespace eng {

namespace {

// Roots are at depth 0, so 64 levels (0 to 63) are read and a node on the 65th is refused.
constexpr int kMaxNodeDepth = 64;

// Linear colour to the sRGB curve, for factors and vertex colours alike. Linear 0.5 gives about
// 0.735, which is stored as 188 of 255. The negated test also sends NaN to 1, and negatives become
// 0 before pow could see them.
float ToSrgb(float linear) {
  if (!(linear < 1.f)) return 1.f;  // exactly: white must stay 255
  linear = std::max(linear, 0.f);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.f / 2.4f) - 0.055f;
}

// The loader's messages can span several lines; newlines become spaces and trailing spaces go, so
// that an error stays a single line.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Works for one Run only: the parts are moved out at its end and the material lists grow as it
// goes. It keeps references, so both the parsed file and the Model must outlive it.
class Reader {
 public:
  Reader(const tinygltf::Model& gltf, Model& model) : mGltf(gltf), mModel(model) {}

  // Fills the Model step by step. After a failure it may already hold materials and pictures, but
  // parts are added only once every node has been read.
  bool Run(std::string& error) {
    if (!Extensions(error) || !Materials(error)) return false;
    // A negative defaultScene means the file names none; the first scene is taken then.
    int sceneIndex = mGltf.defaultScene >= 0 ? mGltf.defaultScene : 0;
    if (sceneIndex >= int(mGltf.scenes.size())) return Fail(error, "no scene to show");
    for (int node : mGltf.scenes[std::size_t(sceneIndex)].nodes)
      if (!Node(node, glm::mat4(1.f), 0, error)) return false;
    // The map is ordered by material index, so parts come out in that order, with the default
    // material's part last since its index is the highest. Parts that got no triangles are
    // dropped.
    for (auto& [material, part] : mParts)
      if (!part.indices.empty()) mModel.parts.push_back(std::move(part));
    if (mModel.parts.empty()) return Fail(error, "no triangles in its default scene");
    // The box starts inside out, so the first vertex sets both corners. The check above guarantees
    // at least one part with triangles, so the infinities do not survive.
    mModel.boundsMin = glm::vec3(INFINITY);
    mModel.boundsMax = glm::vec3(-INFINITY);
    for (auto& part : mModel.parts)
      for (auto& v : part.vertices) {
        mModel.boundsMin = glm::min(mModel.boundsMin, v.position);
        mModel.boundsMax = glm::max(mModel.boundsMax, v.position);
      }
    return true;
  }

 private:
  // Returning false lets a caller report and leave in one statement, or use it as the right side
  // of an ||, as Primitive does.
  static bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
  }

  // A file that needs an extension the game does not read would show wrong.
  bool Extensions(std::string& error) {
    // Only required extensions stop the import. One that is merely listed as used is optional by
    // glTF's rules, so the file must still be readable without it.
    for (const auto& name : mGltf.extensionsRequired)
      if (name != "KHR_mesh_quantization" && name != "KHR_texture_transform")
        return Fail(error, "needs the glTF extension " + name + ", which the game does not read");
    auto named = [&](const std::vector<std::string>& list) {
      return std::find(list.begin(), list.end(), "KHR_mesh_quantization") != list.end();
    };
    // Either list turns on the wider set of number types that Allowed accepts.
    mQuantised = named(mGltf.extensionsRequired) || named(mGltf.extensionsUsed);
    return true;
  }

  // KHR_texture_transform on the base colour picture: offset, rotation and
  // scale, as one matrix for the UVs. Quantised UVs are turned back by it.
  static bool UvTransform(const tinygltf::Material& m, glm::mat3& out, std::string& error) {
    // Identity first, so a material without the extension leaves its UVs unchanged.
    out = glm::mat3(1.f);
    const auto& ext = m.pbrMetallicRoughness.baseColorTexture.extensions;
    auto it = ext.find("KHR_texture_transform");
    if (it == ext.end()) return true;
    const tinygltf::Value& t = it->second;
    auto bad = [&](const char* what) { return Fail(error, "material '" + m.name + "' has a bad texture " + what); };
    if (!t.IsObject()) return bad("transform");
    // An absent key is fine and keeps the default already in v; false means the key is there but
    // is not two finite numbers.
    auto pair = [&](const char* key, glm::vec2& v) {
      if (!t.Has(key)) return true;
      const tinygltf::Value& a = t.Get(key);
      if (!a.IsArray() || a.ArrayLen() != 2 || !a.Get(0).IsNumber() || !a.Get(1).IsNumber()) return false;
      v = {float(a.Get(0).GetNumberAsDouble()), float(a.Get(1).GetNumberAsDouble())};
      return std::isfinite(v.x) && std::isfinite(v.y);
    };
    glm::vec2 offset(0.f), scale(1.f);
    float rotation = 0.f;
    if (!pair("offset", offset)) return bad("offset");
    if (!pair("scale", scale)) return bad("scale");
    if (t.Has("rotation")) {
      if (!t.Get("rotation").IsNumber()) return bad("rotation");
      rotation = float(t.Get("rotation").GetNumberAsDouble());
      if (!std::isfinite(rotation)) return bad("rotation");
    }
    // The extension may name another UV set, but Primitive reads TEXCOORD_0 alone, so any other
    // value is refused rather than shown with the wrong UVs.
    if (t.Has("texCoord") && !(t.Get("texCoord").IsInt() && t.Get("texCoord").GetNumberAsInt() == 0))
      return Fail(error, "material '" + m.name + "' takes its UVs from a set other than TEXCOORD_0");
    // translation * rotation * scale, columns as glm keeps them
    float c = std::cos(rotation), s = std::sin(rotation);
    // Scale acts first and the offset last, so the offset itself is not scaled. Without rotation,
    // scale (2, 2) and offset (0.5, 0) take the UV (0.25, 0.5) to (1, 1).
    out = glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.f), glm::vec3(-s * scale.y, c * scale.y, 0.f),
                    glm::vec3(offset, 1.f));
    return true;
  }

  // Keeps mModel.materials and mUvTransforms in step, one entry each per glTF material, so a
  // primitive's material index works for both.
  bool Materials(std::string& error) {
    for (const auto& m : mGltf.materials) {
      ModelMaterial out;
      if (!UvTransform(m, mUvTransforms.emplace_back(), error)) return false;
      const auto& f = m.pbrMetallicRoughness.baseColorFactor;
      // Without exactly four factors the ModelMaterial default stays. Alpha is clamped but not put
      // through the sRGB curve, as it is coverage and not a colour.
      if (f.size() == 4)
        out.baseColor = {ToSrgb(float(f[0])), ToSrgb(float(f[1])), ToSrgb(float(f[2])),
                         std::clamp(float(f[3]), 0.f, 1.f)};
      if (m.emissiveFactor.size() == 3)
        out.emissive = {ToSrgb(float(m.emissiveFactor[0])), ToSrgb(float(m.emissiveFactor[1])),
                        ToSrgb(float(m.emissiveFactor[2]))};
      // A material names a texture, and the texture names its image through source; both indices
      // are checked before use. A negative texture index means the material has no picture.
      int tex = m.pbrMetallicRoughness.baseColorTexture.index;
      if (tex >= 0) {
        if (tex >= int(mGltf.textures.size())) return Fail(error, "material '" + m.name + "' names a missing texture");
        int image = mGltf.textures[std::size_t(tex)].source;
        if (image < 0 || image >= int(mGltf.images.size()))
          return Fail(error, "texture " + std::to_string(tex) + " has no picture");
        if (!Picture(image, out.texture, error)) return false;
      }
      mModel.materials.push_back(out);
    }
    // The index just past the file's own materials: with three in the file (0 to 2) the default is
    // 3. Its identity UV matrix is added along with it to keep the two lists equally long.
    mDefaultMaterial = int(mModel.materials.size());
    mModel.materials.push_back({});  // for primitives that name none
    mUvTransforms.emplace_back(1.f);
    return true;
  }

  // Gives the index in Model::pictures for a glTF image. The image is copied the first time and
  // found in mPictures afterwards, so materials sharing an image share one picture.
  bool Picture(int image, int& out, std::string& error) {
    if (auto it = mPictures.find(image); it != mPictures.end()) return out = it->second, true;
    const auto& img = mGltf.images[std::size_t(image)];
    // The loader decodes to 8-bit RGBA; anything else is a picture it could not read.
    if (img.width <= 0 || img.height <= 0 || img.component != 4 || img.bits != 8 ||
        img.image.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
      return Fail(error, "picture " + std::to_string(image) + " is not an 8-bit RGBA picture");
    // The eng:: is needed because this member function hides the type of the same name.
    auto p = std::make_unique<eng::Picture>();
    p->name = "picture " + std::to_string(image);
    p->width = img.width;
    p->height = img.height;
    p->rgba = img.image;
    // Taken before the push, so the size is the index the new picture is about to get.
    out = mPictures[image] = int(mModel.pictures.size());
    mModel.pictures.push_back(std::move(p));
    return true;
  }

  // A node has either a full matrix or separate translation, rotation and scale; a matrix wins if
  // present. Each missing piece counts as identity.
  static glm::mat4 LocalMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
      glm::mat4 m;
      // glTF and glm both store matrices column by column, so the 16 numbers are copied in order.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
      return m;
    }
    // Built as translation * rotation * scale, so a point is scaled first and moved last, as glTF
    // defines it. The quaternion is stored x, y, z, w in the file, while glm's constructor takes w
    // first.
    glm::mat4 m(1.f);
    if (n.translation.size() == 3)
      m = glm::translate(m, glm::vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
    if (n.rotation.size() == 4)
      m *= glm::mat4_cast(
          glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
    return m;
  }

  // Depth first: a node's own mesh, then its children with this node's world matrix as parent. A
  // mesh used by two nodes is written out twice, once under each transform.
  bool Node(int index, const glm::mat4& parent, int depth, std::string& error) {
    if (index < 0 || index >= int(mGltf.nodes.size()))
      return Fail(error, "node " + std::to_string(index) + " does not exist");
    // A node that is its own ancestor would never end.
    if (depth >= kMaxNodeDepth) return Fail(error, "nodes nested deeper than " + std::to_string(kMaxNodeDepth));
    const auto& n = mGltf.nodes[std::size_t(index)];
    glm::mat4 world = parent * LocalMatrix(n);
    if (n.mesh >= 0) {
      if (n.mesh >= int(mGltf.meshes.size()))
        return Fail(error, "node " + std::to_string(index) + " names a missing mesh");
      for (const auto& prim : mGltf.meshes[std::size_t(n.mesh)].primitives)
        if (!Primitive(prim, world, error)) {
          error = "mesh '" + mGltf.meshes[std::size_t(n.mesh)].name + "': " + error;
          return false;
        }
    }
    for (int child : n.children)
      if (!Node(child, world, depth + 1, error)) return false;
    return true;
  }

  // Which numbers an attribute may be stored as: core glTF, and what
  // KHR_mesh_quantization adds to it when the file names that extension.
  bool Allowed(const std::string& attribute, int type, bool normalized) const {
    // Floats are good for every attribute but cannot be normalized. The next test covers core
    // glTF's integers, normalized unsigned ones for colours and UVs; what follows applies only
    // with the extension. 32-bit integers match nothing and are refused.
    if (type == TINYGLTF_COMPONENT_TYPE_FLOAT) return !normalized;
    bool u8 = type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, u16 = type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    bool i8 = type == TINYGLTF_COMPONENT_TYPE_BYTE, i16 = type == TINYGLTF_COMPONENT_TYPE_SHORT;
    if (attribute == "COLOR_0" || attribute == "TEXCOORD_0")
      if (normalized && (u8 || u16)) return true;
    if (!mQuantised) return false;
    if (attribute == "POSITION") return u8 || u16 || i8 || i16;
    if (attribute == "NORMAL") return normalized && (i8 || i16);
    if (attribute == "TEXCOORD_0") return i8 || i16 || (!normalized && (u8 || u16));
    return false;
  }

  static std::string TypeName(int type, bool normalized) {
    std::string name = type == TINYGLTF_COMPONENT_TYPE_BYTE             ? "int8"
                       : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? "uint8"
                       : type == TINYGLTF_COMPONENT_TYPE_SHORT          ? "int16"
                       : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? "uint16"
                       : type == TINYGLTF_COMPONENT_TYPE_FLOAT          ? "float"
                                                                        : "type " + std::to_string(type);
    return (normalized ? "normalized " : "") + name;
  }

  // One stored number as a float: normalized integers to 0..1 or -1..1, others as they are.
  static float Number(const unsigned char* p, int type, bool normalized) {
    // The default case reads four bytes as a float, so Allowed has to have passed the type before
    // this is called. The memcpy calls are there because the bytes need not be aligned for the
    // type.
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        auto c = std::int8_t(*p);
        // Signed bytes reach -128, and -128 / 127 is about -1.008, hence the clamp to -1. The
        // 16-bit case below does the same for -32768.
        return normalized ? std::max(float(c) / 127.f, -1.f) : float(c);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? float(*p) / 255.f : float(*p);
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t c;
        std::memcpy(&c, p, 2);
        return normalized ? std::max(float(c) / 32767.f, -1.f) : float(c);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t c;
        std::memcpy(&c, p, 2);
        return normalized ? float(c) / 65535.f : float(c);
      }
      default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }

  // The attribute's elements as floats, `width` a vertex.
  bool Floats(const std::string& attribute, int index, std::initializer_list<int> widths, std::vector<float>& out,
              int& width, std::string& error) const {
    // Checks run from index to element type to number type to byte range, and nothing is read
    // before all have passed. `widths` lists the component counts the caller can use, and the one
    // found is returned in `width`: 3 or 4 for colours, for example.
    if (index < 0 || index >= int(mGltf.accessors.size()))
      return Fail(error, "accessor " + std::to_string(index) + " does not exist");
    const auto& a = mGltf.accessors[std::size_t(index)];
    width = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
    if (std::find(widths.begin(), widths.end(), width) == widths.end())
      return Fail(error, "accessor " + std::to_string(index) + " has the wrong element type");
    if (!Allowed(attribute, a.componentType, a.normalized))
      return Fail(error, "accessor " + std::to_string(index) + " holds " + attribute + " as " +
                             TypeName(a.componentType, a.normalized) + ", which glTF does not allow" +
                             (mQuantised ? "" : " without KHR_mesh_quantization"));
    auto size = std::size_t(tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType)));
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    if (!View(a, std::size_t(width) * size, data, stride, error)) return false;
    out.resize(a.count * std::size_t(width));
    // Unpacks into a tight array whatever the stride in the file: component c of vertex i lands at
    // i * width + c. NaN and infinity are stored as 0, so that they do not spread into the bounds
    // and normals.
    for (std::size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < width; ++c) {
        float v = Number(data + i * stride + std::size_t(c) * size, a.componentType, a.normalized);
        out[i * std::size_t(width) + std::size_t(c)] = std::isfinite(v) ? v : 0.f;
      }
    return true;
  }

  bool Indices(int index, std::size_t vertexCount, std::vector<std::uint32_t>& out, std::string& error) const {
    if (index < 0 || index >= int(mGltf.accessors.size()))
      return Fail(error, "accessor " + std::to_string(index) + " does not exist");
    const auto& a = mGltf.accessors[std::size_t(index)];
    // The size of one index in bytes, with 0 marking a type that cannot be an index; signed and
    // float types end there.
    int size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
               : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
               : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                           : 0;
    if (!size || a.type != TINYGLTF_TYPE_SCALAR) return Fail(error, "indices are not u8, u16 or u32 numbers");
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    if (!View(a, std::size_t(size), data, stride, error)) return false;
    out.resize(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
      std::uint32_t v = 0;
      if (size == 1) {
        v = data[i * stride];
      } else if (size == 2) {
        std::uint16_t u;
        std::memcpy(&u, data + i * stride, 2);
        v = u;
      } else {
        std::memcpy(&v, data + i * stride, 4);
      }
      // Each index is checked here because FaceNormals later uses them to address the vertices
      // directly. With 24 vertices, 23 is the highest that passes.
      if (v >= vertexCount) return Fail(error, "index " + std::to_string(v) + " is past the last vertex");
      out[i] = v;
    }
    return true;
  }

  // Where the accessor's elements lie, checked to be inside their buffer.
  bool View(const tinygltf::Accessor& a, std::size_t element, const unsigned char*& data, std::size_t& stride,
            std::string& error) const {
    if (a.sparse.isSparse) return Fail(error, "sparse accessors are not read");
    if (a.bufferView < 0 || a.bufferView >= int(mGltf.bufferViews.size()))
      return Fail(error, "an accessor has no buffer view");
    const auto& view = mGltf.bufferViews[std::size_t(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= int(mGltf.buffers.size())) return Fail(error, "a buffer view has no buffer");
    const auto& buffer = mGltf.buffers[std::size_t(view.buffer)].data;
    // A byteStride of 0 means the elements are tightly packed.
    stride = view.byteStride ? view.byteStride : element;
    // The last element needs only its own bytes, not a whole stride. Ten elements of 12 bytes at
    // stride 24 need 9 * 24 + 12 = 228 bytes, not 240. An empty accessor needs none.
    std::size_t need = a.count == 0 ? 0 : (a.count - 1) * stride + element;
    // The order matters: the sizes are unsigned, so each subtraction stands behind the test that
    // keeps it from wrapping below zero. A stride smaller than the element would make neighbours
    // overlap and is refused too.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset ||
        a.byteOffset > view.byteLength || need > view.byteLength - a.byteOffset || stride < element)
      return Fail(error, "an accessor reaches past its buffer");
    data = buffer.data() + view.byteOffset + a.byteOffset;
    return true;
  }

  // Reads the attributes and indices into temporary arrays first, and touches the shared part only
  // after those have been checked.
  bool Primitive(const tinygltf::Primitive& prim, const glm::mat4& world, std::string& error) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) return Fail(error, "only triangles are drawn");
    // -1 stands for an absent attribute. POSITION must be there; the others are optional and leave
    // their arrays empty, which the vertex loop tests for.
    auto attr = [&](const char* name) {
      auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    std::vector<float> pos, nrm, col, uv;
    int w = 0, colorWidth = 0;
    if (attr("POSITION") < 0) return Fail(error, "a primitive has no POSITION");
    if (!Floats("POSITION", attr("POSITION"), {3}, pos, w, error)) return false;
    std::size_t count = pos.size() / 3;
    // Every attribute needs one element per position, since the vertex loop indexes them all with
    // the same i.
    auto same = [&](const std::vector<float>& v, int width, const char* name) {
      return v.size() == count * std::size_t(width) || Fail(error, std::string(name) + " and POSITION differ in count");
    };
    if (attr("NORMAL") >= 0 && !(Floats("NORMAL", attr("NORMAL"), {3}, nrm, w, error) && same(nrm, 3, "NORMAL")))
      return false;
    if (attr("COLOR_0") >= 0 &&
        !(Floats("COLOR_0", attr("COLOR_0"), {3, 4}, col, colorWidth, error) && same(col, colorWidth, "COLOR_0")))
      return false;
    if (attr("TEXCOORD_0") >= 0 &&
        !(Floats("TEXCOORD_0", attr("TEXCOORD_0"), {2}, uv, w, error) && same(uv, 2, "TEXCOORD_0")))
      return false;
    std::vector<std::uint32_t> indices;
    if (prim.indices >= 0) {
      if (!Indices(prim.indices, count, indices, error)) return false;
    } else {
      // Without indices the vertices are taken in order, three to a triangle, so the rest of the
      // code has one case to handle.
      indices.resize(count);
      for (std::size_t i = 0; i < count; ++i) indices[i] = std::uint32_t(i);
    }
    if (indices.size() % 3) return Fail(error, "a triangle list whose length is not a multiple of 3");
    int material = prim.material;
    if (material >= int(mGltf.materials.size())) return Fail(error, "a primitive names a missing material");
    if (material < 0) material = mDefaultMaterial;

    // Into our axes: x mirrored. A mirror turns the winding round (the
    // outward normal is cross(b - a, c - a) here as in glTF), so the
    // triangles are turned back whenever the whole transform mirrors.
    const glm::mat4 mirror = glm::scale(glm::mat4(1.f), glm::vec3(-1.f, 1.f, 1.f));
    glm::mat4 toModel = mirror * world;
    // The inverse transpose keeps normals at right angles to their surface under uneven scale:
    // where x is stretched by 2, a normal's x is halved. The length changes, so it is normalized
    // below.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toModel)));
    // The mirror alone has determinant -1, so an ordinary node is flipped. A node that itself
    // mirrors, say scale (-1, 1, 1), brings it back to +1 and keeps its winding.
    bool flip = glm::determinant(glm::mat3(toModel)) < 0.f;

    const glm::mat3& uvTransform = mUvTransforms[std::size_t(material)];
    // Primitives of one material share a part, across meshes and nodes. Their indices count from 0
    // in the file, so `base` shifts them past the vertices already there: with base 24, index 2
    // becomes 26.
    ModelPart& part = mParts[material];
    part.material = material;
    auto base = std::uint32_t(part.vertices.size());
    // Part indices are 32-bit, so the vertices of one part have to stay countable in them. The sum
    // is made in size_t to see the excess.
    if (std::size_t(base) + count > UINT32_MAX) return Fail(error, "too many vertices");
    for (std::size_t i = 0; i < count; ++i) {
      ModelVertex v{};
      v.position = glm::vec3(toModel * glm::vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1.f));
      if (!nrm.empty()) {  // else FaceNormals sums them up from zero
        glm::vec3 n = normalMatrix * glm::vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]);
        // A normal too short to have a direction becomes straight up, and so does a NaN one,
        // because the comparison is false for it.
        v.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.f, 1.f, 0.f);
      }
      // The third component of 1 is what lets the matrix add its offset.
      if (!uv.empty()) v.uv = glm::vec2(uvTransform * glm::vec3(uv[i * 2], uv[i * 2 + 1], 1.f));
      // Without COLOR_0 the vertex is opaque white, and a three-component colour gets alpha 1.
      // Only the first three channels go through the sRGB curve; the clamp then keeps the product
      // within a byte.
      for (int c = 0; c < 4; ++c) {
        float value = 1.f;
        if (!col.empty() && c < colorWidth) value = col[i * std::size_t(colorWidth) + std::size_t(c)];
        if (c < 3) value = ToSrgb(value);
        v.color[c] = std::uint8_t(std::lround(std::clamp(value, 0.f, 1.f) * 255.f));
      }
      part.vertices.push_back(v);
    }
    // Where this primitive's triangles begin in the shared part, so FaceNormals can leave earlier
    // ones alone.
    std::size_t first = part.indices.size();
    // A flipped triangle swaps its last two corners: (0, 1, 2) is stored as (0, 2, 1). The first
    // corner stays.
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      part.indices.push_back(base + indices[i]);
      part.indices.push_back(base + indices[flip ? i + 2 : i + 1]);
      part.indices.push_back(base + indices[flip ? i + 1 : i + 2]);
    }
    // Has to come after the loop above, because the direction of a face follows from the final
    // winding and the transformed positions.
    if (nrm.empty()) FaceNormals(part, base, first);
    return true;
  }

  // Without normals in the file: each vertex gets the mean of its triangles' faces.
  static void FaceNormals(ModelPart& part, std::uint32_t base, std::size_t first) {
    // The cross product is as long as twice the triangle's area and is added unscaled, so large
    // faces count for more: legs of 2 and 2 add a vector of length 4, legs of 1 and 1 one of
    // length 1.
    for (std::size_t i = first; i + 2 < part.indices.size(); i += 3) {
      ModelVertex& a = part.vertices[part.indices[i]];
      ModelVertex& b = part.vertices[part.indices[i + 1]];
      ModelVertex& c = part.vertices[part.indices[i + 2]];
      glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += face;
      b.normal += face;
      c.normal += face;
    }
    // From `base` on, so normals of earlier primitives in the part are not touched. Vertices that
    // no triangle uses, or whose faces cancel out, get straight up.
    for (std::size_t i = base; i < part.vertices.size(); ++i) {
      glm::vec3& n = part.vertices[i].normal;
      n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.f, 1.f, 0.f);
    }
  }

  const tinygltf::Model& mGltf;
  Model& mModel;
  std::map<int, ModelPart> mParts;       // by material, in the file's order
  std::map<int, int> mPictures;          // glTF image -> Model::pictures
  std::vector<glm::mat3> mUvTransforms;  // by material, the default one last
  int mDefaultMaterial = 0;
  bool mQuantised = false;  // KHR_mesh_quantization: integer positions, normals and UVs
};

// The loader decodes a picture from its buffer view without checking that the
// view lies inside its buffer, so a file that says otherwise would have it
// read past the buffer. Every view is checked here first.
double NumberOr(const nlohmann::json& o, const char* key, double fallback) {
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<double>() : fallback;
}

// A binary glTF starts with a 12-byte header, then the first chunk's length at 12, its type at 16
// and its JSON from 20. Returning true means only that no bad view was found: files this cannot
// make sense of are left for the loader to report.
bool ViewsInsideBuffers(const std::string& bytes, const std::string& path, std::string& error) {
  if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0 || bytes.compare(16, 4, "JSON") != 0)
    return true;  // not a binary glTF with its JSON first: the loader says why
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  // The last argument turns exceptions off: bad JSON gives a discarded value, which is not an
  // object, so the next line hands the file on to the loader.
  nlohmann::json doc = nlohmann::json::parse(bytes.substr(20, length), nullptr, false);
  if (!doc.is_object() || !doc.contains("bufferViews")) return true;
  const nlohmann::json& buffers = doc.value("buffers", nlohmann::json::array());
  const nlohmann::json& views = doc["bufferViews"];
  if (!buffers.is_array() || !views.is_array()) return true;
  for (std::size_t i = 0; i < views.size(); ++i) {
    const nlohmann::json& v = views[i];
    if (!v.is_object()) continue;
    // A missing offset is 0 as in glTF, while a missing buffer or length becomes -1 and fails the
    // test below. Doubles keep the sum from wrapping as unsigned integers could.
    double buffer = NumberOr(v, "buffer", -1), offset = NumberOr(v, "byteOffset", 0);
    double size = NumberOr(v, "byteLength", -1);
    // The index is tested before it is used, and the && chain stops at the first failure. Offset
    // 100 with size 50 ends at 150 and does not fit a buffer declared as 120 bytes.
    bool fits = buffer >= 0 && buffer < double(buffers.size()) && buffers[std::size_t(buffer)].is_object() &&
                offset >= 0 && size >= 0 && offset + size <= NumberOr(buffers[std::size_t(buffer)], "byteLength", -1);
    if (!fits) {
      error = path + ": buffer view " + std::to_string(i) + " reaches past its buffer";
      return false;
    }
  }
  return true;
}

}  // namespace

// Returns false with an error that starts with the path. The Model should be used only after true,
// since Run may have filled part of it before failing.
bool GltfImport::Read(const std::string& path, Model& model, std::string& error) {
  std::string bytes;
  if (!WholeFile::Read(path, bytes)) {
    error = path + ": not a readable glTF binary: the file cannot be read";
    return false;
  }
  // Must stay ahead of the loader call, which decodes pictures as it parses. The message already
  // has the path in it.
  if (!ViewsInsideBuffers(bytes, path, error)) return false;
  tinygltf::TinyGLTF loader;
  tinygltf::Model gltf;
  std::string err, warn;
  bool ok = false;
  try {
    // The folder of the file is passed as the base for anything it refers to by relative path.
    ok = loader.LoadBinaryFromMemory(&gltf, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     unsigned(bytes.size()), std::filesystem::path(path).parent_path().string());
  } catch (const std::exception& e) {  // the JSON parser's own complaints
    err = e.what();
  }
  if (!ok) {
    error = path + ": not a readable glTF binary: " + OneLine(err.empty() ? "unknown error" : err);
    return false;
  }
  Reader reader(gltf, model);
  if (!reader.Run(error)) {
    // Reader's messages know nothing of the path, so it is put in front here; names from the file
    // may hold newlines, which OneLine removes.
    error = path + ": " + OneLine(error);
    return false;
  }
  return true;
}

}  // namespace eng
