/*
 * Runs a button's listeners in order, scene bindings first and then those added from code, passing
 * calls through the current world's guard where it has a component to blame.
 */
#include "engine/core/ClickEvent.h"

#include "engine/core/World.h"

namespace eng {

void ClickEvent::AddListener(std::function<void()> listener, Component* owner) {
  mListeners.push_back({std::move(listener), Ref<Component>(owner)});
}

void ClickEvent::Invoke() const {
  // Copies: a listener may load a scene or change the listeners.
  auto bindings = mBindings;
  auto listeners = mListeners;
  World* world = World::Current();
  for (auto& b : bindings) {
    // Looked up just before the call, because an earlier listener may have destroyed this target.
    Component* target = b.target.Get();
    if (!target) {
      Log::Error("button listener " + b.method + ": its target is gone");
      continue;
    }
    if (world)
      world->Guard(*target, b.method.c_str(), b.call);
    else
      b.call();
  }
  for (auto& l : listeners) {
    if (Component* owner = l.owner.Get(); owner && world)
      world->Guard(*owner, "click listener", l.call);
    else
      l.call();
  }
}

}  // namespace eng
