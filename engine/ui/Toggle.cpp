/*
 * Keeps the graphic's active state equal to isOn; Start applies the initial value, since SetIsOn
 * returns early when nothing changes.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

namespace eng {

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  // Stored before the listeners run, so they read the new state.
  isOn = on;
  if (GameObject* g = graphic.Get()) g->SetActive(isOn);
  onValueChanged.Invoke();
}

void Toggle::Start() {
  if (GameObject* g = graphic.Get()) g->SetActive(isOn);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Field("isOn", &Toggle::isOn)
      .Field("interactable", &Toggle::interactable)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Field("graphic", &Toggle::graphic)
      .Method("Flip", &Toggle::Flip);
}

}  // namespace eng
