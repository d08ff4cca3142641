#pragma once
// Every button under `buttons` clicks when pressed: the menu's and the
// shelter's. Buttons that stand for held controls (a virtual-input button)
// stay silent. The click is heard beside what the button does; it changes
// nothing of it, and plays to its end when the press loads another scene.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

class ButtonClicks : public eng::Component {
 public:
  eng::Ref<eng::GameObject> buttons;  ///< the root whose buttons click, hidden ones included
  eng::Ref<eng::AudioSource> source;
  eng::Ref<eng::AudioClip> click;

  void Start() override;

  static void Reflect(eng::TypeBuilder<ButtonClicks>& t);

 private:
  void Play();
};

}  // namespace game
