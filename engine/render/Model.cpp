#include "engine/render/Model.h"

#include "engine/render/GltfImport.h"

namespace eng {

const Picture* Model::TextureOf(const ModelPart& part) const {
  int t = materials[std::size_t(part.material)].texture;
  return t >= 0 ? pictures[std::size_t(t)].get() : nullptr;
}

std::size_t Model::Bytes() const {
  std::size_t n = 0;
  for (auto& p : parts) n += p.vertices.size() * sizeof(ModelVertex) + p.indices.size() * sizeof(std::uint32_t);
  for (auto& p : pictures) n += p->rgba.size();
  return n;
}

std::unique_ptr<Asset> Model::LoadFile(const std::string& path, std::string& error) {
  auto model = std::make_unique<Model>();
  if (!GltfImport::Read(path, *model, error)) return nullptr;
  model->path = path;
  return model;
}

}  // namespace eng
