/*
 * Turns what lies under the centre of the view into on-screen help. Each LateUpdate begins with no
 * target, casts one ray and derives three facts: the item hit, whether it is in reach, and whether
 * picking is allowed now. Those facts drive Light, which tints at most one item at a time, and the
 * two text lines. Start looks up the neighbours once, and LateUpdate tests each before use,
 * because any of them may be absent.
 */
#include "game/gathering/PickHint.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "game/gathering/GameSceneManager.h"
#include "game/gathering/Item.h"
#include "game/gathering/Pick.h"
#include "game/gathering/ShelterCollider.h"

namespace game {

namespace {
// The refusal's own words; the second line shows only beside them.
constexpr const char* kHandsFull = "Free your hands!";
}  // namespace

std::string PickHint::Describe(const Item& item) {
  return Readable(item.name) + " \u00b7 " + std::to_string(item.weight);
}

std::string PickHint::Readable(const std::string& name) {
  // Words run together in a name start with a capital: each after the first is split off and lowered.
  std::string out;
  // Only a capital right after a lowercase letter starts a word: "GasMask" gives "Gas mask", while
  // "TVSet" stays whole because its V and S both follow capitals.
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool startsWord = i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]));
    if (startsWord) {
      out += ' ';
      out += char(std::tolower(c));
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string PickHint::Needs(int weight, int free) {
  // A negative free count is shown as 0. Needs(3, 1) gives "needs 3 free slots (1 free)"; only a
  // weight of exactly 1 takes the singular.
  return "needs " + std::to_string(weight) + (weight == 1 ? " free slot" : " free slots") + " (" +
         std::to_string(std::max(0, free)) + " free)";
}

void PickHint::Start() {
  mPick.Reset(GetComponent<Pick>());
  mCamera.Reset(GetComponentInParent<eng::Camera>());
  mManager.Reset(eng::FindObjectOfType<GameSceneManager>());
  mZone.Reset(eng::FindObjectOfType<ShelterCollider>());
}

void PickHint::LateUpdate() {
  target.Reset(nullptr);
  inReach = false;
  if (mCamera) {
    glm::vec3 origin, direction;
    mCamera->ViewportRay({0.5f, 0.5f}, origin, direction);
    eng::RaycastHit hit;
    // The same ray as the pick, only longer, so what it names is what a press would take.
    if (eng::Physics::Raycast(origin, direction, hit, lookRange) && hit.collider)
      if (Item* item = hit.collider->gameObject().GetComponent<Item>()) {
        target.Reset(item);
        // Without a Pick the range falls to 0, so an item at any distance beyond that is named as
        // too far.
        inReach = hit.distance <= (mPick ? mPick->weaponRange : 0.f);
      }
  }
  Item* item = target.Get();
  // A missing zone or button counts as permission; only a button that exists and is inactive
  // forbids picking.
  bool canPick = !mZone || !mZone->_buttonPick || mZone->_buttonPick->activeInHierarchy();
  Light(item && inReach && canPick ? item : nullptr);

  if (label) {
    // The order sets the priority: an item out of reach reads "Too far" even while the player
    // stands in the hatch zone.
    label->text = !item ? "" : !inReach ? kTooFar : !canPick ? kInHatchZone : Describe(*item);
  }
  if (needLabel && mManager) {
    // The refusal is recognised by its exact text, so kHandsFull must match the message word for
    // word or the second line stays empty.
    bool refused = mManager->textMessage && mManager->textMessage->text == kHandsFull;
    if (!refused) {
      needLabel->text.clear();
    } else if (item && inReach) {
      // The refused item stays where it lay, under the crosshair.
      int free = mManager->_itemsInHandsMax - mManager->_itemsInHands;
      // With 4 slots and 3 filled, free is 1, so an item of weight 3 gets the line and one of
      // weight 1 leaves the text as it was.
      if (item->weight > free) needLabel->text = Needs(item->weight, free);
    }
  }
}

void PickHint::OnDisable() { Light(nullptr); }

glm::vec4* PickHint::LitColor() {
  if (auto* model = litModel.Get()) return &model->color;
  if (auto* mesh = lit.Get()) return &mesh->color;
  return nullptr;
}

void PickHint::Light(Item* item) {
  auto* model = item ? item->GetComponent<eng::ModelRenderer>() : nullptr;
  auto* mesh = item && !model ? item->GetComponent<eng::MeshRenderer>() : nullptr;
  if (litModel.Get() == model && lit.Get() == mesh) return;
  // The old colour goes back before the references change, since LitColor finds the tinted object
  // through them.
  if (glm::vec4* old = LitColor()) *old = litOriginal;
  litModel.Reset(model);
  lit.Reset(mesh);
  glm::vec4* color = LitColor();
  if (!color) return;
  // The untinted colour is saved first so it can be restored later. At amount 0.6 a channel of 0.2
  // mixed towards 0.7 becomes 0.5; alpha is kept.
  litOriginal = *color;
  glm::vec3 tinted = glm::mix(glm::vec3(litOriginal), glm::vec3(highlightColor), highlightAmount);
  *color = glm::vec4(tinted, litOriginal.w);
}

void PickHint::Reflect(eng::TypeBuilder<PickHint>& t) {
  t.Field("label", &PickHint::label)
      .Field("needLabel", &PickHint::needLabel)
      .Field("lookRange", &PickHint::lookRange)
      .Field("highlightColor", &PickHint::highlightColor)
      .Field("highlightAmount", &PickHint::highlightAmount)
      .Field("target", &PickHint::target)
      .Field("inReach", &PickHint::inReach)
      .Field("litModel", &PickHint::litModel)
      .Field("lit", &PickHint::lit)
      .Field("litOriginal", &PickHint::litOriginal);
}

}  // namespace game
