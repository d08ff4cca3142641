// Placeholder until the UI module lands.
#include "engine/ui/UiSystem.h"

#include "engine/ui/Picture.h"

namespace eng {
UiSystem::UiSystem(World& world, InputState& input) : mWorld(world), mInput(input) {}
UiSystem::~UiSystem() = default;
void UiSystem::EndFrame() {}
std::unique_ptr<Asset> Picture::LoadFile(const std::string&, std::string& error) {
  error = "picture loading is not built yet";
  return nullptr;
}
}  // namespace eng
