// Where the window stood and how big it was when the player last closed it, kept in the data
// folder so the next start opens it there. A missing file means the default place; a broken
// one is ignored with a log line and replaced at the next save.
#pragma once

#include <filesystem>
#include <optional>

namespace mf {

class Log;

struct WindowPlacement {
  static constexpr const char* kFileName = "window.json";
  static constexpr int kMinSize = 200;     // window pixels; smaller is not a usable game window
  static constexpr int kMaxSize = 16384;   // window pixels
  static constexpr int kMaxOffset = 65536;  // desktop pixels either way of the origin

  int x = 0, y = 0;          // top-left corner on the desktop, window pixels
  int width = 0, height = 0;  // window pixels, without the frame

  /// The placement stored in `folder`; none when there is no file or it is broken (logged).
  [[nodiscard]] static std::optional<WindowPlacement> Load(const std::filesystem::path& folder, Log& log);
  /// Writes it to `folder` through a temporary file, so a crash never leaves half a file.
  /// False, logged, when it cannot be written.
  bool Save(const std::filesystem::path& folder, Log& log) const;
  [[nodiscard]] bool Valid() const;
  bool operator==(const WindowPlacement&) const = default;
};

}  // namespace mf
