#pragma once
// Registers this module's components with the scene registry.

namespace eng {
void RegisterAudioComponents();
}  // namespace eng
