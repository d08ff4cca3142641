#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterRenderComponents() {
  auto& r = Registry::Instance();
  {
    TypeBuilder<Camera> t(r.Register<Camera>("Camera"));
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
  }
  {
    TypeBuilder<MeshRenderer> t(r.Register<MeshRenderer>("MeshRenderer"));
    t.Field("mesh", &MeshRenderer::mesh).Field("color", &MeshRenderer::color).Field("picture", &MeshRenderer::picture);
  }
  {
    TypeBuilder<ModelRenderer> t(r.Register<ModelRenderer>("ModelRenderer"));
    t.Field("model", &ModelRenderer::model)
        .Field("isStatic", &ModelRenderer::isStatic)
        .Field("color", &ModelRenderer::color);
  }
  {
    TypeBuilder<Light> t(r.Register<Light>("Light"));
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("skyColor", &Light::skyColor)
        .Field("groundColor", &Light::groundColor)
        .Field("fogColor", &Light::fogColor)
        .Field("fogStart", &Light::fogStart)
        .Field("fogEnd", &Light::fogEnd);
  }
}

}  // namespace eng
