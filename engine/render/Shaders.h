#pragma once
// The GLSL sources of the renderer's programs, written once for GL 3.3 core
// and GLES 3 (Shader puts the version line in front). "#define TEXTURED"
// before a mesh or UI fragment source gives its picture-reading form.

namespace eng::shaders {

/// The scene's meshes: light per vertex, hemisphere ambient, linear fog.
extern const char* const kMeshVs;
extern const char* const kMeshFs;
/// The overdraw view: one step of red per fragment, for meshes and UI alike.
extern const char* const kCountFs;
/// The UI draw list in screen pixels.
extern const char* const kUiVs;
extern const char* const kUiFs;
/// One triangle over the whole screen, and the overdraw counts turned into colours.
extern const char* const kBlitVs;
extern const char* const kRampFs;

}  // namespace eng::shaders
