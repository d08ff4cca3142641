/*
 * Ties the UI component types to names. RegisterUiComponents enters each type in the shared
 * Registry under a string, and the Reflect functions here name the fields of Text, Image,
 * TouchpadArea and PortraitRect.
 */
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

// Header-only components describe themselves here.
void Text::Reflect(TypeBuilder<Text>& t) {
  // The alignment is held as an int: 0 is left, 1 centre and 2 right, and the painter centres text
  // for any other value. A field added to Text needs an entry here to be described.
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment);
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("image", &Image::image).Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget);
}

void TouchpadArea::Reflect(TypeBuilder<TouchpadArea>& t) {
  t.Field("controlName", &TouchpadArea::controlName).Field("sensitivity", &TouchpadArea::sensitivity);
}

void PortraitRect::Reflect(TypeBuilder<PortraitRect>& t) {
  // These are the names RectTransform uses for its own fields, so both layouts of an element are
  // described in the same terms.
  t.Field("anchorMin", &PortraitRect::anchorMin)
      .Field("anchorMax", &PortraitRect::anchorMax)
      .Field("pivot", &PortraitRect::pivot)
      .Field("anchoredPosition", &PortraitRect::anchoredPosition)
      .Field("sizeDelta", &PortraitRect::sizeDelta);
}

// The strings are written out apart from the type names, so renaming a class does not change the
// name it is registered under.
void RegisterUiComponents() {
  auto& r = Registry::Instance();
  r.Register<Canvas>("Canvas");
  r.Register<RectTransform>("RectTransform");
  r.Register<Text>("Text");
  r.Register<Image>("Image");
  r.Register<Button>("Button");
  r.Register<JoystickWidget>("JoystickWidget");
  r.Register<TouchpadArea>("TouchpadArea");
  // OnScreenControls declares no Reflect of its own: its one field, mShown, is worked out by
  // Refresh.
  r.Register<OnScreenControls>("OnScreenControls");
  r.Register<FlowLayout>("FlowLayout");
  r.Register<PortraitRect>("PortraitRect");
  r.Register<PortraitHint>("PortraitHint");
  r.Register<GiveWay>("GiveWay");
  r.Register<Slider>("Slider");
  r.Register<Toggle>("Toggle");
}

}  // namespace eng
