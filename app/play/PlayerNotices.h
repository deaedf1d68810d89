// Short messages the window shows the player over the game: the ones the player must hear
// about although nothing in the game's own panels says them (progress that will not be
// saved, a level whose data is broken). Each is drawn as a dark band with its text at the
// top of the window until it times out or is taken back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/window/RenderFrame.h"

namespace mf {

class PlayerNotices {
 public:
  /// Shows `text` under `key` (replacing an earlier notice of that key) for `seconds` of
  /// real time, or until Hide when `seconds` is below zero.
  void Show(const std::string& key, std::string text, double seconds);
  void Hide(const std::string& key);
  /// Replaces the text of the notice under `key`, keeping its time left (the player's
  /// language may change while it shows); nothing when there is none.
  void SetText(const std::string& key, const std::string& text);
  /// The text shown under `key`, or none.
  [[nodiscard]] std::optional<std::string> TextOf(const std::string& key) const;
  /// Real time passes; timed notices run out.
  void Tick(double realDelta);
  [[nodiscard]] bool Empty() const { return notices_.empty(); }
  /// The band of every notice, for a window `width` × `height` pixels; none when empty.
  [[nodiscard]] std::optional<gfx::UiLayer> Layer(float width, float height) const;

 private:
  struct Notice {
    std::string key;
    std::string text;
    double secondsLeft;  // below zero: until hidden
  };
  std::vector<Notice> notices_;
};

}  // namespace mf
