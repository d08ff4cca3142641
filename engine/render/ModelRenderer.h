#pragma once
// Draws a model asset on its object, tinted by a colour. A static one is
// promised never to move, show, hide or be destroyed while its scene runs:
// the renderer folds all of them into a few draws per material, in world
// space, the first time it sees them.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Model.h"
#include "engine/scene/Reflect.h"

namespace eng {

class ModelRenderer : public Component {
 public:
  static void Reflect(TypeBuilder<ModelRenderer>& t);
  /// The asset name: "models/sofa.glb".
  Ref<Model> model;
  bool isStatic = false;
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  /// The renderer's fold that holds this one; 0 until folded.
  unsigned mFold = 0;
};

}  // namespace eng
