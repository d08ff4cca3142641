#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace eng {

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  onClick.Invoke();
}

}  // namespace eng
