#pragma once
// What each platform key or mouse button does, from the settings' "bindings":
// key name (as SDL names it, any case: "W", "Space", "Return", "MouseLeft")
// -> one or more targets separated by commas. A target is a button or kit
// control name ("Jump", "jumpBtn") or an axis direction ("Horizontal+",
// "Vertical-"). An empty value unbinds the key.

#include <map>
#include <string>
#include <vector>

namespace eng {

class KeyBindings {
 public:
  struct Target {
    std::string name;
    int direction = 0;  // 0: a button; +1 / -1: that way along the axis `name`
    bool operator==(const Target&) const = default;
  };

  /// Replaces the bindings; entries that name nothing usable are skipped, each
  /// with a line in `warnings` naming the key.
  void Load(const std::map<std::string, std::string>& bindings, std::vector<std::string>& warnings);
  /// The targets of a key, or an empty list.
  const std::vector<Target>& For(const std::string& keyName) const;
  /// Key names as the bindings compare them (lower case).
  static std::string Normalise(const std::string& keyName);

 private:
  std::map<std::string, std::vector<Target>> mTargets;
};

}  // namespace eng
