#include "engine/render/Shaders.h"

namespace eng::shaders {

// Light is worked out per vertex: the primitives' faces are flat, and the
// models' own shading is baked into their vertex colours. Ambient comes from
// the sky on faces turned up and from the ground on faces turned down. Colour
// and light are multiplied here, so a fragment interpolates one colour
// instead of two. The fog factor is affine in view depth and so interpolates
// exactly; only its clamp is left to the fragment.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 aColor;
uniform mat4 uView, uProj;
uniform vec3 uLightDir, uLightColor, uSky, uGround;
uniform vec2 uFog;
out vec4 vShade;
out vec2 vUv;
out float vFog;
void main() {
  vec4 view = uView * iModel * vec4(aPos, 1.0);
  vec3 n = normalize(iNormal * aNormal);
  float lambert = max(dot(n, -uLightDir), 0.0);
  vec4 color = iColor * aColor;
  vShade = vec4(color.rgb * (mix(uGround, uSky, n.y * 0.5 + 0.5) + uLightColor * lambert), color.a);
  vUv = aUv;
  vFog = uFog.y > uFog.x ? (-view.z - uFog.x) / (uFog.y - uFog.x) : 0.0;
  gl_Position = uProj * view;
})";

// Colours without a picture skip the texture fetch: most of the scene.
const char* const kMeshFs = R"(
in vec4 vShade;
in vec2 vUv;
in float vFog;
uniform vec3 uFogColor, uEmissive;
out vec4 oColor;
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
void main() {
#ifdef TEXTURED
  vec4 base = vShade * texture(uTex, vUv);
#else
  vec4 base = vShade;
#endif
  oColor = vec4(mix(base.rgb + uEmissive, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
})";

// The overdraw view: every fragment shaded adds one step to the red channel.
const char* const kCountFs = R"(
out vec4 oColor;
void main() {
  oColor = vec4(1.0 / 255.0, 0.0, 0.0, 1.0);
})";

const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

const char* const kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform int uAlphaOnly;
out vec4 oColor;
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
void main() {
#ifdef TEXTURED
  vec4 t = texture(uTex, vUv);
  oColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
#else
  oColor = vColor;
#endif
})";

// One triangle over the whole screen: the overdraw counts turned into colours.
const char* const kBlitVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
})";

// Fragments per pixel: none black, one blue, two green, three yellow, four
// orange, five red, eight and more white.
const char* const kRampFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  float n = texture(uTex, vUv).r * 255.0;
  vec3 c = n < 0.5 ? vec3(0.0)
         : n < 1.5 ? vec3(0.1, 0.2, 0.9)
         : n < 2.5 ? vec3(0.1, 0.8, 0.2)
         : n < 3.5 ? vec3(0.95, 0.9, 0.1)
         : n < 4.5 ? vec3(1.0, 0.55, 0.0)
         : mix(vec3(0.9, 0.05, 0.05), vec3(1.0), clamp((n - 5.0) / 3.0, 0.0, 1.0));
  oColor = vec4(c, 1.0);
})";

}  // namespace eng::shaders
