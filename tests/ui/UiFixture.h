#pragma once
// A runtime with a 1280x720 screen and helpers that build canvases and rect
// elements in code.

#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

inline eng::RuntimeOptions Options() { return eng::RuntimeOptions::ForTests(); }

struct UiFixture : ::testing::Test {
  eng::Runtime rt{Options()};
  eng::GameObject* canvas = nullptr;

  void SetUp() override {
    std::string error;
    ASSERT_EQ(rt.Start(error), 0) << error;
    rt.world().NewScene("ui");
    rt.ui().SetScreenSize(1280, 720);
    canvas = &rt.world().CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::RectTransform>();
  }

  /// A rect element under `parent` (the canvas when null).
  eng::GameObject& Element(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                           glm::vec2 position, glm::vec2 size, eng::GameObject* parent = nullptr) {
    auto& o = rt.world().CreateObject(name);
    o.transform().SetParent(&(parent ? parent : canvas)->transform());
    auto& r = o.AddComponent<eng::RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
  }
  /// A centred 100x100 button at `position` with an image, counting its clicks.
  eng::Button& MakeButton(const std::string& name, glm::vec2 position, int* clicks, eng::GameObject* parent = nullptr) {
    auto& o = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {100, 100}, parent);
    o.AddComponent<eng::Image>();
    auto& b = o.AddComponent<eng::Button>();
    if (clicks) b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  /// Pixel centre of an element.
  glm::vec2 Centre(const eng::GameObject& o) { return rt.ui().PixelRect(o).Center(); }
  glm::vec2 Centre(const eng::Component& c) { return Centre(c.gameObject()); }
  void Tap(long long id, glm::vec2 at) {
    rt.ui().PointerDown(id, at);
    rt.ui().PointerUp(id, at);
  }
};

}  // namespace uitest
