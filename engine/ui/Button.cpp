/*
 * Runs a button's listeners on a click and registers its fields and Click by name for reflection.
 * The state is checked when the click arrives, so a disabled or inactive button ignores it.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

namespace eng {

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick)
      .Field("interactable", &Button::interactable)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("virtualButton", &Button::virtualButton)
      .Method("Click", &Button::Click);
}

}  // namespace eng
