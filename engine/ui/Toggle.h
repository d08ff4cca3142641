#pragma once
// An on/off switch: a click flips it. The graphic (a check mark, optional) is
// shown while it is on; listeners run on every change and read `isOn`.

#include "engine/core/ClickEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Toggle : public Component {
 public:
  static void Reflect(TypeBuilder<Toggle>& t);
  bool isOn = true;
  bool interactable = true;
  ClickEvent onValueChanged;
  Ref<GameObject> graphic;

  void SetIsOn(bool on);
  void Flip() { SetIsOn(!isOn); }
  void Start() override;
};

}  // namespace eng
