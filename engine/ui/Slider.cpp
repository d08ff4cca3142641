/*
 * Keeps the value, the fill and the listeners in step: changes go through SetValue, which draws
 * the fill before it tells the listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/scene/Registry.h"

namespace eng {

void Slider::SetValue(float v) {
  // std::clamp needs lo <= hi, and minValue may lie above maxValue.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (v == value) return;
  value = v;
  UpdateFill();
  onValueChanged.Invoke();
}

float Slider::ValueAt(const Rect& rect, float x) const {
  float t = rect.w > 0 ? std::clamp((x - rect.x) / rect.w, 0.f, 1.f) : 0.f;
  // A range of 10 to 0 works too: a quarter of the way across gives 7.5.
  return minValue + (maxValue - minValue) * t;
}

void Slider::UpdateFill() {
  RectTransform* f = fill.Get();
  if (!f) return;
  float span = maxValue - minValue;
  float t = span != 0 ? std::clamp((value - minValue) / span, 0.f, 1.f) : 0.f;
  // The anchors alone carry the value: 4 in a range of 0 to 10 fills 0.4 of the parent's width.
  f->anchorMin = {0.f, 0.f};
  f->anchorMax = {t, 1.f};
  f->sizeDelta = {0.f, 0.f};
  f->anchoredPosition = {0.f, 0.f};
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("interactable", &Slider::interactable)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fill", &Slider::fill)
      .Method("SetValue", &Slider::SetValue);
}

}  // namespace eng
