#pragma once
// The end of a run, once the runtime is gone (store closed, events flushed).

namespace eng {

class ProgramEnd {
 public:
  /// Desktop: returns `code` for main to return. Web: brings the data folder
  /// to IndexedDB, then prints "burrow: exit N" (a test may close the browser
  /// right after that line), and returns `code`.
  static int Finish(int code);
};

}  // namespace eng
