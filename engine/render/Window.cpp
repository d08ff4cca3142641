// Placeholder until the renderer lands.
#include "engine/render/Window.h"

namespace eng {
struct Window::Impl {};
Window::Window(World&, InputState&, UiSystem&) : mImpl(std::make_unique<Impl>()) {}
Window::~Window() = default;
bool Window::Open(const WindowOptions&, std::string& error) {
  error = "the window is not built yet";
  return false;
}
bool Window::IsOpen() const { return false; }
bool Window::QuitRequested() const { return true; }
bool Window::Paused() const { return false; }
void Window::PollInput() {}
void Window::Render() {}
}  // namespace eng
