#pragma once
// What a component's header needs in order to say that it describes itself
// to the registry:
//
//   static void Reflect(eng::TypeBuilder<Pick>& t);
//
// The body lives in the .cpp, which includes engine/scene/Registry.h, so the
// registry's machinery and the JSON library stay out of every header that
// game code reads.

namespace eng {

template <class T>
class TypeBuilder;

}  // namespace eng
