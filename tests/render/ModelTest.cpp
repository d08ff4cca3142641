// Model files: what the loader makes of a small glTF file, how a broken or
// missing one stops its scene, and how static models fold.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/Model.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/StaticFold.h"
#include "engine/render/ZoneGraph.h"
#include "engine/scene/SceneFile.h"

using namespace eng;

namespace {

struct ModelFiles : ::testing::Test {
  Runtime rt{RuntimeOptions::ForTests()};
  AssetLibrary assets;
  void SetUp() override {
    assets.SetRoot(BURROW_FIXTURES);
    assets.AddLoader(typeid(Model), {".glb"}, &Model::LoadFile, true);
  }
  std::string Load(const std::string& objects) {
    std::string err;
    bool ok = SceneFile::LoadInto(rt.world(), R"({"objects":[)" + objects + "]}", "room.json", &assets, err);
    return ok ? "" : err;
  }
  static std::string Sofa(const std::string& name, const std::string& file) {
    return R"({"name":")" + name + R"(","components":[{"type":"ModelRenderer","fields":{"model":")" + file + R"("}}]})";
  }
};

glm::vec3 FaceNormal(const ModelPart& p, std::size_t tri) {
  const auto& v = p.vertices;
  glm::vec3 a = v[p.indices[tri * 3]].position, b = v[p.indices[tri * 3 + 1]].position,
            c = v[p.indices[tri * 3 + 2]].position;
  return glm::normalize(glm::cross(b - a, c - a));
}

TEST_F(ModelFiles, PartsPerMaterialInOurAxesWithNodeTransformsColoursAndPicture) {
  std::string err;
  auto* m = assets.Get<Model>("models/two-looks.glb", err);
  ASSERT_TRUE(m) << err;
  ASSERT_EQ(m->parts.size(), 2u);
  // x mirrored, lifted by the parent node.
  EXPECT_EQ(m->boundsMin, glm::vec3(-1, 1, 0));
  EXPECT_EQ(m->boundsMax, glm::vec3(1, 2, 0));
  const ModelPart& red = m->parts[0];
  const ModelPart& textured = m->parts[1];
  EXPECT_EQ(m->materials[std::size_t(red.material)].baseColor, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(m->TextureOf(red), nullptr);
  for (auto& v : red.vertices) {
    EXPECT_LE(v.position.x, 0.f);
    EXPECT_EQ(v.color[0] + v.color[1] + v.color[2] + v.color[3], 4 * 255);  // no COLOR_0: white
  }
  // Linear 1/3 grey shows as sRGB 156.
  EXPECT_NEAR(textured.vertices[0].color[0], 156, 1);
  EXPECT_EQ(textured.vertices[0].color[3], 255);
  const Picture* pic = m->TextureOf(textured);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 2);
  EXPECT_EQ(pic->rgba[1], 255);
  // The mirror must not turn the faces inside out: winding still agrees with the normals.
  for (const ModelPart* p : {&red, &textured})
    for (std::size_t t = 0; t < p->indices.size() / 3; ++t) {
      EXPECT_NEAR(FaceNormal(*p, t).z, -1.f, 1e-5f);
      EXPECT_EQ(p->vertices[p->indices[t * 3]].normal, glm::vec3(0, 0, -1));
    }
}

TEST_F(ModelFiles, QuantisedVerticesComeBackInMetresWithTiledUvs) {
  std::string err;
  auto* m = assets.Get<Model>("models/quantised.glb", err);
  ASSERT_TRUE(m) << err;
  ASSERT_EQ(m->parts.size(), 1u);
  const ModelPart& p = m->parts[0];
  ASSERT_EQ(p.vertices.size(), 3u);
  // int16 steps of 1/1024 m around the node's translation, then x mirrored
  const glm::vec3 positions[] = {{0, 1, 0}, {-1, 1, 0}, {-1, 2, 0}};
  // uint16 steps of 1/256 from the texture transform's offset: past 1, so the picture tiles
  const glm::vec2 uvs[] = {{-1, 2}, {1.5f, 2}, {1.5f, 4.5f}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p.vertices[i].position, positions[i]) << i;
    EXPECT_EQ(p.vertices[i].normal, glm::vec3(0, 0, -1)) << i;  // int8 and the node's scale undone
    EXPECT_EQ(p.vertices[i].uv, uvs[i]) << i;
  }
  EXPECT_NEAR(FaceNormal(p, 0).z, -1.f, 1e-5f);
}

