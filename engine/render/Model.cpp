/*
 * Loads a model and lets its geometry and pixels be freed and later refilled by reading the whole
 * file again. Everything refilled is matched by index, so a second reading is accepted only when
 * part and picture counts and each part's material agree with the first.
 */
#include "engine/render/Model.h"

#include <algorithm>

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

bool Model::HasGeometry() const {
  // all_of is true for a model with no parts, so such a model never triggers a reread here.
  return std::all_of(parts.begin(), parts.end(), [](const ModelPart& p) { return !p.indices.empty(); });
}

namespace {
// The file read again; one that changed since (other parts or pictures) gives nothing.
bool ReadAgain(const Model& model, Model& again) {
  std::string error;
  if (model.path.empty() || !GltfImport::Read(model.path, again, error)) return false;
  if (again.parts.size() != model.parts.size() || again.pictures.size() != model.pictures.size()) return false;
  for (std::size_t i = 0; i < again.parts.size(); ++i)
    if (again.parts[i].material != model.parts[i].material) return false;
  return true;
}
}  // namespace

bool Model::EnsureGeometry() {
  if (HasGeometry()) return true;
  Model again;
  if (!ReadAgain(*this, again)) return false;
  // Reached only after a full match, so a failed reread leaves the parts as they were.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i].vertices = std::move(again.parts[i].vertices);
    parts[i].indices = std::move(again.parts[i].indices);
  }
  return true;
}

void Model::DropGeometry() {
  if (path.empty()) return;
  for (ModelPart& p : parts) {
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<ModelVertex>().swap(p.vertices);
    std::vector<std::uint32_t>().swap(p.indices);
  }
}

std::unique_ptr<Asset> Model::LoadFile(const std::string& path, std::string& error) {
  auto model = std::make_unique<Model>();
  if (!GltfImport::Read(path, *model, error)) return nullptr;
  // Rereading needs this path. The lambdas below hold the model's raw address, which stays the
  // same when the unique_ptr is moved out.
  model->path = path;
  // Its pictures come back from the file too, so the renderer may drop their pixels.
  for (std::size_t i = 0; i < model->pictures.size(); ++i)
    model->pictures[i]->remake = [m = model.get(), i](Picture& p) {
      Model again;
      if (!ReadAgain(*m, again)) return false;
      const Picture& got = *again.pictures[i];
      if (got.width != p.width || got.height != p.height || got.channels != p.channels) return false;
      p.rgba = std::move(again.pictures[i]->rgba);
      return true;
    };
  return model;
}

}  // namespace eng
