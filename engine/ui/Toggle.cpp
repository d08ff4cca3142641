#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace eng {

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  if (GameObject* g = graphic.Get()) g->SetActive(isOn);
  onValueChanged.Invoke();
}

void Toggle::Start() {
  if (GameObject* g = graphic.Get()) g->SetActive(isOn);
}

}  // namespace eng