TEST_F(ModelFiles, ABadOrMissingFileStopsTheSceneNamingFileAndObject) {
  struct Case {
    const char* file;
    const char* says;
  } cases[] = {
      {"models/broken.glb", "broken.glb: not a readable glTF binary"},
      {"models/past-the-end.glb", "past-the-end.glb: mesh 'looks': an accessor reaches past its buffer"},
      {"models/view-past-buffer.glb", "view-past-buffer.glb: buffer view 9 reaches past its buffer"},
      {"models/colour-int8.glb",
       "colour-int8.glb: mesh 'small': accessor 3 holds COLOR_0 as int8, which glTF does "
       "not allow"},
      {"models/short-unnamed.glb",
       "accessor 0 holds POSITION as int16, which glTF does not allow without "
       "KHR_mesh_quantization"},
      {"models/needs-draco.glb",
       "needs-draco.glb: needs the glTF extension KHR_draco_mesh_compression, which the "
       "game does not read"},
      {"models/missing.glb", "no asset file 'models/missing.glb'"},
  };
  for (const Case& c : cases) {
    std::string err = Load(R"({"name":"Room","children":[)" + Sofa("Sofa", c.file) + "]}");
    EXPECT_NE(err.find("room.json: object 'Room/Sofa': field 'ModelRenderer.model': "), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    EXPECT_EQ(rt.world().FindObject("Room"), nullptr) << c.file;
  }
}

TEST_F(ModelFiles, ParsingReadsEachModelOnceAndBuildingHandsTheSameToEveryObject) {
  std::string objects = Sofa("A", "models/two-looks.glb") + "," + Sofa("B", "models/two-looks.glb") + "," +
                        Sofa("C", "models/two-looks.glb");
  std::string text = R"({"objects":[)" + objects + "]}";
  std::string err;
  auto prepared = SceneFile::Parse(text, "room.json", err);
  ASSERT_TRUE(prepared) << err;
  SceneFile::ReadEarlyAssets(*prepared, assets);
  EXPECT_EQ(prepared->early.Count(), 1u);
  EXPECT_FALSE(assets.Has(typeid(Model), "models/two-looks.glb"));  // nothing kept off the main thread
  ASSERT_EQ(Load(objects), "");
  Model* a = rt.world().FindObject("A")->GetComponent<ModelRenderer>()->model.Get();
  ASSERT_TRUE(a);
  for (const char* name : {"B", "C"})
    EXPECT_EQ(rt.world().FindObject(name)->GetComponent<ModelRenderer>()->model.Get(), a);
}

TEST_F(ModelFiles, FoldingGathersEveryCopyByLookInWorldSpaceTintedAndKeepsFacesOutward) {
  std::string err;
  auto* m = assets.Get<Model>("models/two-looks.glb", err);
  ASSERT_TRUE(m) << err;
  StaticFold fold;
  fold.Add(*m, glm::translate(glm::mat4(1.f), glm::vec3(10, 0, 0)), glm::vec4(0.5f, 1, 1, 1));
  fold.Add(*m, glm::scale(glm::mat4(1.f), glm::vec3(-1, 1, 1)), glm::vec4(1));  // mirrored
  const auto& looks = fold.Looks();
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[0].texture, nullptr);
  EXPECT_EQ(looks[1].texture, m->TextureOf(m->parts[1]));
  EXPECT_EQ(looks[0].boundsMin, glm::vec3(0, 1, 0));  // the red half's box, placed twice
  EXPECT_EQ(looks[0].boundsMax, glm::vec3(10, 2, 0));
  for (std::size_t look = 0; look < looks.size(); ++look) {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    fold.Write(look, [&](std::span<const ModelVertex> v, std::span<const std::uint32_t> i) {
      vertices.insert(vertices.end(), v.begin(), v.end());
      indices.insert(indices.end(), i.begin(), i.end());
    });
    ASSERT_EQ(vertices.size(), looks[look].vertices);
    ASSERT_EQ(indices.size(), looks[look].indices);
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      ASSERT_LT(indices[i], vertices.size());
      glm::vec3 p0 = vertices[indices[i]].position, p1 = vertices[indices[i + 1]].position,
                p2 = vertices[indices[i + 2]].position;
      EXPECT_LT(glm::cross(p1 - p0, p2 - p0).z, 0.f) << "look " << look << " triangle " << i / 3;
    }
    if (look == 0) {
      // World space, the red material times the tint; the mirrored copy untinted.
      EXPECT_GE(vertices[0].position.x, 9.f);
      EXPECT_EQ(vertices[0].color[0], 128);
      EXPECT_EQ(vertices[0].color[1], 0);
      EXPECT_LE(vertices[4].position.x, 1.f);
      EXPECT_GE(vertices[4].position.x, 0.f);
      EXPECT_EQ(vertices[4].color[0], 255);
    }
  }
}

