#include "engine/ui/UiComponents.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FlowLayout.h"
#include "engine/ui/GiveWay.h"
#include "engine/ui/Image.h"
#include "engine/ui/JoystickWidget.h"
#include "engine/ui/OnScreenControls.h"
#include "engine/ui/PortraitHint.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchpadArea.h"

namespace eng {

void RegisterUiComponents() {
  auto& r = Registry::Instance();
  {
    TypeBuilder<Canvas> t(r.Register<Canvas>("Canvas"));
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchMode", &Canvas::matchMode)
        .Field("sortingOrder", &Canvas::sortingOrder);
  }
  {
    TypeBuilder<RectTransform> t(r.Register<RectTransform>("RectTransform"));
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }
  {
    TypeBuilder<Text> t(r.Register<Text>("Text"));
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
  }
  {
    TypeBuilder<Image> t(r.Register<Image>("Image"));
    t.Field("image", &Image::image).Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget);
  }
  {
    TypeBuilder<Button> t(r.Register<Button>("Button"));
    t.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("virtualButton", &Button::virtualButton)
        .Method("Click", &Button::Click);
  }
  {
    TypeBuilder<JoystickWidget> t(r.Register<JoystickWidget>("JoystickWidget"));
    t.Field("joystick", &JoystickWidget::joystick)
        .Field("knob", &JoystickWidget::knob)
        .Field("radius", &JoystickWidget::radius);
  }
  {
    TypeBuilder<TouchpadArea> t(r.Register<TouchpadArea>("TouchpadArea"));
    t.Field("controlName", &TouchpadArea::controlName).Field("sensitivity", &TouchpadArea::sensitivity);
  }
  r.Register<OnScreenControls>("OnScreenControls");
  {
    TypeBuilder<FlowLayout> t(r.Register<FlowLayout>("FlowLayout"));
    t.Field("cellSize", &FlowLayout::cellSize)
        .Field("spacing", &FlowLayout::spacing)
        .Field("alignment", &FlowLayout::alignment);
  }
  {
    TypeBuilder<PortraitRect> t(r.Register<PortraitRect>("PortraitRect"));
    t.Field("anchorMin", &PortraitRect::anchorMin)
        .Field("anchorMax", &PortraitRect::anchorMax)
        .Field("pivot", &PortraitRect::pivot)
        .Field("anchoredPosition", &PortraitRect::anchoredPosition)
        .Field("sizeDelta", &PortraitRect::sizeDelta);
  }
  {
    TypeBuilder<PortraitHint> t(r.Register<PortraitHint>("PortraitHint"));
    t.Field("target", &PortraitHint::target);
  }
  {
    TypeBuilder<GiveWay> t(r.Register<GiveWay>("GiveWay"));
    t.Field("panel", &GiveWay::panel);
  }
  {
    TypeBuilder<Slider> t(r.Register<Slider>("Slider"));
    t.Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("fill", &Slider::fill)
        .Method("SetValue", &Slider::SetValue);
  }
  {
    TypeBuilder<Toggle> t(r.Register<Toggle>("Toggle"));
    t.Field("isOn", &Toggle::isOn)
        .Field("interactable", &Toggle::interactable)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Field("graphic", &Toggle::graphic)
        .Method("Flip", &Toggle::Flip);
  }
}

}  // namespace eng
