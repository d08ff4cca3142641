#include "game/flow/ButtonClicks.h"

#include <functional>

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonClicks::Start() {
  if (!buttons) return;
  eng::Ref<ButtonClicks> self(this);  // a button may outlive this component
  std::function<void(eng::Transform&)> walk = [&](eng::Transform& t) {
    if (auto* b = t.gameObject().GetComponent<eng::Button>(); b && b->virtualButton.empty())
      b->onClick.AddListener(
          [self] {
            if (auto* c = self.Get()) c->Play();
          },
          this);
    for (eng::Transform* child : t.children()) walk(*child);
  };
  walk(buttons->transform());
}

// A button that loads another scene at once ends this scene's source a frame
// later, so the click is handed to the audio system to play out.
void ButtonClicks::Play() {
  if (source && click) source->PlayToEnd(*click);
}

void ButtonClicks::Reflect(eng::TypeBuilder<ButtonClicks>& t) {
  t.Field("buttons", &ButtonClicks::buttons)
      .Field("source", &ButtonClicks::source)
      .Field("click", &ButtonClicks::click);
}

}  // namespace game
