// Placeholder until the input layer lands.
#include "engine/input/InputState.h"

namespace eng {
void InputState::PollInput() {}
void InputState::EndFrame() {}
bool InputState::GetButtonDown(const std::string&) const { return false; }
bool InputState::GetButton(const std::string&) const { return false; }
float InputState::GetAxis(const std::string&) const { return 0.f; }
glm::vec2 InputState::GetKitAxis(const std::string&) const { return glm::vec2(0.f); }
}  // namespace eng
