#pragma once
// What the crosshair tells the player: the item under the centre of the view
// is lit up and named with its weight ("Gas mask · 2") while it is within the
// pick's reach, "Too far" when it lies beyond; inside the hatch zone, where
// nothing can be picked, it says so. When the hands are full, a second line
// beside the refusal says how many free slots the item needs. It only reads
// the picking and the hands; it changes neither.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class Pick;
class Item;
class GameSceneManager;
class ShelterCollider;

class PickHint : public eng::Component {
 public:
  static constexpr const char* kTooFar = "Too far";
  static constexpr const char* kInHatchZone = "Step off the hatch to pick";

  eng::Ref<eng::Text> label;      ///< by the crosshair
  eng::Ref<eng::Text> needLabel;  ///< beside the "hands full" message
  float lookRange = 12.f;         ///< how far an item is still named "Too far"
  glm::vec4 highlightColor{1.f, 0.97f, 0.7f, 1.f};
  float highlightAmount = 0.6f;  ///< 0 leaves the item's colour, 1 paints it over

  // Run-time state; scripts and tests read it.
  eng::Ref<Item> target;  ///< the item under the crosshair, near or far
  bool inReach = false;
  // The item's look tinted now: its model, or the primitive of an item that has none.
  eng::Ref<eng::ModelRenderer> litModel;
  eng::Ref<eng::MeshRenderer> lit;
  glm::vec4 litOriginal{1.f};

  /// "Gas mask · 2": the item as a player reads it, with its weight.
  static std::string Describe(const Item& item);
  /// "GasMask" as a player reads it: "Gas mask". The tally key stays the name itself.
  static std::string Readable(const std::string& name);
  /// "needs 3 free slots (1 free)".
  static std::string Needs(int weight, int free);

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Reflect(eng::TypeBuilder<PickHint>& t);

 private:
  void Light(Item* item);
  glm::vec4* LitColor();

  eng::Ref<Pick> mPick;
  eng::Ref<eng::Camera> mCamera;
  eng::Ref<GameSceneManager> mManager;
  eng::Ref<ShelterCollider> mZone;
};

}  // namespace game
