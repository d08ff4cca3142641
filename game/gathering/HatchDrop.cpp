/*
 * Drops a model for each known item when the carried weight goes from above zero to zero.
 * LateUpdate works from the pictures it stored on its previous run, because the hands are already
 * empty when the change shows. KindOf turns a picture into an index shared by the models, scales
 * and weights, Drop creates the falling object, and the rest of LateUpdate moves the falls and
 * removes finished ones.
 */
#include "game/gathering/HatchDrop.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ModelRenderer.h"
#include "engine/scene/Registry.h"
#include "game/gathering/FastPanelManager.h"
#include "game/gathering/GameSceneManager.h"

namespace game {

// The search stops at the shorter of the two lists, so a result of 0 or more is also a valid model
// index. Scales and weights may be shorter and are checked where they are used.
int HatchDrop::KindOf(const eng::Picture* picture) const {
  for (std::size_t k = 0; k < pictures.size() && k < models.size(); ++k)
    if (picture && pictures[k].Get() == picture) return int(k);
  return -1;
}

void HatchDrop::Drop(int kind, int order) {
  eng::GameObject& o = eng::World::Current()->CreateObject("Dropping");
  // A small fixed spread, so several items do not fall as one (no draw on the game's random source).
  glm::vec3 offset(0.18f * float((order % 3) - 1), 0.25f * float(order), 0.12f * float(order % 2));
  // Orders 0, 1 and 2 start at x offsets -0.18, 0 and 0.18, each 0.25 higher than the one before.
  o.transform().SetPosition(transform().position() + offset);
  if (std::size_t(kind) < scales.size()) o.transform().localScale = scales[std::size_t(kind)];
  o.AddComponent<eng::ModelRenderer>().model = models[std::size_t(kind)];
  Fall f;
  f.object.Reset(&o);
  f.spin = glm::vec3(140.f + 40.f * float(order), 90.f - 60.f * float(order % 2), 30.f);
  mFalls.push_back(f);
}

void HatchDrop::LateUpdate() {
  if (!mManager) mManager.Reset(eng::FindObjectOfType<GameSceneManager>());
  if (mManager && mManager->_fastPanel) {
    const auto& slots = mManager->_fastPanel->_fastItem;
    if (mCarried > 0 && mManager->_itemsInHands == 0) {
      // The hands were emptied into the shelter: each item once, however many slots it took.
      int order = 0;
      for (std::size_t i = 0; i < mHeld.size();) {
        int kind = KindOf(mHeld[i]);
        if (kind < 0) {
          ++i;
          continue;
        }
        Drop(kind, order++);
        int weight = std::size_t(kind) < weights.size() ? weights[std::size_t(kind)] : 1;
        // A weight of 2 found at slot 0 moves on to slot 2, so its second picture drops nothing.
        // The minimum of 1 keeps the loop moving when a weight is 0 or less.
        i += std::size_t(std::max(1, weight));
      }
    }
    // Stored after the comparison above; doing it earlier would hide the change and lose the
    // pictures.
    mCarried = mManager->_itemsInHands;
    mHeld.clear();
    for (auto& s : slots) mHeld.push_back(s ? s->image.Get() : nullptr);
  }
  const float dt = eng::Time::deltaTime();
  for (Fall& f : mFalls) {
    if (!f.object) continue;
    f.speed += 9.81f * dt;
    f.fallen += f.speed * dt;
    eng::Transform& t = f.object->transform();
    t.SetPosition(t.position() - glm::vec3(0.f, f.speed * dt, 0.f));
    t.Rotate(f.spin * dt);
    if (f.fallen > depth) eng::Destroy(*f.object);
  }
  // The same depth test as above drops the record, and so does an object that is already gone.
  mFalls.erase(
      std::remove_if(mFalls.begin(), mFalls.end(), [&](const Fall& f) { return !f.object || f.fallen > depth; }),
      mFalls.end());
}

void HatchDrop::Reflect(eng::TypeBuilder<HatchDrop>& t) {
  t.Field("pictures", &HatchDrop::pictures)
      .Field("models", &HatchDrop::models)
      .Field("scales", &HatchDrop::scales)
      .Field("weights", &HatchDrop::weights)
      .Field("depth", &HatchDrop::depth)
      .Property("falling", [](HatchDrop& d) -> eng::Value { return d.Falling(); });
}

}  // namespace game
