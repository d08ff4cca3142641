#pragma once
// Who drives the frames: a plain loop on the desktop, the browser's
// animation frames on the web (a page must give control back every frame).

#include <functional>

namespace eng {

class MainLoop {
 public:
  /// Calls `frame` once a display frame until it returns false, then `done`.
  /// Desktop: returns after `done`. Web: returns at once; the browser calls back.
  static void Run(std::function<bool()> frame, std::function<void()> done);
  /// Between two polls of a paused game: the desktop sleeps a little; in the
  /// browser, which stops animation frames of a hidden page, nothing.
  static void Idle();
};

}  // namespace eng
