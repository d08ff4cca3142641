/*
 * Turns picked items into carried weight units and a run tally, and empties the hands on a put.
 * AddToHands fills one panel slot per weight unit and raises the picked count at once, but the
 * label catches up only when IncreaseItemsCounter next runs, as AddToShelter does. Start has to
 * find the panel, save system and audio source first, because the calls that end it go through
 * those refs. Messages and clips run as timed sequences that share one label and one audio source.
 */
#include "game/gathering/GameSceneManager.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"
#include "game/flow/SaveSystem.h"
#include "game/gathering/FastPanelManager.h"
#include "game/gathering/Item.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"

namespace game {

void GameSceneManager::Start() {
  _items = 0;
  // Counted once: items shown later never join the total.
  _itemsTotal = int(eng::FindObjectsOfType<Item>().size());
  _audioSource.Reset(GetComponent<eng::AudioSource>());
  _fastPanel.Reset(eng::FindObjectOfType<FastPanelManager>());
  _saveSystem.Reset(eng::FindObjectOfType<SaveSystem>());
  IncreaseItemsCounter();
  ClearHands();
  _saveSystem->Clear();
}

void GameSceneManager::Update() {
  // Put before enter: a press of both in one frame delivers the hands first.
  if (eng::VirtualInput::GetButtonDown("Put")) AddToShelter();
  if (eng::VirtualInput::GetButtonDown("EnterShelter")) EnterShelter();
}

// With a capacity of 4 and 3 units carried, a weight of 2 makes 5 and is refused, while a weight
// of 1 makes 4 and fits. A refused item stays in the scene untouched.
void GameSceneManager::AddToHands(Item& item) {
  // Summed wide so a huge weight cannot wrap round and slip in.
  if (std::int64_t(_itemsInHands) + item.weight > _itemsInHandsMax) {
    StartSequence(ShowMessage("Free your hands!", 2.f), "ShowMessage");
    return;
  }
  // The carried count doubles as the slot index, so it must rise after each call: with 1 unit
  // held, a weight of 2 fills slots 1 and 2. A weight of 0 or less fills none, yet the item is
  // still tallied and destroyed.
  for (int i = 0; i < item.weight; ++i) {
    _fastPanel->AddToPanel(item, _itemsInHands);
    ++_itemsInHands;
  }
  StartSequence(PlayClip(clipGrab), "PlayClip");
  ++_items;
  // One per item whatever its weight, and done before the object that owns `item` is destroyed.
  _saveSystem->AddToQuest(item.name, 1);
  eng::Destroy(item.gameObject());
}

void GameSceneManager::AddToShelter() {
  // Nothing is added here, since `_items` already counts what was carried.
  IncreaseItemsCounter();
  ClearHands();
  StartSequence(PlayClip(clipPut), "PlayClip");
}

void GameSceneManager::EnterShelter() {
  Analytics::instance->LogEvent("ShowAds", "Bunker");
  AdsManager::instance->ShowInterstitial();
  eng::Prefs::SetInt("NewGame", 0);
  eng::SceneManager::LoadSceneAsync(kShelterScene);
}

void GameSceneManager::ClearHands() {
  // The count and the panel are reset together, because the next pick starts filling at slot 0.
  _itemsInHands = 0;
  _fastPanel->ClearPanel();
}

void GameSceneManager::IncreaseItemsCounter() {
  textItems->text = std::to_string(_items) + " / " + std::to_string(_itemsTotal);
}

// The text is taken by value so the sequence owns its copy across the wait; a reference could
// outlive the caller's string.
eng::Sequence GameSceneManager::ShowMessage(std::string messageText, float delay) {
  eng::Log::Info(messageText);
  textMessage->text = messageText;
  StartSequence(PlayClip(clipMessage), "PlayClip");
  co_await eng::WaitForSeconds{delay};
  // Clears whatever shows by now, a later message included.
  textMessage->text.clear();
}

eng::Sequence GameSceneManager::PlayClip(eng::Ref<eng::AudioClip> clip) {
  _audioSource->clip = clip;
  _audioSource->Play();
  co_await eng::WaitForSeconds{clip->length};
  // Takes off whatever clip the source holds by now, a later one included.
  _audioSource->clip.Reset(nullptr);
}

void GameSceneManager::Reflect(eng::TypeBuilder<GameSceneManager>& t) {
  using G = GameSceneManager;
  t.Field("textItems", &G::textItems)
      .Field("textMessage", &G::textMessage)
      .Field("clipMessage", &G::clipMessage)
      .Field("clipGrab", &G::clipGrab)
      .Field("clipPut", &G::clipPut)
      .Field("shelter", &G::shelter)
      .Field("textMission", &G::textMission)
      .Field("smooth", &G::smooth)
      .Field("_items", &G::_items)
      .Field("_itemsTotal", &G::_itemsTotal)
      .Field("_itemsInHandsMax", &G::_itemsInHandsMax)
      .Field("_itemsInHands", &G::_itemsInHands)
      .Field("_fastPanel", &G::_fastPanel)
      .Field("_saveSystem", &G::_saveSystem)
      .Field("_audioSource", &G::_audioSource)
      .Property(
          "Items", [](G& g) { return eng::Value(std::int64_t(g.Items())); },
          [](G& g, const eng::Value& v, std::string& error) {
            auto* i = std::get_if<std::int64_t>(&v);
            // A value of another type or outside the int range is refused before the narrowing
            // cast, and the count stays as it was.
            if (!i || *i < INT32_MIN || *i > INT32_MAX) {
              error = "expected a 32-bit integer, got " + eng::ToDisplay(v);
              return false;
            }
            g.SetItems(int(*i));
            return true;
          })
      .Property("ItemsInHands", [](G& g) { return eng::Value(std::int64_t(g.ItemsInHands())); })
      .Method("AddToShelter", &G::AddToShelter)
      .Method("EnterShelter", &G::EnterShelter)
      .Method("ClearHands", &G::ClearHands)
      .Method("IncreaseItemsCounter", &G::IncreaseItemsCounter);
}

}  // namespace game
