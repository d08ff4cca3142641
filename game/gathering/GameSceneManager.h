#pragma once
// Runs the gathering scene: counts the items lying around, keeps what the
// player carries (at most `_itemsInHandsMax` weight units), tallies every
// pick, empties the hands into the shelter on "Put" and leaves for the
// shelter scene on "EnterShelter".

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class Item;
class FastPanelManager;
class SaveSystem;

class GameSceneManager : public eng::Component {
 public:
  /// The build index of the shelter scene that EnterShelter loads.
  static constexpr int kShelterScene = 2;

  // Scene-editor settings.
  eng::Ref<eng::Text> textItems;    ///< "delivered / total" counter
  eng::Ref<eng::Text> textMessage;  ///< timed messages ("Free your hands!")
  eng::Ref<eng::AudioClip> clipMessage;
  eng::Ref<eng::AudioClip> clipGrab;
  eng::Ref<eng::AudioClip> clipPut;
  eng::Ref<eng::GameObject> shelter;  ///< kept for the designer; unused
  eng::Ref<eng::Text> textMission;    ///< kept for the designer; unused
  float smooth = 1.f;                 ///< kept for the designer; unused

  // Run-time state; scripts and tests read it. `_itemsInHandsMax` is a setting.
  int _items = 0;            ///< items picked in this run
  int _itemsTotal = 0;       ///< items lying in the scene before the first frame
  int _itemsInHandsMax = 4;  ///< hand capacity in weight units
  int _itemsInHands = 0;     ///< weight units carried = index of the first free slot
  eng::Ref<FastPanelManager> _fastPanel;
  eng::Ref<SaveSystem> _saveSystem;
  eng::Ref<eng::AudioSource> _audioSource;

  /// `Items`: the picked count; writing it leaves the counter label alone.
  int Items() const { return _items; }
  void SetItems(int value) { _items = value; }
  /// `ItemsInHands`: the hand capacity (not the units carried).
  int ItemsInHands() const { return _itemsInHandsMax; }

  /// Takes the item into the hands and destroys its object, or refuses it
  /// with "Free your hands!" for 2 s when it does not fit.
  void AddToHands(Item& item);
  /// Puts everything carried into the shelter: label up to date, hands empty, put sound.
  void AddToShelter();
  /// Reports, asks for an interstitial, marks the run as entered and loads the shelter.
  void EnterShelter();
  /// Empties the hands without a sound or a label change.
  void ClearHands();
  /// Rewrites the counter label from the two counters.
  void IncreaseItemsCounter();

  void Start() override;
  void Update() override;

  static void Reflect(eng::TypeBuilder<GameSceneManager>& t);

 private:
  eng::Sequence ShowMessage(std::string messageText, float delay);
  eng::Sequence PlayClip(eng::Ref<eng::AudioClip> clip);
};

}  // namespace game
