#pragma once
// The listeners of a button: bindings that the scene file made to component
// methods (with their scene-given argument), then listeners added from code.
// Each listener runs guarded: a fault stops only that listener.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {

class Component;

class ClickEvent {
 public:
  struct Binding {
    Ref<Component> target;
    std::string method;
    Value argument;
    std::function<void()> call;
  };
  void AddBinding(Binding binding) { mBindings.push_back(std::move(binding)); }
  /// Adds a listener from code; `owner` is named in the log when it faults.
  void AddListener(std::function<void()> listener, Component* owner = nullptr);
  void RemoveAllListeners() { mListeners.clear(); }
  void Invoke() const;
  const std::vector<Binding>& bindings() const { return mBindings; }
  std::size_t ListenerCount() const { return mBindings.size() + mListeners.size(); }

 private:
  struct Listener {
    std::function<void()> call;
    Ref<Component> owner;
  };
  std::vector<Binding> mBindings;
  std::vector<Listener> mListeners;
};

}  // namespace eng