// A white quad o + u*s + v*t added to a model's one part, facing u x v.
void AddQuad(Model& m, glm::vec3 o, glm::vec3 u, glm::vec3 v) {
  if (m.parts.empty()) {
    m.materials.push_back({});
    m.parts.emplace_back();
  }
  ModelPart& part = m.parts.front();
  auto first = std::uint32_t(part.vertices.size());
  for (glm::vec3 p : {o, o + u, o + u + v, o + v})
    part.vertices.push_back({p, glm::cross(u, v), {}, {255, 255, 255, 255}});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) part.indices.push_back(first + i);
}

TEST(StaticFold, FloorsAndCeilingsGoIntoBatchesOfTheirOwnWithOnlyTheVerticesTheyUse) {
  // One part: a wall quad, then a floor quad laid down by the placement.
  Model m;
  auto quad = [&](glm::vec3 o, glm::vec3 u, glm::vec3 v) { AddQuad(m, o, u, v); };
  quad({0, 0, 0}, {1, 0, 0}, {0, 1, 0});     // standing in the xy plane
  quad({0, 0, 5}, {1, 0, 0}, {0, 0, 1});     // lying in the xz plane
  quad({0, 0, 9}, {1, 0, 0}, {0, 1, 0.3f});  // a steep ramp stands
  StaticFold fold;
  fold.Add(m, glm::translate(glm::mat4(1.f), glm::vec3(0, 2, 0)), glm::vec4(1));
  const auto& looks = fold.Looks();
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_FALSE(looks[0].flat);
  EXPECT_TRUE(looks[1].flat);
  EXPECT_EQ(looks[0].vertices, 8u);
  EXPECT_EQ(looks[1].vertices, 4u);
  EXPECT_EQ(looks[1].boundsMin, glm::vec3(0, 2, 5));
  EXPECT_EQ(looks[1].boundsMax, glm::vec3(1, 2, 6));
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;
  fold.Write(1, [&](std::span<const ModelVertex> v, std::span<const std::uint32_t> i) {
    vertices.assign(v.begin(), v.end());
    indices.assign(i.begin(), i.end());
  });
  ASSERT_EQ(vertices.size(), 4u);
  ASSERT_EQ(indices.size(), 6u);
  for (std::uint32_t i : indices) {
    ASSERT_LT(i, 4u);
    EXPECT_EQ(vertices[i].position.y, 2.f);
  }
}

TEST(StaticFold, EachZoneGetsBatchesOfItsOwnAlsoWhenMirrored) {
  // A wall between A and B: one face towards each room.
  Model m;
  AddQuad(m, {0.1f, 0, 1}, {0, 1, 0}, {0, 0, 1});   // faces +x, into B
  AddQuad(m, {-0.1f, 0, 1}, {0, 0, 1}, {0, 1, 0});  // faces -x, into A
  ZoneGraph g;
  g.AddZone({-4, 0, -4}, {0, 3, 4});  // A, west of the wall
  g.AddZone({0, 0, -4}, {4, 3, 4});   // B, east
  const ZoneGraph::Mask A = 1, B = 2;
  for (float mirror : {1.f, -1.f}) {
    StaticFold fold(&g);
    // Mirrored in z, the faces still look where they did.
    fold.Add(m, glm::scale(glm::mat4(1.f), glm::vec3(1, 1, mirror)), glm::vec4(1));
    ASSERT_EQ(fold.Looks().size(), 2u);
    EXPECT_EQ(fold.Looks()[0].zones, B) << mirror;
    EXPECT_EQ(fold.Looks()[1].zones, A) << mirror;
  }
}

}  // namespace
