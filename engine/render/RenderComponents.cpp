/*
 * Tells the scene system which render components exist and which of their fields it handles. Each
 * description pairs a name string with a member pointer, and registration pairs a name string with
 * a type, so the strings do not follow when a member or class is renamed.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Portal.h"
#include "engine/render/Zone.h"
#include "engine/scene/Registry.h"

namespace eng {

// Header-only components describe themselves here.
void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh).Field("color", &MeshRenderer::color).Field("picture", &MeshRenderer::picture);
}

void ModelRenderer::Reflect(TypeBuilder<ModelRenderer>& t) {
  // mFold is left out: it is the renderer's running state, not a setting of the object.
  t.Field("model", &ModelRenderer::model)
      .Field("isStatic", &ModelRenderer::isStatic)
      .Field("color", &ModelRenderer::color);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambientColor", &Light::ambientColor)
      .Field("skyColor", &Light::skyColor)
      .Field("groundColor", &Light::groundColor)
      .Field("fogColor", &Light::fogColor)
      .Field("fogStart", &Light::fogStart)
      .Field("fogEnd", &Light::fogEnd);
}

void Zone::Reflect(TypeBuilder<Zone>& t) { t.Field("size", &Zone::size); }

void Portal::Reflect(TypeBuilder<Portal>& t) { t.Field("size", &Portal::size); }

void RegisterRenderComponents() {
  // Describing a type above does not register it; that takes its own line here.
  auto& r = Registry::Instance();
  r.Register<Camera>("Camera");
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<ModelRenderer>("ModelRenderer");
  r.Register<Light>("Light");
  r.Register<Zone>("Zone");
  r.Register<Portal>("Portal");
}

}  // namespace eng
