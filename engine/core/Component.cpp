/*
 * Covers the parts of a component that work with its object and world: enabling, naming and
 * sequences. StartSequence runs the first step itself, and only a sequence still unfinished after
 * it is stored and has the component tracked by the world; the destructor undoes the tracking.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/World.h"

namespace eng {

Component::~Component() {
  if (mInSequenceList && mGameObject) mGameObject->world().ForgetSequenced(*this);
}

Transform& Component::transform() const { return mGameObject->transform(); }

bool Component::IsActiveAndEnabled() const { return mEnabled && IsAlive() && mGameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (mEnabled == enabled) return;
  // Set before the world is told, so code it calls already sees the new state in IsEnabled.
  mEnabled = enabled;
  mGameObject->world().OnComponentEnabledChanged(*this);
}

std::string Component::TypeName() const {
  int status = 0;
  // The demangler allocates with malloc, hence the free below, which also accepts null.
  // "eng::Camera" is cut to "Camera".
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
  std::free(demangled);
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
}

void Component::StartSequence(Sequence sequence, std::string_view name) {
  if (!sequence.Valid() || !IsAlive() || !mGameObject->activeInHierarchy()) return;
  // The first step runs now, inside this call.
  auto error = sequence.Resume();
  if (error) mGameObject->world().ReportError(*this, std::string(name).c_str(), error);
  if (sequence.Done()) return;
  mSequences.push_back({std::move(sequence), std::string(name)});
  if (!mInSequenceList) mGameObject->world().TrackSequenced(*this);
}

void Component::StopAllSequences() { mSequences.clear(); }

std::size_t Component::RunningSequences() const {
  std::size_t n = 0;
  // Finished sequences can still sit in the list, so its size would count too many.
  for (auto& s : mSequences)
    if (!s.sequence.Done()) ++n;
  return n;
}

}  // namespace eng
