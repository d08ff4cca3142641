#include "engine/ui/Slider.h"

#include <algorithm>

namespace eng {

void Slider::SetValue(float v) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (v == value) return;
  value = v;
  UpdateFill();
  onValueChanged.Invoke();
}

float Slider::ValueAt(const Rect& rect, float x) const {
  float t = rect.w > 0 ? std::clamp((x - rect.x) / rect.w, 0.f, 1.f) : 0.f;
  return minValue + (maxValue - minValue) * t;
}

void Slider::UpdateFill() {
  RectTransform* f = fill.Get();
  if (!f) return;
  float span = maxValue - minValue;
  float t = span != 0 ? std::clamp((value - minValue) / span, 0.f, 1.f) : 0.f;
  f->anchorMin = {0.f, 0.f};
  f->anchorMax = {t, 1.f};
  f->sizeDelta = {0.f, 0.f};
  f->anchoredPosition = {0.f, 0.f};
}

}  // namespace eng
